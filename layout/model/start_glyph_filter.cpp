/*
 * Rebuilds the union of start glyphs over a lookup's subtables, and only when the subtables or the
 * builds of their indexes differ from those it was made from.
 */
#include "layout/model/start_glyph_filter.h"

#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/glyph_class_index.h"

namespace glyphtide {

void TStartGlyphFilter::Update(const TFeatureSetLookupSubList& aSubTables, const TScriptSegment& aScriptSegment) {
  std::vector<std::pair<const void*, uint64_t>> sources;
  std::vector<const TGlyphClassIndex*> indexes;
  for (TAbstractFeatureSetLookupSub* sub : aSubTables) {
    const TGlyphClassIndex* index = sub->StartGlyphs(aScriptSegment);
    if (index == nullptr) {
      fAnyGlyph = true;
      fSources.clear();
      return;
    }
    sources.emplace_back(sub, index->BuildStamp());
    indexes.push_back(index);
  }
  fAnyGlyph = false;
  // Equal addresses and build stamps in the same order mean the same start glyphs, so the map is
  // kept as it is.
  if (sources == fSources) return;
  fSources = std::move(sources);
  fGlyphs.Clear();
  for (const TGlyphClassIndex* index : indexes) index->ForEachGlyphKey([&](uint64_t aKey) { fGlyphs.Emplace(aKey, 0); });
}

}  // namespace glyphtide
