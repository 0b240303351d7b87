// Files the settings store did not write: damaged, hostile or from other
// programs. Nothing the user had may be lost.
#include <sys/stat.h>

#include <filesystem>

#include "foundation/text_paths.h"
#include "services/tests/settings_fixture.h"

namespace glyphtide::testing {
namespace {

// Writes the units as bytes without a byte order mark, which callers put in front. Surrogates are
// not checked, so a lone one can be written on purpose.
std::string Utf16(const std::u16string& aText, bool aBigEndian) {
  std::string bytes;
  for (const char16_t c : aText) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    bytes += aBigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Depth 2 gives "[[]]". The brackets balance, so depth is the only unusual thing about the text.
std::string Nested(size_t aDepth) { return std::string(aDepth, '[') + std::string(aDepth, ']'); }

// Files that cannot be used at all: every member keeps its default and the
// folder members stay empty.
TEST_F(SettingsTest, AnUnusableFileGivesTheDefaultsAndIsCopiedAside) {
  // Each content breaks the file as a whole, so even a readable "de" must not be taken over. In
  // the first UTF-8 row, C3 calls for a continuation byte and 28 is none. The rows with a NUL pass
  // a length, as a literal alone would end at the NUL.
  const std::pair<const char*, std::string> cases[] = {
      {"syntax error", "{\"Language\": \"de\",}"},
      {"truncated", "\xEF\xBB\xBF{\"Language\": \"de\""},
      {"invalid UTF-8 in a text", "{\"Language\": \"d\xC3\x28\"}"},
      {"invalid UTF-8 outside texts", "{\"Language\": \"de\"}\xFF"},
      {"array at the top", "[{\"Language\": \"de\"}]"},
      {"text at the top", "\"Language\""},
      {"empty file", ""},
      {"NUL byte between values", std::string("{\"Language\": \"de\",\0 \"RunCounter\": 4}", 37)},
      {"NUL byte in a text", std::string("{\"Language\": \"d\0e\"}", 19)},
      {"nesting 100000 deep at the top", Nested(100000)},
      {"UTF-16 of odd length", "\xFF\xFE" + Utf16(u"{\"Language\": \"de\"}", false) + "x"},
      {"UTF-16 with a lone surrogate", "\xFF\xFE" + Utf16(u"{\"Language\": \"d\xD800\"}", false)},
      {"lone surrogate escape", "{\"Language\": \"\\ud800\"}"},
      // The parser takes a number beyond the double range for a broken file.
      {"number beyond the double range", "{\"Language\": \"de\", \"TemplatePrintMarginTop\": 1e999}"},
  };
  const auto fresh = MemberTexts(*Create());
  for (const auto& [name, bytes] : cases) {
    // Without this, the copy from the previous case would still hold the plain name and the next
    // would get a numbered one.
    std::filesystem::remove_all(SettingsFolder());
    auto settings = LoadFrom(bytes);
    EXPECT_EQ(MemberTexts(*settings), fresh) << name;
    EXPECT_EQ(settings->BadFileCopy(), BadCopy()) << name;
    EXPECT_EQ(ReadBytes(BadCopy()), bytes) << name;
    // Saving is allowed because the old content has been copied aside, and it must not touch that
    // copy.
    EXPECT_TRUE(settings->SaveToFile()) << name;
    EXPECT_EQ(ReadBytes(BadCopy()), bytes) << name;
  }
}

TEST_F(SettingsTest, AnotherUnusableFileGetsAUniqueCopy) {
  // This first load takes the plain copy name, so the second has to find another and leave the
  // first copy unchanged.
  LoadFrom("first {");
  auto settings = LoadFrom("second {");
  EXPECT_EQ(ReadBytes(BadCopy()), "first {");
  EXPECT_EQ(settings->BadFileCopy(), SettingsFolder() / "settings.json(1).bad");
  EXPECT_EQ(ReadBytes(settings->BadFileCopy()), "second {");
}

TEST_F(SettingsTest, AFileAboveTheCapIsNotRead) {
  // Valid JSON, so only the size keeps it from being read.
  std::string bytes = "{\"Language\": \"de\"}";
  // Trailing spaces are legal in JSON, so the content stays valid while its size goes one byte
  // over the cap.
  bytes.resize(TBaseAppSettings::kMaxSettingsFileSize + 1, ' ');
  auto settings = LoadFrom(bytes);
  EXPECT_EQ(Show(settings->Language), "auto");
  EXPECT_TRUE(settings->LastKnownFolderSaveFont.empty());
  // The cap stops the reading but not the copying: the copy has the full size.
  EXPECT_EQ(std::filesystem::file_size(BadCopy()), bytes.size());
}

TEST_F(SettingsTest, AFileThatCannotBeCopiedAsideIsNotOverwritten) {
  std::filesystem::create_directories(SettingsFolder());
  // A pipe is neither read (which would wait for a writer) nor copied.
  ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0600), 0);
  auto settings = Create();
  settings->LoadFromFile();
  EXPECT_TRUE(settings->BadFileCopy().empty());
  // No copy could be made, so saving refuses to replace what is there, and the pipe must still
  // exist afterwards.
  EXPECT_FALSE(settings->SaveToFile());
  EXPECT_TRUE(std::filesystem::is_fifo(SettingsFile()));
}

// A value that does not fit its member keeps that member's default; the
// other keys are still read, and the file is copied aside.
TEST_F(SettingsTest, ABadValueKeepsItsDefaultAndTheOtherKeysAreRead) {
  // The whole numbers 5000000000 and -2147483649 lie outside 32 signed bits. 1e3 is refused
  // although it equals 1000, because it is not written as an integer. The dates fail on a day
  // February lacks, a space in place of the T, hour 24 and a trailing Z.
  const std::pair<const char*, const char*> cases[] = {
      {"RunCounter", "\"12\""},
      {"RunCounter", "5000000000"},
      {"RunCounter", "-2147483649"},
      {"RunCounter", "1.5"},
      {"RunCounter", "1e3"},
      {"RunCounter", "null"},
      {"RunCounter", "true"},
      {"FirstRun", "0"},
      {"TemplatePrintMarginTop", "\"1.0\""},
      {"Language", "12"},
      {"Language", "{\"code\": \"fr\"}"},
      {"TemplateGuideLineAscenderColor", "4294967295"},
      {"FirstRunDate", "\"2024-02-30T00:00:00.000\""},
      {"FirstRunDate", "\"2024-05-06 10:00:00.000\""},
      {"FirstRunDate", "\"2024-05-06T24:00:00.000\""},
      {"FirstRunDate", "\"2024-05-06T10:00:00.000Z\""},
      {"FirstRunDate", "45418.5"},
  };
  const auto fresh = MemberTexts(*Create());
  for (const auto& [key, value] : cases) {
    std::filesystem::remove_all(SettingsFolder());
    // The bad value stands between two good ones, so the checks show that reading goes on after it
    // as well as before it.
    const std::string bytes =
        std::string("{\"NumberOfGeneratedFonts\": 3, \"") + key + "\": " + value + ", \"FontDesigner\": \"Ann\"}";
    auto settings = LoadFrom(bytes);
    const std::string label = std::string(key) + " = " + value;
    EXPECT_EQ(MemberTexts(*settings)[key], fresh.at(key)) << label;
    EXPECT_EQ(settings->NumberOfGeneratedFonts, 3) << label;
    EXPECT_EQ(Show(settings->FontDesigner), "Ann") << label;
    // The file as a whole was usable, so the folder member gets its default folder; after an
    // unusable file it stays empty.
    EXPECT_EQ(ToPath(settings->LastKnownFolderSaveFont), DefaultFolder()) << label;
    EXPECT_EQ(ReadBytes(BadCopy()), bytes) << label;
  }
}

TEST_F(SettingsTest, DeepNestingInAValueIsABadValue) {
  // The depth that makes a file unusable at its top costs only this one member when it sits inside
  // a value, and Language after it is still read.
  auto settings = LoadFrom("{\"RunCounter\": " + Nested(100000) + ", \"Language\": \"de\"}");
  EXPECT_EQ(settings->RunCounter, 0);
  EXPECT_EQ(Show(settings->Language), "de");
  EXPECT_FALSE(settings->BadFileCopy().empty());
}

TEST_F(SettingsTest, ValuesOfTheRightTypeAreReadWithoutACopy) {
  auto settings = LoadFrom(
      R"({"RunCounter": -2147483648, "NumberOfStoredFonts": 2147483647, "FontGenerationScale": 120,)"
      R"( "FirstRunDate": "2024-02-29T23:59:59", "Unknown": [1, {"x": 2}], "TemplateTitle": "T\u00e9\ud83d\udd8b"})");
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not give
  // an int either.
  EXPECT_EQ(settings->RunCounter, -2147483647 - 1);
  EXPECT_EQ(settings->NumberOfStoredFonts, 2147483647);
  EXPECT_EQ(settings->FontGenerationScale, 120.0);
  EXPECT_EQ(settings->FirstRunDate, EncodeDateTime(2024, 2, 29, 23, 59, 59, 0));
  EXPECT_EQ(Show(settings->TemplateTitle), "T\u00E9\U0001F58B");
  EXPECT_TRUE(settings->BadFileCopy().empty());
}

TEST_F(SettingsTest, OfDuplicateKeysTheLastWins) {
  // The last value decides both the member and the copy. A bad value followed by 5 leaves no
  // trace. A good 5 followed by "x" gives the default 0, not 5, and the file is copied aside.
  const struct {
    const char* json;
    int32_t runCounter;
    bool copied;
  } cases[] = {
      {R"({"RunCounter": 1, "RunCounter": 2})", 2, false},       {R"({"RunCounter": "x", "RunCounter": 5})", 5, false},
      {R"({"RunCounter": [1], "RunCounter": 6})", 6, false},     {R"({"RunCounter": 5, "RunCounter": "x"})", 0, true},
      {R"({"RunCounter": 5, "RunCounter": {"a": 1}})", 0, true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(SettingsFolder());
    auto settings = LoadFrom(c.json);
    EXPECT_EQ(settings->RunCounter, c.runCounter) << c.json;
    EXPECT_EQ(!settings->BadFileCopy().empty(), c.copied) << c.json;
  }
}

TEST_F(SettingsTest, AByteOrderMarkSelectsTheEncoding) {
  // The pen character lies beyond 16 bits, so in UTF-16 it takes two units. That tests the pairing
  // of surrogates as well as the byte order.
  const std::u16string text = u"{\"Language\": \"de\", \"FontCopyright\": \"\u00A9 \U0001F58B\"}";
  const std::pair<const char*, std::string> cases[] = {
      {"UTF-16LE", "\xFF\xFE" + Utf16(text, false)},
      {"UTF-16BE", "\xFE\xFF" + Utf16(text, true)},
      {"UTF-8", "\xEF\xBB\xBF" + ToUtf8(text)},
      {"UTF-8 without mark", ToUtf8(text)},
  };
  for (const auto& [name, bytes] : cases) {
    std::filesystem::remove_all(SettingsFolder());
    auto settings = LoadFrom(bytes);
    EXPECT_EQ(Show(settings->Language), "de") << name;
    EXPECT_EQ(Show(settings->FontCopyright), "\u00A9 \U0001F58B") << name;
    EXPECT_TRUE(settings->BadFileCopy().empty()) << name;
  }
}

}  // namespace
}  // namespace glyphtide::testing
