// The feature array: rows per path in script, language system, feature and
// lookup order, the removals, and the questions answered while walking.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "container/font_container.h"
#include "layout/model/feature.h"
#include "layout/model/feature_array.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/script.h"
#include "layout/model/tests/pass_test_lookups.h"

namespace glyphtide {
namespace {

using testing::TPassGPOSSub;
using testing::TPassGSUBSub;
using TArrayGPOSSingle = testing::TPassLookup<TAbstractGPOSLookup, TPassGPOSSub, 1>;
using TArrayUnknown = testing::TPassLookup<TAbstractFeatureSetLookup, TPassGSUBSub, 0>;
using TArrayGSUBMultiple = testing::TPassLookup<TAbstractGSUBLookup, TPassGSUBSub, 12>;

// The parameter type accepts just literals of four characters and their terminating null, so a tag
// must be written with its padding, as in "SRB ".
TOpenTypeFeatureTagRec Feature(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }
TOpenTypeScriptTag Script(const char (&aTag)[5]) { return TOpenTypeScriptTag(OTSignature(aTag)); }
TOpenTypeLanguageTag Language(const char (&aTag)[5]) { return TOpenTypeLanguageTag(OTSignature(aTag)); }

// Builds a small feature set whose paths repeat features and lookups, so that order, removals and
// duplicates show in the rows. The two scripts give twelve rows: three for cyrl, six for the
// default language of latn and three for TRK.
class FeatureArray : public ::testing::Test {
 protected:
  // SetUp creates lookups by class name, so the names must be in the registry before the first
  // test runs.
  static void SetUpTestSuite() {
    testing::RegisterPassLookups();
    TLookupClassRegistry::Register(u"TArrayGPOSSingle",
                                   [](TOpenTypeFeatureSet* s) { return std::make_unique<TArrayGPOSSingle>(s); });
    TLookupClassRegistry::Register(u"TArrayUnknown",
                                   [](TOpenTypeFeatureSet* s) { return std::make_unique<TArrayUnknown>(s); });
    TLookupClassRegistry::Register(u"TArrayGSUBMultiple",
                                   [](TOpenTypeFeatureSet* s) { return std::make_unique<TArrayGSUBMultiple>(s); });
  }
  void SetUp() override {
    pair1 = Lookup(u"TGPOSPairLookup", u"pair1");
    pair2 = Lookup(u"TGPOSPairLookup", u"pair2");
    single = Lookup(u"TArrayGPOSSingle", u"single");
    sub = Lookup(u"TGSUBSingleLookup", u"sub");
    multiple = Lookup(u"TArrayGSUBMultiple", u"multiple");
    // Belongs to neither table by its class, so removals by GPOS or GSUB leave its rows in place.
    unknown = Lookup(u"TArrayUnknown", u"unknown");
    kern = AddFeature("kern", {pair1, single, unknown});
    // Holds lookups of both tables, with the pair lookup last; a removal for one table therefore
    // leaves a part of this feature.
    liga = AddFeature("liga", {sub, multiple, pair2});
    // cyrl: only a language system SRB (liga); latn: DFLT (kern, liga), then TRK (kern).
    Set().Scripts().ForceByTag(Script("cyrl"))->ForceLanguage(Language("SRB "))->Features().AddRef(liga);
    TOpenTypeFeatureScript* latn = Set().Scripts().ForceByTag(Script("latn"));
    // TRK is added before the default language, so rows in order of insertion would differ from
    // the expected ones.
    latn->ForceLanguage(Language("TRK "))->Features().AddRef(kern);
    TOpenTypeFeatureLanguage* dflt = latn->ForceLanguage(cDefaultLanguageTag);
    dflt->Features().AddRef(kern);
    dflt->Features().AddRef(liga);
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  // Goes through the class registry, as aClass is only a name; the feature set owns the lookup and
  // the result is borrowed.
  TAbstractFeatureSetLookup* Lookup(const char16_t* aClass, const char16_t* aName) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(TAbstractFeatureSetLookupClass(aClass));
    lookup->SetName(aName);
    return lookup;
  }
  TOpenTypeFeature* AddFeature(const char (&aTag)[5], std::initializer_list<TAbstractFeatureSetLookup*> aLookups) {
    TOpenTypeFeature* feature = Set().AddFeature(Feature(aTag), false);
    for (TAbstractFeatureSetLookup* lookup : aLookups) feature->Lookups().AddRef(lookup);
    return feature;
  }
  // Writes each row as script/language/feature/lookup. Tags keep their padding, which is why the
  // Serbian rows read "cyrl/SRB /liga/sub", and the default language is shown as DFLT instead of
  // its tag.
  static std::vector<TText> Rows(const TOpenTypeFeatureArray& aArray) {
    std::vector<TText> rows;
    for (const TOpenTypeFeatureArrayEntry& entry : aArray.Entries())
      rows.push_back(entry.Script->Tag().CharsAsWide() + u"/" +
                     (entry.Language->IsDefault() ? TText(u"DFLT") : entry.Language->Tag().CharsAsWide()) + u"/" +
                     entry.Feature->Tag().ToWideString() + u"/" + entry.Lookup->Name());
    return rows;
  }
  static std::vector<TText> Lookups(const TOpenTypeFeatureArray& aArray) {
    std::vector<TText> names;
    for (const TOpenTypeFeatureArrayEntry& entry : aArray.Entries()) names.push_back(entry.Lookup->Name());
    return names;
  }

