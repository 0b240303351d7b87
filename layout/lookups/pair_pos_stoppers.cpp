// A class subtable answers for every first glyph it covers; written as
// glyph pairs (its overlapping classes broken), a first glyph without the
// second would pass on to the subtables behind it. For the glyph pairs a
// subtable behind kerns after such a first glyph, zero-value glyph pairs
// in the written glyph-pair subtable stop the search where our shaping
// stops it.
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"

namespace glyphtide {

namespace {

using TCell = std::pair<const TGlyphContainer*, const TGlyphContainer*>;

std::set<TCell> Cells(const TGPOSPairList& aItems) {
  std::set<TCell> cells;
  for (const TGPOSPair* pair : aItems)
    if (!pair->HasMissingClass())
      for (const TGlyphContainer* first : pair->ClassFirst()->Glyphs())
        for (const TGlyphContainer* second : pair->ClassSecond()->Glyphs()) cells.emplace(first, second);
  return cells;
}

}  // namespace

TStoppedPairs TGPOSPairLookupSub::StoppedPairsBehind() const {
  TStoppedPairs stopped;
  if (Parent() == nullptr) return stopped;
  std::unordered_set<const TGlyphContainer*> firsts;
  for (const TGPOSPair* pair : *fItems)
    if (!pair->HasMissingClass())
      for (const TGlyphContainer* glyph : pair->ClassFirst()->Glyphs()) firsts.insert(glyph);
  const std::set<TCell> listed = Cells(*fItems);
  std::set<TCell> seen;
  const TFeatureSetLookupSubList& subs = Parent()->SubTables();
  for (int32_t i = subs.IndexOf(this) + 1; i > 0 && i < subs.Count(); ++i) {
    const auto* later = dynamic_cast<const TGPOSPairLookupSub*>(subs.Items(i));
    if (later == nullptr) continue;
    for (const TGPOSPair* pair : later->Items()) {
      if (pair->HasMissingClass()) continue;
      for (TGlyphContainer* first : pair->ClassFirst()->Glyphs()) {
        if (!firsts.contains(first)) continue;
        for (TGlyphContainer* second : pair->ClassSecond()->Glyphs())
          if (!listed.contains({first, second}) && seen.emplace(first, second).second)
            stopped.emplace_back(first, second);
      }
    }
  }
  return stopped;
}

void TGPOSPairLookupSub::AddStoppers(const TStoppedPairs& aStopped,
                                     const std::unordered_set<const TGlyphContainer*>& aCovered) {
  if (aStopped.empty() || fItems->Empty()) return;
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const TGPOSPair& model = *fItems->First();
  for (const auto& [first, second] : aStopped) {
    if (aCovered.contains(first)) continue;
    auto pair = std::make_unique<TGPOSPair>(FeatureSet(), classes.ForceByGlyph(first), classes.ForceByGlyph(second));
    pair->LayersFirst().Assign(model.LayersFirst());
    pair->LayersSecond().Assign(model.LayersSecond());
    pair->LayersFirst().ClearValues();
    pair->LayersSecond().ClearValues();
    fItems->Add(std::move(pair));
  }
}

// After the separation: the first glyphs of the class subtables made stop
// there; the others get their zero pairs in the glyph-pair subtable ahead.
void TGPOSPairLookupSub::StopUncoveredFirsts(const TStoppedPairs& aStopped,
                                             const std::vector<TGPOSPairLookupSub*>& aMade) {
  if (aStopped.empty()) return;
  std::unordered_set<const TGlyphContainer*> covered;
  TGPOSPairLookupSub* ahead = nullptr;
  std::vector<TGPOSPairLookupSub*> group(aMade);
  group.push_back(this);
  for (TGPOSPairLookupSub* sub : group) {
    if (sub->fSaveFormat == plsfSingle) {
      ahead = sub;
      continue;
    }
    for (const TGPOSPair* pair : *sub->fItems)
      if (!pair->HasMissingClass())
        for (const TGlyphContainer* glyph : pair->ClassFirst()->Glyphs()) covered.insert(glyph);
  }
  if (ahead != nullptr) ahead->AddStoppers(aStopped, covered);
}

}  // namespace glyphtide
