// Matching of context rules in shaping and the application of their records.
#include "container/glyph_container.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/context_rule_index.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/otlf_debug_data.h"

namespace glyphtide {

namespace {

// Restores a value of the segment on every exit.
class TSegmentDepthGuard {
 public:
  // Enters one nesting level. The destructor writes back the saved depth instead of subtracting
  // one, so an exception from a nested lookup cannot leave the segment at the wrong level.
  explicit TSegmentDepthGuard(TScriptSegment& aSegment) : fSegment(aSegment), fDepth(aSegment.Depth()) {
    fSegment.SetDepth(fDepth + 1);
  }
  ~TSegmentDepthGuard() { fSegment.SetDepth(fDepth); }
  TSegmentDepthGuard(const TSegmentDepthGuard&) = delete;
  TSegmentDepthGuard& operator=(const TSegmentDepthGuard&) = delete;

 private:
  TScriptSegment& fSegment;
  int32_t fDepth;
};

// Narrows the number of glyphs a nested rule may consume while one record is applied, then puts
// the enclosing length back, so the next record starts from the same state.
class TOperateRangeGuard {
 public:
  TOperateRangeGuard(TScriptSegment& aSegment, int32_t aValue)
      : fSegment(aSegment), fLength(aSegment.OperateRangeLength()) {
    fSegment.SetOperateRangeLength(aValue);
  }
  ~TOperateRangeGuard() { fSegment.SetOperateRangeLength(fLength); }
  TOperateRangeGuard(const TOperateRangeGuard&) = delete;
  TOperateRangeGuard& operator=(const TOperateRangeGuard&) = delete;

 private:
  TScriptSegment& fSegment;
  int32_t fLength;
};

// A record without a glyph gives an empty text, so trace text can be built for it too.
TText GlyphName(TScriptSegment& aSegment, int32_t aIndex) {
  const TGlyphContainer* glyph = aSegment.Record(aIndex).Glyph();
  return glyph != nullptr ? glyph->Name() : TText();
}

// Kind 0 is backtrack, 1 is input and any other value is lookahead. The result points into aSub
// and is never null.
const TGlyphClassReferenceList* Exclusions(const TAbstractContextBaseLookupSub& aSub, int aKind) {
  return aKind == 0 ? &aSub.BackTrackExcl() : aKind == 1 ? &aSub.InputExcl() : &aSub.LookAheadExcl();
}

}  // namespace

// Tries the rules in list order and stops at the first that matches, so an earlier rule hides
// later ones that would match at the same glyph.
bool TAbstractContextBaseLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex,
                                               int32_t aAlternateIndex) {
  if (aScriptSegment.AtBreakPoint()) return false;
  // The trace has a node for every rule tried: with it on, every rule is.
  if (aScriptSegment.KeepsTrace()) {
    for (const TContextRule* rule : fRules)
      if (ApplyRule(*rule, aScriptSegment, aIndex, aAlternateIndex)) return true;
    return false;
  }
  // The index only narrows the choice by first input class; ApplyRule still checks the whole rule.
  // A needless candidate costs time, whereas a missed one would lose a match.
  return RuleIndex(aScriptSegment).TryCandidates(aScriptSegment.Record(aIndex).Glyph(), [&](int32_t aRule) {
    return ApplyRule(*fRules.Items(aRule), aScriptSegment, aIndex, aAlternateIndex);
  });
}

// Brackets one attempt in the trace. The end entry is stored on failure and on an exception as
// well, which keeps begin and end entries paired.
bool TAbstractContextBaseLookupSub::ApplyRule(const TContextRule& aRule, TScriptSegment& aScriptSegment,
                                              int32_t aIndex, int32_t aAlternateIndex) {
  TOTLFDebugData& trace = aScriptSegment.DebugData();
  trace.StoreBeginContextRule(&aRule, aRule.Name());
  bool matched = false;
  try {
    matched = aRule.ApplyToRun(*this, aScriptSegment, aIndex, aAlternateIndex);
  } catch (...) {
    trace.StoreEndContextRule();
    throw;
  }
  trace.StoreEndContextRule();
  return matched;
}

// The pointer belongs to the cached index, so a later rebuild changes what it refers to.
const TGlyphClassIndex* TAbstractContextBaseLookupSub::StartGlyphs(const TScriptSegment& aScriptSegment) {
  return RuleIndex(aScriptSegment).StartGlyphs();
}

