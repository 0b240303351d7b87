// AutoClass of a pair subtable: its classes broken into glyph pairs, the
// duplicates removed, and glyph pairs of equal values merged into class
// pairs (pair_class_converter.cpp).
//
// A subtable with class pairs answers for every first glyph it covers,
// pair or not, in our shaping and in the format-2 subtable written of it;
// a subtable of glyph pairs lets a first glyph without the second pass on
// to the subtables behind it. Classing never changes what a pair kerns:
// the glyph pairs of a first glyph that a subtable behind kerns go to a
// glyph-pair subtable ahead of this one (unless this one answered for the
// glyph before), and a class subtable that answered for such a glyph stays
// as it was when its classing makes no class pair again.
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/pair_class_converter.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/gpos_value_layers.h"

namespace glyphtide {

namespace {

using TGlyphSet = std::unordered_set<const TGlyphContainer*>;
using TPairs = std::vector<std::unique_ptr<TGPOSPair>>;

// As ApplyToRun decides: a class pair in a subtable not held to format 1.
bool AnswersEveryFirstGlyph(const TGPOSPairLookupSub& aSub) {
  if (aSub.PairPosFormat1()) return false;
  for (const TGPOSPair* pair : aSub.Items())
    if (!pair->HasMissingClass() && (!pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass()))
      return true;
  return false;
}

// The first glyphs of the pair subtables behind aSub in its lookup.
TGlyphSet FirstGlyphsBehind(const TGPOSPairLookupSub& aSub) {
  TGlyphSet glyphs;
  if (aSub.Parent() == nullptr) return glyphs;
  const TFeatureSetLookupSubList& subs = aSub.Parent()->SubTables();
  for (int32_t i = subs.IndexOf(&aSub) + 1; i > 0 && i < subs.Count(); ++i) {
    const auto* later = dynamic_cast<const TGPOSPairLookupSub*>(subs.Items(i));
    if (later == nullptr) continue;
    for (const TGPOSPair* pair : later->Items())
      if (!pair->HasMissingClass())
        for (const TGlyphContainer* glyph : pair->ClassFirst()->Glyphs()) glyphs.insert(glyph);
  }
  return glyphs;
}

bool CoversAny(const TGPOSPairLookupSub& aSub, const TGlyphSet& aGlyphs) {
  for (const TGPOSPair* pair : aSub.Items())
    if (!pair->HasMissingClass())
      for (const TGlyphContainer* glyph : pair->ClassFirst()->Glyphs())
        if (aGlyphs.contains(glyph)) return true;
  return false;
}

TPairs CopyPairs(const TGPOSPairLookupSub& aSub) {
  TPairs copies;
  for (const TGPOSPair* pair : aSub.Items()) {
    auto copy = std::make_unique<TGPOSPair>(aSub.FeatureSet(), pair->ClassFirst(), pair->ClassSecond());
    copy->LayersFirst().Assign(pair->LayersFirst());
    copy->LayersSecond().Assign(pair->LayersSecond());
    copies.push_back(std::move(copy));
  }
  return copies;
}

}  // namespace

void TGPOSPairLookupSub::AutoClass() {
  const bool answered = AnswersEveryFirstGlyph(*this);
  const TGlyphSet behind = fPairPosFormat1 ? TGlyphSet{} : FirstGlyphsBehind(*this);
  TPairs before;
  if (answered && CoversAny(*this, behind)) before = CopyPairs(*this);
  BreakReferencedClasses();
  fItems->RebuildIds();
  fItems->SortByGlyphIndex();
  fItems->RemoveDuplicates();
  TGPOSPairLookupSub* ahead = answered ? nullptr : MoveGlyphPairsAhead(behind);
  if (!fItems->Empty()) {
    TAdvancedPairToClassKernConverter converter(*FeatureSet());
    converter.ConvertPairLookupSub(*this);
  }
  const bool classed = AnswersEveryFirstGlyph(*this);
  if (!classed && !before.empty()) {
    fItems->Clear();
    for (std::unique_ptr<TGPOSPair>& pair : before) fItems->Add(std::move(pair));
    return;
  }
  if (!classed && ahead != nullptr) {
    for (std::unique_ptr<TGPOSPair>& pair : ahead->fItems->ExtractAll()) fItems->Add(std::move(pair));
    Parent()->SubTables().Remove(ahead);
  }
  fItems->SortByGlyphIndex();
}

// The glyph pairs whose first glyph is in aFirstGlyphs, into a new
// glyph-pair subtable just ahead of this one; nil when there are none.
TGPOSPairLookupSub* TGPOSPairLookupSub::MoveGlyphPairsAhead(const std::unordered_set<const TGlyphContainer*>& aFirstGlyphs) {
  if (aFirstGlyphs.empty()) return nullptr;
  TPairs moved;
  for (std::unique_ptr<TGPOSPair>& pair : fItems->ExtractAll()) {
    const bool goes = !pair->HasMissingClass() && pair->ClassFirst()->IsSingleClass() &&
                      aFirstGlyphs.contains(pair->ClassFirst()->PrimaryGlyph());
    if (goes)
      moved.push_back(std::move(pair));
    else
      fItems->Add(std::move(pair));
  }
  if (moved.empty()) return nullptr;
  TGPOSPairLookupSub* ahead = CreateSplitSubTable(Parent()->SubTables().IndexOf(this));
  ahead->fSaveFormat = plsfSingle;
  for (std::unique_ptr<TGPOSPair>& pair : moved) ahead->fItems->Add(std::move(pair));
  return ahead;
}

}  // namespace glyphtide