  TFontContainer fFont;
  // Borrowed from the feature set of fFont and assigned anew by SetUp for each test.
  TAbstractFeatureSetLookup *pair1, *pair2, *single, *sub, *multiple, *unknown;
  TOpenTypeFeature *kern, *liga;
};

TEST_F(FeatureArray, RowsFollowScriptsDefaultLanguageFirstThenFeaturesAndLookups) {
  TOpenTypeFeatureArray array(Set());
  const std::vector<TText> latnDefault = {u"latn/DFLT/kern/pair1", u"latn/DFLT/kern/single", u"latn/DFLT/kern/unknown",
                                          u"latn/DFLT/liga/sub",   u"latn/DFLT/liga/multiple", u"latn/DFLT/liga/pair2"};
  // The cyrl script has no default language system, so its rows come from SRB alone and nothing is
  // added for a default.
  std::vector<TText> expected = {u"cyrl/SRB /liga/sub", u"cyrl/SRB /liga/multiple", u"cyrl/SRB /liga/pair2"};
  expected.insert(expected.end(), latnDefault.begin(), latnDefault.end());
  for (const char16_t* row : {u"latn/TRK /kern/pair1", u"latn/TRK /kern/single", u"latn/TRK /kern/unknown"})
    expected.push_back(row);
  EXPECT_EQ(Rows(array), expected);
  EXPECT_TRUE(array.LookupExists(pair2));
  EXPECT_EQ(array.DumpToString(), u"");
}

TEST_F(FeatureArray, RemovalsKeepTheOrderOfTheRowsThatStay) {
  struct TCase {
    const char* Name;
    std::function<void(TOpenTypeFeatureArray&)> Remove;
    std::vector<TText> Lookups;
  };
  // Each list can be read off the twelve rows in their order: pair2, then kern and liga of the
  // latn default, then kern of TRK. RemoveGSUB for example drops sub and multiple, leaving pair2
  // from cyrl, four rows from the default and three from TRK. The type codes at work are 1 for
  // single, 2 for the pairs, 11 for sub and 12 for multiple.
  const std::vector<TCase> cases = {
      {"RemoveGSUB", [](auto& a) { a.RemoveGSUB(); },
       {u"pair2", u"pair1", u"single", u"unknown", u"pair2", u"pair1", u"single", u"unknown"}},
      {"RemoveGPOS", [](auto& a) { a.RemoveGPOS(); },
       {u"sub", u"multiple", u"unknown", u"sub", u"multiple", u"unknown"}},
      {"RemoveGSUBLookupType 12", [](auto& a) { a.RemoveGSUBLookupType(12); },
       {u"sub", u"pair2", u"pair1", u"single", u"unknown", u"sub", u"pair2", u"pair1", u"single", u"unknown"}},
      {"RemoveGPOSLookupType 2", [](auto& a) { a.RemoveGPOSLookupType(2); },
       {u"sub", u"multiple", u"single", u"unknown", u"sub", u"multiple", u"single", u"unknown"}},
      {"RemoveAllGPOSLookupsExcept 2", [](auto& a) { a.RemoveAllGPOSLookupsExcept(2); },
       {u"sub", u"multiple", u"pair2", u"pair1", u"unknown", u"sub", u"multiple", u"pair2", u"pair1", u"unknown"}},
      {"RemoveAllGSUBLookupsExcept 11", [](auto& a) { a.RemoveAllGSUBLookupsExcept(11); },
       {u"sub", u"pair2", u"pair1", u"single", u"unknown", u"sub", u"pair2", u"pair1", u"single", u"unknown"}},
      {"RemoveAllFeaturesExcept kern", [](auto& a) { a.RemoveAllFeaturesExcept(Feature("kern")); },
       {u"pair1", u"single", u"unknown", u"pair1", u"single", u"unknown"}},
      {"RemoveDuplicateLookups", [](auto& a) { a.RemoveDuplicateLookups(); },
       {u"sub", u"multiple", u"pair2", u"pair1", u"single", u"unknown"}},
  };
  for (const TCase& c : cases) {
    // A new array for each case, since a removal changes the rows and would carry over into the
    // next one.
    TOpenTypeFeatureArray array(Set());
    c.Remove(array);
    EXPECT_EQ(Lookups(array), c.Lookups) << c.Name;
  }
}

TEST_F(FeatureArray, DuplicatesKeepTheRowOfTheFirstLanguageSystemMet) {
  TOpenTypeFeatureArray array(Set());
  // Leaves six rows, kern under the latn default and again under TRK, so each of its three lookups
  // occurs twice.
  array.RemoveAllFeaturesExcept(Feature("kern"));
  array.RemoveDuplicateLookups();
  ASSERT_EQ(array.Count(), 3);
  // The default language comes before TRK in the rows, so its copy is the one that stays.
  EXPECT_TRUE(array.Entries()[0].Language->IsDefault());
}

TEST_F(FeatureArray, QuestionsAgreeWithTheRemovalsTheyStandFor) {
  TOpenTypeFeatureArray array(Set());
  // These three removals spell out what PairAdjustmentLookups answers directly: the lookups that
  // are not GSUB and, when GPOS, are of type 2, each once in row order.
  array.RemoveGSUB();
  array.RemoveAllGPOSLookupsExcept(2);
  array.RemoveDuplicateLookups();
  std::vector<TAbstractFeatureSetLookup*> rows;
  for (const TOpenTypeFeatureArrayEntry& entry : array.Entries()) rows.push_back(entry.Lookup);
  EXPECT_EQ(TOpenTypeFeatureArray::PairAdjustmentLookups(Set()), rows);
  // The unknown lookup stays among the answers because no removal by table applies to it. pair2
  // leads since cyrl is walked before latn.
  EXPECT_EQ(rows, (std::vector<TAbstractFeatureSetLookup*>{pair2, pair1, unknown}));

  EXPECT_TRUE(TOpenTypeFeatureArray::HasPairAdjustmentFeature(Set(), Feature("kern")));
  kern->Lookups().RemoveAll(pair1);
  // It would survive the removals just as pair1 does, so both have to go before kern is left with
  // the single lookup alone.
  kern->Lookups().RemoveAll(unknown);
  EXPECT_FALSE(TOpenTypeFeatureArray::HasPairAdjustmentFeature(Set(), Feature("kern")));
  EXPECT_TRUE(TOpenTypeFeatureArray::HasPairAdjustmentFeature(Set(), Feature("liga")));
  // The rows do not follow the set until Update.
  EXPECT_EQ(array.Count(), 3);
  array.Update();
  // kern is down to one lookup, which gives three rows for cyrl, one plus three for the latn
  // default and one for TRK.
  EXPECT_EQ(array.Count(), 8);
}

TEST(FeatureArrayEmpty, ASetWithoutScriptsHasNoRows) {
  testing::RegisterPassLookups();
  TFontContainer font;
  TAbstractFeatureSetLookup* lookup = font.FeatureSet().AddLookup(TAbstractFeatureSetLookupClass(u"TGPOSPairLookup"));
  // The feature and its lookup exist, but rows start from scripts, so without one there is no path
  // to them.
  font.FeatureSet().AddFeature(Feature("kern"), false)->Lookups().AddRef(lookup);
  TOpenTypeFeatureArray array(font.FeatureSet());
  EXPECT_EQ(array.Count(), 0);
  EXPECT_TRUE(TOpenTypeFeatureArray::PairAdjustmentLookups(font.FeatureSet()).empty());
}

// How often the questions asked a lookup what it is: one visit of a path.
int64_t gLookupsAsked = 0;

// Behaves as TLookup but counts the calls of IsGSUB, which the tests read as visits to a lookup.
template <class TLookup>
class TCountingLookup : public TLookup {
 public:
  using TLookup::TLookup;
  bool IsGSUB() const override {
    ++gLookupsAsked;
    return TLookup::IsGSUB();
  }
};

// A thousand language systems sharing one feature of a thousand lookups:
// a million paths from a small set. The questions visit each feature's
// lookups once (a thousand visits, not a million); the table holds every
// path, and refuses past its limit.
TEST(FeatureArrayLarge, PathsMultiplyButQuestionsStopEarly) {
  // Registers counting classes under names the other tests use as well; the call at the end of the
  // test puts the usual classes back.
  TLookupClassRegistry::Register(u"TGPOSPairLookup", [](TOpenTypeFeatureSet* s) {
    return std::make_unique<TCountingLookup<testing::TPassGPOSLookup>>(s);
  });
  TLookupClassRegistry::Register(u"TGSUBSingleLookup", [](TOpenTypeFeatureSet* s) {
    return std::make_unique<TCountingLookup<testing::TPassGSUBLookup>>(s);
  });
  TFontContainer font;
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TOpenTypeFeature* feature = set.AddFeature(Feature("kern"), false);
  // The pair lookup is placed last, so a search through the feature finds it only after asking the
  // 999 substitution lookups before it.
  for (int32_t i = 0; i < 1000; ++i)
    feature->Lookups().AddRef(
        set.AddLookup(TAbstractFeatureSetLookupClass(i == 999 ? u"TGPOSPairLookup" : u"TGSUBSingleLookup")));
  TOpenTypeFeatureScript* script = set.Scripts().ForceByTag(Script("latn"));
  for (int32_t i = 0; i < 1000; ++i) {
    // Spells the number as three letters, one per decimal digit, so that the thousand tags differ:
    // 0 gives LAAA and 123 gives LBCD.
    const char tag[5] = {'L', char('A' + i / 100 % 10), char('A' + i / 10 % 10), char('A' + i % 10), 0};
    script->ForceLanguage(TOpenTypeLanguageTag(OTSignature(tag)))->Features().AddRef(feature);
  }
  // The counter is global, so it is set to zero before each question and read right after it.
  const auto visits = [](const auto& aQuestion) {
    gLookupsAsked = 0;
    aQuestion();
    return gLookupsAsked;
  };
  EXPECT_EQ(visits([&] { EXPECT_TRUE(TOpenTypeFeatureArray::HasPairAdjustmentFeature(set, Feature("kern"))); }), 1000);
  // Every language system refers to the same feature, so the answer holds the lookup once and the
  // lookups are asked once, not again for each of the thousand languages.
  EXPECT_EQ(visits([&] { EXPECT_EQ(TOpenTypeFeatureArray::PairAdjustmentLookups(set).size(), 1u); }), 1000);
  // Without the pair lookup the question walks every path to say no.
  TAbstractFeatureSetLookup* pair = feature->Lookups().Items(999);
  feature->Lookups().RemoveAll(pair);
  // One visit for each lookup that remains; a negative answer also costs a single pass over the
  // shared feature.
  EXPECT_EQ(visits([&] { EXPECT_FALSE(TOpenTypeFeatureArray::HasPairAdjustmentFeature(set, Feature("kern"))); }), 999);
  EXPECT_EQ(visits([&] { EXPECT_TRUE(TOpenTypeFeatureArray::PairAdjustmentLookups(set).empty()); }), 999);
  // Back to a thousand lookups, which the row counts below depend on: 1000 languages times 1000
  // lookups.
  feature->Lookups().AddRef(pair);
  TOpenTypeFeatureArray array(set);
  EXPECT_EQ(array.Count(), 1'000'000);
  array.RemoveDuplicateLookups();
  // All paths lead to the same thousand lookups, so one row of each is left.
  EXPECT_EQ(array.Count(), 1000);
  // 9,001 more mentions of the feature in one language system: 10,001,000 rows.
  TOpenTypeFeatureLanguage* first = script->Languages().Items(0);
  for (int32_t i = 0; i < 9001; ++i) first->Features().AddRef(feature);
  EXPECT_THROW(array.Update(), EFeatureSetException);
  // The thousand rows from before are gone too: an Update that raises leaves the array empty, not
  // with its former content.
  EXPECT_EQ(array.Count(), 0);
  testing::RegisterPassLookups();
}

}  // namespace
}  // namespace glyphtide
