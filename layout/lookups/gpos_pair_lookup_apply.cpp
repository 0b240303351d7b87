// A pair subtable applied at one position of a script segment.
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/otlf_debug_data.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

bool TGPOSPairLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t /*aAlternateIndex*/) {
  const uint16_t flags = Parent()->Flags();
  const TGlyphClass* filter = Parent()->FilterClass();
  if (aScriptSegment.AtBreakPoint() || aScriptSegment.IgnoreGlyph(aIndex, flags, filter) ||
      aIndex >= aScriptSegment.Count() - 1 ||
      (aScriptSegment.OperateRangeActive() && aScriptSegment.OperateRangeLength() < 2))
    return false;
  const int32_t next = aScriptSegment.GetNextCompGlyph(aIndex, flags, filter);
  if (next < 0) return false;
  const TGlyphContainer* first = aScriptSegment.Record(aIndex).Glyph();
  const TGlyphContainer* second = aScriptSegment.Record(next).Glyph();
  bool classBased = false;
  const TGlyphClass* firstClass = nullptr;
  for (const TGPOSPair* pair : *fItems) {
    if (pair->HasMissingClass()) continue;
    if (!fPairPosFormat1 && (!pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass()))
      classBased = true;
    if (pair->ClassFirst()->Glyphs().IndexOf(first) < 0) continue;
    firstClass = pair->ClassFirst();
    if (pair->ClassSecond()->Glyphs().IndexOf(second) < 0) continue;
    const TBaseLayer& layer = *aScriptSegment.LayerInstance().Layer();
    const std::unique_ptr<TGPOSLayerInstance> valueFirst = pair->LayersFirst().InstanceNeededEx(layer);
    const std::unique_ptr<TGPOSLayerInstance> valueSecond = pair->LayersSecond().InstanceNeededEx(layer);
    aScriptSegment.StorePair(aIndex, next, pair, first, second, valueFirst->Value(), valueSecond->Value(),
                             !GetValueFormatsRight().Empty());
    return true;
  }
  if (!classBased || firstClass == nullptr) return false;
  aScriptSegment.DebugData().StoreInfo(SafeFormat(u"Class based match for first %s - Index %d : %s",
                                                  {firstClass->Name(), aIndex, first->Name()}));
  return true;
}

}  // namespace glyphtide
