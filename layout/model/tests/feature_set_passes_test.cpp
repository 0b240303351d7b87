/*
 * Runs the passes of a feature set on small hand-built fonts: splitting into GPOS and GSUB halves,
 * cleaning before a save, copying, comparing, master changes and glyph flagging. The fixture adds
 * classes, lookups and features; language systems then refer to the features, features to lookups,
 * and lookups to classes. Several passes follow that chain to decide what is kept. The optimizer
 * and preparation passes edit the set itself, whereas the splitter fills two halves with their own
 * features and scripts but with the source's lookups and classes, so the source must outlive the
 * splitter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_container.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_set_optimizer.h"
#include "layout/model/feature_splitter.h"
#include "layout/model/feature_variation.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/join_split_helper.h"
#include "layout/model/naming_counters.h"
#include "layout/model/script.h"
#include "layout/model/tests/pass_test_lookups.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::TPassGPOSSub;
using testing::TPassGSUBSub;

// The array type admits four characters and the terminator, so a literal of another length does
// not compile. Shorter tags are written with a trailing space, as in "TRK ".
TOpenTypeFeatureTagRec PassFeature(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }
TOpenTypeScriptTag PassScript(const char (&aTag)[5]) { return TOpenTypeScriptTag(OTSignature(aTag)); }
TOpenTypeLanguageTag PassLanguage(const char (&aTag)[5]) { return TOpenTypeLanguageTag(OTSignature(aTag)); }

// Features copied into a half have new addresses, so tests compare their names in list order
// instead of their pointers.
std::vector<TText> Names(const auto& aList) {
  std::vector<TText> names;
  for (const auto* item : aList) names.push_back(item->Name());
  return names;
}

class FeatureSetPasses : public ::testing::Test {
 protected:
  // AddLookup casts the subtables it gets to the test classes without a check, so these must be
  // registered before the first lookup is made.
  static void SetUpTestSuite() { testing::RegisterPassLookups(); }
  void SetUp() override {
    // Gives glyph ids 0 to 7; the classes and substitutions in the tests stay within them.
    fFont.SetGlyphCount(8);
    fFont.FontMasters().AddDefault().SetName(u"Regular");
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  TGlyphClass* AddClass(const char16_t* aName, std::initializer_list<int32_t> aIds) {
    std::unique_ptr<TGlyphClass> glyphClass = Set().GlyphClasses().AddGlyphClass(gcsUser, aName);
    for (int32_t id : aIds) glyphClass->AddGlyphByID(id);
    // The pointer is taken before the move, which leaves glyphClass null. The set's list owns the
    // class from then on, so callers must not free it.
    TGlyphClass* result = glyphClass.get();
    Set().GlyphClasses().Add(std::move(glyphClass));
    return result;
  }
  // A lookup with one subtable that names aClass.
  TAbstractFeatureSetLookup* AddLookup(const char16_t* aName, bool aGPOS, TGlyphClass* aClass = nullptr) {
    // Kind 2 makes a positioning lookup and kind 11 a substitution lookup. The cast below has to
    // match this choice.
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(aGPOS ? 2 : 11);
    lookup->SetName(aName);
    TAbstractFeatureSetLookupSub* sub = lookup->AddSubTable();
    if (aGPOS) {
      auto* gpos = static_cast<TPassGPOSSub*>(sub);
      gpos->fClass = aClass;
      // Leaves one layer, for the default master, so tests can write to First() at once and expect
      // two layers after one more master is added.
      gpos->fValues.SetEmpty();
    } else {
      static_cast<TPassGSUBSub*>(sub)->fClass = aClass;
    }
    return lookup;
  }
  TOpenTypeFeature* AddFeature(const char (&aTag)[5], const char16_t* aName,
                               std::initializer_list<TAbstractFeatureSetLookup*> aLookups) {
    TOpenTypeFeature* feature = Set().AddFeature(PassFeature(aTag), false);
    feature->SetName(aName);
    for (TAbstractFeatureSetLookup* lookup : aLookups) feature->Lookups().AddRef(lookup);
    return feature;
  }
  TOpenTypeFeatureLanguage* DefaultLanguage(const char (&aScript)[5]) {
    // Finds the script and its default language system or creates them, so a test can ask for the
    // same ones again and add further features.
    return Set().Scripts().ForceByTag(PassScript(aScript))->ForceLanguage(cDefaultLanguageTag);
  }

  TFontContainer fFont;
};

// Splitting.

TEST_F(FeatureSetPasses, LookupsGoToTheHalfOfTheirTableInSourceOrder) {
  TAbstractFeatureSetLookup* l1 = AddLookup(u"L1", true);
  TAbstractFeatureSetLookup* l2 = AddLookup(u"L2", false);
  TAbstractFeatureSetLookup* l3 = AddLookup(u"L3", true);
  TOpenTypeFeatureSplitter splitter(Set());
  splitter.Split();
  // The halves list the source's own lookups, hence the comparison of pointers. l1 and l3 keep
  // their order although l2 stood between them.
  EXPECT_EQ(splitter.GPOSSet().Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{l1, l3}));
  EXPECT_EQ(splitter.GSUBSet().Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{l2}));
  // Lookups are placed by their table alone, even when no feature names them, and without features
  // neither half gets a script.
  EXPECT_TRUE(splitter.GPOSSet().Scripts().Empty());
  EXPECT_TRUE(splitter.GSUBSet().Scripts().Empty());
  EXPECT_FALSE(splitter.GPOSSet().Lookups().OwnsObjects());
}

TEST_F(FeatureSetPasses, AFeatureOfBothKindsIsCopiedIntoBothHalves) {
  TAbstractFeatureSetLookup* pos = AddLookup(u"pos", true);
  TAbstractFeatureSetLookup* sub = AddLookup(u"sub", false);
  TOpenTypeFeature* both = AddFeature("ccmp", u"Both", {sub, pos});
  TOpenTypeFeature* onlySub = AddFeature("liga", u"OnlySub", {sub});
  TOpenTypeFeature* none = AddFeature("dlig", u"None", {});
  TOpenTypeFeatureLanguage* dflt = DefaultLanguage("latn");
  for (TOpenTypeFeature* feature : {both, onlySub, none}) dflt->Features().AddRef(feature);
  TOpenTypeFeatureSplitter splitter(Set());
  splitter.Split();

  TOpenTypeFeatureSet& gpos = splitter.GPOSSet();
  TOpenTypeFeatureSet& gsub = splitter.GSUBSet();
  EXPECT_EQ(Names(gpos.Features()), (std::vector<TText>{u"Both"}));
  // OnlySub has no positioning lookup and so stays out of the GPOS half. None has neither lookups
  // nor parameters, so it appears in neither half.
  EXPECT_EQ(Names(gsub.Features()), (std::vector<TText>{u"Both", u"OnlySub"}));
  EXPECT_EQ(gpos.Features().First()->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{pos}));
  EXPECT_EQ(gsub.Features().First()->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{sub}));
  // Unlike a lookup, a feature is copied: its lookup list is cut down to one table, and sharing
  // the object would cut down the source's list as well.
  EXPECT_NE(gpos.Features().First(), both);
  ASSERT_EQ(gsub.Scripts().Count(), 1);
  const TOpenTypeFeatureLanguage* halfDefault = gsub.Scripts().First()->DefaultLanguage();
  ASSERT_NE(halfDefault, nullptr);
  EXPECT_EQ(Names(halfDefault->Features()), (std::vector<TText>{u"Both", u"OnlySub"}));
  EXPECT_EQ(halfDefault->FeatureSet(), &gsub);
}

TEST_F(FeatureSetPasses, OneFeatureOfTwoLanguageSystemsIsOneObjectPerHalf) {
  TAbstractFeatureSetLookup* kern = AddLookup(u"kern", true);
  TOpenTypeFeature* feature = AddFeature("kern", u"Kerning", {kern});
  TOpenTypeFeatureScript* latn = Set().Scripts().ForceByTag(PassScript("latn"));
  latn->ForceLanguage(cDefaultLanguageTag)->Features().AddRef(feature);
  latn->ForceLanguage(PassLanguage("TRK "))->Features().AddRef(feature);
  TOpenTypeFeatureSplitter splitter(Set());
  splitter.Split();
  TOpenTypeFeatureSet& gpos = splitter.GPOSSet();
  // Two language systems name the feature, so the splitter has to find the copy made for the first
  // one again. A copy for each mention would give 2 here.
  ASSERT_EQ(gpos.Features().Count(), 1);
  const TOpenTypeFeatureScript* script = gpos.Scripts().First();
  // The default language system is kept apart from Languages(), so only "TRK " is counted.
  ASSERT_EQ(script->Languages().Count(), 1);
  EXPECT_EQ(script->Languages().First()->Tag(), PassLanguage("TRK "));
  EXPECT_EQ(script->DefaultLanguage()->Features().First(), gpos.Features().First());
  EXPECT_EQ(script->Languages().First()->Features().First(), gpos.Features().First());
  EXPECT_TRUE(splitter.GSUBSet().Scripts().Empty());
}

TEST_F(FeatureSetPasses, AVariationGoesToTheHalvesOfItsFeaturesLookups) {
  TAbstractFeatureSetLookup* sub = AddLookup(u"sub", false);
  TAbstractFeatureSetLookup* pos = AddLookup(u"pos", true);
  TOpenTypeFeature* replaced = AddFeature("rvrn", u"replaced", {sub});
  TOpenTypeFeature* replacement = AddFeature("rvrn", u"replacement", {pos});
  // Only the replaced feature is listed in a language system. The replacement is reached through
  // the variation alone, so a splitter that walked just the scripts would miss it.
  DefaultLanguage("latn")->Features().AddRef(replaced);
  Set().Variations().AddVariation()->Substitutions().AddSubstitution(replaced, replacement);
  TOpenTypeFeatureSplitter splitter(Set());
  splitter.Split();
  // GPOS: the replaced feature without lookups in latn's default language
  // system, the replacement a variation feature holding pos.
  TOpenTypeFeatureSet& gpos = splitter.GPOSSet();
  ASSERT_EQ(Names(gpos.Features()), (std::vector<TText>{u"replaced"}));
  EXPECT_TRUE(gpos.Features().First()->Lookups().Empty());
  EXPECT_EQ(gpos.Scripts().First()->DefaultLanguage()->Features().First(), gpos.Features().First());
  ASSERT_EQ(gpos.Variations().Count(), 1);
  const TVarFeatureSubstitutions& gposSubstitutions = gpos.Variations().First()->Substitutions();
  ASSERT_EQ(gposSubstitutions.Count(), 1);
  EXPECT_EQ(gposSubstitutions.First()->FeatureFrom(), gpos.Features().First());
  const TOpenTypeFeature* to = gposSubstitutions.First()->FeatureTo();
  // The replacement sits in a separate list of variation features, which is why the names checked
  // above hold only the replaced one.
  EXPECT_EQ(gpos.VarFeatures().IndexOf(to), 0);
  EXPECT_EQ(to->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{pos}));
  // GSUB: the replaced feature with sub; its variation has no substitution
  // of its own half, so the clean-up leaves it without one.
  TOpenTypeFeatureSet& gsub = splitter.GSUBSet();
  ASSERT_EQ(Names(gsub.Features()), (std::vector<TText>{u"replaced"}));
  EXPECT_EQ(gsub.Features().First()->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{sub}));
  ASSERT_EQ(gsub.Variations().Count(), 1);
  EXPECT_TRUE(gsub.Variations().First()->Substitutions().Empty());
}

TEST_F(FeatureSetPasses, ASizeFeatureWithParametersGoesToTheGPOSHalfWithoutLookups) {
  TOpenTypeFeature* size = AddFeature("size", u"Optical size", {});
  const uint8_t params[] = {0, 100, 0, 0, 0, 0, 0, 0, 0, 0};
  // The parameters are what keeps this feature, since it has no lookups to place it in a half.
  size->FeatureParams().WriteBuffer(params, sizeof params);
  // Has the same tag but neither lookups nor parameters, so both halves leave it out and the
  // default language system ends with one feature instead of two.
  TOpenTypeFeature* bare = AddFeature("size", u"Bare size", {});
  TOpenTypeFeatureLanguage* dflt = DefaultLanguage("DFLT");
  dflt->Features().AddRef(size);
  dflt->Features().AddRef(bare);
  TOpenTypeFeatureSplitter splitter(Set());
  splitter.Split();
  TOpenTypeFeatureSet& gpos = splitter.GPOSSet();
  ASSERT_EQ(Names(gpos.Features()), (std::vector<TText>{u"Optical size"}));
  EXPECT_EQ(gpos.Features().First()->FeatureParams().Bytes(), std::vector<uint8_t>(params, params + sizeof params));
  EXPECT_EQ(gpos.Scripts().First()->DefaultLanguage()->Features().Count(), 1);
  EXPECT_TRUE(splitter.GSUBSet().Features().Empty());
}

TEST_F(FeatureSetPasses, AScriptWithoutDefaultLanguageKeepsItsOthers) {
  TAbstractFeatureSetLookup* sub = AddLookup(u"sub", false);
  TOpenTypeFeatureScript* arab = Set().Scripts().ForceByTag(PassScript("arab"));
  arab->ForceLanguage(PassLanguage("URD "))->Features().AddRef(AddFeature("init", u"Initial", {sub}));
  TOpenTypeFeatureSplitter splitter(Set());
  splitter.Split();
  const TOpenTypeFeatureScript* half = splitter.GSUBSet().Scripts().First();
  // The half repeats the source's lack of a default language system instead of adding an empty
  // one.
  EXPECT_EQ(half->DefaultLanguage(), nullptr);
  ASSERT_EQ(half->Languages().Count(), 1);
  EXPECT_EQ(half->Languages().First()->Features().Count(), 1);
}

// "tag:default features" per script of a half, "-" for no default.
std::vector<std::string> ScriptSummary(const TOpenTypeFeatureSet& aHalf) {
  std::vector<std::string> out;
  for (const TOpenTypeFeatureScript* script : aHalf.Scripts()) {
    const TOpenTypeFeatureLanguage* dflt = script->DefaultLanguage();
    // The last number counts the languages besides the default. One default feature and no other
    // language gives "latn:1/0"; no default but one language gives "arab:-/1".
    out.push_back(script->Tag().ToAnsiString2() + ":" + (dflt ? std::to_string(dflt->Features().Count()) : "-") +
                  "/" + std::to_string(script->Languages().Count()));
  }
  return out;
}

// A script without features of a half is listed there empty when the
// half's fallback script (DFLT, dflt, latn) has features: else its text
// would take them.
TEST_F(FeatureSetPasses, AScriptWithoutFeaturesOfAHalfIsListedThereWhenTheFallbackHasSome) {
  TAbstractFeatureSetLookup* sub = AddLookup(u"sub", false);
  TAbstractFeatureSetLookup* pos = AddLookup(u"pos", true);
  TOpenTypeFeature* ccmp = AddFeature("ccmp", u"Composition", {sub});
  TOpenTypeFeature* kern = AddFeature("kern", u"Kerning", {pos});
  DefaultLanguage("DFLT")->Features().AddRef(ccmp);
  DefaultLanguage("latn")->Features().AddRef(kern);
  DefaultLanguage("grek")->Features().AddRef(ccmp);
  // arab has only this language, so it shows "-" in both halves. GSUB keeps the language because
  // ccmp is there; GPOS lists the bare script with no languages.
  Set().Scripts().ForceByTag(PassScript("arab"))->ForceLanguage(PassLanguage("URD "))->Features().AddRef(ccmp);
  TOpenTypeFeatureSplitter splitter(Set());
  splitter.Split();
  // GPOS: no DFLT, so latn is the fallback: the others are listed empty,
  // arab without a default language system as in the source.
  EXPECT_EQ(ScriptSummary(splitter.GPOSSet()),
            (std::vector<std::string>{"DFLT:0/0", "arab:-/0", "grek:0/0", "latn:1/0"}));
  // GSUB: DFLT's features are the fallback; latn has none of them.
  EXPECT_EQ(ScriptSummary(splitter.GSUBSet()),
            (std::vector<std::string>{"DFLT:1/0", "arab:-/1", "grek:1/0", "latn:0/0"}));
}

TEST_F(FeatureSetPasses, WithoutAFallbackScriptAHalfListsOnlyItsOwnScripts) {
  TAbstractFeatureSetLookup* sub = AddLookup(u"sub", false);
  TAbstractFeatureSetLookup* pos = AddLookup(u"pos", true);
  // Neither hebr nor arab is a fallback script, so no features of one half could be applied to the
  // other script's text, and no empty entry is called for.
  DefaultLanguage("hebr")->Features().AddRef(AddFeature("ccmp", u"Composition", {sub}));
  DefaultLanguage("arab")->Features().AddRef(AddFeature("mark", u"Marks", {pos}));
  TOpenTypeFeatureSplitter splitter(Set());
  splitter.Split();
  EXPECT_EQ(ScriptSummary(splitter.GPOSSet()), (std::vector<std::string>{"arab:1/0"}));
  EXPECT_EQ(ScriptSummary(splitter.GSUBSet()), (std::vector<std::string>{"hebr:1/0"}));
}

TEST_F(FeatureSetPasses, HalvesShareTheClassesTheirLookupsName) {
  TGlyphClass* marks = AddClass(u"marks", {1, 2});
  TGlyphClass* letters = AddClass(u"letters", {3});
  // No lookup names this class, so neither half lists it, but the source set still holds it among
  // its three classes at the end.
  AddClass(u"unused", {4});
  TAbstractFeatureSetLookup* pos = AddLookup(u"pos", true, marks);
  AddLookup(u"sub", false, letters);
  {
    // The block destroys the splitter and its halves before the source is read again. A half that
    // owned the shared objects would leave pos and marks dangling below.
    TOpenTypeFeatureSplitter splitter(Set());
    splitter.Split();
    EXPECT_EQ(splitter.GPOSSet().GlyphClasses().Values(), (std::vector<TGlyphClass*>{marks}));
    EXPECT_EQ(splitter.GSUBSet().GlyphClasses().Values(), (std::vector<TGlyphClass*>{letters}));
    // A half refuses to become a copy of another set.
    splitter.GPOSSet().AssignTL14(Set());
    EXPECT_EQ(splitter.GPOSSet().Lookups().Count(), 1);
    EXPECT_TRUE(splitter.GPOSSet().Features().Empty());
  }
  // The halves are gone; the source set's objects are not.
  EXPECT_EQ(Set().GlyphClasses().Count(), 3);
  EXPECT_EQ(pos->SubTables().Count(), 1);
  EXPECT_EQ(static_cast<TPassGPOSSub*>(pos->SubTables().First())->fClass, marks);
}

TEST_F(FeatureSetPasses, NamingCountersAndTheSplitMap) {
  TFeatureNamingCounter features;
  // Asking for the count of a new tag gives 0 and does not count as a use, so the first
  // IncGetCount returns 1.
  EXPECT_EQ(features.GetCount(PassFeature("kern")), 0);
  EXPECT_EQ(features.IncGetCount(PassFeature("kern")), 1);
  EXPECT_EQ(features.IncGetCount(PassFeature("liga")), 1);
  EXPECT_EQ(features.IncGetCount(PassFeature("kern")), 2);
  EXPECT_EQ(features.IncGetCount(PassFeature("kern")), 3);
  EXPECT_EQ(features.GetCount(PassFeature("liga")), 1);
  TLookupNamingCounter lookups;
  TAbstractFeatureSetLookup* pair = AddLookup(u"pair", true);
  EXPECT_EQ(lookups.IncGetCount(*pair), 1);
  // A lookup and a bare kind share one counter. pair is of kind 2, so this is the second use of
  // that kind, while kind 11 starts at 1.
  EXPECT_EQ(lookups.IncGetCount(TLookupTypeKind{2}), 2);
  EXPECT_EQ(lookups.IncGetCount(TLookupTypeKind{11}), 1);

  TFontContainer other;
  TJoinSplitHelper map;
  TAbstractFeatureSetObject* found = pair;
  // An entry is found by set and source object together, so one stored under another font's set
  // must not answer for this set, even with the same object.
  map.Add(&other.FeatureSet(), pair, nullptr);
  EXPECT_FALSE(map.Find(&Set(), pair, found));
  EXPECT_EQ(found, pair);  // unchanged
  TOpenTypeFeature* first = AddFeature("kern", u"first", {});
  TOpenTypeFeature* second = AddFeature("kern", u"second", {});
  map.Add(&Set(), pair, first);
  map.Add(&Set(), pair, second);
  ASSERT_TRUE(map.Find(&Set(), pair, found));
  EXPECT_EQ(found, first);  // the first entry
  // Add appends without looking for an earlier entry of the same pair, so there are three entries
  // although two of them share a key.
  EXPECT_EQ(map.Entries().size(), 3u);
}

TEST_F(FeatureSetPasses, AHalfsClassesComeInTheOrderTheirLookupsArePlaced) {
  TGlyphClass* a = AddClass(u"a", {1});
  TGlyphClass* b = AddClass(u"b", {2});
  TGlyphClass* c = AddClass(u"c", {3});
  AddLookup(u"first", true, b);
  AddLookup(u"sub", false, c);
  AddLookup(u"second", true, a);
  AddLookup(u"third", true, b);
  TOpenTypeFeatureSplitter splitter(Set());
  splitter.Split();
  // The GPOS lookups name b, a and b in that order, so the half lists b, then a, and does not
  // repeat b. The source's own class order, a, b, c, plays no part.
  EXPECT_EQ(splitter.GPOSSet().GlyphClasses().Values(), (std::vector<TGlyphClass*>{b, a}));
  EXPECT_EQ(splitter.GSUBSet().GlyphClasses().Values(), (std::vector<TGlyphClass*>{c}));
  // Counted last: the GSUB half's classes.
  EXPECT_EQ(a->RefCount(), 0);
  // The halves share the class objects and therefore one count per class, so a later count
  // replaces an earlier one. a is used by a GPOS lookup and still reads 0, while c has its one
  // GSUB use.
  EXPECT_EQ(c->RefCount(), 1);
}

// The optimizer and the preparation passes.

TEST_F(FeatureSetPasses, NumberedZTags) {
  struct TCase { char fTag[5]; bool fNumbered; };
  // A numbered tag is a small z with three digits or zz with two. A letter where a digit belongs
  // (za12, zzz1), a capital Z, a trailing space or another first letter rules it out.
  for (const TCase& c : {TCase{"z000", true}, TCase{"z999", true}, TCase{"zz01", true}, TCase{"zz99", true},
                         TCase{"za12", false}, TCase{"zzz1", false}, TCase{"Z123", false}, TCase{"z12 ", false},
                         TCase{"y123", false}})
    EXPECT_EQ(IsNumberedZTag(TOpenTypeTagValue(OTSignature(c.fTag))), c.fNumbered) << c.fTag;
}

TEST_F(FeatureSetPasses, DuplicateFeaturesLeaveTheLowerIndexNamedEverywhere) {
  TAbstractFeatureSetLookup* a = AddLookup(u"a", true);
  TAbstractFeatureSetLookup* b = AddLookup(u"b", true);
  TOpenTypeFeature* first = AddFeature("kern", u"first", {a, b});
  TOpenTypeFeature* other = AddFeature("kern", u"other", {a});
  // Holds the same tag and lookups as first, only in another order, and still counts as its
  // duplicate. other has one lookup fewer and so stays a feature of its own.
  TOpenTypeFeature* second = AddFeature("kern", u"second", {b, a});
  TOpenTypeFeatureScript* latn = Set().Scripts().ForceByTag(PassScript("latn"));
  latn->ForceLanguage(cDefaultLanguageTag)->Features().AddRef(second);
  TOpenTypeFeatureLanguage* trk = latn->ForceLanguage(PassLanguage("TRK "));
  trk->Features().AddRef(other);
  trk->Features().AddRef(second);
  DefaultLanguage("DFLT")->Features().AddRef(first);
  TOpenTypeFeatureSetOptimizer(Set()).OptimizeForSave();
  EXPECT_EQ(Set().Features().Values(), (std::vector<TOpenTypeFeature*>{first, other}));
  EXPECT_EQ(latn->DefaultLanguage()->Features().Values(), (std::vector<TOpenTypeFeature*>{first}));
  // first takes the place that second had, after other. Sorting the list by feature index would
  // have put it in front.
  EXPECT_EQ(trk->Features().Values(), (std::vector<TOpenTypeFeature*>{other, first}));
}

TEST_F(FeatureSetPasses, AfterFontLoadNumberedZTagsAreGone) {
  TAbstractFeatureSetLookup* lookup = AddLookup(u"lookup", false);
  TOpenTypeFeature* z123 = AddFeature("z123", u"z123", {lookup});
  TOpenTypeFeature* za12 = AddFeature("za12", u"za12", {lookup});
  TOpenTypeFeatureScript* latn = Set().Scripts().ForceByTag(PassScript("latn"));
  latn->ForceLanguage(cDefaultLanguageTag)->Features().AddRef(z123);
  latn->ForceLanguage(cDefaultLanguageTag)->Features().AddRef(za12);
  latn->ForceLanguage(PassLanguage("zz01"))->Features().AddRef(za12);
  latn->ForceLanguage(PassLanguage("ROM "))->Features().AddRef(za12);
  // Numbered tags are removed both as features and as language systems: z123 leaves the set and
  // the default list, and zz01 leaves latn. za12 does not fit the pattern and stays.
  Set().PrepareAfterLoad();
  ASSERT_EQ(Set().Features().Count(), 1);
  EXPECT_EQ(Set().Features().First()->Tag(), PassFeature("za12"));
  EXPECT_EQ(latn->Languages().Count(), 1);
  EXPECT_EQ(latn->Languages().First()->Tag(), PassLanguage("ROM "));
  EXPECT_EQ(latn->DefaultLanguage()->Features().Count(), 1);
}

TEST_F(FeatureSetPasses, EmptyFeaturesGoExceptSizeWithParametersAndThoseAVariationNames) {
  // The design size belongs to the set and not to one feature, so it protects both size features
  // below, although neither was given parameters of its own.
  Set().FeatureParams().OTLFFeatureParamOpticalSize().SetDesignSize(100);
  TOpenTypeFeature* size = AddFeature("size", u"size", {});
  TOpenTypeFeature* bare = AddFeature("size", u"bare size", {});
  // Has no lookups, and neither parameters nor a variation protects it, so it is the one feature
  // the first run deletes.
  AddFeature("liga", u"liga", {});
  TOpenTypeFeature* replaced = AddFeature("rvrn", u"replaced", {});
  TOpenTypeFeature* replacement = AddFeature("rvrn", u"replacement", {});
  Set().Variations().AddVariation()->Substitutions().AddSubstitution(replaced, replacement);
  TOpenTypeFeatureSetOptimizer(Set()).DeleteEmptyFeatures();
  EXPECT_EQ(Set().Features().Values(), (std::vector<TOpenTypeFeature*>{size, bare, replaced, replacement}));
  // With the design size at 0 and the variation gone, nothing protects the four remaining empty
  // features, and a second run deletes them.
  Set().FeatureParams().OTLFFeatureParamOpticalSize().SetDesignSize(0);
  Set().Variations().Clear();
  TOpenTypeFeatureSetOptimizer(Set()).DeleteEmptyFeatures();
  EXPECT_TRUE(Set().Features().Empty());
}

TEST_F(FeatureSetPasses, BeforeSplitUnreferencedObjectsGoButGDEFClassesStay) {
  TGlyphClass* used = AddClass(u"used", {1});
  TGlyphClass* attach = AddClass(u"attach", {2});
  TGlyphClass* filter = AddClass(u"filter", {3});
  TGlyphClass* orphan = AddClass(u"orphan", {4});
  TGlyphClass* ofUnused = AddClass(u"ofUnused", {5});
  // These two lists belong to the set itself. A class named in them has to survive although no
  // lookup uses it.
  Set().AttachClasses().AddRef(attach);
  Set().FilterClasses().AddRef(filter);
  TAbstractFeatureSetLookup* kept = AddLookup(u"kept", true, used);
  // No feature names this lookup, so it goes, and ofUnused loses its last user. Lookups must
  // therefore be dropped before class use is judged, or ofUnused would stay.
  AddLookup(u"unused", true, ofUnused);
  TOpenTypeFeature* kern = AddFeature("kern", u"kern", {kept});
  // Has a lookup that is kept, but no language system lists this feature, so it is removed.
  AddFeature("liga", u"unlisted", {kept});
  DefaultLanguage("latn")->Features().AddRef(kern);
  Set().PrepareBeforeSplit();
  EXPECT_EQ(Names(Set().Lookups()), (std::vector<TText>{u"kept"}));
  EXPECT_EQ(Names(Set().Features()), (std::vector<TText>{u"kern"}));
  EXPECT_EQ(Set().GlyphClasses().Values(), (std::vector<TGlyphClass*>{used, attach, filter}));
  (void)orphan;
}

TEST_F(FeatureSetPasses, PrepareForSaveSortsCleansAndRenumbers) {
  TAbstractFeatureSetLookup* a = AddLookup(u"a", true);
  TAbstractFeatureSetLookup* b = AddLookup(u"b", true);
  TOpenTypeFeature* mark = AddFeature("mark", u"mark", {b});
  TOpenTypeFeature* kern = AddFeature("kern", u"kern", {a});
  AddFeature("liga", u"unlisted", {a});
  TOpenTypeFeatureLanguage* latn = DefaultLanguage("latn");
  latn->Features().AddRef(mark);
  latn->Features().AddRef(kern);
  DefaultLanguage("DFLT")->Features().AddRef(kern);
  Set().PrepareForSave();
  // The features were added as mark, kern and liga. Sorting puts kern first, and liga is dropped
  // because no language system lists it.
  EXPECT_EQ(Names(Set().Features()), (std::vector<TText>{u"kern", u"mark"}));
  EXPECT_EQ(Set().Scripts().First()->Tag(), PassScript("DFLT"));
  // Ids are given after sorting and cleaning, so they match the final positions and not the order
  // of adding, in which mark came first.
  EXPECT_EQ(kern->Id234(), 0);
  EXPECT_EQ(mark->Id234(), 1);
  // One reference comes from each of the two language systems that list kern.
  EXPECT_EQ(kern->RefCount(), 2);
}

// Copying and comparing.

TEST_F(FeatureSetPasses, EqualContentFindsTheFirstDifferentSection) {
  TGlyphClass* marks = AddClass(u"marks", {1, 2});
  TAbstractFeatureSetLookup* kern = AddLookup(u"kern", true, marks);
  DefaultLanguage("latn")->Features().AddRef(AddFeature("kern", u"Kerning", {kern}));
  EXPECT_TRUE(Set().EqualContent(Set()));

  TFontContainer copy;
  copy.AssignTL14(fFont);
  EXPECT_TRUE(copy.FeatureSet().EqualContent(Set()));
  // -1 stands for no difference; otherwise the result is the index of the first section that
  // differs.
  EXPECT_EQ(copy.FeatureSet().FirstDifferentSection(Set()), -1);
  copy.FeatureSet().Lookups().First()->SetName(u"renamed");
  EXPECT_FALSE(copy.FeatureSet().EqualContent(Set()));
  // The lookups are the last section: every earlier one compared equal.
  EXPECT_EQ(copy.FeatureSet().FirstDifferentSection(Set()), TOpenTypeFeatureSet::ContentSectionCount() - 1);
  // Putting the old name back makes the sets equal again, so the comparison looks at content and
  // not at whether something was ever changed.
  copy.FeatureSet().Lookups().First()->SetName(u"kern");
  EXPECT_TRUE(copy.FeatureSet().EqualContent(Set()));
  copy.FeatureSet().GlyphClasses().First()->SetName(u"other");
  // The anchor classes and the glyph anchors come before the glyph classes.
  EXPECT_EQ(copy.FeatureSet().FirstDifferentSection(Set()), 2);
}

TEST_F(FeatureSetPasses, ACopiedFontOwnsItsLayout) {
  fFont.FontMasters().AddMaster(TVarTuple{1.0}).SetName(u"Bold");
  TGlyphClass* marks = AddClass(u"marks", {1, 2});
  TAbstractFeatureSetLookup* kern = AddLookup(u"kern", true, marks);
  auto* sub = static_cast<TPassGPOSSub*>(kern->SubTables().First());
  sub->fValues.First()->Value().SetXAdvance(-40);
  // The second layer belongs to the Bold master, so the copy has to carry over both the value and
  // the link to a master.
  sub->fValues.ForceMaster(fFont.FontMasters()[1], false).Value().SetXAdvance(-60);
  DefaultLanguage("latn")->Features().AddRef(AddFeature("kern", u"Kerning", {kern}));

  TFontContainer copy;
  copy.AssignTL14(fFont);
  TOpenTypeFeatureSet& set = copy.FeatureSet();
  ASSERT_TRUE(set.EqualContent(Set()));
  auto* copied = static_cast<TPassGPOSSub*>(set.Lookups().First()->SubTables().First());
  // The copied class has the same name and glyphs as the source's, so only its address shows that
  // the subtable was pointed at the copy's own class.
  EXPECT_EQ(copied->fClass, set.GlyphClasses().First());
  EXPECT_NE(copied->fClass, marks);
  ASSERT_EQ(copied->fValues.Count(), 2);
  // A layer still tied to the source font's Bold master would hold the right value, so the
  // master's address is compared as well.
  EXPECT_EQ(&copied->fValues.Items(1)->Master(), &copy.FontMasters()[1]);
  EXPECT_EQ(set.Scripts().First()->DefaultLanguage()->Features().First(), set.Features().First());
  EXPECT_EQ(set.Features().First()->Lookups().First(), set.Lookups().First());

  // From here the copy is changed and the source is read. Anything the two shared would show up as
  // -70, a changed name or a missing feature.
  copied->fValues.Items(1)->Value().SetXAdvance(-70);
  set.GlyphClasses().First()->SetName(u"copied marks");
  set.DeleteFeature(set.Features().First());
  EXPECT_EQ(sub->fValues.Items(1)->Value().XAdvance(), -60);
  EXPECT_EQ(marks->Name(), u"marks");
  EXPECT_EQ(Set().Features().Count(), 1);
  EXPECT_EQ(Set().Scripts().First()->DefaultLanguage()->Features().Count(), 1);
}

TEST_F(FeatureSetPasses, ImportingAFontWithLayoutCopiesThenImportsMasters) {
  TAbstractFeatureSetLookup* kern = AddLookup(u"kern", true);
  static_cast<TPassGPOSSub*>(kern->SubTables().First())->fValues.First()->Value().SetXAdvance(-25);
  TFontContainer target;
  TVarCoordinates coordinates;
  target.ImportMaster(fFont, coordinates);
  ASSERT_EQ(target.FeatureSet().Lookups().Count(), 1);
  // This pointer is used again after the second import, so ImportMasterData has to add a layer to
  // the existing subtable and must not rebuild it.
  auto* copied = static_cast<TPassGPOSSub*>(target.FeatureSet().Lookups().First()->SubTables().First());
  EXPECT_EQ(copied->fValues.First()->Value().XAdvance(), -25);

  // A second master: the lookup of the same name takes the source master's values.
  static_cast<TPassGPOSSub*>(kern->SubTables().First())->fValues.First()->Value().SetXAdvance(-35);
  TFontMaster& bold = target.FontMasters().AddMaster(TVarTuple{1.0});
  target.ImportMasterData(bold, fFont, *fFont.FontMasters().DefaultMaster());
  ASSERT_EQ(copied->fValues.Count(), 2);
  EXPECT_EQ(copied->fValues.FindByLayer(&bold)->Value().XAdvance(), -35);
  // Deleting a master of the font also takes its layer out of the subtable, which leaves the
  // single layer it had before the second import.
  target.DeleteMaster(target.FontMasters().IndexOf(bold));
  EXPECT_EQ(copied->fValues.Count(), 1);
}

TEST_F(FeatureSetPasses, MasterOperationsReachTheSubtables) {
  TAbstractFeatureSetLookup* kern = AddLookup(u"kern", true);
  // A reference to the subtable's own layers, so the operations below have to change them in place
  // for the checks to see the result.
  TGPOSValueLayers& values = static_cast<TPassGPOSSub*>(kern->SubTables().First())->fValues;
  values.First()->Value().SetXAdvance(12);
  TFontMaster& bold = fFont.FontMasters().AddMaster(TVarTuple{1.0});
  // The new layer for bold starts with the default layer's value, 12, and not with 0.
  Set().ForceDefault(&bold);
  ASSERT_EQ(values.Count(), 2);
  EXPECT_EQ(values.Items(1)->Value().XAdvance(), 12);
  // bold is passed to DeleteMaster further down, so adding another master must not move those
  // already in the list.
  TFontMaster& light = fFont.FontMasters().AddMaster(TVarTuple{-1.0});
  Set().ForceIntersections();
  EXPECT_EQ(values.Count(), 3);
  // The default and bold layers both hold 12, so the value worked out for light is 12 as well.
  Set().Reinterpolate(&light);
  EXPECT_EQ(values.Items(2)->Value().XAdvance(), 12);
  Set().DeleteMaster(&bold);
  EXPECT_EQ(values.Count(), 2);
  // After bold is deleted the default and light layers remain. This drops light's and keeps the
  // default master's.
  Set().DeleteVarLayers();
  ASSERT_EQ(values.Count(), 1);
  EXPECT_EQ(&values.First()->Master(), fFont.FontMasters().DefaultMaster());
}

// Glyph marking.

TEST_F(FeatureSetPasses, MarkGlyphFlagsReachesAGlyphTwoSubstitutionsAway) {
  // In list order: 2 -> 3 first, then 1 -> 2, so the second pass reaches 3.
  TAbstractFeatureSetLookup* late = AddLookup(u"late", false);
  static_cast<TPassGSUBSub*>(late->SubTables().First())->fFrom = 2;
  static_cast<TPassGSUBSub*>(late->SubTables().First())->fTo = 3;
  TAbstractFeatureSetLookup* early = AddLookup(u"early", false);
  static_cast<TPassGSUBSub*>(early->SubTables().First())->fTo = 2;
  TAbstractFeatureSetLookup* unused = AddLookup(u"unused", false);
  // Would reach glyph 5, but no feature names this lookup, so 5 must stay unflagged.
  static_cast<TPassGSUBSub*>(unused->SubTables().First())->fTo = 5;
  // No lookup reaches glyph 6, so both flags must be cleared by the pass itself; merely adding
  // flags would leave them set.
  fFont.Glyph(6)->DoFlagChange({gfOTLFGSUB, gfOTLFGPOS}, {});

  fFont.MarkLayoutGlyphFlags(false);  // no scripts: nothing is flagged
  for (int32_t i = 0; i < fFont.Count(); ++i) EXPECT_FALSE(fFont.Glyph(i)->Flags().Contains(gfOTLFGSUB)) << i;

  // Lookups count only once a feature in a language system names them. Listing late first means
  // that glyph 2 has not been reached yet when late is first tried.
  DefaultLanguage("latn")->Features().AddRef(AddFeature("liga", u"liga", {late, early}));
  fFont.MarkLayoutGlyphFlags(false);
  std::vector<int32_t> flagged;
  for (int32_t i = 0; i < fFont.Count(); ++i)
    if (fFont.Glyph(i)->Flags().Contains(gfOTLFGSUB)) flagged.push_back(i);
  // In the first pass late finds glyph 2 unflagged and does nothing, then early flags 2. In the
  // second pass late flags 3. Glyph 1 is only a starting point, not a result, so it stays
  // unflagged.
  EXPECT_EQ(flagged, (std::vector<int32_t>{2, 3}));
  EXPECT_FALSE(fFont.Glyph(6)->Flags().Contains(gfOTLFGPOS));
}

}  // namespace
}  // namespace glyphtide
