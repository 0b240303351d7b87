#include "bench/shape_bench_lookups.h"

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "layout/model/gpos_value.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"

namespace glyphtide::bench {

namespace {

int32_t GlyphIdAt(TScriptSegment& aSegment, int32_t aIndex) { return aSegment.Record(aIndex).Glyph()->GlyphIndex(); }

int32_t ClassOf(const std::unordered_map<int32_t, int32_t>& aClasses, int32_t aGlyph) {
  const auto found = aClasses.find(aGlyph);
  return found == aClasses.end() ? 0 : found->second;
}

}  // namespace

bool TBenchClassPairSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t /*aAlternateIndex*/) {
  if (aSegment.AtBreakPoint()) return false;
  const int32_t first = GlyphIdAt(aSegment, aIndex);
  if (fCoverage.find(first) == fCoverage.end()) return false;
  const TAbstractFeatureSetLookup* lookup = Parent();
  const int32_t next = aSegment.GetNextCompGlyph(aIndex, lookup->Flags(), lookup->FilterClass());
  if (next < 0) return false;
  const int32_t second = GlyphIdAt(aSegment, next);
  const size_t cell = size_t(ClassOf(fClass1, first)) * size_t(fClass2Count) + size_t(ClassOf(fClass2, second));
  const int16_t advance = cell < fXAdvances.size() ? fXAdvances[cell] : 0;
  TOTGPOSValue value;
  value.SetXAdvance(advance);
  aSegment.StorePair(aIndex, next, nullptr, aSegment.Record(aIndex).Glyph(), aSegment.Record(next).Glyph(), value,
                     TOTGPOSValue(), false);
  return true;
}

bool TBenchLigatureSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t /*aAlternateIndex*/) {
  if (aSegment.AtBreakPoint() || !aSegment.Record(aIndex).IncludeGSUB) return false;
  const auto found = fByFirst.find(GlyphIdAt(aSegment, aIndex));
  if (found == fByFirst.end()) return false;
  const TAbstractFeatureSetLookup* lookup = Parent();
  for (const TLigature& ligature : found->second) {
    if (!aSegment.ValidInputCount(int32_t(ligature.fComponents.size()) + 1)) continue;
    TGlyphPositioningList components{&aSegment.Record(aIndex)};
    int32_t at = aIndex;
    bool matched = true;
    for (int32_t component : ligature.fComponents) {
      at = aSegment.GetNextCompGlyph(at, lookup->Flags(), lookup->FilterClass());
      if (at < 0 || !aSegment.Record(at).IncludeGSUB || GlyphIdAt(aSegment, at) != component) {
        matched = false;
        break;
      }
      components.push_back(&aSegment.Record(at));
    }
    if (!matched) continue;
    TGlyphContainer* output = aSegment.Record(aIndex).Glyph();
    TFontContainer* font = output->FontContainer();
    if (font == nullptr || !font->ValidGlyphId(ligature.fLigature)) return false;
    aSegment.StoreSubstitutionLigature(aIndex, nullptr, components, false, font->Glyph(ligature.fLigature));
    return true;
  }
  return false;
}

}  // namespace glyphtide::bench
