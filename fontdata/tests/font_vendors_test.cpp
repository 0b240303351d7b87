/*
 * Checks the lookup from four-character vendor identifiers to names, which draws on built-in
 * entries and an optional text list. Loading puts both into one list sorted by identifier, where a
 * built-in name takes precedence over a listed one. Identifiers are padded with blanks or cut to
 * four characters when stored, but a lookup needs the padded form. The last tests go through
 * LoadFontVendors, which looks for vendor.dat in the settings folder and returns the path it used.
 */
#include "fontdata/font_vendors.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/system_utils.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TMemoryStream VendorText(std::string_view aText) {
  return TMemoryStream(std::vector<uint8_t>(aText.begin(), aText.end()));
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
std::vector<std::string> Ids(const TFontVendors& aVendors) {
  std::vector<std::string> ids;
  for (int32_t i = 0; i < aVendors.Count(); ++i) ids.push_back(Show(aVendors.Get(i).Id));
  return ids;
}

const std::vector<std::string> kBuiltInIds = {"AIM ", "DP  ", "DTPS", "INKH", "PFED", "PYRS", "QV  ", "SFT "};

TEST(FontVendors, EmptyStreamGivesTheBuiltInVendorsSorted) {
  TFontVendors vendors;
  TMemoryStream empty;
  vendors.LoadFromStream(empty);
  EXPECT_EQ(Ids(vendors), kBuiltInIds);
  EXPECT_EQ(Show(vendors.GetVendor(u"PFED")), "FontForge / Made with  FontForge");
  EXPECT_EQ(Show(vendors.GetVendor(u"QV  ")), "Quorvane / Made with Typeloom");
  EXPECT_EQ(vendors.GetVendor(u"QV"), u"");  // only the padded identifier
}

TEST(FontVendors, LinesOfTheListFile) {
  TFontVendors vendors;
  // The first three bytes are a UTF-8 byte order mark, which has to be skipped for the semicolon
  // to begin a comment line. The other lines cover CR LF endings, tabs as separators, leading
  // blanks and a line without a name, which adds nothing. In a name just the first ampersand
  // entity is decoded.
  TMemoryStream list = VendorText(
      "\xEF\xBB\xBF; registered vendors\n"
      "ABC Some Foundry\r\n"
      "LONGID Long Type\n"
      "TAB\tName with  blanks &amp; more &amp; again\n"
      "nospace\n"
      "QV  Listed name\n"
      "\n"
      "  zz   Lower Case  \n"
      "ADBE\tAdobe\n");
  vendors.LoadFromStream(list);
  EXPECT_EQ(Show(vendors.GetVendor(u"ABC ")), "Some Foundry");
  EXPECT_EQ(vendors.IndexOf(u"ABC"), -1);
  EXPECT_EQ(Show(vendors.GetVendor(u"LONG")), "Long Type");
  EXPECT_EQ(Show(vendors.GetVendor(u"TAB ")), "Name with  blanks & more &amp; again");
  EXPECT_EQ(Show(vendors.GetVendor(u"QV  ")), "Quorvane / Made with Typeloom");  // the built-in name wins
  EXPECT_EQ(Show(vendors.GetVendor(u"zz  ")), "Lower Case");
  EXPECT_EQ(vendors.IndexOf(u"nosp"), -1);
  // Sorted by identifier, ASCII letters without case.
  EXPECT_EQ(Ids(vendors), (std::vector<std::string>{"ABC ", "ADBE", "AIM ", "DP  ", "DTPS", "INKH", "LONG", "PFED",
                                                    "PYRS", "QV  ", "SFT ", "TAB ", "zz  "}));
}

TEST(FontVendors, NameIsCutAndUpdatesReplace) {
  TFontVendors vendors;
  const std::string longName(300, 'n');
  TMemoryStream list = VendorText("LONG " + longName + "\nLONG Second\n");
  vendors.LoadFromStream(list);
  // Between two listed lines the later one wins, unlike a clash with a built-in vendor.
  EXPECT_EQ(vendors.GetVendor(u"LONG"), u"Second");
  TMemoryStream single = VendorText("LONG " + longName + "\n");
  vendors.LoadFromStream(single);
  EXPECT_EQ(vendors.GetVendor(u"LONG").size(), 255u);
  vendors.AddOrUpdateVendor(u"   ", u"blank");
  vendors.AddOrUpdateVendor(u"", u"empty");
  // Eight built-in vendors and LONG make nine, as blank and empty identifiers are ignored. The
  // next addition makes ten, so 10 is the first index out of range.
  EXPECT_EQ(vendors.Count(), 9);
  vendors.AddOrUpdateVendor(u"NEWVENDOR", u"New");
  EXPECT_EQ(vendors.GetVendor(u"NEWV"), u"New");
  EXPECT_THROW(vendors.Get(10), EListError);
}

TEST(FontVendors, MissingFileRaises) {
  TFontVendors vendors;
  EXPECT_THROW(vendors.LoadFromFile("/nonexistent/vendor.dat"), EFOpenError);
}

class FontVendorData : public ::testing::Test {
 protected:
  // The search folders all lie below the temporary one, so that a vendor.dat of the user who runs
  // the tests cannot change the results.
  FontVendorData()
      : fConfig("XDG_CONFIG_HOME", (fRoot.path() / "config").string()),
        fData("XDG_DATA_HOME", (fRoot.path() / "data").string()),
        fDataDirs("XDG_DATA_DIRS", (fRoot.path() / "share").string()) {}

  // Has to stay declared before the environment members: members are initialised in declaration
  // order, and the constructor builds their values from fRoot.path().
  testing::TempDir fRoot;
  testing::ScopedEnv fConfig, fData, fDataDirs;
};

TEST_F(FontVendorData, WithoutVendorDatHoldsTheBuiltInVendors) {
  EXPECT_TRUE(LoadFontVendors().empty());
  EXPECT_EQ(Ids(FontVendors()), kBuiltInIds);
}

TEST_F(FontVendorData, VendorDatInTheSettingsFolderIsRead) {
  const auto folder = TSystemUtils::GetSettingsFolder();
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the line is written out before
  // LoadFontVendors opens the file.
  std::ofstream(folder / "vendor.dat") << "ZZZZ Test Foundry\n";
  EXPECT_EQ(LoadFontVendors(), folder / "vendor.dat");
  EXPECT_EQ(FontVendors().Count(), 9);
  EXPECT_EQ(Show(FontVendors().GetVendor(u"ZZZZ")), "Test Foundry");
}

}  // namespace
}  // namespace glyphtide
