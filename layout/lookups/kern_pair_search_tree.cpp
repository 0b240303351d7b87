/*
 * Indexes the glyph-to-glyph pairs of a subtable by first and then second glyph, so that one pair
 * can be found without scanning the list. Building relies on the subtable's sort order, and both
 * searches rely on it in turn. Nodes marked elsewhere stay findable until RemoveMarked is called.
 */
#include "layout/lookups/kern_pair_search_tree.h"

#include <algorithm>

#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/kern_converter.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

void TKernPairSearchTree::BuildFromLookup(TGPOSPairLookupSub& aLookupSub, TPerformanceManagerInstance* aTimers) {
  {
    const TKernConverterTimer timer(aTimers, u"TKernPairSearchTree.Clear");
    Clear();
  }
  {
    const TKernConverterTimer timer(aTimers, u"TKernPairSearchTree.SortLookup");
    aLookupSub.SortItems();
  }
  for (TGPOSPair* pair : aLookupSub.Items()) {
    // The missing-class test comes first because the tests after it dereference both classes.
    if (pair->HasMissingClass() || !pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass() ||
        pair->ClassFirst()->GetEmpty() || pair->ClassSecond()->GetEmpty())
      continue;
    TGlyphContainer* first = pair->ClassFirst()->PrimaryGlyph();
    // After sorting, pairs with the same first glyph are neighbours, so comparing with the last
    // node is enough to group them.
    if (fLevel1.empty() || fLevel1.back()->fGlyph != first) {
      fLevel1.push_back(std::make_unique<TSearchTreeLevel1Node>());
      fLevel1.back()->fGlyph = first;
    }
    auto node = std::make_unique<TSearchTreeLevel2Node>();
    node->Glyph = pair->ClassSecond()->PrimaryGlyph();
    node->Pair = pair;
    fLevel1.back()->fLevel2.push_back(std::move(node));
  }
}

bool TKernPairSearchTree::FindPair(const TGlyphContainer* aLeftGlyph, const TGlyphContainer* aRightGlyph,
                                   TSearchTreeLevel2Node*& aNode) const {
  aNode = nullptr;
  const auto first = std::lower_bound(fLevel1.begin(), fLevel1.end(), aLeftGlyph->GlyphIndex(),
                                      [](const std::unique_ptr<TSearchTreeLevel1Node>& aItem, int32_t aId) {
                                        return aItem->fGlyph->GlyphIndex() < aId;
                                      });
  // The search stops at the first id not below the one sought, so the glyph itself must still be
  // compared. Among ids 5, 9 and 12, a search for 10 stops at 12 and fails here.
  if (first == fLevel1.end() || (*first)->fGlyph != aLeftGlyph) return false;
  const auto& level2 = (*first)->fLevel2;
  const auto second = std::lower_bound(level2.begin(), level2.end(), aRightGlyph->GlyphIndex(),
                                       [](const std::unique_ptr<TSearchTreeLevel2Node>& aItem, int32_t aId) {
                                         return aItem->Glyph->GlyphIndex() < aId;
                                       });
  if (second == level2.end() || (*second)->Glyph != aRightGlyph) return false;
  aNode = second->get();
  return true;
}

void TKernPairSearchTree::RemoveMarked() {
  // Second-level nodes go first, since that is what leaves a first-level node empty. Pointers to
  // removed nodes become invalid, while the surviving nodes keep their addresses.
  for (auto& node : fLevel1)
    std::erase_if(node->fLevel2, [](const std::unique_ptr<TSearchTreeLevel2Node>& aNode) { return aNode->Marked; });
  std::erase_if(fLevel1, [](const std::unique_ptr<TSearchTreeLevel1Node>& aNode) { return aNode->fLevel2.empty(); });
}

int32_t TKernPairSearchTree::PairCount() const {
  int32_t count = 0;
  for (const auto& node : fLevel1) count += static_cast<int32_t>(node->fLevel2.size());
  return count;
}

}  // namespace glyphtide
