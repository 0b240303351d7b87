// The master list: default master, masters made on demand, deletion,
// navigation, names, intersections, metric instances and streams.
#include <functional>

#include "fontdata/number_list.h"
#include "testing/test_support.h"
#include "variations/ds_location.h"
#include "variations/font_masters.h"
#include "variations/tests/variation_test_support.h"

namespace glyphtide {
namespace {

using testing::AddAxis;
using testing::Coordinates;
using testing::Show;
using testing::Tuple;

// Two axes (wght 100/400/900, wdth 50/100/200) and a default master whose
// typo ascender is 800.
struct TwoAxisFont {
  // The axes are added before the default master so that it is created with a position on both of
  // them.
  TwoAxisFont() {
    AddAxis(axes, {"wght", 100, 400, 900, {}});
    AddAxis(axes, {"wdth", 50, 100, 200, {}});
    TFontMaster& master = masters.AddDefault();
    master.SetName(u"Regular");
    master.Metrics().SetTypoAscender(800);
    master.MetricsEx().SetItalicAngle(-3);
  }
  // Must stay declared before masters, which is constructed with these axes; members are built in
  // this order and destroyed in reverse.
  TVariationAxes axes;
  TFontMasters masters{axes};
};

// A font without axes still gets a full default master, whose tuple is simply empty.
TEST(FontMasters, AddDefaultWithoutAxes) {
  TVariationAxes axes;
  TFontMasters masters(axes);
  TFontMaster& master = masters.AddDefault();
  ASSERT_EQ(masters.Count(), 1);
  EXPECT_EQ(masters.DefaultMaster(), &master);
  EXPECT_TRUE(master.IsDefault());
  EXPECT_TRUE(master.IsPrimary());
  EXPECT_TRUE(master.Selected());
  EXPECT_TRUE(master.Visible());
  EXPECT_EQ(master.Tuple().Count(), 0);
  EXPECT_EQ(master.Metrics().CaretSlopeRise(), 1);
  const std::unique_ptr<TMetricsInstance> instance = masters.MetricsNeeded(master);
  // For a primary master the instance borrows the master's own metrics instead of copying them, so
  // the edit below shows through it.
  EXPECT_FALSE(instance->OwnsLayer());
  master.Metrics().SetTypoAscender(750);
  EXPECT_EQ(instance->Metrics().TypoAscender(), 750) << "the instance shows the master's own record";
  EXPECT_EQ(instance->Metrics().Tuple().Count(), 0);
  EXPECT_EQ(instance->Metrics().LayerType(), ltPrimaryMaster);
  EXPECT_FALSE(masters.HasVariableMetrics());
}

// The first tuple is within the tolerance of the default location and finds the existing master. A
// tuple off the default on one axis makes a primary master, one off on both axes an intermediate
// master.
TEST(FontMasters, ForceMasterFindsOrMakesPrimaryAndIntermediateMasters) {
  struct Case {
    TVarTuple tuple;
    int32_t count;
    TLayerType type;
  };
  const Case cases[] = {{{0.00005, -0.00009}, 1, ltPrimaryMaster},
                        {{0.5, 0}, 2, ltPrimaryMaster},
                        {{0.5, 0.5}, 2, ltIntermediateMaster}};
  for (const Case& c : cases) {
    // Each case needs a new font, as ForceMaster may add to the list.
    TwoAxisFont font;
    TVarTuple tuple;
    tuple.Assign(c.tuple);
    TFontMaster& master = font.masters.ForceMaster(tuple, false);
    EXPECT_EQ(font.masters.Count(), c.count) << c.tuple[0] << " " << c.tuple[1];
    EXPECT_EQ(master.LayerType(), c.type);
    EXPECT_EQ(master.Metrics().TypoAscender(), 800) << "evaluated from the default master";
    EXPECT_EQ(master.MetricsEx().ItalicAngle(), -3);
    // Only a new master has moved along wght: 0.5 gives 400 + 0.5 * 500 = 650.
    if (c.count == 2) EXPECT_FLOAT_EQ(master.Coordinates()[0], 650);
  }
}

// The minimum of this axis equals its default, so there is no range below it. The -0.5 is set to 0
// in the caller's own tuple, and the search then finds the default master.
TEST(FontMasters, ForceMasterNeutralizesTheCallersTuple) {
  TVariationAxes axes;
  AddAxis(axes, {"wght", 400, 400, 900, {}});
  TFontMasters masters(axes);
  TFontMaster& regular = masters.AddDefault();
  TVarTuple tuple = Tuple({-0.5});
  EXPECT_EQ(&masters.ForceMaster(tuple, true), &regular);
  EXPECT_EQ(tuple[0], 0);
}

// Contrast with a primary master: here the instance owns an interpolated layer, so a later change
// to the default master does not reach it.
TEST(FontMasters, MetricsOfAnIntermediateMasterAreAnEvaluatedSnapshot) {
  TwoAxisFont font;
  TVarTuple tuple = Tuple({0.5, 0.5});
  TFontMaster& intermediate = font.masters.ForceMaster(tuple, false);
  const std::unique_ptr<TMetricsInstance> instance = font.masters.MetricsNeeded(intermediate);
  EXPECT_TRUE(instance->OwnsLayer());
  EXPECT_EQ(instance->Metrics().LayerType(), ltInterpolated);
  EXPECT_TRUE(instance->Metrics().Tuple().Equals(tuple));
  EXPECT_EQ(instance->Metrics().TypoAscender(), 800);
  font.masters.DefaultMaster()->Metrics().SetTypoAscender(900);
  EXPECT_EQ(instance->Metrics().TypoAscender(), 800);
}

// The new master lies halfway between 800 and 850 on wght, hence 800 + 0.5 * 50 = 825. Its wdth of
// 0.5 adds nothing, because no master differs along that axis.
TEST(FontMasters, MastersWithDifferentMetricsInterpolate) {
  TwoAxisFont font;
  TVarTuple bold = Tuple({1, 0});
  font.masters.ForceMaster(bold, false).Metrics().SetTypoAscender(850);
  // The ascender was set directly on the master, so the instance is invalidated before metrics are
  // evaluated again.
  font.masters.InvalidateInstance();
  TVarTuple between = Tuple({0.5, 0.5});
  TFontMaster& made = font.masters.ForceMaster(between, false);
  EXPECT_EQ(font.masters.Count(), 3);
  EXPECT_EQ(made.Metrics().TypoAscender(), 825) << "halfway along wght; wdth does not vary";
  EXPECT_TRUE(font.masters.HasVariableMetrics());
}

// AddMaster fills the new metrics from the existing masters, while InsertMaster starts from a
// fresh record with an ascender of 0 and a vertical caret rise of 1.
TEST(FontMasters, AddAndInsertMaster) {
  TwoAxisFont font;
  TFontMaster& added = font.masters.AddMaster();
  EXPECT_EQ(added.Metrics().TypoAscender(), 800);
  TFontMaster& inserted = font.masters.InsertMaster(0);
  EXPECT_EQ(inserted.Metrics().TypoAscender(), 0);
  EXPECT_EQ(inserted.Metrics().VertCaretSlopeRise(), 1);
  EXPECT_EQ(inserted.ItemIndex(), 0);
  // Inserting in front moves the default master to index 1, and its ItemIndex must follow.
  EXPECT_EQ(font.masters.DefaultMaster()->ItemIndex(), 1);
}

TEST(FontMasters, DeletingMasters) {
  TwoAxisFont font;
  TVarTuple tuple = Tuple({0.5, 0.5});
  TFontMaster& intermediate = font.masters.ForceMaster(tuple, false);
  // Deleting the default turns the remaining intermediate master into the new primary default. It
  // then needs metrics of its own, and these must be evaluated before the old default is gone.
  font.masters.DeleteMaster(0);
  ASSERT_EQ(font.masters.Count(), 1);
  EXPECT_EQ(font.masters.DefaultMaster(), &intermediate);
  EXPECT_TRUE(intermediate.IsPrimary());
  EXPECT_EQ(intermediate.ItemIndex(), 0);
  EXPECT_EQ(intermediate.Metrics().TypoAscender(), 800) << "evaluated while the old default was there";
  EXPECT_EQ(intermediate.MetricsEx().ItalicAngle(), -3);
  EXPECT_THROW(font.masters.DeleteMaster(0), Exception);
  EXPECT_EQ(font.masters.Count(), 1) << "the only master stays";
  EXPECT_EQ(font.masters.DefaultMaster(), &intermediate);
  // An index outside the list raises the more specific EListError, unlike the refusal to delete
  // the only master.
  EXPECT_THROW(font.masters.DeleteMaster(3), EListError);
}

// Sorted by coordinates, the intermediate master at (-0.5, -0.5) comes first
// and so succeeds the deleted default.
TEST(FontMasters, DeletingTheDefaultKeepsTheMetricsOfAnIntermediateSuccessor) {
  TwoAxisFont font;
  TVarTuple bold = Tuple({1, 0});
  font.masters.ForceMaster(bold, false);
  TVarTuple light = Tuple({-0.5, -0.5});
  TFontMaster& intermediate = font.masters.ForceMaster(light, false);
  ASSERT_EQ(intermediate.LayerType(), ltIntermediateMaster);
  font.masters.SortByTags();
  ASSERT_EQ(&font.masters.Items(0), &intermediate);
  // After sorting, the order is the intermediate master, the default and bold, so index 1 is the
  // default.
  font.masters.DeleteMaster(1);
  ASSERT_EQ(font.masters.Count(), 2);
  EXPECT_EQ(font.masters.DefaultMaster(), &intermediate);
  EXPECT_TRUE(intermediate.IsPrimary());
  EXPECT_EQ(intermediate.Metrics().TypoAscender(), 800);
  EXPECT_EQ(intermediate.MetricsEx().ItalicAngle(), -3);
  // The successor is primary now, so MetricsNeeded must agree with the metrics stored in the
  // master itself.
  EXPECT_EQ(font.masters.MetricsNeeded(intermediate)->Metrics().TypoAscender(), 800);
}

// Bold has a different ascender here, so the list really varies. Bold acts only above the default
// on wght, and the successor at -0.5 must therefore get 800 with no share of the 850.
TEST(FontMasters, DeletingTheDefaultBeforeMastersOfOtherMetricsEvaluatesTheSuccessor) {
  TwoAxisFont font;
  TVarTuple bold = Tuple({1, 0});
  font.masters.ForceMaster(bold, false).Metrics().SetTypoAscender(850);
  TVarTuple light = Tuple({-0.5, -0.5});
  // AppendMaster and ForceIntermediate build the successor step by step here, instead of leaving
  // the choice of type to ForceMaster.
  TFontMaster& intermediate = font.masters.AppendMaster(light, false);
  font.masters.ForceIntermediate(intermediate);
  font.masters.SortByTags();
  font.masters.DeleteMaster(1);
  ASSERT_EQ(font.masters.Count(), 2);
  EXPECT_EQ(font.masters.DefaultMaster(), &intermediate);
  EXPECT_TRUE(intermediate.IsPrimary());
  EXPECT_EQ(intermediate.Metrics().TypoAscender(), 800) << "evaluated with the old default: no master below it";
}

// A stream without a default flag leaves the list without a default master:
// evaluation then answers what every primary master holds.
TEST(FontMasters, MetricsOfAListLoadedWithoutADefaultComeFromItsPrimaryMasters) {
  TVariationAxes axes;
  AddAxis(axes, {"wght", 100, 400, 900, {}});
  AddAxis(axes, {"wdth", 50, 100, 200, {}});
  TMemoryStream stream;
  {
    TFontMasters unflagged(axes);
    // AppendMaster does not make a default master, not even at (0, 0), so the saved stream carries
    // no default flag.
    TFontMaster& regular = unflagged.AppendMaster(Tuple({0, 0}), false);
    regular.Metrics().SetTypoAscender(800);
    regular.MetricsEx().SetItalicAngle(-3);
    unflagged.ForceIntermediate(unflagged.AppendMaster(Tuple({-0.5, -0.5}), false));
    unflagged.SaveToProjectStream(stream);
  }
  // Each operation gives a master metrics by evaluation and must manage without a default master.
  struct Case {
    const char* operation;
    std::function<TFontMaster&(TFontMasters&)> run;
  };
  const Case cases[] = {{"ForcePrimary",
                         [](TFontMasters& aMasters) -> TFontMaster& {
                           // Item 1 is the intermediate master of the stream; becoming primary
                           // means that it needs metrics of its own.
                           aMasters.ForcePrimary(aMasters.Items(1));
                           return aMasters.Items(1);
                         }},
                        {"ForceMaster", [](TFontMasters& aMasters) -> TFontMaster& {
                           TVarTuple tuple = Tuple({0.5, 0.5});
                           return aMasters.ForceMaster(tuple, false);
                         }}};
  for (const Case& c : cases) {
    TFontMasters loaded(axes);
    // The same stream serves each case, so it is rewound before every load.
    stream.SetPosition(0);
    loaded.LoadFromProjectStream(stream);
    ASSERT_EQ(loaded.Count(), 2);
    ASSERT_EQ(loaded.DefaultMaster(), nullptr);
    TFontMaster& master = c.run(loaded);
    EXPECT_EQ(master.Metrics().TypoAscender(), 800) << c.operation;
    EXPECT_EQ(master.MetricsEx().ItalicAngle(), -3) << c.operation;
  }
}

// Moving on from the last master leads to the first, and moving back from the first leads to the
// last.
TEST(FontMasters, NavigationWraps) {
  TwoAxisFont font;
  TFontMaster& first = font.masters.Items(0);
  TFontMaster& second = font.masters.AddMaster();
  TFontMaster& third = font.masters.AddMaster();
  EXPECT_EQ(&font.masters.FindNextLayer(third), &first);
  EXPECT_EQ(&font.masters.FindNextLayer(first), &second);
  EXPECT_EQ(&font.masters.FindPreviousLayer(first), &third);
  // A layer that is not in the list has no neighbours, so both directions answer the first master.
  TLayerInterpolated outside(Tuple({0, 0}));
  EXPECT_EQ(&font.masters.FindNextLayer(outside), &first);
  EXPECT_EQ(&font.masters.FindPreviousLayer(outside), &first);
  TFontMasters empty(font.axes);
  // An empty list has no master to return a reference to, so the search has to throw.
  EXPECT_THROW(empty.FindNextLayer(outside), EListError);
}

// The first holder of a name keeps it and later ones get a number. In the second case the last
// master becomes "A (1) (1)", because "A (1)" was already in the list.
TEST(FontMasters, UniqueNames) {
  struct Case {
    std::vector<const char16_t*> names;
    std::vector<std::string> unique;
  };
  const Case cases[] = {{{u"A", u"A", u"A"}, {"A", "A (1)", "A (2)"}},
                        {{u"A", u"A (1)", u"A"}, {"A", "A (1)", "A (1) (1)"}},
                        {{u"A", u"B", u"A"}, {"A", "B", "A (1)"}}};
  for (const Case& c : cases) {
    TwoAxisFont font;
    font.masters.Items(0).SetName(c.names[0]);
    for (size_t i = 1; i < c.names.size(); ++i) font.masters.AddMaster().SetName(c.names[i]);
    font.masters.ForceUniqueNames();
    std::vector<std::string> names;
    for (const auto& master : font.masters) names.push_back(Show(master->Name()));
    EXPECT_EQ(names, c.unique);
  }
  TwoAxisFont font;
  font.masters.AddMaster().SetName(u"Bold");
  font.masters.AddMaster().SetName(u"Bold (1)");
  TFontMaster& third = font.masters.AddMaster();
  // Here the next free number is taken: "Bold" and "Bold (1)" exist, so the result is "Bold (2)".
  font.masters.ForceUniqueName(third, u"Bold");
  EXPECT_EQ(Show(third.Name()), "Bold (2)");
}

// Each axis contributes its minimum, default and maximum along with the coordinates masters
// already use. That gives 100, 400, 700 and 900 on wght and 50, 100 and 200 on wdth, hence 4 * 3 =
// 12 masters.
TEST(FontMasters, ForceIntersectionsMakesEveryCombination) {
  TwoAxisFont font;
  TFontMaster& regular = *font.masters.DefaultMaster();
  regular.SetCoordinates(Coordinates({400, 100}));
  // A tuple of 0.6 matches the coordinate set below: 400 + 0.6 * 500 = 700.
  TVarTuple tuple = Tuple({0.6, 0});
  TFontMaster& bold = font.masters.ForceMaster(tuple, false);
  bold.SetCoordinates(Coordinates({700, 100}));
  // Bold is made intermediate on purpose, as the loop over all masters expects every one of them
  // to end up primary.
  font.masters.ForceIntermediate(bold);
  font.masters.ForceIntersections(Coordinates({100, 50}), Coordinates({400, 100}), Coordinates({900, 200}));
  ASSERT_EQ(font.masters.Count(), 12);
  for (const float w : {100.f, 400.f, 900.f, 700.f}) {
    // The result is searched by coordinates, so this part of the test does not depend on the order
    // of the list.
    for (const float d : {50.f, 100.f, 200.f}) {
      TFontMaster* found = nullptr;
      EXPECT_TRUE(font.masters.FindByCoordinates(Coordinates({w, d}), found)) << w << " " << d;
    }
  }
  for (int32_t i = 0; i < font.masters.Count(); ++i) {
    const TFontMaster& master = font.masters.Items(i);
    EXPECT_TRUE(master.IsPrimary()) << i;
    EXPECT_EQ(master.ItemIndex(), i);
    EXPECT_EQ(master.Metrics().TypoAscender(), 800) << i;
  }
  // The first axis varies slowest: the third master is (100, 50).
  EXPECT_FLOAT_EQ(font.masters.Items(2).Coordinates()[0], 100);
  // The two masters that were there before keep places 0 and 1. The new ones follow from index 2
  // on, with wdth running through 50, 100 and 200 while wght stays at 100.
  EXPECT_FLOAT_EQ(font.masters.Items(2).Coordinates()[1], 50);
  EXPECT_FLOAT_EQ(font.masters.Items(3).Coordinates()[1], 100);
  EXPECT_FLOAT_EQ(font.masters.Items(4).Coordinates()[1], 200);
}

// Three values on each of eight axes multiply quickly, so the number of combinations is limited.
TEST(FontMasters, ForceIntersectionsRefusesTooManyCombinations) {
  TVariationAxes axes;
  for (const char* tag : {"aaaa", "bbbb", "cccc", "dddd", "eeee", "ffff", "gggg", "hhhh"}) AddAxis(axes, {tag, 0, 1, 2, {}});
  TFontMasters masters(axes);
  masters.AddDefault();
  TVarCoordinates min, def, max;
  axes.SetDSMin(min);
  axes.DefaultCoordinates(def);
  axes.SetDSMax(max);
  EXPECT_THROW(masters.ForceIntersections(min, def, max), Exception) << "3^8 = 6561 combinations";
  // The limit has to be checked before the first master is added, or a refused call would leave
  // some of them behind.
  EXPECT_EQ(masters.Count(), 1);
}

// NormalizeCaret clears the caret offset only for a primary master with an upright caret, rise 1
// and run 0. The other cases differ from this in one point each and keep their 20.
TEST(FontMasters, ColoursAndCarets) {
  TwoAxisFont font;
  for (int i = 0; i < 12; ++i) font.masters.AddMaster();
  font.masters.ForceColors();
  // Twelve masters were added to the default one, so index 12 is the last.
  EXPECT_EQ(font.masters.Items(12).Color(), 0xFFB94030u);
  EXPECT_EQ(font.masters.Items(1).Color(), 0xFF558416u);
  struct Case {
    int32_t rise, run, offset, expected;
    bool intermediate;
  };
  const Case cases[] = {{1, 0, 20, 0, false}, {100, 0, 20, 20, false}, {1, 5, 20, 20, false}, {1, 0, 20, 20, true}};
  for (const Case& c : cases) {
    TFontMaster& master = font.masters.Items(1);
    // The cases share one master, so its type and its three caret values are set again in every
    // pass.
    font.masters.ForcePrimary(master);
    master.Metrics().SetCaretSlopeRise(c.rise);
    master.Metrics().SetCaretSlopeRun(c.run);
    master.Metrics().SetCaretOffset(c.offset);
    if (c.intermediate) font.masters.ForceIntermediate(master);
    font.masters.NormalizeCaret();
    EXPECT_EQ(master.Metrics().CaretOffset(), c.expected) << c.rise << " " << c.run;
  }
}

// The wght map takes user 400 to design 380, which shows whether a location is compared in design
// or in user values.
TEST(FontMasters, NamedLocations) {
  TVariationAxes axes;
  AddAxis(axes, {"wght", 100, 400, 900, {{100, 100}, {400, 380}, {900, 900}}});
  AddAxis(axes, {"wdth", 50, 100, 200, {}});
  TFontMasters masters(axes);
  TFontMaster& regular = masters.AddDefault();
  EXPECT_FLOAT_EQ(regular.Coordinates()[0], 380);
  TDSLocation location;
  location.SetName(u"Condensed");
  // The location leaves out wght and names an axis the font does not have. The first is filled
  // from the default and the second is ignored.
  location.AddAxisValue("wdth", 75);
  location.AddAxisValue("zzzz", 3);
  EXPECT_EQ(masters.FindByLocation(location, false), nullptr);
  TFontMaster& condensed = masters.ForceByLocation(location, false);
  EXPECT_EQ(masters.Count(), 2);
  EXPECT_TRUE(condensed.IsPrimary());
  EXPECT_EQ(Show(condensed.Name()), "Condensed");
  EXPECT_FLOAT_EQ(condensed.Coordinates()[0], 380) << "the default master's design coordinate";
  // 75 lies halfway between the default 100 and the minimum 50, which gives (75 - 100) / 50 =
  // -0.5.
  EXPECT_NEAR(condensed.Tuple()[1], -0.5, 1e-6);
  // The lacking wght is compared with its design-space default.
  EXPECT_TRUE(condensed.MatchLocation(location));
  // With true the name has to match as well, and it does, so the existing master is returned and
  // none is added.
  EXPECT_EQ(&masters.ForceByLocation(location, true), &condensed);
  TDSLocation other;
  other.SetName(u"Other");
  other.AddAxisValue("wdth", 75);
  // The position matches but the name does not, so this finds nothing, while the same search
  // without the name succeeds.
  EXPECT_EQ(masters.FindByLocation(other, true), nullptr);
  EXPECT_EQ(masters.FindByLocation(other, false), &condensed);
  TDSLocation roundTrip;
  axes.SetLocation(roundTrip, condensed);
  EXPECT_EQ(Show(roundTrip.Name()), "Condensed");
  // Both axes of the font are written, wght too, although the location that made this master had
  // only wdth.
  ASSERT_EQ(roundTrip.Count(), 2);
  EXPECT_DOUBLE_EQ(roundTrip.FindAxis("wdth")->Value, 75);
  EXPECT_EQ(roundTrip.FindAxis("ital"), nullptr);
}

// Follows one master through three edits: (700, 150) gains a 0 at index 1, then the 150 moves from
// index 2 to the front, and at last the 0, now at index 2, is removed.
TEST(FontMasters, AxisEditsKeepMastersInStep) {
  TwoAxisFont font;
  TFontMaster& master = font.masters.AddMaster();
  master.SetCoordinates(Coordinates({700, 150}));
  font.masters.AddVariationAxis(1);
  EXPECT_EQ(master.Coordinates().Values(), (std::vector<float>{700, 0, 150}));
  EXPECT_EQ(master.Tuple().Count(), 3);
  font.masters.MoveVariationAxis(2, 0);
  EXPECT_EQ(master.Coordinates().Values(), (std::vector<float>{150, 700, 0}));
  font.masters.DeleteVariationAxis(2);
  EXPECT_EQ(master.Coordinates().Values(), (std::vector<float>{150, 700}));
  // The tuple must be rearranged together with the coordinates: the 0.6 that belongs to 700 has
  // moved to index 1 with it.
  EXPECT_NEAR(master.Tuple()[1], 0.6, 1e-6);
}

TEST(FontMasters, SortSelectionAndCombinedProperties) {
  TwoAxisFont font;
  TFontMaster& b = font.masters.AddMaster();
  b.SetCoordinates(Coordinates({700, 100}));
  b.SetName(u"B");
  TFontMaster& a = font.masters.AddMaster();
  a.SetCoordinates(Coordinates({700, 100}));
  a.SetName(u"A");
  TFontMaster& light = font.masters.AddMaster();
  light.SetCoordinates(Coordinates({100, 100}));
  font.masters.SortByTags();
  EXPECT_EQ(&font.masters.Items(0), &light);
  // Light comes first at 100 and the default second at 400. B and A share (700, 100), so neither
  // their names nor anything else may swap them.
  EXPECT_EQ(&font.masters.Items(2), &b) << "equal coordinates keep their order";
  EXPECT_EQ(&font.masters.Items(3), &a);
  // The default master starts out selected, so the selection is cleared to leave just the two
  // masters chosen below.
  font.masters.ClearSelection();
  b.SetSelected(true);
  a.SetSelected(true);
  // With two masters selected there is no single one to return.
  EXPECT_EQ(font.masters.SingleSelected(), nullptr);
  const TCombinedMasterProperties combined = font.masters.CalcCombinedProperties();
  // The names differ and combine to a mixed value, while the shared position and the metrics taken
  // from the default master stay readable.
  EXPECT_EQ(combined.fName.fCombined, cpMultiple);
  ASSERT_EQ(combined.fAxesLocation.size(), 2u);
  EXPECT_EQ(combined.fAxesLocation[0].fCombined, cpSame);
  EXPECT_EQ(combined.fAxesLocation[0].fValue, 700);
  EXPECT_EQ(combined.fTypoAscender.fValue, 800);
  EXPECT_EQ(combined.fItalicAngle.fValue, -3);
  EXPECT_EQ(combined.fCaretSlope.fValue, 0);
  EXPECT_EQ(combined.fIncludeMetrics.fCombined, cpSame);
}

TEST(FontMasters, AssignFindsTheDefaultByName) {
  TwoAxisFont font;
  // Inserting in front puts the default master at index 1, so a copy that just took its first
  // master as the default would fail here.
  font.masters.InsertMaster(0).SetName(u"Light");
  TFontMasters copy(font.axes);
  copy.Assign(font.masters);
  ASSERT_EQ(copy.Count(), 2);
  ASSERT_NE(copy.DefaultMaster(), nullptr);
  EXPECT_EQ(Show(copy.DefaultMaster()->Name()), "Regular");
  EXPECT_EQ(copy.DefaultMaster()->Metrics().TypoAscender(), 800);
  // The copied masters must belong to the new list and not point back to the source.
  EXPECT_EQ(&copy.DefaultMaster()->Owner(), &copy);
}

}  // namespace
}  // namespace glyphtide