// Within one pass the cached index is returned without a check, so rules and classes must stay
// unedited until the pass stamp changes. In a new pass Describes compares the stamps, and Build
// runs only when something differs.
const TContextRuleIndex& TAbstractContextBaseLookupSub::RuleIndex(const TScriptSegment& aScriptSegment) {
  const uint64_t pass = aScriptSegment.PassStamp();
  if (fRuleIndex != nullptr && fRuleIndexPass == pass) return *fRuleIndex;
  if (fRuleIndex == nullptr) fRuleIndex = std::make_unique<TContextRuleIndex>();
  const TGlyphClass* class0 = FeatureSet()->GlyphClasses().Class0();
  if (!fRuleIndex->Describes(fRules, class0)) fRuleIndex->Build(fRules, class0);
  fRuleIndexPass = pass;
  return *fRuleIndex;
}

// Tests the cheap conditions first, then backtrack, input and lookahead. Records run only after
// all three match, so a failed rule changes no glyphs.
bool TContextRule::ApplyToRun(const TAbstractContextBaseLookupSub& aLookupSub, TScriptSegment& aScriptSegment,
                              int32_t aIndex, int32_t aAlternateIndex) const {
  if (aScriptSegment.AtBreakPoint()) return false;
  const int32_t backCount = fBackTrack.Count(), inputCount = fInput.Count(), aheadCount = fLookAhead.Count();
  // With neither context nor records a rule does nothing and must not stop later rules. One with
  // context but no records still matches and returns true, which blocks the rules after it.
  if (backCount == 0 && aheadCount == 0 && fSubstTables.Empty()) return false;
  const TAbstractFeatureSetLookup* lookup = aLookupSub.Parent();
  const uint16_t flags = lookup != nullptr ? lookup->Flags() : 0;
  const TGlyphClass* filter = lookup != nullptr ? lookup->FilterClass() : nullptr;
  if (inputCount <= 0 || aScriptSegment.IgnoreGlyph(aIndex, flags, filter)) return false;
  // Each class needs at least one glyph, so this rejects hopeless positions before any walk. At
  // index 5 with two input classes and one lookahead class, the segment needs 8 glyphs. The 64-bit
  // sum cannot overflow.
  if (aIndex - backCount < 0 || int64_t{aIndex} + inputCount + aheadCount > aScriptSegment.Count()) return false;
  // Inside another rule's record only the input must fit the remaining range; lookahead may reach
  // beyond it.
  if (aScriptSegment.OperateRangeActive() && aScriptSegment.OperateRangeLength() < inputCount) return false;
  const TGlyphClassReferenceList* inputExcl = Exclusions(aLookupSub, 1);
  // MatchInput starts at its second class and relies on this test of the first.
  if (!fInput.ClassContainsGlyph(0, inputExcl, aScriptSegment.Record(aIndex).Glyph())) return false;
  if (!MatchBackTrack(aScriptSegment, aIndex, flags, filter, Exclusions(aLookupSub, 0))) return false;
  int32_t last = aIndex;
  if (!MatchInput(aScriptSegment, aIndex, flags, filter, inputExcl, last)) return false;
  if (!MatchLookAhead(aScriptSegment, last, flags, filter, Exclusions(aLookupSub, 2))) return false;

  TSegmentDepthGuard depth(aScriptSegment);
  TOTLFDebugData& trace = aScriptSegment.DebugData();
  // The guard has already added this level: a match made at depth 99 reads 100 here and applies
  // nothing. It still returns true, so no further rule is tried.
  if (aScriptSegment.Depth() >= kMaxContextDepth) {
    trace.StoreWarning(u"Context depth overrun. Be aware of infinite recursion.");
    return true;
  }
  // The text repeats the glyph walks, so it is built only while tracing, and before the records,
  // which may change the glyphs it names.
  if (trace.Tracing())
    trace.StoreRuleMatch(SafeFormat(u"Match index %d :%s", {aIndex, MatchText(aScriptSegment, aIndex, flags, filter)}));
  // The records' results are ignored: the rule counts as matched even when none of them applied.
  for (const TContextSubstTable* record : fSubstTables)
    record->ApplyToRun(aScriptSegment, aIndex, inputCount, aAlternateIndex);
  return true;
}

// Class 0 is tested against the nearest preceding glyph and later classes move further back. A
// negative index means the glyphs ran out.
bool TContextRule::MatchBackTrack(TScriptSegment& aSegment, int32_t aIndex, uint16_t aFlags,
                                  const TGlyphClass* aFilter, const TGlyphClassReferenceList* aExclusions) const {
  int32_t index = aIndex;
  for (int32_t k = 0; k < fBackTrack.Count(); ++k) {
    index = aSegment.GetPrevCompGlyph(index, aFlags, aFilter);
    if (index < 0 || !fBackTrack.ClassContainsGlyph(k, aExclusions, aSegment.Record(index).Glyph())) return false;
  }
  return true;
}

