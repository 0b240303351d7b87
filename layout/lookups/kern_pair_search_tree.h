// The glyph pairs of a pair subtable as a two-level index sorted by glyph
// id (first glyph, then second glyph), searched by two binary searches.
// The tree is built in bulk from a sorted subtable; nodes are removed once
// their pairs have gone into a class pair.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

class TGlyphContainer;
class TGPOSPair;
class TGPOSPairLookupSub;
class TPerformanceManagerInstance;

struct TSearchTreeLevel2Node {
  TGlyphContainer* Glyph = nullptr;  // the second glyph, not owned
  bool Marked = false;
  TGPOSPair* Pair = nullptr;  // not owned
  void Mark() { Marked = true; }
};

struct TSearchTreeLevel1Node {
  TGlyphContainer* fGlyph = nullptr;  // the first glyph, not owned
  // Ascending by glyph id; the nodes keep their addresses while they live.
  std::vector<std::unique_ptr<TSearchTreeLevel2Node>> fLevel2;
};

class TKernPairSearchTree : public TObjectEx {
 public:
  // Sorts the subtable (ascending first and second glyph id) and indexes
  // its pairs of two single-glyph classes.
  void BuildFromLookup(TGPOSPairLookupSub& aLookupSub, TPerformanceManagerInstance* aTimers = nullptr);
  bool FindPair(const TGlyphContainer* aLeftGlyph, const TGlyphContainer* aRightGlyph,
                TSearchTreeLevel2Node*& aNode) const;
  // Drops the marked second-level nodes and the first-level nodes left empty.
  void RemoveMarked();
  void Clear() { fLevel1.clear(); }
  int32_t PairCount() const;
  const std::vector<std::unique_ptr<TSearchTreeLevel1Node>>& Level1() const { return fLevel1; }

 private:
  std::vector<std::unique_ptr<TSearchTreeLevel1Node>> fLevel1;
};

}  // namespace glyphtide
