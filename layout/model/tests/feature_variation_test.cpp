// Feature variations: matching a location, the list operations, display
// names, the project and axis-undo streams with hostile records, copies,
// axis deletion and the split of overlapping ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "container/font_container.h"
#include "fontdata/project_stream_values.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/model/tests/pass_test_lookups.h"
#include "variations/base_layer.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

// The array reference takes exactly five chars, four for the tag and one for the literal's closing
// zero, so a tag of another length does not compile.
TOpenTypeFeatureTagRec VariationTag(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }

class FeatureVariations : public ::testing::Test {
 protected:
  // Runs once before the first SetUp, so the lookup classes are registered by the time SetUp calls
  // AddLookup.
  static void SetUpTestSuite() { testing::RegisterPassLookups(); }
  void SetUp() override {
    // wght 100..400..900: user 700 is normalised 0.6.
    wght = &AddAxis("wght", 100, 400, 900, false);
    gsub = Set().AddLookup(11);
    gsub->SetName(u"sub");
    gpos = Set().AddLookup(2);
    gpos->SetName(u"pos");
    // The order matters: from gets index 0 and to index 1. The hand-made stream records and the
    // checks on copied sets use these numbers. from starts without lookups, so at first it is to
    // that brings in the GSUB side.
    from = AddFeature("rvrn", {});
    to = AddFeature("rvrn", {gsub});
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  TOpenTypeFeatureVariationList& Variations() { return Set().Variations(); }
  TVariationAxis& AddAxis(const char* aTag, double aMin, double aDefault, double aMax, bool aGlobal) {
    TVariationAxis& axis = fFont.AddVariationAxis(-1, aGlobal);
    axis.InitByTag(TTag(aTag));
    axis.minValue = aMin;
    axis.defaultValue = aDefault;
    axis.maxValue = aMax;
    if (aGlobal) axis.axisUsed = false;
    // Renumbers once the axis is fully set up. A global axis then has a negative LocationIndex,
    // which a test below asserts before relying on it.
    fFont.VariationAxes().RebuildIds();
    return axis;
  }
  TOpenTypeFeature* AddFeature(const char (&aTag)[5], std::initializer_list<TAbstractFeatureSetLookup*> aLookups) {
    TOpenTypeFeature* feature = Set().AddFeature(VariationTag(aTag), false);
    for (TAbstractFeatureSetLookup* lookup : aLookups) feature->Lookups().AddRef(lookup);
    return feature;
  }
  // The bounds are user units of wght and may lie outside its 100 to 900: some tests pass 0 to 0.6
  // or plus and minus 1e300. Each variation made here replaces from, so variations differ in range
  // and target.
  TOpenTypeFeatureVariation* AddVariation(double aMin, double aMax, TOpenTypeFeature* aTo) {
    TOpenTypeFeatureVariation* variation = Variations().AddVariation();
    variation->Conditions().AddConditionUser(wght, aMin, aMax);
    variation->Substitutions().AddSubstitution(from, aTo);
    return variation;
  }
  // Takes normalised coordinates, unlike AddVariation: for wght, 0 is user 400 and 1 is user 900.
  static TLayerInterpolated At(std::initializer_list<double> aTuple) { return TLayerInterpolated(TVarTuple(aTuple)); }
  std::vector<uint8_t> Saved() {
    // The stream names axes and features by index, so the ids must be current before saving. Equal
    // bytes from two calls then serve as proof that the list did not change in between.
    Set().RebuildIds();
    TMemoryStream stream;
    Variations().SaveToProjectStream(stream);
    return stream.Bytes();
  }

  // The pointers below refer to objects made through this font. GoogleTest builds a new fixture
  // for each test, so SetUp fills them afresh and no test sees another's edits.
  TFontContainer fFont;
  TVariationAxis* wght = nullptr;
  TAbstractFeatureSetLookup* gsub = nullptr;
  TAbstractFeatureSetLookup* gpos = nullptr;
  TOpenTypeFeature* from = nullptr;
  TOpenTypeFeature* to = nullptr;
};

TEST_F(FeatureVariations, ALocationAtARangesEndMatchesOneUnitOutsideDoesNot) {
  AddVariation(400, 700, to);
  // One step of F2Dot14. The upper end 0.6 is 9830.4 steps and rounds to 9830. A location of 0.6 +
  // unit is 9831.4 steps, rounds to 9831 and falls outside, while 0.6 + unit / 20 is 9830.45 steps
  // and still rounds to 9830. The lower end is 0, so one step below it fails too.
  const double unit = 1.0 / 16384;
  struct TCase {
    double Value;
    bool Matches;
  };
  for (const TCase& c : std::vector<TCase>{{0.6, true},
                                           {0.6 + unit, false},
                                           {0.6 + unit / 20, true},  // rounds to the end
                                           {0.0, true},
                                           {-unit, false},
                                           {0.3, true},
                                           {std::numeric_limits<double>::quiet_NaN(), false},
                                           {1e300, false},
                                           {-1e300, false}}) {
    const TLayerInterpolated layer = At({c.Value});
    EXPECT_EQ(Variations().FindReplacement(layer, ltGSUB) != nullptr, c.Matches) << c.Value;
  }
}

TEST_F(FeatureVariations, EndsBeyondTheF2Dot14RangeAreClampedBeforeRounding) {
  // User 1e300 normalises far beyond what F2Dot14 can hold, and rounding it to an integer
  // unclamped would overflow. Clamped, the end sits at the top of the format, just under 2, so 1.5
  // lies inside. The location 1e300 is clamped as well and meets that end.
  TVarCondition condition(&Set(), wght, 400, 1e300);
  EXPECT_TRUE(condition.MatchesT(1.5));
  EXPECT_TRUE(condition.MatchesT(1e300));
  // The mirrored case: the low end clamps to -2, so -1.9 is inside, while the high end is user
  // 400, normalised 0, and shuts out 0.5.
  TVarCondition below(&Set(), wght, -1e300, 400);
  EXPECT_TRUE(below.MatchesT(-1.9));
  EXPECT_FALSE(below.MatchesT(0.5));
}

TEST_F(FeatureVariations, WithoutConditionsATableKindDecides) {
  // With no condition every location matches, so the result depends on the lookups alone: from is
  // empty and to holds a substitution lookup, which gives an answer for ltGSUB and null for
  // ltGPOS.
  Variations().AddVariation()->Substitutions().AddSubstitution(from, to);
  const TLayerInterpolated layer = At({0.9});
  EXPECT_NE(Variations().FindReplacement(layer, ltGSUB), nullptr);
  EXPECT_EQ(Variations().FindReplacement(layer, ltGPOS), nullptr);
  // The replaced feature counts as well as its replacement: to still has no positioning lookup,
  // yet the variation now answers for ltGPOS, since applying it would take gpos away.
  from->Lookups().AddRef(gpos);
  EXPECT_NE(Variations().FindReplacement(layer, ltGPOS), nullptr);
}

TEST_F(FeatureVariations, TheEarlierOfTwoMatchingVariationsWins) {
  TOpenTypeFeatureVariation* first = AddVariation(400, 900, to);
  AddVariation(500, 700, to);
  // 0.5 is user 650, inside both 400 to 900 and 500 to 700. List order decides, not the narrower
  // range.
  EXPECT_EQ(Variations().FindReplacement(At({0.5}), ltGSUB), first);
  EXPECT_EQ(Variations().FindByConditions(first->Conditions()), first);
}

TEST_F(FeatureVariations, AConditionOnAGlobalAxisReadsZero) {
  TVariationAxis& global = AddAxis("GLOB", 0, 0, 10, true);
  ASSERT_LT(global.LocationIndex(), 0);
  TOpenTypeFeatureVariation* variation = Variations().AddVariation();
  // The axis has no place in the location tuple, so the condition tests 0, whatever the 0.9 for
  // wght says. The range 0 to 10 contains that 0; raising the minimum to 5 shuts it out.
  variation->Conditions().AddConditionUser(&global, 0, 10);
  variation->Substitutions().AddSubstitution(from, to);
  EXPECT_NE(Variations().FindReplacement(At({0.9}), ltGSUB), nullptr);
  variation->Conditions().First()->SetMinValue(5);
  EXPECT_EQ(Variations().FindReplacement(At({0.9}), ltGSUB), nullptr);
}

TEST_F(FeatureVariations, SubSetDeletesClipsOrKeeps) {
  struct TCase {
    float Low, High;  // design-space coordinates of wght (no maps: user units)
    bool Kept;
    double Min, Max;
  };
  // Each case starts from a variation on 400 to 700. The subset 800 to 900 misses it, so the
  // variation is deleted. The subset 700 to 900 touches it in one point, and since range ends are
  // inclusive it stays as 700 to 700. A subset wider than the range changes nothing, and a
  // narrower one clips both ends.
  for (const TCase& c : std::vector<TCase>{{800, 900, false, 0, 0},
                                           {700, 900, true, 700, 700},
                                           {100, 900, true, 400, 700},
                                           {500, 600, true, 500, 600}}) {
    // SubSet edits the list in place, so each case needs a fresh variation.
    Variations().Clear();
    AddVariation(400, 700, to);
    Variations().SubSet(TVarCoordinates({c.Low}), TVarCoordinates({c.High}));
    ASSERT_EQ(Variations().Count(), c.Kept ? 1 : 0) << c.Low;
    if (!c.Kept) continue;
    EXPECT_EQ(Variations().First()->Conditions().First()->MinValue(), c.Min);
    EXPECT_EQ(Variations().First()->Conditions().First()->MaxValue(), c.Max);
  }
}

TEST_F(FeatureVariations, SortingKeepsOneSubstitutionPerFromFeatureTheFirst) {
  // from and to hold indexes 0 and 1, so the four new features take 2 to 5. RebuildIds makes those
  // numbers current before the sort by from feature uses them.
  for (int32_t i = 0; i < 4; ++i) AddFeature("liga", {});
  Set().Features().RebuildIds();
  TOpenTypeFeature* five = Set().Features().Items(5);
  TOpenTypeFeature* two = Set().Features().Items(2);
  TVarFeatureSubstitutions& substitutions = Variations().AddVariation()->Substitutions();
  TVarFeatureSubstitution* firstFive = substitutions.AddSubstitution(five, to);
  substitutions.AddSubstitution(two, to);
  substitutions.AddSubstitution(five, from);
  // The from indexes 5, 2, 5 become 2, 5. Of the two entries for five the one added first must
  // survive, so the check compares with the pointer firstFive: the later entry has the same from
  // feature but another target.
  substitutions.SortAndRemoveDupes();
  ASSERT_EQ(substitutions.Count(), 2);
  EXPECT_EQ(substitutions.Items(0)->FeatureFrom(), two);
  EXPECT_EQ(substitutions.Items(1), firstFive);
}

TEST_F(FeatureVariations, ReplacementChecksAndEdits) {
  TOpenTypeFeature* other = AddFeature("liga", {gpos});
  TOpenTypeFeature* otherTo = AddFeature("liga", {gpos, gsub});
  EXPECT_TRUE(Variations().CanReplaceFeature(from, other));
  TOpenTypeFeatureVariation* variation = AddVariation(400, 700, to);
  variation->Substitutions().AddSubstitution(other, otherTo);
  // The variation now substitutes both from and other. Putting other in place of from would give
  // it two entries for one feature, so the answer turns to false.
  EXPECT_FALSE(Variations().CanReplaceFeature(from, other));
  EXPECT_TRUE(Variations().FeatureInUse(to));
  EXPECT_FALSE(Variations().FeatureInUseAsFrom(to));
  Variations().ReplaceFeature(to, otherTo);
  EXPECT_EQ(variation->Substitutions().First()->FeatureTo(), otherTo);
  // other is the from side of the second substitution, so deleting the feature takes that entry
  // along. The first one stays, because it uses only from and otherTo since the replacement above.
  Set().DeleteFeature(other);
  ASSERT_EQ(variation->Substitutions().Count(), 1);
  EXPECT_EQ(variation->Substitutions().First()->FeatureFrom(), from);
}

TEST_F(FeatureVariations, DisplayNameShowsTagAndRange) {
  TOpenTypeFeatureVariation* variation = AddVariation(400, 700, to);
  EXPECT_EQ(variation->DisplayNameEx(), u"Variation (wght: 400 to 700)");
  // Each condition gets its own parentheses, even on the same axis. Whole numbers print without
  // decimals, fractions keep theirs.
  variation->Conditions().AddConditionUser(wght, 412.5, 700);
  EXPECT_EQ(variation->DisplayNameEx(), u"Variation (wght: 400 to 700) (wght: 412.5 to 700)");
}

TEST_F(FeatureVariations, DeletingAUsedAxisBehindAGlobalOneLeavesNoConditionOnIt) {
  // The global axis stands first: its item index is 0, wght's becomes 1.
  TVariationAxis& global = fFont.AddVariationAxis(0, true);
  global.InitByTag(TTag("GLOB"));
  global.axisUsed = false;
  fFont.VariationAxes().RebuildIds();
  TOpenTypeFeatureVariation* variation = AddVariation(400, 700, to);
  variation->Conditions().AddConditionUser(&global, 0, 1);
  // The index counts the global axis too, so wght is 1 here although its value comes first in a
  // location tuple. Removing conditions by tuple position would leave the wght condition behind.
  const int32_t index = wght->ItemIndex();
  ASSERT_EQ(index, 1);
  fFont.DeleteVariationAxis(index);
  ASSERT_EQ(variation->Conditions().Count(), 1);
  EXPECT_EQ(variation->Conditions().First()->Axis(), &global);
  fFont.DeleteVariationAxis(0);
  EXPECT_TRUE(variation->Conditions().Empty());
  // Without conditions it matches everywhere.
  EXPECT_EQ(Variations().FindReplacement(At({}), ltGSUB), variation);
}

TEST_F(FeatureVariations, ProjectStreamRoundTripsBitExact) {
  // 700.0000001 does not fit a float or a 16.16 number, and 1e300 exceeds both ranges, so the
  // bounds survive only if the stream keeps full doubles.
  AddVariation(400.125, 700.0000001, to);
  TOpenTypeFeatureVariation* second = AddVariation(-1e300, 1e300, from);
  second->Substitutions().AddSubstitution(to, from);
  const std::vector<uint8_t> bytes = Saved();
  TMemoryStream stream(bytes);
  // Bound to the same set, so that the stored indexes lead back to the same axes and features and
  // the lists can be compared directly.
  TOpenTypeFeatureVariationList read(&Set());
  read.LoadFromProjectStream(stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  ASSERT_EQ(read.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(read.Items(i)->Conditions().Matches(Variations().Items(i)->Conditions()));
    EXPECT_EQ(read.Items(i)->Conditions().First()->MinValue(), Variations().Items(i)->Conditions().First()->MinValue());
    EXPECT_TRUE(read.Items(i)->Substitutions().Matches(Variations().Items(i)->Substitutions()));
  }
  // Saving the loaded list again also covers what is not compared field by field above, such as
  // the exact maxima.
  TMemoryStream again;
  read.SaveToProjectStream(again);
  EXPECT_EQ(again.Bytes(), bytes);
}

// A record whose variation holds one condition and one substitution:
// count, conditions (count, axis, min, max), substitutions (count, from, to).
std::vector<uint8_t> Record(int32_t aVariations, int32_t aConditions, int32_t aAxis, double aMin, double aMax,
                            int32_t aSubstitutions, int32_t aFrom, int32_t aTo) {
  // The counts are written as given, but one condition and one substitution always follow. A count
  // of 0x7FFFFFFF thus announces data that the stream does not have.
  TMemoryStream stream;
  WriteInteger(stream, aVariations);
  WriteInteger(stream, aConditions);
  WriteInteger(stream, aAxis);
  WriteDouble(stream, aMin);
  WriteDouble(stream, aMax);
  WriteInteger(stream, aSubstitutions);
  WriteInteger(stream, aFrom);
  WriteInteger(stream, aTo);
  return stream.Bytes();
}

TEST_F(FeatureVariations, HostileProjectRecordsFailAndChangeNothing) {
  // Gives the list something to lose: after each failed load, Saved must still return these bytes,
  // so a load that cleared the list first or kept half a record would show.
  AddVariation(400, 700, to);
  const std::vector<uint8_t> before = Saved();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  // The font has one axis and two features here, so the valid ids are axis 0 and features 0 and 1.
  // Every record spoils one value and keeps the others valid, which ties the exception to that
  // value.
  std::vector<TCase> cases = {
      {"variation count -1", Record(-1, 1, 0, 0, 1, 1, 0, 1)},
      {"variation count 0x7FFFFFFF", Record(0x7FFFFFFF, 1, 0, 0, 1, 1, 0, 1)},
      {"condition count -1", Record(1, -1, 0, 0, 1, 1, 0, 1)},
      {"condition count 0x7FFFFFFF", Record(1, 0x7FFFFFFF, 0, 0, 1, 1, 0, 1)},
      {"axis -1", Record(1, 1, -1, 0, 1, 1, 0, 1)},
      {"axis = count", Record(1, 1, 1, 0, 1, 1, 0, 1)},
      {"minimum NaN", Record(1, 1, 0, nan, 1, 1, 0, 1)},
      {"maximum +inf", Record(1, 1, 0, 0, inf, 1, 0, 1)},
      {"minimum -inf", Record(1, 1, 0, -inf, 1, 1, 0, 1)},
      {"substitution count 0x7FFFFFFF", Record(1, 1, 0, 0, 1, 0x7FFFFFFF, 0, 1)},
      {"from -1", Record(1, 1, 0, 0, 1, 1, -1, 1)},
      {"to = feature count", Record(1, 1, 0, 0, 1, 1, 0, Set().Features().Count())},
  };
  std::vector<uint8_t> cut = Record(1, 1, 0, 0, 1, 1, 0, 1);
  cut.resize(cut.size() - 3);
  cases.push_back({"cut inside the last id", cut});
  for (const TCase& c : cases) {
    TMemoryStream stream(c.Bytes);
    EXPECT_THROW(Variations().LoadFromProjectStream(stream), Exception) << c.Name;
    EXPECT_EQ(Saved(), before) << c.Name;
  }
  // Size alone is no reason to refuse a bound: finite values of 1e300 load, while the NaN and
  // infinite ones above fail. After this successful load the new variation stands first in the
  // list, no longer the one from 400 to 700.
  TMemoryStream huge(Record(1, 1, 0, -1e300, 1e300, 1, 0, 1));
  Variations().LoadFromProjectStream(huge);
  EXPECT_EQ(Variations().First()->Conditions().First()->MaxValue(), 1e300);
}

TEST_F(FeatureVariations, AxisUndoPutsTheConditionsBackInPlace) {
  TVariationAxis& wdth = AddAxis("wdth", 50, 100, 200, false);
  TOpenTypeFeatureVariation* variation = AddVariation(400, 700, to);
  variation->Conditions().AddConditionUser(&wdth, 100, 150);
  variation->Conditions().AddConditionUser(wght, 500, 600);
  AddVariation(410, 710, to);
  // The mark tells the save which axis is leaving, so it has to come first. Conditions on wght are
  // at positions 0 and 2 of the first variation and at 0 of the second.
  wght->MarkForDeletion();
  TMemoryStream undo;
  Variations().SaveToUndoStreamAxis(undo);
  const std::vector<uint8_t> bytes = undo.Bytes();
  // Put back after the conditions went: the remaining wdth condition keeps its place.
  variation->Conditions().Delete(2);
  // The deletions run from the back. Taking position 0 first would move the 500 to 600 condition
  // from 2 to 1.
  variation->Conditions().Delete(0);
  Variations().Items(1)->Conditions().Delete(0);
  TMemoryStream read(bytes);
  Variations().LoadFromUndoStreamAxis(read);
  // Only wdth was left, at position 0. Putting 400 to 700 back at 0 pushes it to 1, and 500 to 600
  // then fits at 2, which restores the old order.
  ASSERT_EQ(variation->Conditions().Count(), 3);
  EXPECT_EQ(variation->Conditions().Items(0)->Axis(), wght);
  EXPECT_EQ(variation->Conditions().Items(1)->Axis(), &wdth);
  EXPECT_EQ(variation->Conditions().Items(2)->MinValue(), 500);
  EXPECT_EQ(Variations().Items(1)->Conditions().First()->MaxValue(), 710);

  // A position past the list inserts nothing anywhere.
  std::vector<uint8_t> bad = bytes;
  // The variation has three conditions again, so 9 is out of range. The later entries of the
  // stream are still valid, so inserting them before noticing the bad one would change the saved
  // bytes.
  bad[4] = 9;  // first entry's position
  const std::vector<uint8_t> before = Saved();
  TMemoryStream badRead(bad);
  EXPECT_THROW(Variations().LoadFromUndoStreamAxis(badRead), Exception);
  EXPECT_EQ(Saved(), before);
}

TEST_F(FeatureVariations, AssignWithinTheSetCopiesTheFirstSubstitutionOnly) {
  TOpenTypeFeatureVariation* source = AddVariation(400, 700, to);
  TOpenTypeFeatureVariation* empty = Variations().AddVariation();
  const int32_t features = Set().Features().Count();
  // Belongs to the set but is not in its list, so the assignments below do not change the number
  // of variations.
  TOpenTypeFeatureVariation copy(&Set());
  // A source without substitutions is refused before anything is copied: the target has no
  // conditions afterwards and the set has gained no feature.
  EXPECT_THROW(copy.Assign(*empty), Exception);
  EXPECT_TRUE(copy.Conditions().Empty());
  EXPECT_EQ(Set().Features().Count(), features);
  copy.Assign(*source);
  ASSERT_EQ(copy.Substitutions().Count(), 1);
  EXPECT_EQ(copy.Substitutions().First()->FeatureFrom(), from);
  // Within one set the copy gets a feature of its own, with the tag and lookups of to. Sharing to
  // instead would let an edit of the copy's target change the source variation as well.
  TOpenTypeFeature* made = copy.Substitutions().First()->FeatureTo();
  EXPECT_NE(made, to);
  EXPECT_EQ(made->Tag(), to->Tag());
  EXPECT_EQ(made->Lookups().Values(), to->Lookups().Values());
  EXPECT_TRUE(copy.Conditions().Matches(source->Conditions()));
}

TEST_F(FeatureVariations, ACopiedSetHasTheSameVariations) {
  AddVariation(400, 700, to);
  TFontContainer copy;
  copy.AssignTL14(fFont);
  ASSERT_EQ(copy.FeatureSet().Variations().Count(), 1);
  const TOpenTypeFeatureVariation& variation = *copy.FeatureSet().Variations().First();
  // The copied references must lead to the new font's own axis and features, found by position.
  // Pointers into fFont would break once the two fonts part.
  EXPECT_EQ(variation.Conditions().First()->Axis(), &copy.VariationAxes().Items(0));
  EXPECT_EQ(variation.Substitutions().First()->FeatureTo(), copy.FeatureSet().Features().Items(1));
  EXPECT_TRUE(copy.FeatureSet().EqualContent(Set()));
}

// Merge copies as AssignTL14 does but merges the anchors: the variations
// and the feature parameters come along. Into a set with variations of its
// own, the old ones go before their features do.
TEST_F(FeatureVariations, MergeCopiesTheVariationsAndTheFeatureParameters) {
  AddVariation(400, 700, to);
  Set().FeatureParams().OTLFFeatureParamOpticalSize().SetDesignSize(120);
  Set().FeatureParams().OTLFFeatureParamOpticalSize().SetRangeEndAt(240);
  for (const bool withVariations : {true, false}) {
    TFontContainer copy;
    copy.AssignTL14(fFont);
    // The second round merges into an emptied feature set. The axes belong to the font and came
    // with AssignTL14, so the merged condition still has one to refer to.
    if (!withVariations) copy.FeatureSet().Clear(true);
    ASSERT_EQ(copy.FeatureSet().Variations().Count(), withVariations ? 1 : 0);
    copy.FeatureSet().Merge(Set());
    ASSERT_EQ(copy.FeatureSet().Variations().Count(), 1) << withVariations;
    const TOpenTypeFeatureVariation& variation = *copy.FeatureSet().Variations().First();
    // Finding the pair at positions 0 and 1 in both rounds shows that the merged features take the
    // place of the old ones rather than following them.
    EXPECT_EQ(variation.Substitutions().First()->FeatureTo(), copy.FeatureSet().Features().Items(1));
    EXPECT_EQ(variation.Substitutions().First()->FeatureFrom(), copy.FeatureSet().Features().Items(0));
    EXPECT_EQ(copy.FeatureSet().FeatureParams().OTLFFeatureParamOpticalSize().DesignSize(), 120) << withVariations;
    EXPECT_EQ(copy.FeatureSet().FeatureParams().OTLFFeatureParamOpticalSize().RangeEndAt(), 240) << withVariations;
    EXPECT_TRUE(copy.FeatureSet().EqualContent(Set())) << withVariations;
  }
}

TEST_F(FeatureVariations, OverlappingRangesSplitIntoThreePieces) {
  TAbstractFeatureSetLookup* b = Set().AddLookup(11);
  b->SetName(u"B");
  gsub->SetName(u"A");
  AddVariation(0, 0.6, to);
  AddVariation(0.4, 1, AddFeature("rvrn", {b}));
  // Ranges 0 to 0.6 with A and 0.4 to 1 with B become 0 to 0.4 with A, 0.4 to 0.6 with both, and
  // 0.6 to 1 with B. In the shared piece B comes before A, although A was made first. The ends are
  // compared as exact doubles, so they have to be carried over, not recalculated.
  Set().SplitOverlappingVariations();
  std::vector<std::tuple<double, double, std::vector<TText>>> pieces;
  for (const TOpenTypeFeatureVariation* variation : Variations()) {
    std::vector<TText> lookups;
    for (const TAbstractFeatureSetLookup* lookup : variation->Substitutions().First()->FeatureTo()->Lookups())
      lookups.push_back(lookup->Name());
    pieces.emplace_back(variation->Conditions().First()->MinValue(), variation->Conditions().First()->MaxValue(),
                        lookups);
  }
  using TPiece = std::tuple<double, double, std::vector<TText>>;
  EXPECT_EQ(pieces, (std::vector<TPiece>{{0, 0.4, {u"A"}}, {0.4, 0.6, {u"B", u"A"}}, {0.6, 1, {u"B"}}}));
}

// The first pair only moves an end and hands lookups over; the second
// needs a new piece, one past the limit: everything goes back.
TEST_F(FeatureVariations, ASplitPastTheLimitLeavesTheSetAsItWas) {
  AddVariation(0, 0.5, AddFeature("rvrn", {gsub}));
  // Splitting this pair keeps two variations: 0 to 0.5 takes the lookups of both, and this one
  // shrinks to 0.5 to 1. The pair at 10 becomes 10 to 10.4, 10.4 to 10.6 and 10.6 to 11, one
  // variation more.
  AddVariation(0, 1, AddFeature("rvrn", {gpos}));
  AddVariation(10, 10.6, AddFeature("rvrn", {gsub}));
  AddVariation(10.4, 11, AddFeature("rvrn", {gpos}));
  // Fills the list up to the limit. Ranges start at 24 to 24.5 and move up by 1, so they overlap
  // neither each other nor the pairs, and only the pair at 10 adds a piece.
  while (Variations().Count() < TOpenTypeFeatureSet::kMaxSplitVariations)
    AddVariation(20 + Variations().Count(), 20.5 + Variations().Count(), to);
  // The variation stream holds features only as indexes. Lookups handed over between features
  // would not show there, so the features are saved too.
  const auto content = [this] {
    Set().RebuildIds();
    TMemoryStream stream;
    Set().Features().SaveToProjectStream(stream);
    const std::vector<uint8_t> variations = Saved();
    stream.WriteBuffer(variations.data(), static_cast<int64_t>(variations.size()));
    return stream.Bytes();
  };
  const std::vector<uint8_t> before = content();
  EXPECT_THROW(Set().SplitOverlappingVariations(), EFeatureSetException);
  EXPECT_EQ(content(), before);
  // One variation fewer, and the same split goes through.
  Variations().Delete(Variations().Count() - 1);
  Set().SplitOverlappingVariations();
  // Starting one below the limit, the extra piece lands exactly on it, which is still allowed.
  EXPECT_EQ(Variations().Count(), TOpenTypeFeatureSet::kMaxSplitVariations);
}

}  // namespace
}  // namespace glyphtide
