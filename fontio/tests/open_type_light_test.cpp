// Quick font inspection: which files count as fonts, the kind, the
// preferred name platform, the names against fontTools, and hostile files.
#include "fontio/open_type_light.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fontio/tests/font_file_fixtures.h"
#include "fontio/tests/sfnt_fixture.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Bytes;
using testing::TSfntFixture;

// FaceLine puts these names into lines that are compared whole with the oracle's, so a changed
// spelling here breaks that match. Kinds without a case of their own all come out as "Other".
std::string KindName(TFontDataType aKind) {
  switch (aKind) {
    case fdtTrueType:
      return "TrueType";
    case fdtOpenTypeTT:
      return "OpenTypeTT";
    case fdtOpenTypeTTVar:
      return "TTVar";
    case fdtOpenTypeCFF:
      return "CFF";
    case fdtOpenTypeCFFVar:
      return "CFFVar";
    case fdtTrueTypeCollectionTT:
      return "CollectionTT";
    case fdtTrueTypeCollectionCFF:
      return "CollectionCFF";
    case fdtError:
      return "Error";
    default:
      return "Other";
  }
}

// Our face record in the oracle's line form.
std::string FaceLine(int aIndex, const TGeneralFontInfoItem& aItem) {
  // The order is index, kind, weight, italic, family, style, full name, preferred family,
  // preferred style. It has to stay the order of the oracle's lines, because
  // NamesWeightItalicAndKindMatchFontTools compares whole strings.
  return std::to_string(aIndex) + "|" + KindName(aItem.FVFontType) + "|" + std::to_string(aItem.Weight) + "|" +
         std::to_string(aItem.Italic) + "|" + ToUtf8(aItem.FontFamilyName()) + "|" + ToUtf8(aItem.FontStyle()) + "|" +
         ToUtf8(aItem.FullFontName()) + "|" + ToUtf8(aItem.PreferredFontFamilyName()) + "|" +
         ToUtf8(aItem.PreferredFontStyle());
}

class OpenTypeLightTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& aName, const Bytes& aBytes) {
    const std::filesystem::path file = fDir.path() / aName;
    testing::WriteFile(file, aBytes);
    return file;
  }
  // Inspects the bytes as a file; the error text when it raises.
  std::string Inspect(const Bytes& aBytes, TOpenTypeLight& aFont) {
    // An empty result stands for success, which is why the tests assert on "" before they read the
    // font's fields.
    try {
      aFont.ExtractFontInfoFromFile(Write("inspect.ttf", aBytes));
      return "";
    } catch (const Exception& e) {
      return ToUtf8(e.Message());
    }
  }

  // GoogleTest builds a new fixture object for each test, so files written by one test are not
  // seen by another.
  testing::TempDir fDir;
};

