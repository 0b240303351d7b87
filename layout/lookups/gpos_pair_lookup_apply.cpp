// A pair subtable applied at one position of a script segment.
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/pair_match_index.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/gpos_value.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/otlf_debug_data.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

// Whether GetValueFormatsRight has a bit: some layer of a second value has
// one of the four fields (kValueMembers) not 0, which gives the default
// layer's bit or the device bit of a field that varies.
bool AnySecondValues(const TGPOSPairList& aPairs) {
  for (const TGPOSPair* pair : aPairs)
    for (const TGPOSValueLayerMasterPrimary* layer : pair->LayersSecond()) {
      const TOTGPOSValue& value = layer->Value();
      if (value.XPlacement() != 0 || value.YPlacement() != 0 || value.XAdvance() != 0 || value.YAdvance() != 0)
        return true;
    }
  return false;
}

}  // namespace

bool TGPOSPairLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t /*aAlternateIndex*/) {
  const uint16_t flags = Parent()->Flags();
  const TGlyphClass* filter = Parent()->FilterClass();
  // The last position fails at once because a pair needs a glyph behind it; an active operate
  // range shorter than two cannot hold both glyphs either.
  if (aScriptSegment.AtBreakPoint() || aScriptSegment.IgnoreGlyph(aIndex, flags, filter) ||
      aIndex >= aScriptSegment.Count() - 1 ||
      (aScriptSegment.OperateRangeActive() && aScriptSegment.OperateRangeLength() < 2))
    return false;
  // The second glyph need not be adjacent: skipping uses the lookup's flags and filter class, so
  // aIndex and next may be several records apart.
  const int32_t next = aScriptSegment.GetNextCompGlyph(aIndex, flags, filter);
  if (next < 0) return false;
  const TGlyphContainer* first = aScriptSegment.Record(aIndex).Glyph();
  const TGlyphContainer* second = aScriptSegment.Record(next).Glyph();
  const TPairMatchIndex& index = MatchIndex(aScriptSegment);
  if (const int32_t match = index.FirstMatch(first, second); match >= 0) {
    const TGPOSPair* pair = fItems->Items(match);
    const TBaseLayer& layer = *aScriptSegment.LayerInstance().Layer();
    // Both instances are held in locals until StorePair returns, since it is handed values that
    // live inside them.
    const std::unique_ptr<TGPOSLayerInstance> valueFirst = pair->LayersFirst().InstanceNeededEx(layer);
    const std::unique_ptr<TGPOSLayerInstance> valueSecond = pair->LayersSecond().InstanceNeededEx(layer);
    aScriptSegment.StorePair(aIndex, next, pair, first, second, valueFirst->Value(), valueSecond->Value(),
                             SecondValuesAvailable());
    return true;
  }
  // A class subtable decides for every first glyph it covers.
  const int32_t last = index.ClassBased() ? index.LastWithFirst(first) : -1;
  if (last < 0) return false;
  TOTLFDebugData& trace = aScriptSegment.DebugData();
  if (trace.Tracing())
    trace.StoreInfo(SafeFormat(u"Class based match for first %s - Index %d : %s",
                               {fItems->Items(last)->ClassFirst()->Name(), aIndex, first->Name()}));
  return true;
}

const TGlyphClassIndex* TGPOSPairLookupSub::StartGlyphs(const TScriptSegment& aScriptSegment) {
  return &MatchIndex(aScriptSegment).FirstGlyphs();
}

const TPairMatchIndex& TGPOSPairLookupSub::MatchIndex(const TScriptSegment& aScriptSegment) {
  const uint64_t pass = aScriptSegment.PassStamp();
  // Within one pass the index is returned unchecked, so pairs edited in mid-pass go unnoticed
  // until the stamp changes. The nil test covers fMatchPass starting at 0.
  if (fMatchIndex != nullptr && fMatchPass == pass) return *fMatchIndex;
  if (fMatchIndex == nullptr) fMatchIndex = std::make_unique<TPairMatchIndex>();
  if (!fMatchIndex->Describes(*fItems, fPairPosFormat1)) fMatchIndex->Build(*fItems, fPairPosFormat1);
  fMatchPass = pass;
  // The cached answer about second values lasts one pass as well, so it is dropped even when the
  // index itself was kept.
  fSecondValues = -1;
  return *fMatchIndex;
}

bool TGPOSPairLookupSub::SecondValuesAvailable() {
  // Relies on MatchIndex having run first in the pass, as ApplyToRun does, to reset the cached
  // answer.
  if (fSecondValues < 0) fSecondValues = AnySecondValues(*fItems) ? 1 : 0;
  return fSecondValues == 1;
}

}  // namespace glyphtide
