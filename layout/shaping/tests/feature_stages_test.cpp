/*
 * Checks the order in which ApplyToRun and ApplyToRunSL try lookups on a segment, in plain mode
 * (the caller's features) and staged mode (features the script's stages bring in). Test lookups
 * write their name and the record index to one shared log, so an order becomes a list of strings
 * to compare. Shape fills the run, prepares it, replaces the tag list and applies it to segment 0;
 * the tests then read the log, the advances or the segment's debug data. Text is added to what the
 * run holds, so a test that shapes twice calls ClearAndInit in between, and clears the log itself
 * where old entries would count.
 */
#include "layout/shaping/feature_stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/model/feature.h"
#include "layout/model/feature_reference_list.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/feature_variation.h"
#include "layout/model/gpos_value.h"
#include "layout/model/language_system.h"
#include "layout/model/lookup_reference_list.h"
#include "layout/model/script.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_test_font.h"

namespace glyphtide {
namespace {

using testing::TShapingTestFont;

// Logs each application under the lookup's name; a positioning subtable
// kerns the first glyph it is tried on by -40.
class TLogSub : public TAbstractFeatureSetLookupSub {
 public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  // Not owned: points at the fixture's log, set by AddLookup. Null logs nothing.
  std::vector<std::string>* fLog = nullptr;
  bool fKerns = false;
  // The entry is written before the checks, so the log shows attempts and not just successes. With
  // kerning on "ab", index 0 pairs with index 1 and returns true; index 1 has no partner, is
  // logged all the same and returns false.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t) override {
    if (fLog) fLog->push_back(ToUtf8(Parent()->Name()) + "@" + std::to_string(aIndex));
    if (!fKerns || aIndex + 1 >= aSegment.Count()) return false;
    // The third number of the value is the x advance, so the first record of the pair becomes 40
    // narrower and the second stays as it was.
    aSegment.StorePair(aIndex, aIndex + 1, nullptr, aSegment.Record(aIndex).Glyph(),
                       aSegment.Record(aIndex + 1).Glyph(), TOTGPOSValue(0, 0, -40, 0), TOTGPOSValue(), false);
    return true;
  }
};

class TLogLookup : public TAbstractFeatureSetLookup {
 public:
  TLogLookup(TOpenTypeFeatureSet* aSet, TLookupTypeKind aKind) : TAbstractFeatureSetLookup(aSet), fKind(aKind) {}
  TLookupTypeKind GetLookupType() const override { return fKind; }
  // AddSubTable hands back what is made here; the static_cast to TLogSub in AddLookup depends on
  // that.
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override {
    return std::make_unique<TLogSub>(FeatureSet(), this);
  }

