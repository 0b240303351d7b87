/*
 * Reads positioning values out of a font's layout model at one layer and gives them as numbers or
 * short texts for tests to compare. Pair and single values are found by walking lookups, subtables
 * and items in order and stopping at the first match; anchors are reached through the glyph's own
 * anchor container. A failed search gives 0 or a text saying what was not found. The probe holds
 * only references, so the font and the layer must outlive it.
 */
#include "fontio/tests/gpos_model_probe.h"

#include <algorithm>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/gpos_pair.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/model/anchor_class.h"
#include "layout/model/anchor_layers.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/glyph_id_list.h"

namespace glyphtide::testing {

namespace {

// Lists the class's glyph ids anew on each call and searches them one by one. A null class holds
// no glyph, so an item with an unset class never matches.
bool ClassHolds(const TGlyphClass* aClass, TGlyphID aGlyph) {
  if (aClass == nullptr) return false;
  TGlyphIdList ids;
  aClass->GetGlyphIdList(ids);
  return std::find(ids.begin(), ids.end(), aGlyph) != ids.end();
}

// The first item in lookup, subtable and item order wins, even if later ones hold the same glyphs.
// The pair still belongs to the font's model; the caller must not delete it.
const TGPOSPair* FindPair(const TFontContainer& aFont, TGlyphID aLeft, TGlyphID aRight) {
  for (TAbstractFeatureSetLookup* lookup : aFont.FeatureSet().Lookups())
    for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
      // Subtables of other kinds give null here and are passed over.
      auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub);
      if (pairs == nullptr) continue;
      for (const TGPOSPair* pair : pairs->Items())
        if (ClassHolds(pair->ClassFirst(), aLeft) && ClassHolds(pair->ClassSecond(), aRight)) return pair;
    }
  return nullptr;
}

}  // namespace

// A result of 0 can mean no pair or a pair with no advance; PairLayerCount helps to tell them
// apart.
int32_t TGPOSModelProbe::Pair(TGlyphID aLeft, TGlyphID aRight) const {
  const TGPOSPair* pair = FindPair(fFont, aLeft, aRight);
  return pair == nullptr ? 0 : pair->LayersFirst().InstanceNeededEx(fLayer)->Value().XAdvance();
}

int32_t TGPOSModelProbe::PairLayerCount(TGlyphID aLeft, TGlyphID aRight) const {
  const TGPOSPair* pair = FindPair(fFont, aLeft, aRight);
  return pair == nullptr ? 0 : pair->LayersFirst().Count();
}

std::string TGPOSModelProbe::Single(TGlyphID aGlyph) const {
  for (TAbstractFeatureSetLookup* lookup : fFont.FeatureSet().Lookups())
    for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
      auto* singles = dynamic_cast<TGPOSSingleLookupSub*>(sub);
      if (singles == nullptr) continue;
      for (const TGPOSSingleItem* item : singles->Items())
        if (ClassHolds(item->GlyphClass(), aGlyph)) {
          // Kept in a named pointer so that the instance outlives both reads through value below.
          // Placements of 10 and -20 give "10 -20".
          const std::unique_ptr<TGPOSLayerInstance> instance = item->Layers().InstanceNeededEx(fLayer);
          const TOTGPOSValue& value = instance->Value();
          return std::to_string(value.XPlacement()) + " " + std::to_string(value.YPlacement());
        }
    }
  return "none";
}

std::string TGPOSModelProbe::Anchor(TGlyphID aGlyph, bool aMark, bool aCaret, int32_t aComponent, bool aWithY) const {
  const TAnchorContainer* container = fFont.FeatureSet().Anchors().ByGlyph(fFont.Glyph(aGlyph));
  if (container == nullptr) return "no anchors";
  for (const TVarAnchorSet* set : container->VarAnchorSetList()) {
    if (set->Mark() != aMark || (set->AnchorClass()->Name() == u"caret") != aCaret) continue;
    // Must stay in scope while anchor is in use, since the anchor is looked up in this instance's
    // layer.
    TVarAnchorLayerInstance instance(set->AnchorsLayers(), fLayer);
    const TOTGPOSAnchor* anchor = instance.Layer().Anchors().FindAnchor(aComponent);
    // The first set that fits decides: if it lacks component 2, the answer is "no anchor 2" and
    // later sets are not tried.
    if (anchor == nullptr) return "no anchor " + std::to_string(aComponent);
    return std::to_string(anchor->XCoord()) + (aWithY ? " " + std::to_string(anchor->YCoord()) : "");
  }
  return "no set";
}

std::string TGPOSModelProbe::BaseAnchorForMark(TGlyphID aBase, TGlyphID aMark) const {
  const TAnchorContainer* marks = fFont.FeatureSet().Anchors().ByGlyph(fFont.Glyph(aMark));
  if (marks == nullptr) return "no mark anchors";
  for (const TVarAnchorSet* markSet : marks->VarAnchorSetList()) {
    // Sets of the base side are skipped. The first mark set fixes the anchor class, and each path
    // after this line returns, so further mark sets are never consulted.
    if (!markSet->Mark()) continue;
    const TVarAnchorSet* base =
        fFont.FeatureSet().Anchors().FindAnchorSet(fFont.Glyph(aBase), markSet->AnchorClass(), false);
    if (base == nullptr) return "no base set";
    TVarAnchorLayerInstance instance(base->AnchorsLayers(), fLayer);
    // A base glyph is asked for component 0 only.
    const TOTGPOSAnchor* anchor = instance.Layer().Anchors().FindAnchor(0);
    if (anchor == nullptr) return "no base anchor";
    return std::to_string(anchor->XCoord()) + " " + std::to_string(anchor->YCoord());
  }
  return "no mark set";
}

int32_t TGPOSModelProbe::VaryingAnchorSets() const {
  const TGlyphAnchors& anchors = fFont.FeatureSet().Anchors();
  int32_t result = 0;
  for (int32_t i = 0; i < anchors.Count(); ++i)
    for (const TVarAnchorSet* set : anchors.Items(i).VarAnchorSetList()) result += set->AnchorsLayers().Count() > 1;
  // Each comparison above adds 1 or 0: sets with one, two and three layers give 2.
  return result;
}

}  // namespace glyphtide::testing