bool TContextRule::MatchInput(TScriptSegment& aSegment, int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilter,
                              const TGlyphClassReferenceList* aExclusions, int32_t& aLast) const {
  // Marks from an earlier attempt are dropped, then matched glyphs are marked in input order.
  // TContextSubstTable::ApplyToRun later finds its glyph through these marks.
  aSegment.ResetSequence();
  aSegment.InSequence(aIndex);
  int32_t index = aIndex;
  for (int32_t k = 1; k < fInput.Count(); ++k) {
    index = aSegment.GetNextCompGlyph(index, aFlags, aFilter);
    if (index < 0 || !fInput.ClassContainsGlyph(k, aExclusions, aSegment.Record(index).Glyph())) return false;
    aSegment.InSequence(index);
  }
  // Set only on success; with a single input class it equals aIndex.
  aLast = index;
  return true;
}

bool TContextRule::MatchLookAhead(TScriptSegment& aSegment, int32_t aLast, uint16_t aFlags,
                                  const TGlyphClass* aFilter, const TGlyphClassReferenceList* aExclusions) const {
  // Starts from the last matched input glyph rather than a computed offset, since the input may
  // have skipped glyphs. If it matched at 4 and 6, lookahead begins after 6.
  int32_t index = aLast;
  for (int32_t k = 0; k < fLookAhead.Count(); ++k) {
    index = aSegment.GetNextCompGlyph(index, aFlags, aFilter);
    if (index < 0 || !fLookAhead.ClassContainsGlyph(k, aExclusions, aSegment.Record(index).Glyph())) return false;
  }
  return true;
}

// Walks the sequences again without testing classes, so the names mean something only after a full
// match.
TText TContextRule::MatchText(TScriptSegment& aSegment, int32_t aIndex, uint16_t aFlags,
                              const TGlyphClass* aFilter) const {
  TText text;
  int32_t index = aIndex;
  if (!fBackTrack.Empty()) {
    text += u" BackTrack:";
    for (int32_t k = 0; k < fBackTrack.Count() && index >= 0; ++k) {
      index = aSegment.GetPrevCompGlyph(index, aFlags, aFilter);
      if (index >= 0) text += u" " + GlyphName(aSegment, index);
    }
  }
  text += u" Input:";
  // Backtrack moved the index to the left, so the input starts again at aIndex; lookahead then
  // continues from the last input glyph.
  index = aIndex;
  for (int32_t k = 0; k < fInput.Count() && index >= 0; ++k) {
    if (k > 0) index = aSegment.GetNextCompGlyph(index, aFlags, aFilter);
    if (index >= 0) text += u" " + GlyphName(aSegment, index);
  }
  if (!fLookAhead.Empty()) {
    text += u" LookAhead:";
    for (int32_t k = 0; k < fLookAhead.Count() && index >= 0; ++k) {
      index = aSegment.GetNextCompGlyph(index, aFlags, aFilter);
      if (index >= 0) text += u" " + GlyphName(aSegment, index);
    }
  }
  return text;
}

bool TContextSubstTable::ApplyToRun(TScriptSegment& aScriptSegment, int32_t /*aIndex*/, int32_t aOperateRange,
                                    int32_t aAlternateIndex) const {
  if (aScriptSegment.AtBreakPoint()) return false;
  // With three input glyphs and sequence 1, the lookup may consume 2 glyphs.
  TOperateRangeGuard range(aScriptSegment, aOperateRange - fSequence);
  const int32_t position = aScriptSegment.SequenceIndex(fSequence);
  TOTLFDebugData& trace = aScriptSegment.DebugData();
  const TText lookupName = fTable != nullptr ? fTable->DisplayName() : TText();
  if (position < 0 || fTable == nullptr) {
    trace.StoreLookupDone();
    trace.StoreError(SafeFormat(u"%s - Sequence index out of bounds %d", {lookupName, fSequence}));
    // The caller goes on to the next record after this.
    return false;
  }
  // Depth bounds nesting, not work: a rule calling its own lookup twice
  // would double the work per level.
  if (aScriptSegment.IsOutOfTime()) RaiseErrorAs<Exception>(u"Shaping engine out of time");
  trace.StoreLookup(fTable, fSequence);
  return fTable->ApplyToRun1255(aScriptSegment, position, aAlternateIndex);
}

}  // namespace glyphtide
