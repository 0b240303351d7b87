// The axis list: numbering, look-ups, location conversions, display texts,
// ordering and the project stream with its older versions.
#include "testing/test_support.h"
#include "variations/tests/variation_test_support.h"

namespace glyphtide {
namespace {

using testing::AddAxis;
using testing::Show;

// wght 100/400/900 with a map, a global axis, wdth 50/100/200.
void FillThreeAxes(TVariationAxes& aAxes) {
  // The map bends the lower side: user value 250 stands for 220 in the design space, while the
  // other three entries map to themselves.
  AddAxis(aAxes, {"wght", 100, 400, 900, {{100, 100}, {250, 220}, {400, 400}, {900, 900}}});
  AddAxis(aAxes, {"GLOB", 0, 0, 10, {}}).axisUsed = false;
  AddAxis(aAxes, {"wdth", 50, 100, 200, {}});
  // The use flag of the global axis was changed after the axis had been added, so the numbering is
  // rebuilt to leave it out of the locations.
  aAxes.RebuildIds();
}

// The item index counts all axes, the location index just the used ones: weight has 0, the global
// axis -1 and width 1, although width is the third item.
TEST(VariationAxes, NumberingSkipsGlobalAxes) {
  TVariationAxes axes;
  FillThreeAxes(axes);
  EXPECT_EQ(axes.Used(), 2);
  EXPECT_EQ(axes[1].LocationIndex(), -1);
  EXPECT_EQ(axes[2].LocationIndex(), 1);
  EXPECT_EQ(axes[2].ItemIndex(), 2);
  TVariationAxis& inserted = axes.AddVariationAxis(0);
  // A new axis gets the old count as its ordering, so it comes last in order even when inserted at
  // the front. The orderings of the others stay, which is why order 2 still finds the width axis,
  // now at index 3.
  EXPECT_EQ(inserted.axisOrdering, 3);
  EXPECT_EQ(inserted.ItemIndex(), 0);
  EXPECT_EQ(axes[1].LocationIndex(), 1);
  EXPECT_EQ(axes.IndexByTag("wdth"), 3);
  EXPECT_EQ(axes.FindByTag("wdt"), nullptr);
  TVariationAxis* found = nullptr;
  EXPECT_FALSE(axes.FindUsedByTag("GLOB", found));
  // A failed look-up leaves null in the pointer.
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(axes.FindUsedByTag("wdth", found));
  EXPECT_EQ(axes.FindByName(u"Width"), found);
  EXPECT_EQ(axes.AxisByOrder(2), found);
}

TEST(VariationAxes, LocationsConvertBetweenSpaces) {
  TVariationAxes axes;
  FillThreeAxes(axes);
  TVarCoordinates coordinates;
  // Below the default the distance to the minimum is the unit: 400 - 0.6 * 300 = 220. With true,
  // 1.5 goes past the maximum to 100 + 1.5 * 100 = 250; with false it stops at 200.
  axes.SetCoordinates(coordinates, testing::Tuple({-0.6, 1.5}), true);
  EXPECT_FLOAT_EQ(coordinates[0], 220);
  EXPECT_FLOAT_EQ(coordinates[1], 250);
  axes.SetCoordinates(coordinates, testing::Tuple({-0.5, 1.5}), false);
  EXPECT_FLOAT_EQ(coordinates[1], 200);
  TVarTuple tuple;
  // The way back: (220 - 400) / 300 = -0.6 and (75 - 100) / 50 = -0.5.
  axes.SetTuple(tuple, testing::Coordinates({220, 75}));
  EXPECT_NEAR(tuple[0], -0.6, 1e-6);
  EXPECT_NEAR(tuple[1], -0.5, 1e-6);
  TVarCoordinates design;
  // Here the axis map applies, turning 250 into 220. The width axis has no map.
  axes.UserToDesignSpace(testing::Coordinates({250, 75}), design);
  EXPECT_FLOAT_EQ(design[0], 220);
  TVarCoordinates user;
  axes.DesignSpaceToUser(design, user);
  EXPECT_FLOAT_EQ(user[0], 250);
  EXPECT_TRUE(axes.IsDefault(testing::Coordinates({400.00005f, 100})));
  EXPECT_FALSE(axes.IsDefault(testing::Coordinates({401, 100})));
  // A tuple needs one value for each used axis; the global axis takes none, so two are expected.
  EXPECT_THROW(axes.SetCoordinates(coordinates, testing::Tuple({0.5}), true), EListError);
  axes.SetDSMin(coordinates);
  EXPECT_EQ(coordinates.Count(), 2);
  EXPECT_FLOAT_EQ(coordinates[1], 50);
  EXPECT_EQ(Show(axes.DisplayName(testing::Coordinates({700, 87.5}))), "wght 700 wdth 87.5");
  // A tuple is shown in axis units: 100 - 0.125 * 50 = 93.75.
  EXPECT_EQ(Show(axes.DisplayName(testing::Tuple({0, -0.125}))), "wght 400 wdth 93.75");
}

// Weight has its minimum at the default and width its maximum, so -0.5 on the first and 0.5 on the
// second point to sides without any range and become 0. The opposite sides have a range and keep
// their values.
TEST(VariationAxes, NeutralizeMovesSidesWithoutRangeToTheDefault) {
  TVariationAxes axes;
  AddAxis(axes, {"wght", 400, 400, 900, {}});
  AddAxis(axes, {"wdth", 50, 100, 100, {}});
  TVarTuple tuple = testing::Tuple({-0.5, 0.5});
  axes.NeutralizeTuple(tuple);
  EXPECT_EQ(tuple.Values(), (std::vector<double>{0, 0}));
  tuple = testing::Tuple({0.5, -0.5});
  axes.NeutralizeTuple(tuple);
  EXPECT_EQ(tuple.Values(), (std::vector<double>{0.5, -0.5}));
}

// Valid means that each number from 0 to count - 1 occurs once, which an empty list fulfils. A gap
// as in 0, 2 or a repeat as in 1, 1 makes the orderings fall back to the list positions; a valid
// order is left alone.
TEST(VariationAxes, OrderingIsValidOnlyAsAPermutation) {
  struct Case {
    std::vector<uint16_t> orderings;
    bool valid;
    std::vector<uint16_t> fixed;
  };
  const Case cases[] = {{{2, 0, 1}, true, {2, 0, 1}}, {{0, 2}, false, {0, 1}}, {{}, true, {}}, {{1, 1}, false, {0, 1}}};
  for (const Case& c : cases) {
    TVariationAxes axes;
    for (uint16_t ordering : c.orderings) axes.AddVariationAxis().axisOrdering = ordering;
    EXPECT_EQ(axes.HasValidOrdering(), c.valid);
    axes.FixOrder();
    std::vector<uint16_t> fixed;
    for (int32_t i = 0; i < axes.Count(); ++i) fixed.push_back(axes[i].axisOrdering);
    EXPECT_EQ(fixed, c.fixed);
  }
  TVariationAxes axes;
  for (uint16_t ordering : {2, 0, 0}) axes.AddVariationAxis().axisOrdering = ordering;
  TVariationAxesRef ref;
  for (int32_t i = 0; i < axes.Count(); ++i) ref.fItems.push_back(&axes[i]);
  ref.SortByOrder();
  // The two axes with ordering 0 keep their relative order.
  EXPECT_EQ(ref.fItems, (std::vector<TVariationAxis*>{&axes[1], &axes[2], &axes[0]}));
}

TEST(VariationAxes, SelectionAndCombinedProperties) {
  TVariationAxes axes;
  FillThreeAxes(axes);
  TIntegerList selection({0, 2});
  axes.SyncSelection(selection, false);
  EXPECT_TRUE(axes[2].Selected());
  const TCombinedAxisProperties combined = axes.CalcCombinedProperties();
  EXPECT_EQ(combined.fTag.fCombined, cpMultiple);
  EXPECT_EQ(combined.fAxisUse.fCombined, cpSame);
  EXPECT_TRUE(combined.fAxisUse.fValue);
  // One selected axis has a map with four entries and the other has none.
  EXPECT_EQ(combined.fAxisMappings.fCombined, cpMultiple);
  TIntegerList back;
  axes.SyncSelection(back, true);
  EXPECT_TRUE(back.Matches(selection));
  EXPECT_THROW(axes.SyncSelection(selection = TIntegerList({5}), false), Exception);
}

// The count is an ASSERT because the loop indexes both lists. A failure there leaves this helper
// but not the calling test. Of the names just the default one is compared, so callers check other
// languages themselves.
void ExpectSameAxes(const TVariationAxes& a, const TVariationAxes& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int32_t i = 0; i < a.Count(); ++i) {
    EXPECT_EQ(a[i].AxisTag, b[i].AxisTag);
    EXPECT_EQ(a[i].Names.DefaultName(), b[i].Names.DefaultName());
    EXPECT_EQ(a[i].axisOrdering, b[i].axisOrdering);
    EXPECT_EQ(a[i].axisUsed, b[i].axisUsed);
    EXPECT_EQ(a[i].minValue, b[i].minValue);
    EXPECT_EQ(a[i].defaultValue, b[i].defaultValue);
    EXPECT_EQ(a[i].maxValue, b[i].maxValue);
    EXPECT_EQ(a[i].axisHidden, b[i].axisHidden);
    EXPECT_EQ(a[i].axisDiscrete, b[i].axisDiscrete);
    EXPECT_EQ(testing::MapsOf(a[i]), testing::MapsOf(b[i]));
    EXPECT_EQ(a[i].LocationIndex(), b[i].LocationIndex());
  }
}

TEST(VariationAxesStream, Version3RoundTrips) {
  TVariationAxes axes;
  FillThreeAxes(axes);
  axes[0].axisHidden = true;
  axes[2].axisDiscrete = true;
  axes[2].Names.ForceName(1031, u"Breite");
  TMemoryStream stream;
  axes.SaveToProjectStream(stream);
  // Writing left the position at the end; without the rewind there would be nothing to read.
  stream.SetPosition(0);
  TVariationAxes loaded;
  loaded.LoadFromProjectStream(stream);
  EXPECT_EQ(stream.Remaining(), 0);
  ExpectSameAxes(axes, loaded);
  EXPECT_EQ(Show(loaded[2].Names.NameByLanguage(1031)), "Breite");
}

// One axis written by hand in the form of an older version.
std::vector<uint8_t> OldAxisStream(int32_t aVersion) {
  TMemoryStream s;
  WriteInteger(s, aVersion);
  WriteInteger(s, 1);
  WriteTag(s, "wdth");
  // Version 1 stores an additional integer with each name, which the reader has to step over to
  // reach the string.
  if (aVersion < 2) {
    WriteCardinal(s, 1);
    WriteInteger(s, 1033);
    WriteInteger(s, 0);  // skipped
  } else {
    WriteInteger(s, 1);
    WriteInteger(s, 1033);
  }
  WriteString(s, u"Width");
  WriteInteger(s, 5);
  WriteBoolean(s, true);
  WriteDouble(s, 50);
  WriteDouble(s, 100);
  WriteDouble(s, 200);
  WriteBoolean(s, true);
  // Two pairs follow, 50 to 60 and 200 to 200. There is no discrete flag in this layout, so a
  // loaded axis must keep it false.
  WriteInteger(s, 2);
  for (double v : {50.0, 60.0, 200.0, 200.0}) WriteDouble(s, v);
  return s.Bytes();
}

TEST(VariationAxesStream, Versions2And1Load) {
  for (int32_t version : {2, 1}) {
    TMemoryStream stream(OldAxisStream(version));
    TVariationAxes axes;
    axes.LoadFromProjectStream(stream);
    EXPECT_EQ(stream.Remaining(), 0) << version;
    ASSERT_EQ(axes.Count(), 1);
    EXPECT_EQ(Show(axes[0].Names.DefaultName()), "Width") << version;
    // Ordering 5 is kept as read, although it is no valid order for a single axis; loading does
    // not repair it.
    EXPECT_EQ(axes[0].axisOrdering, 5);
    EXPECT_TRUE(axes[0].axisHidden);
    EXPECT_FALSE(axes[0].axisDiscrete);
    EXPECT_EQ(axes[0].maxValue, 200);
    EXPECT_EQ(testing::MapsOf(axes[0]), (std::vector<std::pair<double, double>>{{50, 60}, {200, 200}}));
  }
}

TEST(VariationAxesStream, HostileStreamsRaiseAndChangeNothing) {
  std::vector<std::vector<uint8_t>> streams;
  {
    TMemoryStream s;
    WriteInteger(s, 3);
    WriteInteger(s, -1);
    streams.push_back(s.Bytes());
  }
  {
    TMemoryStream s;
    WriteInteger(s, 3);
    WriteInteger(s, 0x7FFFFFFF);
    for (int i = 0; i < 12; ++i) WriteByte(s, 0);
    streams.push_back(s.Bytes());
  }
  const std::vector<uint8_t> good = OldAxisStream(2);
  // Version, count, tag, name count and language take 4 bytes each, 20 in all, so 22 ends 2 bytes
  // into the string.
  streams.emplace_back(good.begin(), good.begin() + 22);  // inside the name
  // The two pairs need 32 bytes and 12 are left, while the count still announces both.
  streams.emplace_back(good.begin(), good.end() - 20);    // map count beyond the end
  // Starts right after version and count, where one axis is promised and no byte of it follows.
  for (size_t cut = 8; cut < good.size(); cut += 7) streams.emplace_back(good.begin(), good.begin() + cut);
  for (const auto& bytes : streams) {
    TVariationAxes axes;
    AddAxis(axes, {"wght", 100, 400, 900, {}});
    TMemoryStream stream(bytes);
    EXPECT_THROW(axes.LoadFromProjectStream(stream), EReadError) << bytes.size();
    EXPECT_EQ(axes.Count(), 1);
  }
}

// The axis already in the copy has to go, and the location indices must be right in the new list.
// The internal name is not carried over, so looking it up in the copy gives -1 while the source
// still finds it.
TEST(VariationAxes, AssignCopiesAndRenumbers) {
  TVariationAxes axes;
  FillThreeAxes(axes);
  axes[0].SetInternalName(u"internal");
  TVariationAxes copy;
  AddAxis(copy, {"XXXX", 0, 0, 0, {}});
  copy.Assign(axes);
  ExpectSameAxes(axes, copy);
  EXPECT_TRUE(copy[0].InternalName().empty());
  EXPECT_EQ(copy.IndexByInternalName(u"internal"), -1);
  EXPECT_EQ(axes.IndexByInternalName(u"internal"), 0);
}

}  // namespace
}  // namespace glyphtide
