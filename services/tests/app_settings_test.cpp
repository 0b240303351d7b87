/*
 * Checks the settings object from its defaults through saving, loading and failing file access.
 * Most tests write a file, with SaveToFile or as raw text, load it into a second object and
 * compare the two as maps from key to JSON text, so a difference shows up under its key. Loading
 * also fills empty folder members with the default folder, which is why the expected maps are
 * patched for kFolderKeys before they are compared.
 */
#include "services/app_settings.h"

#include <clocale>
#include <filesystem>

#include "foundation/maker_web_address.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/tests/settings_fixture.h"

namespace glyphtide::testing {
namespace {

TEST_F(SettingsTest, DefaultsOfAFreshObject) {
  auto settings = Create();
  EXPECT_EQ(settings->UpdateCheckInterval, 7);
  EXPECT_FALSE(settings->FactoryDefaults);
  EXPECT_TRUE(settings->FirstRun);
  EXPECT_EQ(settings->PreviewFontSize, 18);
  // The value 0.75 has an exact binary form, so comparing the doubles for equality is sound.
  EXPECT_EQ(settings->TemplatePrintMarginLeft, 0.75);
  EXPECT_EQ(settings->TemplateGuideLineDescenderColor, 0x0099FFFF);
  EXPECT_EQ(Show(settings->TemplateTitle), "Glyphtide - " + Show(kMakerWebAddress));
  EXPECT_EQ(Show(settings->FontCopyright), "Copyright \u00A9 <year>. All Rights Reserved.");
  EXPECT_EQ(Show(settings->Language), "auto");
  EXPECT_EQ(settings->FontGenerationScale, 100.0);
  EXPECT_TRUE(settings->LastKnownFolderSaveFont.empty());
  EXPECT_EQ(Show(settings->AutoHinterFileName), "/usr/bin/ttfautohint");
  // This count has to change with any member added to or taken from the settings.
  EXPECT_EQ(settings->Members().size(), 64u);
}

// The day number is rounded half to even: noon on day 45418 is 45418.5 and gives 45418, while noon
// on day 45419 is 45419.5 and gives 45420.
TEST_F(SettingsTest, FirstRunDateIsTheCreationMomentRoundedToTheNearestDay) {
  struct Case {
    int hour, minute;
    int expectedDay;
  };
  // 2024-05-06 is day 45418 (even), so its noon rounds down; 2024-05-07 noon rounds up.
  const Case cases[] = {{13, 0, 7}, {11, 0, 6}, {0, 0, 6}, {23, 59, 7}, {12, 0, 6}};
  for (const Case& c : cases) {
    auto settings = Create(EncodeDateTime(2024, 5, 6, c.hour, c.minute, 0, 0));
    EXPECT_EQ(settings->FirstRunDate, EncodeDateTime(2024, 5, c.expectedDay, 0, 0, 0, 0)) << c.hour << ":" << c.minute;
  }
  // The odd day's noon goes up to 2024-05-08; plain truncation or always rounding half down would
  // give 2024-05-07.
  EXPECT_EQ(Create(EncodeDateTime(2024, 5, 7, 12, 0, 0, 0))->FirstRunDate, EncodeDateTime(2024, 5, 8, 0, 0, 0, 0));
}

TEST_F(SettingsTest, TheProgramsOwnFoldersByDefault) {
  TAppSettings settings;
  EXPECT_EQ(settings.SettingsFileName(), TSystemUtils::GetSettingsFolder() / "settings.json");
  EXPECT_EQ(settings.DefaultFolder(), TSystemUtils::PersonalFontsFolder());
}

TEST_F(SettingsTest, AFreshObjectSavedAndReadBackHoldsEveryDefault) {
  auto saved = Create();
  // Set to true so that the reset is visible: after the save both the object and the file must
  // hold false.
  saved->FactoryDefaults = true;
  ASSERT_TRUE(saved->SaveToFile());
  EXPECT_FALSE(saved->FactoryDefaults);

  const std::string bytes = ReadBytes(SettingsFile());
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(bytes.find("\"FactoryDefaults\": false"), std::string::npos);
  EXPECT_NE(bytes.find("\"FirstRunDate\": \"2024-05-07T00:00:00.000\""), std::string::npos);

  // Created on another day, so the date can only come from the file.
  auto loaded = Create(EncodeDateTime(2020, 1, 1, 9, 0, 0, 0));
  loaded->LoadFromFile();
  EXPECT_TRUE(loaded->BadFileCopy().empty());
  std::map<std::string, std::string> expected = MemberTexts(*saved);
  // The saved object still has its folder members empty, and loading replaces them. The path goes
  // through dump so that it gets the same JSON quoting as the texts in the map.
  for (const char* key : kFolderKeys) expected[key] = nlohmann::json(DefaultFolder().string()).dump();
  EXPECT_EQ(MemberTexts(*loaded), expected);
}

TEST_F(SettingsTest, ChangedMembersOfEveryTypeRoundTrip) {
  auto saved = Create();
  saved->RunCounter = -3;
  saved->FirstRun = false;
  saved->FirstRunDate = EncodeDateTime(2023, 12, 31, 23, 59, 58, 987);
  // 0.1 has no exact binary form, so it comes back equal only if enough digits are written.
  saved->TemplatePrintMarginTop = 0.1;
  // The smallest int32_t, written as a subtraction because 2147483648 does not fit an int, so its
  // negation would not be an int either.
  saved->TemplateGuideLineAscenderColor = -2147483647 - 1;
  // Covers a letter outside ASCII, the quote and backslash that JSON must escape, a character that
  // takes two UTF-16 units, and a line break.
  saved->FontDesigner = u"Zo\u00EB \"Q\" \\ \U0001F58B\r\n";
  saved->LastKnownFolderSaveFont = u"/nowhere/\u00E9";
  ASSERT_TRUE(saved->SaveToFile());
  auto loaded = Create();
  loaded->LoadFromFile();
  std::map<std::string, std::string> expected = MemberTexts(*saved);
  for (const char* key : kFolderKeys) {
    // The comparison needs a std::string on one side; two const char pointers would be compared by
    // address. The folder member set above keeps its own value, and the others get the default.
    if (key != std::string("LastKnownFolderSaveFont")) expected[key] = nlohmann::json(DefaultFolder().string()).dump();
  }
  EXPECT_EQ(MemberTexts(*loaded), expected);
  EXPECT_FALSE(std::filesystem::exists("/nowhere")) << "a set folder member is not created";
}

TEST_F(SettingsTest, TheBytesDoNotDependOnTheLocale) {
  auto settings = Create();
  settings->TemplatePrintMarginTop = 1234.5;
  ASSERT_TRUE(settings->SaveToFile());
  const std::string plain = ReadBytes(SettingsFile());

  // Copied into a string because a later setlocale call may overwrite the text its result points
  // to.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  // German writes a decimal comma, so number formatting or parsing that followed the C locale
  // would change 1234.5 in the file or on reading it.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is missing";
  // The results are collected first and checked after the old locale is back, because a failing
  // ASSERT would leave the test and keep the German locale for the tests that follow.
  const bool saved = settings->SaveToFile();
  const std::string german = ReadBytes(SettingsFile());
  auto loaded = Create();
  loaded->LoadFromFile();
  std::setlocale(LC_ALL, old.c_str());

  ASSERT_TRUE(saved);
  EXPECT_EQ(german, plain);
  EXPECT_NE(plain.find("1234.5"), std::string::npos);
  EXPECT_EQ(loaded->TemplatePrintMarginTop, 1234.5);
  EXPECT_EQ(loaded->TemplatePrintMarginLeft, 0.75);
}

TEST_F(SettingsTest, OnlyLanguageInTheFileGivesEveryOtherDefault) {
  auto loaded = LoadFrom("{\"Language\": \"de\"}");
  auto fresh = Create();
  std::map<std::string, std::string> expected = MemberTexts(*fresh);
  expected["Language"] = "\"de\"";
  for (const char* key : kFolderKeys) expected[key] = nlohmann::json(DefaultFolder().string()).dump();
  EXPECT_EQ(MemberTexts(*loaded), expected);
  EXPECT_TRUE(std::filesystem::is_directory(DefaultFolder()));
  EXPECT_TRUE(loaded->BadFileCopy().empty());
}

TEST_F(SettingsTest, EmptyFolderMembersBecomeTheDefaultFolderWhichIsCreated) {
  // An empty folder member is replaced and the default folder created; a member with a text stays
  // as it is, even though its folder does not exist, and loading does not create that folder.
  auto loaded = LoadFrom(R"({"LastKnownFolderSaveFont": "", "LastKnownFolderTemplateEditor": "/kept/as/is"})");
  EXPECT_EQ(ToPath(loaded->LastKnownFolderSaveFont), DefaultFolder());
  EXPECT_TRUE(std::filesystem::is_directory(DefaultFolder()));
  EXPECT_EQ(Show(loaded->LastKnownFolderTemplateEditor), "/kept/as/is");
  EXPECT_FALSE(std::filesystem::exists("/kept"));
}

TEST_F(SettingsTest, WithoutAFileTheFolderDefaultsStillApply) {
  auto settings = Create();
  // Loading without a file applies the folder defaults in memory and does not write a settings
  // file.
  settings->LoadFromFile();
  EXPECT_EQ(ToPath(settings->OpenDialogInitialDirNamingField), DefaultFolder());
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(SettingsTest, AFolderThatCannotBeCreatedLeavesTheMemberEmpty) {
  // A regular file takes the place where a folder is needed, so creating the default folder fails.
  WriteBytes(fDir.path() / "Documents", "a file where the folder belongs");
  auto settings = Create();
  settings->LoadFromFile();
  for (const auto& [key, value] : MemberTexts(*settings)) {
    if (key.starts_with("LastKnownFolder") || key.starts_with("OpenDialog")) {
      // The map holds JSON text, so an empty member appears as two quote characters, not as an
      // empty string.
      EXPECT_EQ(value, "\"\"") << key;
    }
  }
}

TEST_F(SettingsTest, ASaveThatCannotWriteRaisesNothingAndLeavesWhatWasThere) {
  // A regular file sits at the path of the settings folder, so there is nowhere to write; the save
  // reports this by returning false, and the blocking file keeps its content.
  WriteBytes(SettingsFolder(), "not a folder");
  auto settings = Create();
  settings->Language = u"fr";
  EXPECT_FALSE(settings->SaveToFile());
  EXPECT_EQ(ReadBytes(SettingsFolder()), "not a folder");
}

TEST_F(SettingsTest, AnOlderFileIsReplacedWhole) {
  // Leading spaces are valid JSON whitespace and make the old file far longer than the new one.
  // Writing over it without cutting it would leave old bytes behind the new object.
  WriteBytes(SettingsFile(), std::string(100000, ' ') + "{\"Language\": \"de\"}");
  auto settings = Create();
  settings->LoadFromFile();
  settings->Language = u"fr";
  ASSERT_TRUE(settings->SaveToFile());
  auto loaded = Create();
  loaded->LoadFromFile();
  EXPECT_EQ(Show(loaded->Language), "fr");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(SettingsFolder())) files.push_back(entry.path());
  EXPECT_EQ(files, std::vector<std::filesystem::path>{SettingsFile()}) << "no temporary file is left behind";
}

TEST_F(SettingsTest, ALoneSurrogateIsWrittenAsReplacementCharacter) {
  auto settings = Create();
  // A high surrogate without its partner has no UTF-8 form; it becomes U+FFFD, the bytes EF BF BD.
  settings->FontTrademark = TText(u"a") + char16_t(0xD800) + u"b";
  settings->Language = u"de";
  ASSERT_TRUE(settings->SaveToFile());
  // The literal is split before the b because a hex escape takes in as many hex digits as follow,
  // and b is one.
  EXPECT_NE(ReadBytes(SettingsFile())
                .find("\"a\xEF\xBF\xBD"
                      "b\""),
            std::string::npos);
  auto loaded = Create();
  loaded->LoadFromFile();
  EXPECT_EQ(Show(loaded->FontTrademark), "a\uFFFDb");
  // A second member shows that the odd character does not cost the rest of the file.
  EXPECT_EQ(Show(loaded->Language), "de");
}

}  // namespace
}  // namespace glyphtide::testing
