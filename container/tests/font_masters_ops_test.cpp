/*
 * Runs a font container's operations on variation axes, masters, named instances and glyph layers,
 * and checks after each one that the dependent data still agrees. Coordinates are positional: a
 * used axis owns one slot in the coordinate list of each master and instance, while a global axis
 * owns none, so adding, deleting or moving an axis has to edit all these lists together. The tests
 * build a small font through the fixture's helpers, run a container call and read the state back
 * through the container. Calls with a bad index must throw and leave everything as it was. Later
 * tests cover the naming of masters, STAT values, import from a second font and invalidation of
 * cached interpolators.
 */
#include <gtest/gtest.h>

#include <functional>

#include "container/tests/container_test_support.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "variations/axis_value_names.h"

namespace glyphtide {
namespace {

using testing::GiveLayers;

// A font with a weight axis 100..900 (default 400) and a default master.
class MastersTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object per test, so fFont starts empty each time and axis, master
  // and instance indices count from 0.
  void SetUp() override { testing::EnsureFontData(); }

  // An axis added with aGlobal set takes no coordinate slot, so the lists passed to the two
  // helpers below hold one value per non-global axis, in axis order.
  TVariationAxis& AddAxis(const char* aTag, double aMin, double aDef, double aMax, bool aGlobal = false) {
    return testing::AddAxis(fFont, aTag, aMin, aDef, aMax, aGlobal);
  }
  // Coordinates are in design units, such as 700 for wght. The master is appended, so without a
  // forced default it gets index 0. The empty default name matters: ProcessFontMasters fills in
  // empty names and leaves others, like "Kept", alone.
  TFontMaster& AddMasterAt(std::initializer_list<float> aCoordinates, const char16_t* aName = u"") {
    TFontMaster& master = fFont.FontMasters().AddMaster();
    master.SetCoordinates(TVarCoordinates(aCoordinates));
    master.SetName(aName);
    return master;
  }
  TVarInstance& AddInstanceAt(std::initializer_list<float> aCoordinates, const char16_t* aStyle) {
    TVarInstance& instance = fFont.AddVarInstance();
    instance.Coordinates().Assign(TVarCoordinates(aCoordinates));
    instance.StyleName().SetDefaultName(aStyle);
    return instance;
  }
  // Copying to a vector lets one EXPECT_EQ check length, order and values together, and print both
  // lists when they differ.
  std::vector<float> Coordinates(const TVarCoordinates& aCoordinates) {
    return std::vector<float>(aCoordinates.begin(), aCoordinates.end());
  }

