// Applying a reverse chaining subtable at one glyph, the run walked from
// its end to its start.
#include "container/glyph_container.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/otlf_debug_data.h"

namespace glyphtide {

namespace {

// Tests whether a glyph and its neighbours fit the subtable's rule and, if so, hands the glyph to
// the rule's single-substitution records. ApplyToRun makes the cheap rejections first, looks the
// glyph up in the records, then calls MatchSequence once backwards and once forwards. Only after
// input and both contexts fit does it change the segment's sequence and depth. The debug trace
// opens on entry and closes on every return, and the glyph names gathered while matching go into
// its message.
TText GlyphName(const TGlyphContainer* aGlyph) { return aGlyph != nullptr ? aGlyph->Name() : TText(); }

bool SingleIncludes(const TGSUBSingleLookup& aLookup, const TGlyphContainer* aGlyph) {
  for (int32_t i = 0; i < aLookup.SubTables().Count(); ++i)
    if (aLookup.SubTable(i) != nullptr && aLookup.SubTable(i)->IncludesGlyph(aGlyph)) return true;
  return false;
}

// Raises the segment's depth for one scope and puts the saved value back on any way out,
// exceptions included. Copying is barred because a second destructor would write the depth again.
class TDepthGuard {
 public:
  explicit TDepthGuard(TScriptSegment& aSegment) : fSegment(aSegment), fDepth(aSegment.Depth()) {
    fSegment.SetDepth(fDepth + 1);
  }
  ~TDepthGuard() { fSegment.SetDepth(fDepth); }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  TScriptSegment& fSegment;
  int32_t fDepth;
};

}  // namespace

// Walks outwards from aIndex, so class 0 belongs to the nearest neighbour on either side. With two
// backtrack classes at index 5 and no glyph skipped, it tests glyph 4, then glyph 3. The lookup's
// flags and filter class steer each step.
bool TGSUBRevChainingContextLookupSub::MatchSequence(TScriptSegment& aSegment, int32_t aIndex,
                                                     const TGlyphClassReferenceList& aClasses, bool aBackward,
                                                     bool& aMatched, TText& aText) const {
  const TAbstractFeatureSetLookup* lookup = Parent();
  const uint16_t flags = lookup != nullptr ? lookup->Flags() : 0;
  const TGlyphClass* filter = lookup != nullptr ? lookup->FilterClass() : nullptr;
  int32_t index = aIndex;
  for (int32_t k = 0; k < aClasses.Count(); ++k) {
    index = aBackward ? aSegment.GetPrevCompGlyph(index, flags, filter) : aSegment.GetNextCompGlyph(index, flags, filter);
    if (index < 0) return false;
    const TGlyphContainer* glyph = aSegment.Record(index).Glyph();
    aText += u" " + GlyphName(glyph);
    const TGlyphClass* glyphClass = aClasses.Items(k);
    // A mismatch clears the flag but does not stop the walk, so aText still names the whole
    // context.
    if (glyphClass == nullptr || glyphClass->Glyphs().IndexOf(glyph) < 0) aMatched = false;
  }
  return true;
}

bool TGSUBRevChainingContextLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex,
                                                  int32_t aAlternateIndex) {
  TOTLFDebugData& trace = aScriptSegment.DebugData();
  trace.StoreBeginContextRuleRev();
  struct TEnd {
    TOTLFDebugData& fTrace;
    ~TEnd() { fTrace.StoreEndContextRule(); }
  } end{trace};
  const TAbstractFeatureSetLookup* lookup = Parent();
  const uint16_t flags = lookup != nullptr ? lookup->Flags() : 0;
  const TGlyphClass* filter = lookup != nullptr ? lookup->FilterClass() : nullptr;
  const int32_t backCount = fRule->BackTrack().Count(), aheadCount = fRule->LookAhead().Count();
  if (aScriptSegment.AtBreakPoint() || aScriptSegment.IgnoreGlyph(aIndex, flags, filter)) return false;
  // With 5 glyphs, index 3 and one lookahead class, 3 + 1 + 1 = 5 still fits; two classes need 6
  // and fail. Skipped glyphs can still make the walk leave the run later.
  if (aIndex - backCount < 0 || int64_t{aIndex} + 1 + aheadCount > aScriptSegment.Count()) return false;
  if (aScriptSegment.OperateRangeActive() && aScriptSegment.OperateRangeLength() < 1) return false;
  if (fRule->SubstTables().Empty()) return false;

  const TGlyphContainer* glyph = aScriptSegment.Record(aIndex).Glyph();
  bool inputMatched = false;
  for (const TContextSubstTable* record : fRule->SubstTables()) {
    const auto* single = dynamic_cast<const TGSUBSingleLookup*>(record->Table());
    if (single == nullptr) {
      trace.StoreError(SafeFormat(u"Invalid substitution table %s as only single substitution tables are supported here",
                                  {record->Table() != nullptr ? record->Table()->Name() : TText()}));
      continue;
    }
    if (SingleIncludes(*single, glyph)) inputMatched = true;
  }
  TText backText, aheadText;
  bool contextMatched = true;
  if (!MatchSequence(aScriptSegment, aIndex, fRule->BackTrack(), true, contextMatched, backText)) return false;
  if (!MatchSequence(aScriptSegment, aIndex, fRule->LookAhead(), false, contextMatched, aheadText)) return false;
  if (!inputMatched || !contextMatched) return false;

  aScriptSegment.ResetSequence();
  aScriptSegment.InSequence(aIndex);
  TDepthGuard depth(aScriptSegment);
  // The guard has already counted this level, so entering at kMaxContextDepth - 1 stops here. The
  // rule then counts as applied although no record runs.
  if (aScriptSegment.Depth() >= kMaxContextDepth) return true;
  TText text;
  if (!backText.empty()) text += u" BackTrack:" + backText;
  text += u" Input: " + GlyphName(glyph);
  if (!aheadText.empty()) text += u" LookAhead:" + aheadText;
  trace.StoreRuleMatch(SafeFormat(u"Match index %d :%s", {aIndex, text}));
  for (TContextSubstTable* record : fRule->SubstTables()) {
    if (dynamic_cast<const TGSUBSingleLookup*>(record->Table()) == nullptr) continue;
    record->SetSequence(0);
    // The first record that applies ends the loop, so record order decides between records that
    // include the same glyph.
    if (record->ApplyToRun(aScriptSegment, aIndex, 1, aAlternateIndex)) break;
  }
  return true;
}

}  // namespace glyphtide
