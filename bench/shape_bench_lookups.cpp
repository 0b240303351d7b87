/*
 * Applies class-based pair kerning at one position of a segment. The first glyph must be covered,
 * the next glyph that the lookup's flags and filter let through becomes the second, and their
 * classes pick one advance from a flat table. The tables must be filled before the lookup is
 * applied.
 */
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
  // A row belongs to one first-glyph class: with 5 second-glyph classes, class 2 followed by class
  // 3 reads cell 2 * 5 + 3 = 13.
  const size_t cell = size_t(ClassOf(fClass1, first)) * size_t(fClass2Count) + size_t(ClassOf(fClass2, second));
  const int16_t advance = cell < fXAdvances.size() ? fXAdvances[cell] : 0;
  TOTGPOSValue value;
  value.SetXAdvance(advance);
  aSegment.StorePair(aIndex, next, nullptr, aSegment.Record(aIndex).Glyph(), aSegment.Record(next).Glyph(), value,
                     TOTGPOSValue(), false);
  // A covered pair counts as a match even when its advance is 0, as in PairPos format 2.
  return true;
}

}  // namespace glyphtide::bench
