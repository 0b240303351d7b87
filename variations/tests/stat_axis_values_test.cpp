/*
 * Checks the axis values of a font's style attributes: how a position is matched to a value, how
 * values follow when axes are limited or deleted, and how they are stored. The values refer to
 * axes by pointer in memory and by position in a stream, so assigning or loading has to bind them
 * to the axes of the receiving font. Project streams carry the whole set, while the undo stream
 * carries only the values lost with a deleted axis. A failed load has to leave the existing values
 * untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fontdata/name_table_model.h"
#include "fontdata/project_stream_values.h"
#include "variations/style_attributes.h"
#include "variations/tests/variation_test_support.h"

namespace glyphtide {
namespace {

using testing::AddAxis;
using testing::Coordinates;

TFixedRec Fixed(double aValue) {
  TFixedRec result;
  result.FromDouble(aValue);
  return result;
}

// Two axes, wght at index 0 and wdth at index 1, with style attributes bound to them. The
// attributes hold the address of axes, so axes is declared first and outlives them.
struct TStatFont {
  TStatFont() {
    AddAxis(axes, {"wght", 100, 400, 900, {}});
    AddAxis(axes, {"wdth", 50, 100, 200, {}});
    axes.RebuildIds();
  }
  // Returns a reference into the list. Tests keep it while they add further values, so the list
  // must not move its values when it grows.
  TStatAxisValue& Add(int16_t aFormat, int32_t aAxis, double aValue, const char16_t* aName = u"") {
    TStatAxisValue& value = attributes.StatAxisValues.AddStatAxisValue();
    value.format = aFormat;
    value.AddAxisValue(&axes.Items(aAxis), aValue);
    value.ValueNames.SetDefaultName(aName);
    return value;
  }
  TVariationAxes axes;
  TStyleAttributes attributes{&axes};
};

TEST(StatAxisValue, Flags) {
  TStatFont font;
  TStatAxisValue& value = font.Add(1, 0, 400);
  value.fOlderSiblingFont = value.fElidable = true;
  // Older sibling is bit 0 and elidable is bit 1, so both together give 3.
  EXPECT_EQ(value.Flags(), 3);
  EXPECT_EQ(value.FlagsToString(), u"Older sibling & Elided");
  // Clearing first makes sure that the 3 below comes from SetFlags(0xFFFF), which keeps the two
  // known bits and drops the others.
  value.SetFlags(0);
  value.SetFlags(0xFFFF);
  EXPECT_EQ(value.Flags(), 3);
  value.SetFlags(2);
  EXPECT_EQ(value.FlagsToString(), u"Elided");
}

TEST(StatAxisValue, InRangeByFormat) {
  TStatFont font;
  TStatAxisValue& open = font.Add(2, 0, 400);
  open.rangeMinValue.SetIsMin();
  open.rangeMaxValue.SetIsMax();
  TStatAxisValue& range = font.Add(2, 0, 400);
  range.rangeMinValue = Fixed(300);
  range.rangeMaxValue = Fixed(500);
  TStatAxisValue& single = font.Add(1, 0, 400);
  TStatAxisValue& multiple = font.Add(4, 0, 400);
  struct TCase {
    const TStatAxisValue* value;
    double position;
    bool expected;
  };
  // Both ends of a format 2 range belong to it. Format 1 allows a tiny rounding difference, so
  // 400.00000005 matches 400 and 400.001 does not. Format 4 does not match even at its own value,
  // since one position cannot decide a combination of axes.
  for (const TCase& c : std::vector<TCase>{{&open, -1e6, true},
                                           {&range, 300, true},
                                           {&range, 500, true},
                                           {&range, 500.0001, false},
                                           {&single, 400.00000005, true},
                                           {&single, 400.001, false},
                                           {&multiple, 400, false}})
    EXPECT_EQ(c.value->InRange(c.position), c.expected) << c.position << " format " << c.value->format;
}

TEST(StatAxisValues, GetBestValueTakesTheFirstOfTheNearest) {
  TStatFont font;
  TStatAxisValue& light = font.Add(1, 0, 300);
  font.Add(1, 0, 500);
  // 300 and 500 are equally far from 400, and the one added first wins. An axis without values
  // gives null.
  EXPECT_EQ(font.attributes.StatAxisValues.GetBestValue(&font.axes.Items(0), 400), &light);
  EXPECT_EQ(font.attributes.StatAxisValues.GetBestValue(&font.axes.Items(1), 100), nullptr);
}

TEST(StatAxisValues, SubSetCases) {
  TStatFont font;
  auto range = [&](double aLow, double aHigh, bool aOpenHigh) -> TStatAxisValue& {
    TStatAxisValue& value = font.Add(2, 0, 400);
    value.rangeMinValue = Fixed(aLow);
    if (aOpenHigh)
      value.rangeMaxValue.SetIsMax();
    else
      value.rangeMaxValue = Fixed(aHigh);
    return value;
  };
  TStatAxisValue& kept = range(200, 800, false);
  // The range 200 to 800 is cut to the part inside the new limits 300 to 900, which leaves 300 to
  // 800.
  EXPECT_TRUE(kept.SubSet(Coordinates({300, 100}), Coordinates({900, 100})));
  EXPECT_DOUBLE_EQ(kept.rangeMinValue.ToDouble(), 300);
  EXPECT_DOUBLE_EQ(kept.rangeMaxValue.ToDouble(), 800);
  // This value stays outside the list, so it does not disturb the count at the end of the test.
  // Its range ends at 800, below the new minimum of 850, so nothing of it remains and SubSet
  // returns false.
  TStatAxisValue dropped(&font.axes);
  dropped.format = 2;
  dropped.AddAxisValue(&font.axes.Items(0), 400);
  dropped.rangeMinValue = Fixed(200);
  dropped.rangeMaxValue = Fixed(800);
  EXPECT_FALSE(dropped.SubSet(Coordinates({850, 100}), Coordinates({900, 100})));
  TStatAxisValue& open = range(200, 0, true);
  EXPECT_TRUE(open.SubSet(Coordinates({300, 100}), Coordinates({900, 100})));
  EXPECT_DOUBLE_EQ(open.rangeMinValue.ToDouble(), 300);
  // An open upper end stays open and is not cut to the new maximum of 900.
  EXPECT_TRUE(open.rangeMaxValue.IsMax());

  TStatAxisValue& multiple = font.Add(4, 0, 1000);
  EXPECT_TRUE(multiple.SubSet(Coordinates({300, 100}), Coordinates({900, 100}))) << "format 4 with one pair stays";
  multiple.AddAxisValue(&font.axes.Items(1), 100);
  // The list removes the values whose own SubSet returns false. Of the three in it, only the
  // format 4 value is dropped, now that it has a second pair.
  font.attributes.StatAxisValues.SubSet(Coordinates({300, 100}), Coordinates({900, 100}));
  EXPECT_EQ(font.attributes.StatAxisValues.Count(), 2) << "the two-pair format 4 at wght 1000 goes";
}

TEST(StatAxisValues, DeleteVariationAxisTakesFormatFourValues) {
  TStatFont font;
  font.Add(1, 0, 400);
  TStatAxisValue& both = font.Add(4, 0, 400);
  both.AddAxisValue(&font.axes.Items(1), 100);
  font.Add(1, 1, 100);
  // A format 4 value goes as soon as one of its pairs uses the deleted axis, even though its wght
  // pair would still be valid.
  font.attributes.StatAxisValues.DeleteVariationAxis(1);
  ASSERT_EQ(font.attributes.StatAxisValues.Count(), 1);
  EXPECT_EQ(font.attributes.StatAxisValues[0].format, 1);
}

TEST(StyleAttributes, AddToNameRegistersRegularOnce) {
  TStatFont font;
  TNameList names;
  font.attributes.AddToName(names);
  EXPECT_EQ(font.attributes.ElidedFallbackNames.DefaultName(), u"Regular");
  const int32_t id = font.attributes.ElidedFallbackNameID;
  // IDs below 256 are reserved for predefined names, so a newly registered one has to start at 256
  // or above.
  EXPECT_GE(id, 256);
  font.attributes.AddToName(names);
  EXPECT_EQ(font.attributes.ElidedFallbackNameID, id);
  // A name is claimed by its ID, and the result tells whether it was taken. 9999 belongs to none
  // of the names here.
  EXPECT_TRUE(font.attributes.ProcessNaming(1031, id, u"Normal"));
  EXPECT_EQ(font.attributes.ElidedFallbackNames.DefaultName(), u"Normal") << "stored as the default language";
  EXPECT_FALSE(font.attributes.ProcessNaming(1033, 9999, u"x"));
}

TEST(StyleAttributes, AssignRebindsToTheOtherFontsAxes) {
  TStatFont source;
  source.Add(1, 1, 75, u"Condensed");
  TStatFont target;
  target.attributes.Assign(source.attributes);
  ASSERT_EQ(target.attributes.StatAxisValues.Count(), 1);
  // The pointer has to lead to the target's own wdth axis; one to the source's axis would dangle
  // once that font is gone.
  EXPECT_EQ(target.attributes.StatAxisValues[0].axisCombinations.Items(0).axis, &target.axes.Items(1));
  EXPECT_EQ(target.attributes.StatAxisValues[0].ValueNames.DefaultName(), u"Condensed");
}

TEST(StyleAttributes, ProjectStreamRoundTripsByteIdentical) {
  TStatFont font;
  // One value of each of the formats 1 to 4, with an open end, a linked value and a second pair,
  // so that the fields specific to a format pass through the stream.
  TStatAxisValue& bold = font.Add(1, 0, 700, u"Bold");
  bold.fElidable = true;
  TStatAxisValue& range = font.Add(2, 1, 100, u"Normal");
  range.rangeMinValue.SetIsMin();
  range.rangeMaxValue = Fixed(110.5);
  TStatAxisValue& linked = font.Add(3, 0, 400, u"Regular");
  linked.linkedValue = 700;
  TStatAxisValue& multiple = font.Add(4, 0, 300, u"Light Condensed");
  multiple.AddAxisValue(&font.axes.Items(1), 75);
  font.attributes.ElidedFallbackNames.SetDefaultName(u"Regular");
  TMemoryStream stream;
  font.attributes.SaveToProjectStream(stream);
  TStatFont other;
  stream.SetPosition(0);
  other.attributes.LoadFromProjectStream(stream);
  // The load has to consume the whole stream; bytes left over would mean that the reader and the
  // writer disagree on the layout.
  EXPECT_EQ(stream.Position(), stream.Size());
  TMemoryStream again;
  other.attributes.SaveToProjectStream(again);
  // Comparing a second save covers every stored field without naming them one by one.
  EXPECT_EQ(again.Bytes(), stream.Bytes());
  EXPECT_EQ(other.attributes.StatAxisValues[3].ValuesToString(), u"wght 300 wdth 75");
  EXPECT_EQ(other.attributes.StatAxisValues[1].ValuesToString(), u"wdth 100 [-INF - 110.5]");
}

// Hostile project streams fail with EReadError and change nothing.
TEST(StyleAttributes, HostileStreamsFailCleanly) {
  TStatFont font;
  font.Add(1, 0, 700, u"Bold");
  TMemoryStream good;
  font.attributes.SaveToProjectStream(good);
  const std::vector<uint8_t> bytes = good.Bytes();
  // version, count, flags (2), format (2), names count (4), then the bounds.
  const size_t pairsAt = bytes.size() - 4 - 4 - 12;  // pair count, then one pair, then the fallback names
  auto patch = [&](size_t aAt, std::vector<uint8_t> aBytes) {
    std::vector<uint8_t> result = bytes;
    for (size_t i = 0; i < aBytes.size(); ++i) result[aAt + i] = aBytes[i];
    return result;
  };
  auto le = [](int32_t v) {
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)};
  };
  std::vector<uint8_t> nan = bytes;
  const double notANumber = std::nan("");
  std::memcpy(nan.data() + pairsAt + 8, &notANumber, 8);
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> huge = {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  huge.resize(20);
  const std::vector<TCase> cases = {
      {"count 0x7FFFFFFF in 20 bytes", huge},
      {"axis position -1", patch(pairsAt + 4, le(-1))},
      {"axis position equal to the axis count", patch(pairsAt + 4, le(2))},
      {"NaN value", nan},
      {"truncated", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)},
      {"version 9", patch(0, le(9))},
  };
  for (const TCase& c : cases) {
    TStatFont target;
    // The target starts with a value of its own, so a load that cleared or filled the list before
    // failing would show in the checks below.
    target.Add(1, 1, 75, u"Kept");
    TMemoryStream stream(c.bytes);
    EXPECT_THROW(target.attributes.LoadFromProjectStream(stream), EReadError) << c.what;
    ASSERT_EQ(target.attributes.StatAxisValues.Count(), 1) << c.what;
    EXPECT_EQ(target.attributes.StatAxisValues[0].ValueNames.DefaultName(), u"Kept") << c.what;
  }
}

TEST(StatAxisValues, UndoOfAnAxisDeletionRestoresPositions) {
  TStatFont font;
  font.Add(1, 0, 300, u"Light");
  font.Add(1, 1, 75, u"Condensed");
  font.Add(1, 0, 400, u"Regular");
  font.Add(1, 1, 125, u"Expanded");
  // The mark tells the undo save which axis is going, so it is set first, and the save has to come
  // before the deletion removes the values.
  font.axes.Items(1).MarkForDeletion();
  TMemoryStream undo;
  font.attributes.StatAxisValues.SaveToUndoStreamAxis(undo);
  font.attributes.StatAxisValues.DeleteVariationAxis(1);
  ASSERT_EQ(font.attributes.StatAxisValues.Count(), 2);
  undo.SetPosition(0);
  font.attributes.StatAxisValues.LoadFromUndoStreamAxis(undo);
  ASSERT_EQ(font.attributes.StatAxisValues.Count(), 4);
  // The values return to the positions they had, 1 and 3, between the two that stayed, and are not
  // appended at the end.
  EXPECT_EQ(font.attributes.StatAxisValues[1].ValueNames.DefaultName(), u"Condensed");
  EXPECT_EQ(font.attributes.StatAxisValues[3].ValueNames.DefaultName(), u"Expanded");

  // A position past the list fails before anything is inserted.
  std::vector<uint8_t> bytes = undo.Bytes();
  // Changes the first stored position to 9, far past the four values in the list.
  bytes[4] = 9;
  TMemoryStream bad(bytes);
  EXPECT_THROW(font.attributes.StatAxisValues.LoadFromUndoStreamAxis(bad), EReadError);
  EXPECT_EQ(font.attributes.StatAxisValues.Count(), 4);
}

}  // namespace
}  // namespace glyphtide