 private:
  TLookupTypeKind fKind;
};

// The array of five takes four letters and the closing zero, so a literal of another length does
// not compile. Script below works the same way.
TOpenTypeFeatureTagRec Tag(const char (&aTag)[5]) { return TOpenTypeFeatureTagRec(OTSignature(aTag)); }
TOpenTypeScriptTag Script(const char (&aTag)[5]) { return TOpenTypeScriptTag(OTSignature(aTag)); }

class FeatureStagesTest : public ::testing::Test {
 protected:
  // Lookups in list order: smcp1 (GSUB, in 'smcp'), kern1 (GPOS), liga1
  // (GSUB), both1 (GSUB, in 'liga' and 'kern'), mark1 (GPOS); 'kern' lists
  // kern1 and both1.
  void SetUp() override {
    smcp1 = AddLookup(u"smcp1", 11, false);
    // The one lookup that kerns: an XAdvance of -40 in a test therefore proves that kern1 was
    // applied.
    kern1 = AddLookup(u"kern1", 2, true);
    liga1 = AddLookup(u"liga1", 11, false);
    both1 = AddLookup(u"both1", 12, false);
    mark1 = AddLookup(u"mark1", 4, false);
    // The order of these calls counts. 'liga' comes first and so is the language system's first
    // feature, under which the trace files both1. smcp1 is added last here although it is first in
    // the lookup list, which keeps the two orders apart.
    Set().AddLookupToFeature(Script("latn"), Tag("liga"), liga1, false);
    Set().AddLookupToFeature(Script("latn"), Tag("liga"), both1, false);
    Set().AddLookupToFeature(Script("latn"), Tag("kern"), kern1, false);
    Set().AddLookupToFeature(Script("latn"), Tag("kern"), both1, false);
    Set().AddLookupToFeature(Script("latn"), Tag("mark"), mark1, false);
    Set().AddLookupToFeature(Script("latn"), Tag("smcp"), smcp1, false);
  }
  TOpenTypeFeatureSet& Set() { return fFont.Font().FeatureSet(); }
  TAbstractFeatureSetLookup* AddLookup(const char16_t* aName, TLookupTypeKind aKind, bool aKerns) {
    auto lookup = std::make_unique<TLogLookup>(&Set(), aKind);
    lookup->SetName(aName);
    auto* sub = static_cast<TLogSub*>(lookup->AddSubTable());
    sub->fLog = &fLog;
    sub->fKerns = aKerns;
    // Taken before the move, which leaves the unique_ptr empty. The lookup itself stays where it
    // is, owned by the feature set's list.
    TAbstractFeatureSetLookup* added = lookup.get();
    Set().Lookups().Add(std::move(lookup));
    return added;
  }
  // The tags go into the member fTags because ApplyToRun may change the list it is given, and
  // tests look at it afterwards. The segment returned belongs to fRun.
  TGlyphRunSegment& Shape(TTextView aText, std::vector<TOpenTypeFeatureTagRec> aTags, bool aStaged = false) {
    fRun->AddString(aText, fFont.Layer());
    fRun->Prepare(0);
    fTags.Clear();
    for (TOpenTypeFeatureTagRec tag : aTags) fTags.AddFeature(tag);
    TGlyphRunSegment& segment = fRun->Segment(0);
    ApplyToRun(Set(), segment, fTags, 0, aStaged);
    return segment;
  }
  // The lookups logged, each once, in order.
  std::vector<std::string> LookupsRun() const {
    std::vector<std::string> names;
    for (const std::string& entry : fLog) {
      const std::string name = entry.substr(0, entry.find('@'));
      // Drops a name just when it repeats the one before: liga1@0, liga1@1, both1@0 gives liga1,
      // both1. A lookup that runs again after another one is listed twice, so the staged tests
      // notice it.
      if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
  }
  TOpenTypeFeature* LatinFeature(const char (&aTag)[5]) {
    return Set().Scripts().FindByTag(Script("latn"))->DefaultLanguage()->Features().FindByTag(Tag(aTag));
  }

  TShapingTestFont fFont{{u"a", 'a'}, {u"b", 'b'}, {u"space", ' '}, {u"alef-hb", 0x05D0}, {u"shin-hb", 0x05E9}};
  // Built from fFont, so it must be declared after it; it is also destroyed before it.
  std::unique_ptr<TGlyphRun> fRun = fFont.NewRun();
  TOpenTypeFeatureTagRecList fTags;
  std::vector<std::string> fLog;
  TAbstractFeatureSetLookup *kern1 = nullptr, *liga1 = nullptr, *both1 = nullptr, *mark1 = nullptr, *smcp1 = nullptr;
};

// 'kern' lists kern1 and both1, yet both1 comes first because it substitutes and kern1 positions.
// In the third case the caller names 'mark' first and its lookup still runs last. 'onum' is in no
// script here and applies nothing.
TEST_F(FeatureStagesTest, PlainModeAppliesTheListedFeaturesSubstitutionsFirstInListOrder) {
  struct TCase {
    std::vector<TOpenTypeFeatureTagRec> tags;
    std::vector<std::string> log;
  };
  const TCase cases[] = {
      {{Tag("kern")}, {"both1@0", "both1@1", "kern1@0", "kern1@1"}},
      {{Tag("liga")}, {"liga1@0", "liga1@1", "both1@0", "both1@1"}},
      {{Tag("mark"), Tag("liga")}, {"liga1@0", "liga1@1", "both1@0", "both1@1", "mark1@0", "mark1@1"}},
      {{Tag("onum")}, {}},
  };
  for (const TCase& c : cases) {
    // Labels a failure with the log length left by the case before, so it has to stand ahead of
    // the clear.
    SCOPED_TRACE(fLog.size());
    fLog.clear();
    fRun->ClearAndInit(false);
    TGlyphRunSegment& segment = Shape(u"ab", c.tags);
    EXPECT_EQ(fLog, c.log);
    const bool kerned = fTags.Contains(Tag("kern"));
    EXPECT_EQ(segment.Record(0).XAdvance(), kerned ? -40 : 0);
  }
}

// The caller names 'kern' first, but neither the run order nor the trace follows that. both1
// belongs to both features and must appear once in each.
TEST_F(FeatureStagesTest, ALookupOfTwoListedFeaturesRunsOnceUnderTheLanguagesFirst) {
  Shape(u"ab", {Tag("kern"), Tag("liga")});
  EXPECT_EQ(fLog, (std::vector<std::string>{"liga1@0", "liga1@1", "both1@0", "both1@1", "kern1@0", "kern1@1"}));
  // The trace names both1 under 'liga', the language system's first feature.
  const TOTLFDebugData& trace = fRun->Segment(0).DebugData();
  std::vector<std::vector<std::string>> lookupsByFeature;
  for (int32_t i = 0; i < trace.Count(); ++i) {
    const auto* feature = dynamic_cast<const TOTLFDebugFeature*>(&trace.Child(i));
    // The trace holds other kinds of entries beside the features; these are passed over.
    if (feature == nullptr) continue;
    lookupsByFeature.emplace_back();
    for (int32_t j = 0; j < feature->Count(); ++j) {
      const std::string name = ToUtf8(feature->Child(j).DisplayName());
      // A display name starts with the lookup's name; what follows the first space is cut off.
      lookupsByFeature.back().push_back(name.substr(0, name.find(' ')));
    }
  }
  EXPECT_EQ(lookupsByFeature, (std::vector<std::vector<std::string>>{{"liga1", "both1"}, {"kern1"}}));
}

TEST_F(FeatureStagesTest, TheScriptIsTheSegmentsElseDefaultElseNone) {
  // Hebrew text: no 'hebr' script, no 'DFLT' yet.
  Shape(u"\u05D0\u05E9", {Tag("kern")});
  EXPECT_TRUE(fLog.empty());
  EXPECT_EQ(fRun->Segment(0).DebugData().Script(), nullptr);
  EXPECT_NE(ToUtf8(fRun->Segment(0).DebugData().DisplayName()).find("no OpenType layout features available."),
            std::string::npos);
  // A 'DFLT' script serves it.
  Set().AddScript(Script("DFLT"));
  // Just kern1 is put under 'DFLT', so both1, which 'kern' has in 'latn', must not show up in the
  // log.
  Set().AddLookupToFeature(Script("DFLT"), Tag("kern"), kern1, false);
  fRun->ClearAndInit(false);
  Shape(u"\u05D0\u05E9", {Tag("kern")});
  EXPECT_EQ(fLog, (std::vector<std::string>{"kern1@0", "kern1@1"}));
  ASSERT_NE(fRun->Segment(0).DebugData().Script(), nullptr);
  EXPECT_EQ(fRun->Segment(0).DebugData().Script()->Tag(), Script("DFLT"));
}

TEST_F(FeatureStagesTest, AFeatureSettingsSegmentChangesTheCallersList) {
  fRun->AddText(u"/otsettings=liga+kern ab", nullptr, fFont.Layer());
  fRun->Prepare(0);
  fTags.Clear();
  fTags.AddFeature(Tag("mark"));
  // One list goes through the segments in order, because the settings segment rewrites it for
  // those that follow. 'mark' is replaced, not added to.
  for (int32_t s = 0; s < fRun->Count(); ++s) ApplyToRun(Set(), fRun->Segment(s), fTags, 0, false);
  EXPECT_FALSE(fTags.Contains(Tag("mark")));
  EXPECT_TRUE(fTags.Contains(Tag("liga")));
  EXPECT_TRUE(fTags.Contains(Tag("kern")));
  EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "mark1@0"), 0);
  EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "kern1@0"), 1);
  EXPECT_EQ(fRun->Segment(fRun->Count() - 1).Record(0).XAdvance(), -40);
}

