/*
 * Builds GPOS values and lists of them with one layer per master, then checks their formats,
 * comparison, copying, project streams and interpolation, and how OpenType value records are read
 * and written. Most tests share a font with one axis, a default master and a bold one; a layer
 * ties a value to one of these masters. Reading a record turns deltas from the font's item
 * variation store into layers, and writing turns differences between layers back into rows of that
 * store. The static paths use the default layer and leave the store alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "container/font_container.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/number_list.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/gpos_lookup_sub.h"
#include "layout/model/gpos_value_interpolator.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/table_optimizer.h"
#include "testing/test_support.h"
#include "fontdata/warning_collector.h"
#include "variations/base_layer.h"
#include "variations/delta_sets.h"
#include "variations/font_masters.h"
#include "variations/item_variation_store.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;

TOTGPOSValue MakeValue(int16_t aXPla, int16_t aYPla, int16_t aXAdv, int16_t aYAdv) {
  TOTGPOSValue value;
  value.SetXPlacement(aXPla);
  value.SetYPlacement(aYPla);
  value.SetXAdvance(aXAdv);
  value.SetYAdvance(aYAdv);
  return value;
}

// Same order as the arguments of MakeValue, so a single comparison covers the four fields and
// prints them on failure.
std::vector<int16_t> Fields(const TOTGPOSValue& aValue) {
  return {aValue.XPlacement(), aValue.YPlacement(), aValue.XAdvance(), aValue.YAdvance()};
}

// A font with a default master and a second master at wght 1.
class GPOSValues : public ::testing::Test {
 protected:
  void SetUp() override {
    // The one coordinate in each master tuple lies on this axis. A later test switches the axis
    // off to get a static font.
    fFont.AddVariationAxis(-1, false).InitByTag(TTag("wght"));
    // The tests keep these pointers while further masters are added, so they rely on masters not
    // moving in memory.
    fDefault = &fFont.FontMasters().AddDefault();
    fDefault->SetName(u"Regular");
    fBold = &fFont.FontMasters().AddMaster(TVarTuple{1.0});
    fBold->SetName(u"Bold");
    fFont.FontMasters().RebuildIds();
  }
  TGPOSValueLayers& NewLayers() {
    fLists.push_back(std::make_unique<TGPOSValueLayers>(&fFont.FeatureSet()));
    return *fLists.back();
  }
  // Overwrites the master's layer if there is one, otherwise appends a layer. The order of first
  // calls is therefore the layer order, which several tests depend on.
  void Set(TGPOSValueLayers& aLayers, TFontMaster& aMaster, const TOTGPOSValue& aValue) {
    aLayers.ForceMaster(aMaster, false).Value().Assign(aValue);
  }

  // Must stay above fLists: members are destroyed in reverse order, so the lists go before the
  // feature set they were built on.
  TFontContainer fFont;
  TFontMaster* fDefault = nullptr;
  TFontMaster* fBold = nullptr;
  std::vector<std::unique_ptr<TGPOSValueLayers>> fLists;
};

TEST(GPOSValue, FormatTextsAndRecordSizes) {
  struct TCase { uint16_t fFormat; const char* fText; int32_t fSize; };
  // Each known bit adds 2 bytes, so 255 gives 8 * 2 = 16. Bits above the low eight are dropped:
  // 0x0140 keeps just 0x0040 and takes 2 bytes.
  const TCase cases[] = {
      {0, "[]", 0},
      {5, "[XPlacement,XAdvance]", 4},
      {15, "[XPlacement,YPlacement,XAdvance,YAdvance]", 8},
      {255, "[XPlacement,YPlacement,XAdvance,YAdvance,XPlaDevice,YPlaDevice,XAdvDevice,YAdvDevice]", 16},
      {256, "[]", 0},
      {0x0140, "[XAdvDevice]", 2},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Show(ValueFormatToText(ValueFormatsFromWord(c.fFormat))), c.fText) << c.fFormat;
    EXPECT_EQ(ValueRecordSize(ValueFormatsFromWord(c.fFormat)), c.fSize) << c.fFormat;
  }
}

TEST(GPOSValue, InfoStrings) {
  struct TCase { TOTGPOSValue fValue; const char* fText; };
  // A pair is printed when either of its numbers is nonzero, and then both are shown, as in "wh
  // (0, -7)".
  const TCase cases[] = {
      {MakeValue(0, 0, 0, 0), "no change"},
      {MakeValue(10, -5, 0, 0), "xy (10, -5)"},
      {MakeValue(0, 0, 50, 0), "wh (50, 0)"},
      {MakeValue(10, 20, 50, 0), "xy (10, 20) wh (50, 0)"},
      {MakeValue(0, 0, 0, -7), "wh (0, -7)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Show(c.fValue.ToInfoString()), c.fText);
}

TEST(GPOSValue, FieldsByFormatAndComparison) {
  TOTGPOSValue value = MakeValue(1, 2, 3, 4);
  // A device bit names no stored field, so setting it is ignored and reading it gives 0.
  value.SetValueByFormat(vfXAdvDevice, 7);
  EXPECT_EQ(Fields(value), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(value.ValueByFormat(vfXAdvDevice), 0);
  value.SetValueByFormat(vfYAdvance, 0x18000);  // the low 16 bits
  EXPECT_EQ(value.YAdvance(), -32768);
  // YPlacement is bit 0x0002 and YAdvance bit 0x0008; fields that are 0 ask for no bit.
  EXPECT_EQ(ValueFormatWord(MakeValue(0, 5, 0, 1).ValueFormats()), 0x000A);
  EXPECT_FALSE(value.Matches(nullptr));
  // The differences from value are 1, 2, 0 and 1. The limit is inclusive, so 2 passes and 1 fails
  // because of YPlacement.
  const TOTGPOSValue near = MakeValue(2, 0, 3, -32767);
  EXPECT_TRUE(value.HasEqualValues(near, 2));
  EXPECT_FALSE(value.HasEqualValues(near, 1));
}

TEST(GPOSValue, ProjectFormIsFourLittleEndianFields) {
  TMemoryStream stream;
  MakeValue(1, -2, 0x1234, 0).SaveToStreamTL14(stream);
  // Little-endian, unlike the OpenType record: -2 is stored as FE FF and 0x1234 as 34 12.
  EXPECT_EQ(stream.Bytes(), (Bytes{1, 0, 0xFE, 0xFF, 0x34, 0x12, 0, 0}));
  stream.SetPosition(0);
  TOTGPOSValue back;
  back.LoadFromStreamTL14(stream);
  EXPECT_EQ(Fields(back), (std::vector<int16_t>{1, -2, 0x1234, 0}));
}

TEST_F(GPOSValues, DefaultLayerAndEmptyLists) {
  TGPOSValueLayers& layers = NewLayers();
  EXPECT_EQ(layers.DefaultMaster(), nullptr);
  EXPECT_TRUE(layers.AllEmpty());
  // A list without layers answers drAll, so a caller that acts on drAll also gets here for an
  // empty list.
  EXPECT_EQ(layers.ContainsMasterMarkedForDeletion(), drAll);
  EXPECT_EQ(ValueFormatWord(layers.GetValueFormats()), 0);
  TFontMaster& light = fFont.FontMasters().AddMaster(TVarTuple{-1.0});
  Set(layers, *fBold, MakeValue(0, 0, 7, 0));
  Set(layers, light, MakeValue(0, 0, 9, 0));
  EXPECT_EQ(&layers.DefaultMaster()->Master(), fBold);  // no default layer: the first
  Set(layers, *fDefault, MakeValue(0, 0, 0, 0));
  // The default layer is found although it was added last and holds zeros.
  EXPECT_EQ(&layers.DefaultMaster()->Master(), fDefault);
  EXPECT_FALSE(layers.AllEmpty());
  EXPECT_EQ(layers.ContainsMasterMarkedForDeletion(), drNone);
  light.MarkForDeletion();
  // One of the three layers now belongs to a marked master.
  EXPECT_EQ(layers.ContainsMasterMarkedForDeletion(), drSome);
  // Keeps the default layer, not the first one, which belongs to Bold.
  layers.DeleteVarLayers();
  ASSERT_EQ(layers.Count(), 1);
  EXPECT_EQ(&layers.First()->Master(), fDefault);
}

TEST_F(GPOSValues, ValueFormatsAskForDeviceBitsWhereMastersDiffer) {
  TGPOSValueLayers& one = NewLayers();
  Set(one, *fDefault, MakeValue(10, 0, 50, 0));
  // XPlacement 0x0001 and XAdvance 0x0004. With one layer nothing can differ, so no device bit is
  // set.
  EXPECT_EQ(ValueFormatWord(one.GetValueFormats()), 0x0005);
  TGPOSValueLayers& two = NewLayers();
  Set(two, *fBold, MakeValue(0, 0, 40, 0));
  Set(two, *fDefault, MakeValue(0, 0, 0, 0));
  // Field bits follow the default layer and device bits follow the differences. The default
  // XAdvance is 0, so only its device bit appears, although Bold holds 40.
  EXPECT_EQ(ValueFormatWord(two.GetValueFormats()), 0x0040);
  Set(two, *fDefault, MakeValue(3, 0, 40, 1));
  // The default's 3, 40 and 1 give 0x000D. XPlacement (3 against 0) and YAdvance (1 against 0)
  // differ, which adds 0x0010 and 0x0080; XAdvance is 40 in both.
  EXPECT_EQ(ValueFormatWord(two.GetValueFormats()), 0x009D);
}

TEST_F(GPOSValues, MatchesComparesLocationsAndValuesInOrder) {
  TGPOSValueLayers& a = NewLayers();
  TGPOSValueLayers& b = NewLayers();
  Set(a, *fDefault, MakeValue(1, 0, 0, 0));
  Set(a, *fBold, MakeValue(2, 0, 0, 0));
  Set(b, *fBold, MakeValue(2, 0, 0, 0));
  Set(b, *fDefault, MakeValue(1, 0, 0, 0));
  EXPECT_FALSE(a.Matches(b));  // the order of the layers counts
  TGPOSValueLayers& c = NewLayers();
  c.Assign(a);
  EXPECT_TRUE(a.Matches(c));
  // The copy has its own values: changing it leaves the source as it was, and one differing field
  // is enough to break the match.
  c.Items(1)->Value().SetYAdvance(1);
  EXPECT_FALSE(a.Matches(c));
}

TEST_F(GPOSValues, LayersFromInterpolationTakeTheDefaultValue) {
  TGPOSValueLayers& layers = NewLayers();
  Set(layers, *fDefault, MakeValue(5, 6, 7, 8));
  EXPECT_EQ(Fields(layers.ForceMaster(*fBold, true).Value()), (std::vector<int16_t>{5, 6, 7, 8}));
  TGPOSValueLayers& fresh = NewLayers();
  // With no layer to interpolate from, the new one holds zeros.
  EXPECT_EQ(Fields(fresh.ForceMaster(*fBold, true).Value()), (std::vector<int16_t>{0, 0, 0, 0}));

  TGPOSValueLayers& intersections = NewLayers();
  Set(intersections, *fDefault, MakeValue(0, 0, 30, 0));
  TFontMaster& light = fFont.FontMasters().AddMaster(TVarTuple{-1.0});
  // Adds a layer for each master that has none, in the font's master order behind the existing
  // layer, filled from the default value.
  intersections.ForceIntersections();
  ASSERT_EQ(intersections.Count(), 3);
  EXPECT_EQ(&intersections.Items(1)->Master(), fBold);
  EXPECT_EQ(&intersections.Items(2)->Master(), &light);
  EXPECT_EQ(intersections.Items(2)->Value().XAdvance(), 30);

  TGPOSValueLayers& forced = NewLayers();
  Set(forced, *fDefault, MakeValue(0, 0, 12, 0));
  forced.ForceDefault(*fBold);
  // The second call finds the layer already there and must not add another.
  forced.ForceDefault(*fBold);
  ASSERT_EQ(forced.Count(), 2);
  EXPECT_EQ(forced.Items(1)->Value().XAdvance(), 12);

  // An instance between the masters of a list whose values agree.
  TLayerInterpolated between(TVarTuple{0.5});
  const auto instance = forced.InstanceNeededEx(between);
  // No layer exists at this location, so the instance carries one of its own.
  EXPECT_TRUE(instance->OwnsLayer());
  EXPECT_EQ(instance->Value().XAdvance(), 12);
  const auto own = forced.InstanceNeededEx(*fBold);
  EXPECT_FALSE(own->OwnsLayer());
  // For a master with a layer the instance refers to the one in the list, so it is valid only as
  // long as that layer.
  EXPECT_EQ(&own->Layer(), forced.Items(1));
}

TEST_F(GPOSValues, ValuesThatDifferAcrossMastersInterpolate) {
  TGPOSValueLayers& layers = NewLayers();
  Set(layers, *fDefault, MakeValue(0, 0, 0, 0));
  Set(layers, *fBold, MakeValue(0, 0, 40, 0));
  TLayerInterpolated between(TVarTuple{0.5});
  // Halfway between 0 at the default and 40 at Bold.
  EXPECT_EQ(layers.InstanceNeededEx(between)->Value().XAdvance(), 20);
  // A master's own layer needs no interpolation, and an enabled master
  // keeps its value when reinterpolated.
  EXPECT_EQ(layers.InstanceNeededEx(*fBold)->Value().XAdvance(), 40);
  EXPECT_EQ(layers.Reinterpolate(*fBold).Value().XAdvance(), 40);
  EXPECT_FALSE(layers.Items(1)->Ignore());
  // A disabled master is interpolated from the others, and Ignore is reset.
  fBold->SetEnabled(false);
  TFontMaster& light = fFont.FontMasters().AddMaster(TVarTuple{-1.0});
  Set(layers, light, MakeValue(0, 0, 10, 0));
  // Only the difference from 40 is checked: the point is that a disabled master does not keep its
  // own value.
  EXPECT_NE(layers.Reinterpolate(*fBold).Value().XAdvance(), 40);
  EXPECT_FALSE(layers.Items(1)->Ignore());
  // Left out of the interpolation, the disabled master's own value no longer counts.
  layers.Items(2)->Value().SetXAdvance(0);
  EXPECT_EQ(layers.Reinterpolate(*fBold).Value().XAdvance(), 0);
}

TEST_F(GPOSValues, AssignMatchesMastersByIdentityCountOrName) {
  TGPOSValueLayers& source = NewLayers();
  Set(source, *fBold, MakeValue(0, 0, 4, 0));
  Set(source, *fDefault, MakeValue(0, 0, 2, 0));
  TGPOSValueLayers& same = NewLayers();
  same.Assign(source);
  ASSERT_EQ(same.Count(), 2);
  EXPECT_EQ(&same.First()->Master(), fBold);

  // Another font with masters named differently, then one of the same name.
  TFontContainer other;
  TFontMaster& otherDefault = other.FontMasters().AddDefault();
  otherDefault.SetName(u"Book");
  TGPOSValueLayers byName(&other.FeatureSet());
  // The master counts differ, 2 against 1, and "Book" is neither "Regular" nor "Bold", so both
  // layers are dropped without an exception.
  byName.Assign(source);
  EXPECT_EQ(byName.Count(), 0);
  other.FontMasters().AddMaster(TVarTuple{1.0}).SetName(u"Bold");
  byName.Assign(source);
  // Bold has a namesake now and brings its 4. Regular still has none, so its 2 is dropped although
  // both fonts have two masters.
  ASSERT_EQ(byName.Count(), 1);
  EXPECT_EQ(byName.First()->Value().XAdvance(), 4);

  // One master in each font, one layer: the default master takes it.
  TFontContainer single;
  single.FontMasters().AddDefault().SetName(u"Medium");
  TGPOSValueLayers one(&single.FeatureSet());
  TGPOSValueLayers oneSource(&other.FeatureSet());
  // Back to one master, so that both fonts have a single one, with the different names "Book" and
  // "Medium".
  other.FontMasters().DeleteMaster(1);
  oneSource.ForceMaster(otherDefault, false).Value().SetXPlacement(-9);
  one.Assign(oneSource);
  ASSERT_EQ(one.Count(), 1);
  EXPECT_EQ(one.First()->Value().XPlacement(), -9);
  EXPECT_EQ(&one.First()->Master(), single.FontMasters().DefaultMaster());
}

TEST_F(GPOSValues, ProjectStreamsRoundTripAndOlderForm) {
  TGPOSValueLayers& layers = NewLayers();
  Set(layers, *fBold, MakeValue(1, 2, 3, 4));
  Set(layers, *fDefault, MakeValue(-1, 0, 0, 0));
  TMemoryStream stream;
  layers.SaveToStreamTL14(stream);
  // A 4-byte count, then 12 bytes for each layer: a 4-byte master index and the 8 bytes of its
  // value.
  EXPECT_EQ(stream.Size(), 4 + 2 * 12);
  stream.SetPosition(0);
  TGPOSValueLayers& back = NewLayers();
  back.LoadFromStreamTL14(stream);
  EXPECT_TRUE(back.Matches(layers));

  TMemoryStream old;
  // The older form is a bare 8-byte value without a count or a master index, so it can only go to
  // the default master.
  MakeValue(0, 0, 25, 0).SaveToStreamTL14(old);
  old.SetPosition(0);
  back.LoadFromStreamTL13(old);
  ASSERT_EQ(back.Count(), 3);  // appended, though a default layer was there
  EXPECT_EQ(&back.Last()->Master(), fDefault);
  EXPECT_EQ(back.Last()->Value().XAdvance(), 25);
}

TEST_F(GPOSValues, HostileProjectStreamsFailCleanly) {
  // Writes the words in little-endian order, pads with zero bytes up to aSize and rewinds.
  const auto stream = [](std::initializer_list<uint32_t> aWords, size_t aSize) {
    TMemoryStream result;
    for (uint32_t word : aWords) stream_bytes::WriteLittleEndian<4>(result, word);
    while (static_cast<size_t>(result.Size()) < aSize) stream_bytes::WriteLittleEndian<1>(result, 0);
    result.SetPosition(0);
    return result;
  };
  TGPOSValueLayers& layers = NewLayers();
  // 16 bytes follow the count, enough for one 12-byte layer, so the count has to be refused before
  // it is used to reserve or loop.
  TMemoryStream huge = stream({0x7FFFFFFF}, 20);
  EXPECT_THROW(layers.LoadFromStreamTL14(huge), EFeatureSetException);
  EXPECT_EQ(layers.Count(), 0);
  TMemoryStream negative = stream({0xFFFFFFFF}, 20);
  EXPECT_THROW(layers.LoadFromStreamTL14(negative), EFeatureSetException);
  // A master index of -1, then the master count, after a good layer that stays.
  for (uint32_t index : {0xFFFFFFFFu, 2u}) {
    TMemoryStream bad;
    // The count 2, then two layers of one index and two value words. All 28 bytes are present, so
    // the second index is the one thing wrong.
    for (uint32_t word : {2u, 1u, 0u, 0u, index, 0u, 0u}) stream_bytes::WriteLittleEndian<4>(bad, word);
    bad.SetPosition(0);
    EXPECT_THROW(layers.LoadFromStreamTL14(bad), EListError) << index;
    // Still 1 on the second pass, so each load starts by clearing what the last one left.
    ASSERT_EQ(layers.Count(), 1);
    EXPECT_EQ(&layers.First()->Master(), fBold);
  }
  TMemoryStream cut = stream({1, 0}, 10);  // 2 of the 8 value bytes
  EXPECT_THROW(layers.LoadFromStreamTL14(cut), EFeatureSetException);
}

TEST_F(GPOSValues, StaticReadLeavesOneLayerAndEndsAfterTheRecord) {
  // ValueFormat 0x00FF with four device offsets to a hinting Device table
  // and a VariationIndex table behind the record.
  const Bytes subtable = {0x00, 0x0A, 0xFF, 0xF6, 0x00, 0x64, 0x00, 0x00,  // fields
                          0x00, 0x10, 0x00, 0x16, 0x00, 0x10, 0x00, 0x00,  // offsets
                          0x00, 0x0C, 0x00, 0x0E, 0x00, 0x01,              // Device format 1
                          0x00, 0x00, 0x00, 0x00, 0x80, 0x00};             // VariationIndex
  // Offsets count from the start of these bytes: 0x10 is the Device table right behind the 16-byte
  // record, 0x16 the VariationIndex six bytes later, and 0 means no table.
  TFontReader reader(subtable);
  fFont.VariationAxes().Items(0).axisUsed = false;  // a static font first
  fFont.VariationAxes().RebuildIds();
  ASSERT_FALSE(fFont.IsVariable());
  TGPOSValueLayers& layers = NewLayers();
  // An old bold layer, which the read must remove: one default layer is expected afterwards.
  Set(layers, *fBold, MakeValue(1, 1, 1, 1));
  layers.ReadValueRecord(reader, ValueFormatsFromWord(0x00FF));
  EXPECT_TRUE(reader.Ok());
  // Following a device offset must not move the reader, since the next record begins right behind
  // this one.
  EXPECT_EQ(reader.Position(), 16u);
  ASSERT_EQ(layers.Count(), 1);
  EXPECT_EQ(&layers.First()->Master(), fDefault);
  // 0xFFF6 is -10 and 0x0064 is 100.
  EXPECT_EQ(Fields(layers.First()->Value()), (std::vector<int16_t>{10, -10, 100, 0}));

  // In a variable font a hinting Device table makes no layer, nor does a
  // VariationIndex without a store (a warning).
  fFont.VariationAxes().AddVariationAxis(-1);
  ASSERT_TRUE(fFont.IsVariable());
  for (const uint16_t deltaFormat : {1, 3, 0x8000}) {
    // XPlacement 5 and a device offset of 4, which points just past the record. The same six bytes
    // are read as a hinting table or as a VariationIndex depending on their last word.
    const Bytes record = {0x00, 0x05, 0x00, 0x04, 0x00, 0x0C, 0x00, 0x0E,
                          static_cast<uint8_t>(deltaFormat >> 8), static_cast<uint8_t>(deltaFormat)};
    TFontReader variable(record);
    TWarningCapture warnings;
    layers.ReadValueRecord(variable, ValueFormatsFromWord(0x0011));
    EXPECT_EQ(variable.Position(), 4u);
    ASSERT_EQ(layers.Count(), 1);
    EXPECT_EQ(layers.First()->Value().XPlacement(), 5);
    EXPECT_EQ(warnings.Contains(u"the font has none"), deltaFormat == 0x8000) << deltaFormat;
  }

  // Cut after 6 of the 16 bytes: the reader fails, no layer is made.
  TFontReader cut(std::span<const uint8_t>(subtable.data(), 6));
  layers.ReadValueRecord(cut, ValueFormatsFromWord(0x00FF));
  EXPECT_TRUE(cut.Failed());
  // The layer from the earlier reads is gone too: a failed read leaves the list empty.
  EXPECT_EQ(layers.Count(), 0);
}

// A store of two regions, wght (0, 1, 1) and (-1, -1, 0), and rows
// (30, -10) and (0, 7) in one data subtable; the axis gets its range
// (100 .. 400 .. 900), so the regions' sides lie on it.
void FillStore(TFontContainer& aFont) {
  TVariationAxis& wght = aFont.VariationAxes()[0];
  wght.minValue = 100;
  wght.defaultValue = 400;
  wght.maxValue = 900;
  TItemVariationStore& aStore = aFont.ItemVariationStore();
  aStore.ForceRegion(TVariationRegion(TVarTuple{0.0}, TVarTuple{1.0}, TVarTuple{1.0}, nullptr));
  aStore.ForceRegion(TVariationRegion(TVarTuple{-1.0}, TVarTuple{-1.0}, TVarTuple{0.0}, nullptr));
  TItemVariationDataSubtable& data = aStore.AddDataSubtable();
  // The order here fixes the columns of the rows below: the first number belongs to the region
  // peaking at 1, the second to the one peaking at -1.
  data.RegionIndexes.Add(0);
  data.RegionIndexes.Add(1);
  // Rows are addressed by position, so this is inner index 0 and the next is 1.
  data.AddDeltaSet().Assign(TDeltaSet({30, -10}));
  data.AddDeltaSet().Assign(TDeltaSet({0, 7}));
}

// XAdvance 100 with a VariationIndex, YAdvance 0 with another: offsets
// from the subtable start (here the record's first byte).
Bytes VaryingRecord(uint16_t aOuter, uint16_t aInnerX, uint16_t aInnerY) {
  // The record is 8 bytes and the padding 4, so the tables start at 0x0C and, 6 bytes later, at
  // 0x12; the whole is 24 bytes. An inner index is written into the low byte alone and must stay
  // below 256.
  return {0x00, 0x64, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x12,  // XAdvance, YAdvance, two device offsets
          0x00, 0x00, 0x00, 0x00,                          // padding
          static_cast<uint8_t>(aOuter >> 8), static_cast<uint8_t>(aOuter), 0x00, static_cast<uint8_t>(aInnerX), 0x80, 0x00,
          static_cast<uint8_t>(aOuter >> 8), static_cast<uint8_t>(aOuter), 0x00, static_cast<uint8_t>(aInnerY), 0x80, 0x00};
}

TEST_F(GPOSValues, VariationIndexesGiveEachMasterOfTheirRegionsItsValue) {
  FillStore(fFont);
  const TValueFormats fields = ValueFormatsFromWord(0x00CC);
  TGPOSValueLayers& layers = NewLayers();
  const Bytes record = VaryingRecord(0, 0, 1);
  TFontReader reader(record);
  layers.ReadValueRecord(reader, fields);
  EXPECT_EQ(reader.Position(), 8u) << "reading ends after the record";
  // The regions' tuples: 0 (the default), 1 (bold) and -1, a new master.
  ASSERT_EQ(fFont.FontMasters().Count(), 3);
  TFontMaster* light = nullptr;
  // No master sat at -1, so reading the record added one for the second region.
  ASSERT_TRUE(fFont.FontMasters().FindByTuple(TVarTuple{-1.0}, light));
  ASSERT_EQ(layers.Count(), 3);
  // The count was checked above, so ForceMaster finds existing layers here and adds none.
  const auto at = [&](TFontMaster& aMaster) { return Fields(layers.ForceMaster(aMaster, false).Value()); };
  EXPECT_EQ(at(*fDefault), (std::vector<int16_t>{0, 0, 100, 0}));
  EXPECT_EQ(at(*fBold), (std::vector<int16_t>{0, 0, 130, 0}));
  // Row 0 gives 100 - 10 = 90 and row 1 gives 0 + 7 = 7 at this end of the axis.
  EXPECT_EQ(at(*light), (std::vector<int16_t>{0, 0, 90, 7}));
  // Between the masters the interpolation answers the store's deltas.
  const TLayerInterpolated half(TVarTuple{0.5});
  // The first region counts half at 0.5: 100 + 0.5 * 30 = 115.
  EXPECT_EQ(layers.InstanceNeededEx(half)->Value().XAdvance(), 115);
  // XAdvance and both device bits. The YAdvance bit 0x0008 is missing because its default is 0,
  // although the field varies.
  EXPECT_EQ(layers.GetValueFormats().Bits(), 0x00C4u);
}

TEST_F(GPOSValues, DamagedVariationIndexesWarnAndKeepTheDefault) {
  FillStore(fFont);
  const TValueFormats fields = ValueFormatsFromWord(0x00CC);
  struct TCase {
    const char* fName;
    Bytes fRecord;
    const char16_t* fWarning;
  };
  Bytes outsideTable = VaryingRecord(0, 0, 1);
  outsideTable[7] = 0xF0;  // the second offset points past the subtable
  // The store has one data subtable with rows 0 and 1, so outer 5 and inner 2 are both out of
  // range. Offset 240 is 0x00F0, from the byte changed above.
  const TCase cases[] = {
      {"outer past the store", VaryingRecord(5, 0, 1), u"(5, 0) lies past the item variation store"},
      {"inner past the store", VaryingRecord(0, 2, 9), u"(0, 2) lies past the item variation store"},
      {"device outside the table", outsideTable, u"a device table at offset 240 lies past the 24 bytes"},
  };
  for (const TCase& c : cases) {
    TGPOSValueLayers& layers = NewLayers();
    TFontReader reader(c.fRecord);
    TWarningCapture warnings;
    layers.ReadValueRecord(reader, fields);
    EXPECT_TRUE(warnings.Contains(c.fWarning)) << c.fName;
    // At the peak of the first region a working index shows its full delta of 30.
    const TLayerInterpolated bold(TVarTuple{1.0});
    const TOTGPOSValue value = layers.InstanceNeededEx(bold)->Value();
    // A good index beside a bad one still varies.
    const bool xGood = std::string(c.fName) == "device outside the table";
    // In the last case just the YAdvance offset is damaged, so XAdvance still gets 100 + 30; in
    // the others it stays at the default 100.
    EXPECT_EQ(value.XAdvance(), xGood ? 130 : 100) << c.fName;
    EXPECT_EQ(value.YAdvance(), 0) << c.fName;
  }
}

TEST_F(GPOSValues, WritingValueRecords) {
  TGPOSValueLayers& layers = NewLayers();
  // Both masters get the same value, so a device bit in the format leads to a zero offset and
  // needs no optimiser.
  Set(layers, *fDefault, MakeValue(-2, 3, 0x1234, 0));
  Set(layers, *fBold, MakeValue(-2, 3, 0x1234, 0));
  struct TCase { uint16_t fFormat; Bytes fBytes; };
  const TCase cases[] = {
      {0x0000, {}},
      {0x0005, {0xFF, 0xFE, 0x12, 0x34}},
      {0x000F, {0xFF, 0xFE, 0x00, 0x03, 0x12, 0x34, 0x00, 0x00}},
      {0x0044, {0x12, 0x34, 0x00, 0x00}},  // the field does not vary: offset 0
  };
  for (const TCase& c : cases) {
    TOpenTypeFeatureFontStream stream;
    TAbstractGPOSLookupSub::WriteValueRecord(stream, ValueFormatsFromWord(c.fFormat), layers, nullptr);
    EXPECT_EQ(stream.Bytes(), c.fBytes) << c.fFormat;
  }
  TOpenTypeFeatureFontStream empty;
  // 0x01C1 has three known bits, 0x0001, 0x0040 and 0x0080, hence 6 zero bytes; 0x0100 adds
  // nothing.
  TAbstractGPOSLookupSub::WriteEmptyValueRecord(empty, ValueFormatsFromWord(0x01C1));
  EXPECT_EQ(empty.Bytes(), (Bytes{0, 0, 0, 0, 0, 0}));

  // Without an optimiser a varying field is refused before a byte is
  // written, while the static path still writes the default value.
  layers.Items(1)->Value().SetXAdvance(0);
  TOpenTypeFeatureFontStream varying;
  EXPECT_THROW(TAbstractGPOSLookupSub::WriteValueRecord(varying, ValueFormatsFromWord(0x0044), layers, nullptr),
               FontException);
  // The refusal leaves neither half a record in the stream nor a row in the store, which is why
  // the same stream can be used again below.
  EXPECT_EQ(varying.Size(), 0);
  EXPECT_TRUE(fFont.ItemVariationStore().IsEmpty());
  TAbstractGPOSLookupSub::WriteValueRecord(varying, ValueFormatsFromWord(0x0004), layers, nullptr);
  EXPECT_EQ(varying.Bytes(), (Bytes{0x12, 0x34}));
}

// The bytes of the VariationIndex tables the optimiser placed, by offset.
Bytes Placed(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) {
  // The size is taken after the records are written, so the tables are placed behind them and the
  // offsets in the records are filled in.
  aOptimizer.ProcessAll(aStream, aStream.Size());
  return aStream.Bytes();
}

TEST_F(GPOSValues, VaryingFieldsPointAtVariationIndexTablesOfTheFontsStore) {
  TGPOSValueLayers& layers = NewLayers();
  Set(layers, *fDefault, MakeValue(5, 0, 100, 0));
  Set(layers, *fBold, MakeValue(5, 0, 140, 0));
  TGPOSValueLayers& same = NewLayers();
  same.Assign(layers);
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(stream, 0);
  // XPlacement does not vary: offset 0; XAdvance +40 at Bold.
  TAbstractGPOSLookupSub::WriteValueRecord(stream, ValueFormatsFromWord(0x0055), layers, &optimizer);
  // An equal row for a second list: the store must not grow, and both records must end up pointing
  // at one shared table.
  TAbstractGPOSLookupSub::WriteValueRecord(stream, ValueFormatsFromWord(0x0055), same, &optimizer);
  const TItemVariationStore& store = fFont.ItemVariationStore();
  ASSERT_EQ(store.ItemVariationDataSubtables().Count(), 1);
  EXPECT_EQ(store.VariationRegionList().Count(), 1);
  EXPECT_EQ(store.ItemVariationDataSubtables()[0].DeltaSets.Count(), 1) << "equal rows are shared";
  // The store holds the difference, 140 - 100 = 40, not the master's value; at 0.5 half of it
  // applies.
  EXPECT_EQ(store.GetDelta(TVarTuple{1.0}, 0, 0), 40);
  EXPECT_EQ(store.GetDelta(TVarTuple{0.5}, 0, 0), 20);
  // Two records of 8 bytes, then the one VariationIndex (0, 0, 0x8000)
  // both point at.
  EXPECT_EQ(Placed(stream, optimizer),
            (Bytes{0, 5, 0, 100, 0, 0, 0, 16, 0, 5, 0, 100, 0, 0, 0, 16, 0, 0, 0, 0, 0x80, 0}));
}

TEST_F(GPOSValues, AFullDataSubtableRaisesNamingGPOS) {
  TGPOSValueLayers& layers = NewLayers();
  Set(layers, *fDefault, MakeValue(0, 0, 100, 0));
  Set(layers, *fBold, MakeValue(0, 0, 140, 0));
  // The region and columns the value needs, already holding 65,535 rows.
  std::unique_ptr<IGPOSValueInterpolator> interpolator = layers.NewInterpolator();
  // Comes before the questions about regions, which are answered from the prepared state.
  interpolator->Prepare();
  ASSERT_EQ(interpolator->RegionCount(), 1);
  TItemVariationStore& store = fFont.ItemVariationStore();
  TItemVariationDataSubtable& full = store.AddDataSubtable();
  // The region is the very one the value needs, so the writer looks for its row in this subtable.
  full.RegionIndexes.Add(store.ForceRegion(interpolator->Region(0)));
  // The rows run from 1000 to 66534. The +40 that the first write needs is not among them.
  for (int32_t i = 0; i < 0xFFFF; ++i) full.AppendCopy(TDeltaSet{i + 1000});
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(stream, 0);
  // Caught by hand instead of with EXPECT_THROW so that the message can be compared; the failure
  // after the call covers the case where nothing is raised.
  try {
    TAbstractGPOSLookupSub::WriteValueRecord(stream, ValueFormatsFromWord(0x0044), layers, &optimizer);
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_EQ(Show(e.Message()), "GPOS: a data subtable of the item variation store cannot hold more than 65,535 rows");
  }
  // The exception comes before any byte of the record, so the stream can be used for the next
  // write.
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(full.DeltaSets.Count(), 0xFFFF);
  // A row it already holds is found, not added.
  Set(layers, *fBold, MakeValue(0, 0, 1100, 0));
  // 1100 - 100 = 1000 is the first row, so the full subtable is no obstacle this time.
  TAbstractGPOSLookupSub::WriteValueRecord(stream, ValueFormatsFromWord(0x0044), layers, &optimizer);
  EXPECT_EQ(full.DeltaSets.Count(), 0xFFFF);
}

}  // namespace
}  // namespace glyphtide
