/*
 * Edits a feature set through its public operations and checks the resulting tree, in which
 * scripts hold languages, languages refer to features and features refer to lookups. The set owns
 * the features and lookups, while the levels above hold plain references, so a deletion also has
 * to remove the references to what it deletes. Tests start from an empty set in a font of four
 * glyphs. Results are compared by pointer and in order, which tells a shared feature from an equal
 * copy and pins down where new entries are inserted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "container/font_container.h"
#include "fontdata/ot_scripts.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script.h"

namespace glyphtide {
namespace {

const TOpenTypeFeatureTagRec kKern(OTSignature("kern"));
const TOpenTypeFeatureTagRec kLiga(OTSignature("liga"));
const TOpenTypeScriptTag kLatn(OTSignature("latn"));
const TOpenTypeScriptTag kArab(OTSignature("arab"));
// Tags have four characters, so a language code of three letters is padded with a space.
const TOpenTypeLanguageTag kTrk(OTSignature("TRK "));
const TOpenTypeLanguageTag kDeu(OTSignature("DEU "));

// The smallest lookup that can be created: it adds just the type code, which matches the 2 that
// the fixture passes to AddLookup.
class TKernLookup : public TAbstractFeatureSetLookup {
 public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupTypeKind GetLookupType() const override { return 2; }
};

class FeatureSetStructure : public ::testing::Test {
 protected:
  // AddLookup(2) gets its object from the registered factory, so this has to happen before the
  // first test body runs.
  static void SetUpTestSuite() {
    TLookupClassRegistry::Register(u"TGPOSPairLookup",
                                   [](TOpenTypeFeatureSet* s) { return std::make_unique<TKernLookup>(s); });
  }
  void SetUp() override { fFont.SetGlyphCount(4); }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  TAbstractFeatureSetLookup* AddLookup(const char16_t* aName) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(2);
    lookup->SetName(aName);
    return lookup;
  }
  // The latn script must already exist, since FindByTag returns null for a tag that is not there.
  TOpenTypeFeatureScript& Latin() { return *Set().Scripts().FindByTag(kLatn); }
  // Goes straight to the language's kern feature, so the language must already hold one.
  std::vector<TAbstractFeatureSetLookup*> LookupsOf(const TOpenTypeFeatureLanguage& aLanguage) {
    return aLanguage.Features().FindByTag(kKern)->Lookups().Values();
  }
  TFontContainer fFont;
};

TEST_F(FeatureSetStructure, KerningOnAnEmptySet) {
  TAbstractFeatureSetLookup* kerning = AddLookup(u"latn_kern");
  // A single call builds the whole path: the script latn, its default language, a kern feature and
  // the reference to the lookup. It does not add a default script on its own.
  Set().AddLookupToFeature(kLatn, kKern, kerning, false);
  ASSERT_EQ(Set().Scripts().Count(), 1);
  EXPECT_EQ(Set().Scripts().FindByTag(cDefaultScriptTag), nullptr);
  const TOpenTypeFeatureLanguage* def = Latin().DefaultLanguage();
  ASSERT_NE(def, nullptr);
  ASSERT_EQ(Set().Features().Count(), 1);
  EXPECT_EQ(def->Features().Values(), (std::vector<TOpenTypeFeature*>{Set().Features().Items(0)}));
  EXPECT_EQ(LookupsOf(*def), (std::vector<TAbstractFeatureSetLookup*>{kerning}));

  // Repeating the call changes nothing: the feature is found again and the lookup is not listed
  // twice.
  Set().AddLookupToFeature(kLatn, kKern, kerning, false);
  EXPECT_EQ(Set().Features().Count(), 1);
  EXPECT_EQ(LookupsOf(*def), (std::vector<TAbstractFeatureSetLookup*>{kerning}));

  TAbstractFeatureSetLookup* other = AddLookup(u"other");
  Set().AddLookupToFeature(kLatn, kKern, other, false);
  EXPECT_EQ(LookupsOf(*def), (std::vector<TAbstractFeatureSetLookup*>{kerning, other}));
  // With true as the last argument the lookup replaces the feature's list instead of joining it,
  // so {kerning, other} shrinks to {kerning}.
  Set().AddLookupToFeature(kLatn, kKern, kerning, true);
  EXPECT_EQ(LookupsOf(*def), (std::vector<TAbstractFeatureSetLookup*>{kerning}));
}

TEST_F(FeatureSetStructure, DefaultScriptSharesLatinsFeature) {
  // The default script is there beforehand but has no language. The call for latn also gives it a
  // default language, and both scripts refer to one and the same feature, hence the count of 1.
  Set().AddScript(cDefaultScriptTag);
  TAbstractFeatureSetLookup* kerning = AddLookup(u"latn_kern");
  Set().AddLookupToFeature(kLatn, kKern, kerning, false);
  const TOpenTypeFeatureScript* dflt = Set().Scripts().FindByTag(cDefaultScriptTag);
  ASSERT_NE(dflt->DefaultLanguage(), nullptr);
  EXPECT_EQ(dflt->DefaultLanguage()->Features().FindByTag(kKern), Latin().DefaultLanguage()->Features().FindByTag(kKern));
  EXPECT_EQ(Set().Features().Count(), 1);
}

TEST_F(FeatureSetStructure, LanguageSystemWithoutTheFeatureGetsItsOwn) {
  TOpenTypeFeatureScript* latn = Set().AddScript(kLatn);
  TOpenTypeFeature* existing = Set().AddFeature(kKern, false);
  existing->SetName(u"Kerning");
  latn->ForceLanguage(cDefaultLanguageTag)->Features().AddRef(existing);
  TOpenTypeFeatureLanguage* trk = latn->ForceLanguage(kTrk);
  TAbstractFeatureSetLookup* kerning = AddLookup(u"latn_kern");
  // The default language already has a kern feature and TRK has none. TRK does not join the
  // existing one but gets a feature of its own, named after it with a number, Kerning to Kerning1.
  // Both features receive the lookup.
  Set().AddLookupToFeature(kLatn, kKern, kerning, false);
  TOpenTypeFeature* own = trk->Features().FindByTag(kKern);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, existing);
  EXPECT_EQ(own->Name(), u"Kerning1");
  EXPECT_EQ(own->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{kerning}));
  EXPECT_EQ(existing->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{kerning}));
}

TEST_F(FeatureSetStructure, NewFeatureIsSharedByLanguageSystemsLackingIt) {
  TOpenTypeFeatureScript* latn = Set().AddScript(kLatn);
  latn->ForceLanguage(kTrk);
  TOpenTypeFeatureLanguage* deu = latn->ForceLanguage(kDeu);
  TOpenTypeFeature* german = Set().AddFeature(kKern, false);
  deu->Features().AddRef(german);
  TAbstractFeatureSetLookup* kerning = AddLookup(u"latn_kern");
  // No default language with a kern feature exists here, so one new feature is made and shared by
  // the default language and TRK. DEU keeps its own feature, which gets the lookup as well.
  Set().AddLookupToFeature(kLatn, kKern, kerning, false);
  TOpenTypeFeature* shared = latn->DefaultLanguage()->Features().FindByTag(kKern);
  // Languages() does not include the default language, so index 0 is TRK, the first one added.
  EXPECT_EQ(latn->Languages().Items(0)->Features().FindByTag(kKern), shared);
  EXPECT_EQ(deu->Features().FindByTag(kKern), german);
  EXPECT_EQ(german->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{kerning}));
}

TEST_F(FeatureSetStructure, KerningReplacedByName) {
  TAbstractFeatureSetLookup* old = AddLookup(u"latn_kern");
  Set().AddLookupToFeature(kLatn, kKern, old, false);
  // What the main window does with new kerning.
  Set().DeleteLookup(u"latn_kern");
  // The deletion took the old lookup out of the kern feature too, so the feature ends up with the
  // new one alone. The raw pointer is fetched before the move, because fresh is null afterwards.
  auto fresh = std::make_unique<TKernLookup>(&Set());
  fresh->SetName(u"latn_kern");
  TAbstractFeatureSetLookup* added = fresh.get();
  Set().Lookups().Add(std::move(fresh));
  Set().AddLookupToFeature(kLatn, kKern, added, false);
  ASSERT_EQ(Set().Lookups().Count(), 1);
  EXPECT_EQ(LookupsOf(*Latin().DefaultLanguage()), (std::vector<TAbstractFeatureSetLookup*>{added}));
  // Reference counts are not kept up to date by adding references. They stay at 0 until
  // UpdateReferenceCounters works them out, and then the lookup and its feature have one user
  // each.
  EXPECT_EQ(added->RefCount(), 0);
  Set().UpdateReferenceCounters();
  EXPECT_EQ(added->RefCount(), 1);
  EXPECT_EQ(Set().Features().Items(0)->RefCount(), 1);
}

TEST_F(FeatureSetStructure, ClonesGetNumberedNames) {
  TAbstractFeatureSetLookup* first = AddLookup(u"first");
  TAbstractFeatureSetLookup* kerning = AddLookup(u"latn_kern");
  kerning->SetFlags(kLookupIgnoreMarks);
  TAbstractFeatureSetLookup* clone1 = Set().CloneLookup(kerning);
  TAbstractFeatureSetLookup* clone2 = Set().CloneLookup(kerning);
  EXPECT_EQ(clone1->Name(), u"latn_kern_1");
  EXPECT_EQ(clone2->Name(), u"latn_kern_2");
  EXPECT_EQ(clone1->Flags(), kLookupIgnoreMarks);
  // A clone is inserted right behind its original, so the later clone stands before the earlier
  // one although its number is higher.
  EXPECT_EQ(Set().Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{first, kerning, clone2, clone1}));
  // This lookup belongs to the test and is not in the set's list. Having no position to follow,
  // its clone goes to the front.
  TKernLookup stranger(&Set());
  stranger.SetName(u"stranger");
  TAbstractFeatureSetLookup* strangerClone = Set().CloneLookup(&stranger);
  EXPECT_EQ(strangerClone, Set().Lookups().First());
}

TEST_F(FeatureSetStructure, DirectionWideLookupSharesOneNewFeature) {
  Set().AddScript(kLatn)->ForceLanguage(kTrk);
  Set().AddScript(kArab);
  TAbstractFeatureSetLookup* lookup = AddLookup(u"marks");
  // The first call covers latn, where the default language is created and shares one feature with
  // TRK. The script arab is left without any language.
  Set().AddLookupToFeature(kLiga, lookup, 0);  // scripts not written right to left
  const TOpenTypeFeature* shared = Latin().DefaultLanguage()->Features().FindByTag(kLiga);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(Latin().Languages().Items(0)->Features().FindByTag(kLiga), shared);
  EXPECT_EQ(Set().Scripts().FindByTag(kArab)->DefaultLanguage(), nullptr);
  Set().AddLookupToFeature(kLiga, lookup, 2);  // every script
  EXPECT_EQ(Set().Scripts().FindByTag(kArab)->DefaultLanguage()->Features().FindByTag(kLiga)->Lookups().Count(), 1);
  // The second call adds one feature for arab and finds latn already served, so there are two
  // features, and the shared one still lists the lookup once.
  EXPECT_EQ(Set().Features().Count(), 2);
  EXPECT_EQ(shared->Lookups().Count(), 1);
}

TEST_F(FeatureSetStructure, FindFeatureAndDeleteLanguage) {
  TAbstractFeatureSetLookup* kerning = AddLookup(u"latn_kern");
  Set().AddLookupToFeature(kLatn, kKern, kerning, false);
  EXPECT_EQ(Set().FindFeature(kArab, cDefaultLanguageTag, kKern), nullptr);
  EXPECT_EQ(Set().FindFeature(kLatn, cDefaultLanguageTag, kKern), Set().Features().Items(0));
  Set().DeleteLanguage(Latin().DefaultLanguage());
  EXPECT_EQ(Latin().DefaultLanguage(), nullptr);
  // The search is not a pure query: it finds no feature, but creates the missing default language
  // of an existing script. The check for null therefore stands before this line and the one for
  // non-null after it.
  EXPECT_EQ(Set().FindFeature(kLatn, cDefaultLanguageTag, kKern), nullptr);
  ASSERT_NE(Latin().DefaultLanguage(), nullptr);
  EXPECT_TRUE(Latin().DefaultLanguage()->Features().Empty());
  TOpenTypeFeatureLanguage* trk = Latin().ForceLanguage(kTrk);
  Set().DeleteLanguage(trk);
  EXPECT_TRUE(Latin().Languages().Empty());
}

TEST_F(FeatureSetStructure, AddFeatureToAllSkipsHoldersOfTheTag) {
  TOpenTypeFeatureScript* latn = Set().AddScript(kLatn);
  TOpenTypeFeatureLanguage* def = latn->ForceLanguage(cDefaultLanguageTag);
  TOpenTypeFeatureLanguage* trk = latn->ForceLanguage(kTrk);
  Set().AddScript(kArab)->ForceLanguage(kTrk);
  TOpenTypeFeature* own = Set().AddFeature(kKern, false);
  trk->Features().AddRef(own);
  // With true the new feature goes to the head of the set's list, in front of the older one with
  // the same tag.
  TOpenTypeFeature* all = Set().AddFeature(kKern, true);
  EXPECT_EQ(Set().Features().First(), all);
  // Languages that already hold a feature with this tag are passed over, so TRK of latn keeps its
  // own. Unlike AddLookupToFeature, this creates no languages: arab still has no default one
  // afterwards.
  Set().AddFeatureToAll(all);
  EXPECT_EQ(def->Features().Values(), (std::vector<TOpenTypeFeature*>{all}));
  EXPECT_EQ(trk->Features().Values(), (std::vector<TOpenTypeFeature*>{own}));
  EXPECT_EQ(Set().Scripts().FindByTag(kArab)->DefaultLanguage(), nullptr);
  EXPECT_EQ(Set().Scripts().FindByTag(kArab)->Languages().Items(0)->Features().Count(), 1);
}

TEST_F(FeatureSetStructure, DeleteReplaceAndRemove) {
  TAbstractFeatureSetLookup* a = AddLookup(u"A");
  TAbstractFeatureSetLookup* b = AddLookup(u"B");
  Set().AddLookupToFeature(kLatn, kKern, a, false);
  TOpenTypeFeature* kern = Set().Features().Items(0);
  TOpenTypeFeature* liga = Set().AddFeature(kLiga, false);
  TOpenTypeFeatureLanguage* def = Latin().DefaultLanguage();
  // The swap happens in the languages; kern itself stays in the set, now without a language that
  // refers to it.
  Set().ReplaceFeature(kern, liga);
  EXPECT_EQ(def->Features().Values(), (std::vector<TOpenTypeFeature*>{liga}));
  // Features that used a now refer to b, and b moves to the place before a, turning {a, b} into
  // {b, a}. With these arguments a stays in the set.
  Set().ReplaceLookup(a, b, false, true);
  EXPECT_EQ(Set().Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{b, a}));
  EXPECT_EQ(kern->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{b}));
  // A replacement has to be a lookup of the set's own list. One that was merely built for the set
  // is refused, as features would otherwise refer to something the set does not own.
  TKernLookup stranger(&Set());
  EXPECT_THROW(Set().ReplaceLookup(a, &stranger, false, true), Exception);
  Set().DeleteLookup(b);
  EXPECT_TRUE(kern->Lookups().Empty());
  // After this liga points to a destroyed object and must not be used. The feature kern is kept
  // even though no language refers to it.
  Set().DeleteFeature(liga);
  EXPECT_TRUE(def->Features().Empty());
  EXPECT_EQ(Set().Features().Values(), (std::vector<TOpenTypeFeature*>{kern}));
  Set().DeleteScript(&Latin());
  EXPECT_TRUE(Set().Scripts().Empty());
}

TEST_F(FeatureSetStructure, ClassRemovalKeepsGdefSafe) {
  TGlyphClassList& classes = Set().GlyphClasses();
  std::unique_ptr<TGlyphClass> owned = classes.AddGlyphClass(gcsFont, u"marks");
  owned->AddGlyphByID(1);
  TGlyphClass* marks = owned.get();
  classes.Add(std::move(owned));
  TGlyphClass* empty = classes.ForceByName(u"empty");
  TGlyphClass* emptyAttached = classes.ForceByName(u"attached");
  // This class has no glyphs either, but its place among the attachment classes protects it from
  // the cleanup below. Being the filter of a lookup does not protect: the class named empty goes,
  // and the lookup's filter becomes null.
  Set().AttachClasses().AddRef(emptyAttached);
  Set().FilterClasses().AddRef(marks);
  TAbstractFeatureSetLookup* lookup = AddLookup(u"A");
  lookup->SetFilterClass(empty);
  Set().DeleteEmptyGlyphClasses();
  EXPECT_EQ(classes.Values(), (std::vector<TGlyphClass*>{marks, emptyAttached}));
  EXPECT_EQ(lookup->FilterClass(), nullptr);
  TGlyphClass* single = classes.ForceByGlyphId(2);
  Set().RemoveClass(single);  // single-glyph classes stay
  EXPECT_EQ(classes.Count(), 3);
  // Removing the class also takes it out of the filter classes, so no reference to it is left. The
  // count drops from 3 to 2, with the attached and the single-glyph class remaining.
  Set().RemoveClass(marks);
  EXPECT_TRUE(Set().FilterClasses().Empty());
  EXPECT_EQ(classes.Count(), 2);
}

TEST_F(FeatureSetStructure, PrettyNamesSortsAndLookupOrder) {
  TAbstractFeatureSetLookup* a = AddLookup(u"");
  TAbstractFeatureSetLookup* b = AddLookup(u"");
  Set().AddScript(kLatn);
  Set().AddScript(cDefaultScriptTag);
  Latin().ForceLanguage(kTrk);
  Latin().ForceLanguage(kDeu);
  TOpenTypeFeature* kern = Set().AddFeature(kKern, false);
  // The name is chosen so that a wrong sort shows. By tag, kern comes before liga, and by plain
  // text "liga10" comes before "liga2", so finding this feature last means that names are compared
  // with their numbers as numbers.
  kern->SetName(u"liga10");
  Set().AddFeature(kLiga, false)->SetName(u"liga2");
  kern->Lookups().AddRef(b);
  kern->Lookups().AddRef(a);
  // References are put into the order in which the lookups stand in the set. They were added as b,
  // a and come out as a, b.
  Set().ForceFeatureLookupOrder();
  EXPECT_EQ(kern->Lookups().Values(), (std::vector<TAbstractFeatureSetLookup*>{a, b}));
  Set().CreatePrettyNamesEx(false, true);
  EXPECT_EQ(Set().Scripts().First()->Tag(), cDefaultScriptTag);
  EXPECT_EQ(Latin().Languages().First()->Tag(), kDeu);
  EXPECT_EQ(Set().Features().Last(), kern);  // liga2 before liga10
  EXPECT_FALSE(a->Name().empty());
  // The call before gave names to the unnamed lookups and sorted the lists. With true as the first
  // argument even a name that was set is overwritten, so liga10 becomes Kerning.
  Set().CreatePrettyNamesEx(true, false);
  EXPECT_EQ(kern->Name(), u"Kerning");
}

TEST_F(FeatureSetStructure, ClearAndEmptiness) {
  EXPECT_TRUE(Set().IsEmpty());
  Set().AddLookupToFeature(kLatn, kKern, AddLookup(u"A"), false);
  // Features of this kind are kept in a list of their own, so the test looks at that list
  // separately after the clear.
  Set().AddVarFeature(kKern)->Lookups().AddRef(Set().Lookups().First());
  EXPECT_FALSE(Set().IsEmpty());
  Set().Clear(false);
  EXPECT_TRUE(Set().IsEmpty());
  EXPECT_TRUE(Set().VarFeatures().Empty());
}

}  // namespace
}  // namespace glyphtide