// In the second case smcp1 runs after liga1 and both1 although it is first in the lookup list:
// stage order outranks list order. Positioning still comes after all substitutions.
TEST_F(FeatureStagesTest, StagedLatinAppliesTheStageFeaturesThenTheCallersOthers) {
  struct TCase {
    const char* name;
    std::vector<TOpenTypeFeatureTagRec> tags;
    std::vector<std::string> lookups;
  };
  // kern1 is a positioning lookup: it waits for the positioning pass
  // although 'kern' stands in the Latin stage.
  const TCase cases[] = {
      {"empty list", {}, {"liga1", "both1", "kern1", "mark1"}},
      {"a feature outside the stages comes after them", {Tag("smcp")}, {"liga1", "both1", "smcp1", "kern1", "mark1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    fLog.clear();
    fRun->ClearAndInit(false);
    TGlyphRunSegment& segment = Shape(u"ab", c.tags, true);
    EXPECT_EQ(LookupsRun(), c.lookups);
    // The caller never lists 'kern'; the kerning comes from the stage.
    EXPECT_EQ(segment.Record(0).XAdvance(), -40);
  }
}

TEST_F(FeatureStagesTest, StagedOtherScriptsRunEachLookupInTheFirstStageThatNamesIt) {
  // 'hebr': liga1 under 'liga' (a late stage), both1 under 'ccmp' and
  // 'liga', smcp1 under 'rtlm' (right to left, before everything).
  Set().AddLookupToFeature(Script("hebr"), Tag("liga"), liga1, false);
  Set().AddLookupToFeature(Script("hebr"), Tag("liga"), both1, false);
  Set().AddLookupToFeature(Script("hebr"), Tag("ccmp"), both1, false);
  Set().AddLookupToFeature(Script("hebr"), Tag("rtlm"), smcp1, false);
  // The left-to-right counterpart of 'rtlm'. The text runs right to left, so kern1 must be missing
  // from the expected lookups.
  Set().AddLookupToFeature(Script("hebr"), Tag("ltrm"), kern1, false);
  Shape(u"\u05D0\u05E9", {}, true);
  EXPECT_EQ(LookupsRun(), (std::vector<std::string>{"smcp1", "both1", "liga1"}));
  // LookupsRun folds neighbouring entries, so a second run of both1 straight after the first would
  // not show there. The count on the raw log catches it.
  EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "both1@0"), 1);
  // Plain mode with nothing listed applies nothing.
  fLog.clear();
  fRun->ClearAndInit(false);
  Shape(u"\u05D0\u05E9", {}, false);
  EXPECT_TRUE(fLog.empty());
}

