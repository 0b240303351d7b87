// Subset definitions and master reference lists.
#include "testing/test_support.h"
#include "variations/font_master_reference_list.h"
#include "variations/font_masters.h"
#include "variations/tests/variation_test_support.h"
#include "variations/vf_subsets.h"

namespace glyphtide {
namespace {

using testing::Show;

// Tests the definitions of variable fonts and their subsets, and the list that refers to font
// masters. A subset records in a bit set which of its values were given, and that set travels
// through the stream with them. Loading appends to the definitions already present, but only once
// the stream has proved readable; otherwise EReadError is raised and nothing changes. The
// reference list points to masters that TFontMasters created, so those objects must keep their
// addresses while more are added.
TEST(VFSubset, WritingAValueAddsItsMember) {
  TVFSubset subset;
  EXPECT_EQ(subset.IncludesBits(), 0);
  subset.SetUserMinimum(200);
  EXPECT_EQ(subset.IncludesBits(), 2);
  subset.SetUserValue(300);
  // The value is bit 1 and the minimum bit 2; maximum and default take 4 and 8.
  EXPECT_EQ(subset.IncludesBits(), 3);
  subset.SetUserDefault(400);
  subset.SetUserMaximum(500);
  EXPECT_EQ(subset.IncludesBits(), 15);
  // Bits above the four known ones are dropped: 0xF4 becomes 4.
  subset.SetIncludesBits(0xF4);
  EXPECT_EQ(subset.IncludesBits(), 4);
}

TEST(VFVariableFont, FindSubsetTakesTheLastExactName) {
  TVFVariableFont font;
  font.AddSubset().SetName(u"Weight");
  TVFSubset& later = font.AddSubset();
  later.SetName(u"Weight");
  // With two equal names the later subset wins. Case matters, so "weight" finds nothing.
  EXPECT_EQ(font.FindSubset(u"Weight"), &later);
  EXPECT_EQ(font.FindSubset(u"weight"), nullptr);
}

// One subset with a minimum and maximum but no default, and one with no values, so that streams
// cover partly filled and bare subsets.
TVFVariableFonts MakeDefinitions() {
  TVFVariableFonts fonts;
  TVFVariableFont& font = fonts.Add();
  font.SetName(u"Text");
  font.SetFileName(u"Test-Text.ttf");
  TVFSubset& weight = font.AddSubset();
  weight.SetName(u"Weight");
  weight.SetUserMinimum(300);
  weight.SetUserMaximum(700);
  font.AddSubset().SetName(u"Width");
  return fonts;
}

TEST(VFVariableFonts, StreamRoundTripsAndAppends) {
  const TVFVariableFonts fonts = MakeDefinitions();
  TMemoryStream stream;
  fonts.SaveToStream(stream);
  TVFVariableFonts loaded;
  // Nothing may be left over after a pass. The second pass appends, so item 1 below comes from it.
  for (int pass = 0; pass < 2; ++pass) {
    stream.SetPosition(0);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(stream.Remaining(), 0);
  }
  ASSERT_EQ(loaded.Count(), 2) << "loading twice yields the definitions twice";
  const TVFVariableFont& font = loaded.Items(1);
  EXPECT_EQ(Show(font.FileName()), "Test-Text.ttf");
  ASSERT_EQ(font.Count(), 2);
  // Minimum 2 plus maximum 4: the missing default must not appear as given after loading.
  EXPECT_EQ(font.Items(0).IncludesBits(), 6);
  EXPECT_EQ(font.Items(0).UserMaximum(), 700);
  TMemoryStream again;
  TVFVariableFonts copy;
  copy.Assign(fonts);
  copy.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), stream.Bytes());
}

TEST(VFVariableFonts, LaterVersionsAndDamagedStreamsRaiseAndChangeNothing) {
  TMemoryStream good;
  MakeDefinitions().SaveToStream(good);
  std::vector<std::vector<uint8_t>> streams;
  std::vector<uint8_t> version2 = good.Bytes();
  // The version is a four-byte integer stored low byte first, so this turns it into 2.
  version2[0] = 2;
  streams.push_back(version2);
  // A valid version followed by a negative or huge font count, with only twelve bytes behind it.
  for (int32_t count : {-1, 0x7FFFFFFF}) {
    TMemoryStream s;
    WriteInteger(s, 1);
    WriteInteger(s, count);
    for (int i = 0; i < 12; ++i) WriteByte(s, 0);
    streams.push_back(s.Bytes());
  }
  // Cuts begin just behind the version and move on by nine bytes, so the stream ends at varied
  // places within the data.
  for (size_t cut = 5; cut < good.Bytes().size(); cut += 9) {
    streams.emplace_back(good.Bytes().begin(), good.Bytes().begin() + static_cast<std::ptrdiff_t>(cut));
  }
  for (const auto& bytes : streams) {
    TVFVariableFonts fonts;
    fonts.Add().SetName(u"Kept");
    TMemoryStream stream(bytes);
    EXPECT_THROW(fonts.LoadFromStream(stream), EReadError) << bytes.size();
    // The font that was there must remain alone and without subsets, so loading cannot fill the
    // list as it reads.
    ASSERT_EQ(fonts.Count(), 1);
    EXPECT_EQ(fonts.Items(0).Count(), 0);
  }
  TVFVariableFonts fonts;
  TMemoryStream stream(version2);
  try {
    fonts.LoadFromStream(stream);
  } catch (const EReadError& e) {
    EXPECT_NE(Show(e.Message()).find("unsupported version"), std::string::npos);
  }
}

TEST(FontMasterReferenceList, UniqueMastersSortedByDistance) {
  TVariationAxes axes;
  testing::AddAxis(axes, {"wght", 100, 400, 900, {}});
  testing::AddAxis(axes, {"wdth", 50, 100, 200, {}});
  TFontMasters masters(axes);
  TFontMaster& origin = masters.AddDefault();
  TFontMaster& far = masters.AddMaster(testing::Tuple({1, 0}));
  TFontMaster& near = masters.AddMaster(testing::Tuple({0, -0.5}));
  TFontMaster& twin = masters.AddMaster(testing::Tuple({0, -0.5}));
  TFontMasterReferenceList list;
  // Uniqueness goes by object, not by position: far is added once, while near and twin both stay
  // although their tuples are equal.
  for (TFontMaster* master : {&far, &near, &far, &origin, &twin}) list.AddUnique(master);
  ASSERT_EQ(list.Count(), 4);
  // The distances are 0, 0.5, 0.5 and 1. near and twin tie and keep the order in which they were
  // added.
  list.SortByOrigin(origin);
  EXPECT_EQ(list.Items(0), &origin);
  EXPECT_EQ(list.Items(1), &near);
  EXPECT_EQ(list.Items(2), &twin);
  EXPECT_EQ(list.Items(3), &far);
  // The search allows a small tolerance and returns the first match, near rather than twin. A
  // tuple with another number of coordinates matches nothing.
  EXPECT_EQ(list.FindByTuple(testing::Tuple({0.00005, -0.50005})), &near);
  EXPECT_EQ(list.FindByTuple(testing::Tuple({0})), nullptr);
  TVariationAxes noAxes;
  TFontMasters other(noAxes);
  list.Add(&other.AddDefault());
  // A master without axes cannot be compared with the two-axis origin. The sort raises and origin
  // is still first.
  EXPECT_THROW(list.SortByOrigin(origin), EListError);
  EXPECT_EQ(list.Items(0), &origin);
}

}  // namespace
}  // namespace glyphtide