TEST_F(OpenTypeLightTest, WhichFilesAreFonts) {
  TSfntFixture three = testing::SmallFont();
  Bytes bytes = three.Build();
  // Padding with zeros to at least 260 bytes keeps length from being the reason a good case is
  // refused; std::max keeps a longer font from being cut. The small.ttf case is the same bytes cut
  // to 150.
  bytes.resize(std::max<size_t>(bytes.size(), 260), 0);
  Bytes small = bytes;
  small.resize(150);
  TSfntFixture shortHead = testing::SmallFont();
  // The first table record claims 0x100000 (1,048,576) bytes, while the file is later set to 300
  // bytes, so the table would run far past the end.
  shortHead.Tables()[0].fLength = 0x100000;
  struct TCase {
    const char* Name;
    Bytes File;
    bool Valid;
  };
  const std::vector<TCase> cases = {
      {"three.ttf", bytes, true},
      {"three.OTF", bytes, true},
      // Other names need 6 to 40 tables.
      {"three.dat", bytes, false},
      {"small.ttf", small, false},
      {"farhead.ttf",
       [&] {
         Bytes b = shortHead.Build();
         b.resize(300, 0);
         return b;
       }(),
       false},
      {"empty.ttf", {}, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(TOpenTypeLight::IsValidOpenTypeFont(Write(c.Name, c.File)), c.Valid) << c.Name;
  // Four tags on top of SmallFont's three tables make seven, which lies within the 6 to 40 asked
  // of other names.
  TSfntFixture seven = testing::SmallFont({"cmap", "hhea", "maxp", "post"});
  Bytes sevenBytes = seven.Build();
  sevenBytes.resize(std::max<size_t>(sevenBytes.size(), 260), 0);
  EXPECT_TRUE(TOpenTypeLight::IsValidOpenTypeFont(Write("seven.dat", sevenBytes)));
  seven.fVersion = 0x74727565;  // 'true' is not taken under another name
  // A change to the fixture reaches the bytes only through another Build, so the padding has to be
  // repeated as well.
  sevenBytes = seven.Build();
  sevenBytes.resize(std::max<size_t>(sevenBytes.size(), 260), 0);
  EXPECT_FALSE(TOpenTypeLight::IsValidOpenTypeFont(Write("seven.dat", sevenBytes)));
  // These are the bytes just refused as seven.dat: the name alone decides between the two results.
  EXPECT_TRUE(TOpenTypeLight::IsValidOpenTypeFont(Write("seven.ttf", sevenBytes)));
  EXPECT_FALSE(TOpenTypeLight::IsValidOpenTypeFont(fDir.path() / "missing.ttf"));
}

TEST_F(OpenTypeLightTest, KindAndRegistryName) {
  struct TCase {
    std::vector<std::string> Tags;
    uint32_t Version;
    TFontDataType Kind;
    const char* Registry;
  };
  // A font with glyf alone is fdtTrueType; GSUB or DSIG beside it makes fdtOpenTypeTT, and fvar
  // the variable kind. The registry suffix follows the outlines and not the kind: both fdtTrueType
  // and fdtOpenTypeTT give "(TrueType)", both CFF kinds "(OpenType)".
  const std::vector<TCase> cases = {
      {{"glyf"}, 0x00010000, fdtTrueType, "Small Regular (TrueType)"},
      {{"glyf", "GSUB"}, 0x00010000, fdtOpenTypeTT, "Small Regular (TrueType)"},
      {{"glyf", "DSIG"}, 0x00010000, fdtOpenTypeTT, "Small Regular (TrueType)"},
      {{"glyf", "fvar", "GPOS"}, 0x00010000, fdtOpenTypeTTVar, "Small Regular (TrueType)"},
      {{"CFF "}, 0x4F54544F, fdtOpenTypeCFF, "Small Regular (OpenType)"},
      {{"CFF2", "fvar"}, 0x4F54544F, fdtOpenTypeCFFVar, "Small Regular (OpenType)"},
  };
  for (const TCase& c : cases) {
    TSfntFixture font = testing::SmallFont(c.Tags);
    font.fVersion = c.Version;
    TOpenTypeLight light;
    ASSERT_EQ(Inspect(font.Build(), light), "");
    EXPECT_EQ(light.GeneralFontInfoItem().FVFontType, c.Kind) << c.Registry;
    EXPECT_EQ(testing::Show(light.GeneralFontInfoItem().FontNameForRegistry()), c.Registry);
    EXPECT_EQ(light.GeneralFontInfoItem().Weight, 400);
  }
}

TEST_F(OpenTypeLightTest, RealFonts) {
  TOpenTypeLight dejavu;
  dejavu.ExtractFontInfoFromFile(testing::kDejaVuSans);
  EXPECT_EQ(dejavu.GeneralFontInfoItem().FVFontType, fdtOpenTypeTT);
  EXPECT_EQ(testing::Show(dejavu.GeneralFontInfoItem().FontNameForRegistry()), "DejaVu Sans (TrueType)");
  TOpenTypeLight freeSans;
  freeSans.ExtractFontInfoFromFile(testing::kFreeSansOtf);
  EXPECT_EQ(freeSans.GeneralFontInfoItem().FVFontType, fdtOpenTypeCFF);
  EXPECT_EQ(testing::Show(freeSans.GeneralFontInfoItem().FontNameForRegistry()), "FreeSans (OpenType)");
  // The head pointer is null after a successful inspection of this font, while name and OS/2 are
  // set, so a caller has to check for null even with a good font.
  EXPECT_EQ(freeSans.FontTableHead(), nullptr);
  EXPECT_NE(freeSans.FontTableName(), nullptr);
  EXPECT_NE(freeSans.FontTableOS_2(), nullptr);
  EXPECT_EQ(freeSans.FontDataSize(), static_cast<int64_t>(std::filesystem::file_size(testing::kFreeSansOtf)));
}

TEST_F(OpenTypeLightTest, PreferredEncodingFromCmap) {
  struct TCase {
    std::vector<std::pair<uint16_t, uint16_t>> Records;
    int32_t Platform;
    int32_t Encoding;
  };
  // Record (3, 1) wins wherever it stands: it is second in the first case and first in the second.
  // Without it, (3, 10) or (3, 0) is taken. Records of platforms 0 and 1 are passed over, so {0,
  // 3} with {1, 0} gives -1, -1, as does an empty cmap.
  const std::vector<TCase> cases = {
      {{{3, 0}, {3, 1}}, 3, 1},   {{{3, 1}, {3, 10}}, 3, 1}, {{{3, 10}}, 3, 10},
      {{{0, 3}, {1, 0}}, -1, -1}, {{{0, 3}, {3, 0}}, 3, 0},  {{}, -1, -1},
  };
  for (const TCase& c : cases) {
    TSfntFixture font = testing::SmallFont({"glyf"});
    font.Add({"cmap", testing::CmapRecordsBytes(c.Records), {}, {}});
    TOpenTypeLight light;
    ASSERT_EQ(Inspect(font.Build(), light), "");
    EXPECT_EQ(light.PrefPlatformID(), c.Platform);
    EXPECT_EQ(light.PrefPlatformSpecificEncodingID(), c.Encoding);
  }
}

TEST_F(OpenTypeLightTest, NoNameTableNoNames) {
  TSfntFixture font = testing::SmallFont({"glyf"});
  font.Remove("name");
  TOpenTypeLight light;
  ASSERT_EQ(Inspect(font.Build(), light), "");
  EXPECT_EQ(light.GeneralFontInfoItem().FullFontName(), u"");
  EXPECT_EQ(light.GeneralFontInfoItem().FontFamilyName(), u"");
  // Without a name the registry name stays empty too, with no lone " (TrueType)" suffix.
  EXPECT_EQ(light.GeneralFontInfoItem().FontNameForRegistry(), u"");
  EXPECT_EQ(light.GeneralFontInfoItem().Weight, 400);
}

TEST_F(OpenTypeLightTest, HostileFilesFailCleanly) {
  const std::string invalid = "This is not a valid font file.";
  TSfntFixture farTable = testing::SmallFont({"glyf"});
  // 0xFFFFFFF0 + 0x20 is 0x100000010, which wraps to 0x10 in 32 bits and would then seem to lie
  // inside the file. The bounds check has to add in a wider type.
  farTable.Tables().back().fOffset = 0xFFFFFFF0;
  farTable.Tables().back().fLength = 0x20;
  TSfntFixture manyTables = testing::SmallFont();
  // A directory of 65,535 records of 16 bytes after the 12-byte header would need 1,048,572 bytes.
  manyTables.fNumTables = 65535;
  TSfntFixture manyCmapRecords = testing::SmallFont({"glyf"});
  // Twelve bytes hold the 4-byte cmap header and one 8-byte record, against the 65,535 that the
  // header announces.
  Bytes cmap(12, 0);
  testing::PutUInt16(cmap, 2, 65535);
  manyCmapRecords.Add({"cmap", cmap, {}, {}});
  TSfntFixture shortOS2 = testing::SmallFont({"glyf"});
  // Ten bytes still hold the weight class at offset 4 but end long before the selection flags at
  // offset 62.
  shortOS2.Table("OS/2").resize(10);
  TSfntFixture namesPastTable = testing::SmallFont({"glyf"});
  Bytes& name = namesPastTable.Table("name");
  testing::PutUInt16(name, 4, static_cast<uint16_t>(name.size() - 2));  // strings start near the end
  TSfntFixture twoNames = testing::SmallFont({"glyf"});
  twoNames.Add({"name", testing::NameTableBytes({{4, u"Second"}}), {}, {}});
  struct TCase {
    const char* What;
    Bytes File;
    std::string Error;
  };
  // A broken table directory makes the whole file invalid, while damage inside a single table
  // leaves the inspection to succeed.
  const std::vector<TCase> cases = {
      {"table past the end in 32 bits", farTable.Build(), invalid},
      {"65,535 tables", manyTables.Build(), invalid},
      {"65,535 cmap records in 12 bytes", manyCmapRecords.Build(), ""},
      {"a 10-byte OS/2", shortOS2.Build(), ""},
      {"name strings past the table", namesPastTable.Build(), ""},
      {"two name tables", twoNames.Build(), ""},
      {"empty", {}, invalid},
  };
  for (const TCase& c : cases) {
    TOpenTypeLight light;
    EXPECT_EQ(Inspect(c.File, light), c.Error) << c.What;
  }
  TOpenTypeLight twice;
  ASSERT_EQ(Inspect(twoNames.Build(), twice), "");
  // The first of two name tables counts, so "Second" must not show up.
  EXPECT_EQ(testing::Show(twice.GeneralFontInfoItem().FullFontName()), "Small Regular");
}

TEST_F(OpenTypeLightTest, FifosAndFoldersAreNotFonts) {
  const std::filesystem::path fifo = fDir.path() / "fifo.ttf";
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here:
  // code that simply opened it would hang this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path folder = fDir.path() / "folder.ttf";
  std::filesystem::create_directory(folder);
  for (const std::filesystem::path& file : {fifo, folder}) {
    EXPECT_FALSE(TOpenTypeLight::IsValidOpenTypeFont(file)) << file;
    TOpenTypeLight light;
    EXPECT_THROW(light.ExtractFontInfoFromFile(file), EFOpenError) << file;
  }
}

TEST_F(OpenTypeLightTest, ScanningManyFilesKeepsNoDescriptorOpen) {
  const auto openFiles = [] {
    // The iterator's own descriptor is listed too, but it is counted both before and after and so
    // cancels out.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto before = openFiles();
  for (int i = 0; i < 200; ++i) {
    TOpenTypeLight light;
    light.ExtractFontInfoFromFile(testing::kDejaVuSans);
  }
  EXPECT_EQ(openFiles(), before);
}

TEST_F(OpenTypeLightTest, NamesWeightItalicAndKindMatchFontTools) {
  std::vector<std::filesystem::path> fonts = {testing::kDejaVuSans, testing::kFreeSansOtf, testing::kFreeSerifOtf};
  for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2",
                             "/usr/share/fonts/truetype/freefont", "/usr/share/fonts/opentype/freefont"}) {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) fonts.push_back(entry.path());
  }
  std::erase_if(fonts, [](const std::filesystem::path& aFont) { return !TOpenTypeLight::IsValidOpenTypeFont(aFont); });
  // This keeps the comparison from passing on an almost empty list if the filter above refused
  // good fonts.
  ASSERT_GT(fonts.size(), 20u);
  const std::vector<std::string> expected = testing::FontToolsFaces(fonts);
  ASSERT_EQ(expected.size(), fonts.size());
  for (size_t i = 0; i < fonts.size(); ++i) {
    TOpenTypeLight light;
    light.ExtractFontInfoFromFile(fonts[i]);
    // The line starts with the font's place in the list, then -1 as the face index, as in
    // "0|-1|OpenTypeTT|400|...". The list must keep its order after FontToolsFaces has read it.
    EXPECT_EQ(std::to_string(i) + "|" + FaceLine(-1, light.GeneralFontInfoItem()), expected[i]) << fonts[i];
  }
}

}  // namespace
}  // namespace glyphtide