// ApplyToRunSL is handed the script and language, so Arabic text can be forced onto 'latn'. The
// text needs its own font because fFont has no Arabic glyphs.
TEST_F(FeatureStagesTest, StagedArabicOnAnotherScriptIsAMismatchLeftUnshaped) {
  TShapingTestFont font{{u"beh-ar", 0x0628}, {u"alef-ar", 0x0627}};
  std::unique_ptr<TGlyphRun> run = font.NewRun();
  run->AddString(u"\u0628\u0627", font.Layer());
  run->Prepare(0);
  TOpenTypeFeatureScript* latin = Set().Scripts().FindByTag(Script("latn"));
  TGlyphRunSegment& segment = run->Segment(0);
  ApplyToRunSL(Set(), latin, latin->DefaultLanguage(), segment, fTags, 0, true);
  bool mismatch = false;
  // Looks through all children, so the place of the message in the trace does not matter.
  for (int32_t i = 0; i < segment.DebugData().Count(); ++i)
    mismatch = mismatch || segment.DebugData().Child(i).DisplayName().find(
                               u"Script mismatch; ensure the OpenType features are within the correct script") !=
                               TText::npos;
  EXPECT_TRUE(mismatch);
  EXPECT_TRUE(fLog.empty());
  // Plain mode knows no mismatch.
  ApplyToRunSL(Set(), latin, latin->DefaultLanguage(), segment, fTags, 0, false);
  // fTags is empty in this test, and plain mode applies nothing for an empty list.
  EXPECT_TRUE(fLog.empty());
}