  TFontContainer fFont;
};

// Item index counts all axes, location index just the used ones. With a global axis at item 0 and
// the new used axis at item 1, the new one still has location index 0.
TEST_F(MastersTest, GlobalAxisAddsNoCoordinateUsedAxisAddsZeroAtItsLocation) {
  AddAxis("wght", 100, 400, 900);
  fFont.ForceDefaultInstance();
  TFontMaster& master = *fFont.FontMasters().DefaultMaster();
  ASSERT_EQ(Coordinates(master.Coordinates()), std::vector<float>({400}));

  // A global axis put in front of wght must not shift the lists: 400 stays in slot 0 of both the
  // master and the instance.
  fFont.AddVariationAxis(0, true);
  EXPECT_EQ(Coordinates(master.Coordinates()), std::vector<float>({400}));
  EXPECT_EQ(Coordinates(fFont.VarInstances()[0].Coordinates()), std::vector<float>({400}));

  // Item index 0 is the global axis; the new used axis goes before wght.
  TVariationAxis& width = fFont.AddVariationAxis(1, false);
  EXPECT_EQ(width.LocationIndex(), 0);
  // The new slot is filled with 0 and goes in front of 400, because the new axis now precedes
  // wght. Appending it instead would make wght read 0.
  EXPECT_EQ(Coordinates(master.Coordinates()), std::vector<float>({0, 400}));
  EXPECT_EQ(Coordinates(fFont.VarInstances()[0].Coordinates()), std::vector<float>({0, 400}));
}

TEST_F(MastersTest, DeletingAnAxisRemovesItsCoordinateOnlyWhenUsed) {
  AddAxis("wght", 100, 400, 900);
  AddAxis("wdth", 50, 100, 200);
  AddAxis("slnt", -10, 0, 0, true);
  AddMasterAt({700, 75}, u"Bold Condensed");
  AddInstanceAt({700, 75}, u"Bold Condensed");

  // Item 2 is the global slnt axis. It has no slot, so {700, 75} must survive; erasing by item
  // index alone would go past the end of a two-value list.
  fFont.DeleteVariationAxis(2);
  EXPECT_EQ(Coordinates(fFont.FontMasters()[0].Coordinates()), std::vector<float>({700, 75}));
  // Item 0 is wght, whose slot 0 holds 700, so 75 is left in both the master and the instance.
  fFont.DeleteVariationAxis(0);
  EXPECT_EQ(fFont.VariationAxes().Count(), 1);
  EXPECT_EQ(Coordinates(fFont.FontMasters()[0].Coordinates()), std::vector<float>({75}));
  EXPECT_EQ(Coordinates(fFont.VarInstances()[0].Coordinates()), std::vector<float>({75}));
  // One axis is left, so 1 is out of range. The count is read again to show that the refused call
  // removed nothing.
  EXPECT_ANY_THROW(fFont.DeleteVariationAxis(1));
  EXPECT_EQ(fFont.VariationAxes().Count(), 1);
}

TEST_F(MastersTest, DeletingAnAxisRenumbersTheOthers) {
  AddAxis("wght", 100, 400, 900);
  AddAxis("wdth", 50, 100, 200);
  AddAxis("opsz", 8, 12, 72);
  AddMasterAt({700, 75, 24}, u"Bold Condensed");

  fFont.DeleteVariationAxis(0);
  // Held by reference, so the counts read after the second deletion are the current ones.
  const TVariationAxes& axes = fFont.VariationAxes();
  ASSERT_EQ(axes.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(axes.Items(i).ItemIndex(), i);
    EXPECT_EQ(axes.Items(i).LocationIndex(), i);
  }
  const TFontMaster& master = fFont.FontMasters()[0];
  // Dropping wght turns {700, 75, 24} into {75, 24}. The location index of wdth has to fall from 1
  // to 0 with it; with the stale index it would read 24, the opsz value.
  EXPECT_EQ(master.Coordinates()[axes.Items(0).LocationIndex()], 75) << "wdth reads its own coordinate";
  fFont.DeleteVariationAxis(1);
  ASSERT_EQ(axes.Count(), 1);
  EXPECT_EQ(axes.Items(0).AxisTag, TTag("wdth"));
  EXPECT_EQ(Coordinates(master.Coordinates()), std::vector<float>({75}));
  // The master's tuple has to lose its entry together with the coordinates, or the two would
  // describe locations with different numbers of axes.
  EXPECT_EQ(master.Tuple().Count(), 1);
}

// The font shown at a master that goes is shown at the default master.
TEST_F(MastersTest, TheShownLayerLeavesADeletedMaster) {
  struct Case {
    const char* operation;
    std::function<void(TFontContainer&)> run;
  };
  const Case cases[] = {{"DeleteMaster", [](TFontContainer& aFont) { aFont.DeleteMaster(1); }},
                        {"RemoveVar", [](TFontContainer& aFont) { aFont.RemoveVar(); }}};
  // Each operation gets its own font because it removes the master at 700. That master has index
  // 1, since ForceDefaultInstance made the default one first.
  for (const Case& c : cases) {
    TFontContainer font;
    testing::AddAxis(font, "wght", 100, 400, 900);
    font.ForceDefaultInstance();
    TFontMaster& bold = font.FontMasters().AddMaster();
    bold.SetCoordinates(TVarCoordinates({700}));
    // Showing the master that is about to go sets up the risk: a layer instance left alone would
    // still refer to it after the deletion.
    font.LayerInstance().SetLayer(bold);
    c.run(font);
    // The operation has taken bold out of the list, so the checks go through the font and leave
    // that reference unread.
    ASSERT_EQ(font.FontMasters().Count(), 1) << c.operation;
    EXPECT_EQ(font.LayerInstance().Layer(), font.FontMasters().DefaultMaster()) << c.operation;
  }
}

// A deletion the master list refuses changes no glyph's layers.
TEST_F(MastersTest, ARefusedMasterDeletionKeepsTheLayers) {
  TGlyphContainer* glyph = fFont.AddGlyph();
  GiveLayers(*glyph);
  // Index 0 is the sole master here, and deleting it must throw. As the glyph still has its layer
  // afterwards, layers may be removed only once the deletion is certain to go through.
  EXPECT_ANY_THROW(fFont.DeleteMaster(0));
  EXPECT_EQ(glyph->Layers()->Count(), 1);
  EXPECT_EQ(fFont.FontMasters().Count(), 1);
}

TEST_F(MastersTest, MovingAnAxisMovesTheCoordinatesAndMarksTheSettings) {
  AddAxis("wght", 100, 400, 900);
  AddAxis("wdth", 50, 100, 200);
  AddMasterAt({700, 75});
  AddInstanceAt({300, 125}, u"Light Expanded");
  // With two axes the valid targets are 0 and 1, so 2 throws. The settings flag is checked before
  // the valid move, which sets it and would hide a flag raised by the refused one.
  EXPECT_ANY_THROW(fFont.MoveVariationAxis(0, 2));
  EXPECT_FALSE(fFont.HaveSettingsChanged());

  fFont.MoveVariationAxis(0, 1);
  EXPECT_EQ(TagToString(fFont.VariationAxes()[0].AxisTag), u"wdth");
  // The slots move with their axes: {700, 75} becomes {75, 700}, and the instance's {300, 125}
  // becomes {125, 300}.
  EXPECT_EQ(Coordinates(fFont.FontMasters()[0].Coordinates()), std::vector<float>({75, 700}));
  EXPECT_EQ(Coordinates(fFont.VarInstances()[0].Coordinates()), std::vector<float>({125, 300}));
  EXPECT_TRUE(fFont.HaveSettingsChanged());
}

TEST_F(MastersTest, DefaultInstanceOfAnAxisLessFontOnceOnly) {
  fFont.ForceDefaultInstance();
  ASSERT_EQ(fFont.FontMasters().Count(), 1);
  ASSERT_EQ(fFont.VarInstances().Count(), 1);
  const TVarInstance& instance = fFont.VarInstances()[0];
  // Without axes the default instance is included and selected; a used axis turns Include off, as
  // DefaultInstanceOverUsedAxesIsNotIncluded shows.
  EXPECT_TRUE(instance.Include());
  EXPECT_TRUE(instance.Selected());
  EXPECT_EQ(instance.SubfamilyNameID, 17);
  EXPECT_EQ(instance.PostScriptNameID, 6);
  EXPECT_EQ(fFont.LayerInstance().Layer(), fFont.FontMasters().DefaultMaster());
  // Compared by address: the default instance has to be the list's own entry, not an equal copy.
  EXPECT_EQ(&fFont.GetDefaultVarInstance(), &instance);

  // A second call must not make a second default master orphaning the layers.
  TFontMaster* master = fFont.FontMasters().DefaultMaster();
  fFont.ForceDefaultInstance();
  EXPECT_EQ(fFont.FontMasters().Count(), 1);
  EXPECT_EQ(fFont.VarInstances().Count(), 1);
  // The pointer comparison shows that the first master was kept, which a count of 1 could not tell
  // from one deleted and made anew.
  EXPECT_EQ(fFont.FontMasters().DefaultMaster(), master);
}

TEST_F(MastersTest, DefaultInstanceOverUsedAxesIsNotIncluded) {
  AddAxis("wght", 100, 400, 900);
  fFont.ForceDefaultInstance();
  ASSERT_EQ(fFont.VarInstances().Count(), 1);
  EXPECT_FALSE(fFont.VarInstances()[0].Include());
  EXPECT_EQ(Coordinates(fFont.VarInstances()[0].Coordinates()), std::vector<float>({400}));
}

TEST_F(MastersTest, RemoveVarKeepsTheDefaultMasterAndItsInstance) {
  // The default equals the minimum, 300, so the default master is the Light one. RemoveVar must go
  // by location: the instance named Regular at 400 is dropped and Light stays.
  AddAxis("wght", 300, 300, 700);
  fFont.ForceDefaultInstance();
  fFont.FontMasters().DefaultMaster()->SetName(u"Light");
  fFont.VarInstances()[0].StyleName().SetDefaultName(u"Light");
  AddMasterAt({700}, u"Bold");
  AddInstanceAt({400}, u"Regular");
  AddInstanceAt({700}, u"Bold");
  // Asserted first, since the final check that the font is no longer variable proves nothing
  // unless it was variable before.
  ASSERT_TRUE(fFont.IsVariable());

  fFont.RemoveVar();
  ASSERT_EQ(fFont.FontMasters().Count(), 1);
  EXPECT_EQ(fFont.FontMasters().DefaultMaster()->Name(), u"Light");
  ASSERT_EQ(fFont.VarInstances().Count(), 1);
  EXPECT_EQ(fFont.VarInstances()[0].StyleName().DefaultName(), u"Light");
  EXPECT_FALSE(fFont.IsVariable());
}

TEST_F(MastersTest, TruncatingToNarrowedAxisDropsInstancesOutside) {
  TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
  for (float value : {200.f, 300.f, 700.f, 800.f}) AddInstanceAt({value}, u"");
  // Writing the limits drops nothing by itself; TruncateVariableFont compares the instances with
  // them afterwards.
  weight.minValue = 300;
  weight.maxValue = 700;
  fFont.TruncateVariableFont();
  // 200 and 800 lie outside 300..700 and go. 300 and 700 lie on the limits and stay, so the range
  // includes both ends.
  ASSERT_EQ(fFont.VarInstances().Count(), 2);
  EXPECT_FLOAT_EQ(fFont.VarInstances()[0].Coordinates()[0], 300);
  EXPECT_FLOAT_EQ(fFont.VarInstances()[1].Coordinates()[0], 700);
}

TEST_F(MastersTest, UnnamedMastersAreNamedFromInstancesOrAxisValues) {
  AddAxis("wght", 100, 400, 900);
  // The first two masters share location 700 on purpose, so their derived names collide and the
  // second gets the suffix " (1)".
  AddMasterAt({700});
  AddMasterAt({700});
  AddMasterAt({450});
  AddMasterAt({300});
  AddMasterAt({500}, u"Kept");
  AddInstanceAt({300}, u"Light Display");
  // A style name of an instance at the same location is used where there is one, so 300 gives
  // "Light Display". Otherwise a registered word for the axis value is used, 700 giving "Bold",
  // and a value without a word becomes tag=value, as in "wght=450". Names already set stay.
  fFont.ProcessFontMasters();
  EXPECT_EQ(fFont.FontMasters()[0].Name(), u"Bold");
  EXPECT_EQ(fFont.FontMasters()[1].Name(), u"Bold (1)");
  EXPECT_EQ(fFont.FontMasters()[2].Name(), u"wght=450");
  EXPECT_EQ(fFont.FontMasters()[3].Name(), u"Light Display");
  EXPECT_EQ(fFont.FontMasters()[4].Name(), u"Kept");
  // Processing also gives a master a nonzero colour.
  EXPECT_NE(fFont.FontMasters()[0].Color(), 0u);
}

TEST_F(MastersTest, UnnamedMastersAreNamedFromStatValues) {
  TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
  AddAxis("ital", 0, 0, 1, true);
  TStatAxisValues& values = fFont.StyleAttributes().StatAxisValues;
  // Adds a format 1 value, which ties one name to one value on one axis. The axis is passed by
  // address, and weight is used here after ital was added, so adding an axis must leave references
  // to earlier ones valid.
  auto add = [&](TVariationAxis& aAxis, double aValue, const char16_t* aName, bool aElidable) {
    TStatAxisValue& value = values.AddStatAxisValue();
    value.format = 1;
    value.AddAxisValue(&aAxis, aValue);
    value.ValueNames.SetDefaultName(aName);
    value.fElidable = aElidable;
  };
  add(weight, 700, u"Heavy", false);
  add(weight, 400, u"Regular", true);
  add(fFont.VariationAxes().Items(1), 0, u"Upright", true);
  // This name is used when all matching values are elidable. At 400 both "Regular" and "Upright"
  // drop out, so the master becomes "Book".
  fFont.StyleAttributes().ElidedFallbackNames.SetDefaultName(u"Book");
  AddMasterAt({700});
  AddMasterAt({400});
  AddMasterAt({450});
  fFont.ProcessFontMasters();
  // ital is global, so its value applies at the axis default 0. "Upright" is elidable and adds
  // nothing to "Heavy".
  EXPECT_EQ(fFont.FontMasters()[0].Name(), u"Heavy") << "the STAT name, not the registered word";
  EXPECT_EQ(fFont.FontMasters()[1].Name(), u"Book") << "everything elided";
  // "Upright" matches at 450 too, but no wght value does, so the name falls back to the tag=value
  // form.
  EXPECT_EQ(fFont.FontMasters()[2].Name(), u"wght=450") << "no value matches";
}

TEST_F(MastersTest, StatValuesFollowAxisDeletionRemoveVarAndTruncation) {
  TVariationAxis& weight = AddAxis("wght", 100, 400, 900);
  TVariationAxis& width = AddAxis("wdth", 50, 100, 200);
  TStatAxisValues& values = fFont.StyleAttributes().StatAxisValues;
  // Four values in all, three on wght and one on wdth. The steps below take one each: 800 by
  // truncation, 75 with its axis, and 300 by RemoveVar, which leaves 400.
  for (double w : {300.0, 400.0, 800.0}) {
    TStatAxisValue& value = values.AddStatAxisValue();
    value.format = 1;
    value.AddAxisValue(&weight, w);
  }
  TStatAxisValue& condensed = values.AddStatAxisValue();
  condensed.format = 1;
  condensed.AddAxisValue(&width, 75);
  // Gives the font its default location, wght 400, by which RemoveVar later picks the value to
  // keep.
  fFont.ForceDefaultInstance();
  weight.maxValue = 700;
  fFont.TruncateVariableFont();
  EXPECT_EQ(values.Count(), 3) << "800 lies beyond the narrowed axis";
  fFont.DeleteVariationAxis(1);
  EXPECT_EQ(values.Count(), 2) << "the width value goes with its axis";
  fFont.RemoveVar();
  ASSERT_EQ(values.Count(), 1) << "only the value at the default location stays";
  EXPECT_DOUBLE_EQ(values[0].axisCombinations.Items(0).value, 400);
}

TEST_F(MastersTest, TheMasterOfAStaticFontTakesTheDefaultStyleName) {
  fFont.ForceDefaultInstance();
  fFont.VarInstances()[0].StyleName().SetDefaultName(u"Regular");
  // With no axis there is no axis value to build a name from, so the name comes from the default
  // instance's style.
  fFont.ProcessFontMasters();
  EXPECT_EQ(fFont.FontMasters().DefaultMaster()->Name(), u"Regular");
}

TEST_F(MastersTest, LayerNamesOfMastersInstancesAndLocations) {
  AddAxis("wght", 100, 400, 900);
  fFont.ForceDefaultInstance();
  TFontMaster& bold = AddMasterAt({900}, u"Black Master");
  AddInstanceAt({650}, u"Semi");
  // A layer that is a master is called by the master's own name.
  EXPECT_EQ(fFont.GetLayerName(bold), u"Black Master");

  TBaseLayerInstance at;
  TVarTuple tuple;
  tuple.Add(0.5);  // 650 in design space
  // 0.5 is halfway from the default 400 to the maximum 900, so 400 + 0.5 x 500 = 650, where the
  // instance "Semi" lies.
  at.SetInstance(tuple);
  EXPECT_EQ(fFont.GetLayerName(*at.Layer()), u"Semi");
  TVarTuple elsewhere;
  elsewhere.Add(0.25);
  // 0.25 gives 525, where there is neither a master nor an instance, so the name is built from the
  // axis values.
  at.SetInstance(elsewhere);
  EXPECT_EQ(fFont.GetLayerName(*at.Layer()), fFont.VariationAxes().DisplayName(elsewhere));
}

TEST_F(MastersTest, DeletingAMasterRemovesItsGlyphLayers) {
  AddAxis("wght", 100, 400, 900);
  fFont.ForceDefaultInstance();
  TFontMaster& bold = AddMasterAt({700}, u"Bold");
  TGlyphLayers& layers = *fFont.AddGlyph()->Layers();
  layers.ForceMaster(*fFont.FontMasters().DefaultMaster(), false);
  layers.ForceMaster(bold, false);

  // Masters 0 and 1 exist, so 2 is refused, and both glyph layers must still be there.
  EXPECT_ANY_THROW(fFont.DeleteMaster(2));
  EXPECT_EQ(layers.Count(), 2);
  fFont.DeleteMaster(1);
  EXPECT_EQ(fFont.FontMasters().Count(), 1);
  ASSERT_EQ(layers.Count(), 1);
  // The count alone could hide the wrong layer going; this shows that the default master's layer
  // is the one left.
  EXPECT_NE(layers.FindByMaster(*fFont.FontMasters().DefaultMaster()), nullptr);
}

TEST_F(MastersTest, ForceDefaultGivesEveryGlyphALayerThenMovesTheDefault) {
  fFont.ForceDefaultInstance();
  TFontMaster& other = fFont.FontMasters().AddMaster();
  other.SetName(u"Other");
  TGlyphContainer& glyph = *fFont.AddGlyph();
  // Ink goes into the first default master's layer alone, so a filled layer for other can come
  // from ForceDefault and nothing else.
  testing::AddSquare(GiveLayers(glyph).Outline(), 0, 0, 100);
  fFont.ForceDefault(other);
  // The same master object becomes the default, so references to it held by callers stay usable.
  EXPECT_EQ(fFont.FontMasters().DefaultMaster(), &other);
  // A one-master glyph interpolates to a copy of its layer.
  EXPECT_TRUE(glyph.Layers()->MasterIsNotEmpty(other));
}

TEST_F(MastersTest, ForceDefaultAndSingleInstanceLeaveTheLayoutValuesOfTheLocation) {
  AddAxis("wght", 100, 400, 900);
  fFont.ForceDefaultInstance();
  TFontMaster& regular = *fFont.FontMasters().DefaultMaster();
  TFontMaster& bold = AddMasterAt({900}, u"Bold");
  TGlyphContainer& glyph = *fFont.AddGlyph();
  TAnchorClass* top = fFont.FeatureSet().AnchorClasses().CreateClass(u"top");
  TGlyphAnchors& anchors = fFont.FeatureSet().Anchors();
  // The anchor has x 100 at wght 400 and 140 at 900. Semi at 650 lies halfway, so its value is 100
  // + 0.5 x 40 = 120.
  anchors.ForceAnchor(glyph, top, false, 0, &regular).SetXCoord(100);
  anchors.ForceAnchor(glyph, top, false, 0, &bold).SetXCoord(140);
  // A master halfway to Bold gets the interpolated anchor and keeps only it.
  TFontMaster& semi = AddMasterAt({650}, u"Semi");
  // Order matters: ForceDefault needs both source masters to work out Semi's anchor, and
  // ForceSingleInstance then removes them.
  fFont.ForceDefault(semi);
  fFont.ForceSingleInstance();
  const TVarAnchorSet* set = anchors.FindAnchorSetBase(&glyph, top);
  ASSERT_NE(set, nullptr);
  // A single layer must remain, and it has to belong to semi; a leftover one would still refer to
  // a removed master.
  ASSERT_EQ(set->AnchorsLayers().Count(), 1);
  EXPECT_EQ(&set->AnchorsLayers().First()->Master(), &semi);
  int16_t x = 0, y = 0;
  ASSERT_TRUE(set->DefaultAnchor(0, x, y));
  EXPECT_EQ(x, 120);
}

TEST_F(MastersTest, InvalidationReachesEveryGlyph) {
  fFont.ForceDefaultInstance();
  std::vector<TGlyphLayers*> layers;
  for (int i = 0; i < 2; ++i) {
    TGlyphContainer& glyph = *fFont.AddGlyph();
    testing::AddSquare(GiveLayers(glyph).Outline(), 0, 0, 100);
    // Called for its side effect of building the interpolator. Without it the later checks for a
    // missing interpolator would pass even if nothing had been invalidated.
    glyph.Layers()->Interpolator();
    layers.push_back(glyph.Layers());
    ASSERT_TRUE(layers.back()->HasInterpolator());
  }
  fFont.MastersLocationChanged();
  for (TGlyphLayers* l : layers) EXPECT_FALSE(l->HasInterpolator());
  // Changed locations drop the interpolators without marking the axes as changed. The next checks
  // show that AxesChanged in turn leaves the masters flag unset.
  EXPECT_FALSE(fFont.HaveAxesChanged());
  fFont.AxesChanged();
  EXPECT_TRUE(fFont.HaveAxesChanged());
  EXPECT_FALSE(fFont.HaveMastersChanged());
  // The shown layer is set by location, not by master, so the last check can see MastersChanged
  // put the default master back.
  fFont.LayerInstance().SetInstance(TVarTuple());
  fFont.MastersChanged();
  EXPECT_TRUE(fFont.HaveMastersChanged());
  EXPECT_EQ(fFont.LayerInstance().Layer(), fFont.FontMasters().DefaultMaster());
}

// A source font whose glyphs each hold a square in the default master.
void FillMastersSource(TFontContainer& aSource, std::initializer_list<const char16_t*> aNames) {
  // Runs first because callers read the default master and instance 0 of the source afterwards.
  aSource.ForceDefaultInstance();
  // On an empty font the glyph indices follow the order of aNames, which is why a caller can map a
  // character to glyph 0 for the first name.
  for (const char16_t* name : aNames) {
    TGlyphContainer& glyph = *aSource.AddGlyph();
    glyph.SetName(name);
    testing::AddSquare(GiveLayers(glyph).Outline(), 0, 0, 100);
  }
}

TEST_F(MastersTest, ASecondImportFillsOnlyEmptyLayersOfMatchingGlyphs) {
  AddAxis("wght", 100, 400, 900);
  fFont.ForceDefaultInstance();
  TGlyphContainer& byCode = *fFont.AddGlyph();
  byCode.SetName(u"Aalt");
  // This glyph's name differs from the source's "A", so the shared character 0x41 is its one way
  // to match. The other glyph has no character and has to match by name.
  fFont.AddCharacter(0x41, byCode.GlyphIndex());
  TGlyphContainer& byName = *fFont.AddGlyph();
  byName.SetName(u"a.alt");
  for (TGlyphContainer* glyph : {&byCode, &byName}) testing::AddSquare(GiveLayers(*glyph).Outline(), 0, 0, 50);

  TFontContainer source;
  FillMastersSource(source, {u"A", u"a.alt", u"zzz"});
  source.AddCharacter(0x41, 0);
  source.FontMasters().DefaultMaster()->SetName(u"Bold");
  source.VarInstances()[0].StyleName().SetDefaultName(u"Bold");

  // Makes a new master at 700, named after the source's default master, together with an instance
  // there that takes the source's style name.
  TFontMaster& master = fFont.ImportMaster(source, TVarCoordinates({700}));
  ASSERT_EQ(fFont.FontMasters().Count(), 2);
  EXPECT_EQ(master.Name(), u"Bold");
  EXPECT_EQ(Coordinates(master.Coordinates()), std::vector<float>({700}));
  EXPECT_TRUE(byCode.Layers()->MasterIsNotEmpty(master));
  EXPECT_TRUE(byName.Layers()->MasterIsNotEmpty(master));
  EXPECT_EQ(fFont.Count(), 2);  // zzz matches no glyph and adds none
  TVarInstance* instance = nullptr;
  ASSERT_TRUE(fFont.VarInstances().FindByCoordinates(TVarCoordinates({700}), instance));
  EXPECT_EQ(instance->StyleName().DefaultName(), u"Bold");
}

TEST_F(MastersTest, AnImportKeepsAGlyphsExistingOutline) {
  AddAxis("wght", 100, 400, 900);
  fFont.ForceDefaultInstance();
  TFontMaster& bold = AddMasterAt({700}, u"Bold");
  TGlyphContainer& glyph = *fFont.AddGlyph();
  glyph.SetName(u"b");
  TOutlineBase& outline = glyph.Layers()->ForceMaster(bold, false).Outline();
  // Two squares here against one in the source make the outcome countable: 2 means kept, 1
  // replaced and 3 appended.
  testing::AddSquare(outline, 0, 0, 10);
  testing::AddSquare(outline, 20, 0, 10);

  TFontContainer source;
  FillMastersSource(source, {u"b"});
  // Unlike ImportMaster, this fills a master that already exists, so a glyph may already have an
  // outline there.
  fFont.ImportMasterData(bold, source, *source.FontMasters().DefaultMaster());
  EXPECT_EQ(glyph.Layers()->FindByMaster(bold)->Outline().Elements().Count(), 2);
}

struct TAxisNameCase {
  const char* Tag;
  double Value;
  const char16_t* Name;
};

TEST(AxisValueDisplayName, RegisteredValuesAndOthers) {
  // An empty name marks a value that adds nothing to a style name, such as wght 400. Words belong
  // to a tag, so slnt 700 is not "Bold". A tiny deviation like 700.0000001 still matches, while
  // 700.5 does not.
  const TAxisNameCase cases[] = {
      {"wght", 700, u"Bold"},        {"wght", 400, u""},         {"wght", 1000, u"ExtraBlack"},
      {"wght", 450, u"wght=450"},    {"wdth", 62.5, u"ExtraCondensed"}, {"wdth", 100, u""},
      {"ital", 1, u"Italic"},        {"ital", 0, u""},           {"slnt", 700, u"slnt=700"},
      {"wght", 700.0000001, u"Bold"}, {"wght", 700.5, u"wght=700.5"}};
  for (const TAxisNameCase& c : cases) {
    // Only the tag is set, so the name has to follow from tag and value without limits or an
    // owning font.
    TVariationAxis axis;
    axis.AxisTag = TTag(c.Tag);
    EXPECT_EQ(AxisValueDisplayName(axis, c.Value), c.Name) << c.Tag << " " << c.Value;
  }
}

}  // namespace
}  // namespace glyphtide