TEST_F(FeatureStagesTest, AVariationMakesTheSubstitutesLookupsCountAsTheFeatures) {
  TOpenTypeFeature* substitute = Set().AddVarFeature(Tag("liga"));
  // 'smcp' is not asked for here, so smcp1 in the log can come just from this substitute.
  substitute->Lookups().AddRef(smcp1);
  TOpenTypeFeatureVariation* variation = Set().Variations().AddVariation();
  variation->Substitutions().AddSubstitution(LatinFeature("liga"), substitute);
  Shape(u"ab", {Tag("liga")}, true);
  // 'liga' now runs smcp1 instead of liga1 and both1 (both1 still runs as 'kern').
  EXPECT_EQ(LookupsRun(), (std::vector<std::string>{"smcp1", "both1", "kern1", "mark1"}));
  bool traced = false;
  for (int32_t i = 0; i < fRun->Segment(0).DebugData().Count(); ++i)
    traced = traced || dynamic_cast<const TOTLFDebugVariation*>(&fRun->Segment(0).DebugData().Child(i)) != nullptr;
  EXPECT_TRUE(traced);
}

TEST_F(FeatureStagesTest, NormalizeTurnsOnThePreparationInPlainMode) {
  // Composing needs the aacute glyph: 'a' and U+0301 then become the single record U+00E1, taking
  // the count from 2 to 1. Without the tag both records stay.
  TShapingTestFont font{{u"a", 'a'}, {u"aacute", 0x00E1}, {u"acutecomb", 0x0301, TGlyphOpenTypeType::gotMark, 0}};
  for (bool normalize : {false, true}) {
    SCOPED_TRACE(normalize);
    // A new run for each pass, since composing changes the records.
    std::unique_ptr<TGlyphRun> run = font.NewRun();
    run->AddString(u"a\u0301", font.Layer());
    run->Prepare(0);
    TOpenTypeFeatureTagRecList tags;
    if (normalize) tags.AddFeature(TOpenTypeFeatureTagRec(kNormalizeFeatureTag));
    ApplyToRun(font.Font().FeatureSet(), run->Segment(0), tags, 0, false);
    EXPECT_EQ(run->Segment(0).Count(), normalize ? 1 : 2);
  }
}

TEST_F(FeatureStagesTest, OutOfTimeReachesTheCaller) {
  int64_t now = 0;
  // Set before Prepare, so that the time allowed is measured on this clock.
  fRun->SetClock([&now] { return now; });
  fRun->AddString(u"ab", fFont.Layer());
  fRun->Prepare(5);
  // Prepare(5) was called at time 0, so 6 is past the limit. The exception must come before the
  // first lookup is tried, which the empty log shows.
  now = 6;
  fTags.AddFeature(Tag("kern"));
  try {
    ApplyToRun(Set(), fRun->Segment(0), fTags, 0, false);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Shaping engine out of time");
  }
  EXPECT_TRUE(fLog.empty());
}

}  // namespace
}  // namespace glyphtide
