// The pairs of a pair-adjustment subtable by the glyphs their classes
// hold: the first pair in list order for two glyphs in a few probes instead
// of a walk over every pair. It remembers the pairs, their classes and the
// classes' glyphs it was made from and tells when it no longer describes
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/model/flat_key_map.h"
#include "layout/model/glyph_class_index.h"

namespace glyphtide {

class TGlyphClass;
class TGlyphContainer;
class TGPOSPairList;

class TPairMatchIndex {
 public:
  // aFormat1: the subtable keeps to glyph pairs (no class-based match).
  void Build(const TGPOSPairList& aPairs, bool aFormat1);
  bool Describes(const TGPOSPairList& aPairs, bool aFormat1) const;

  // The first pair with both classes whose classes hold aFirst and
  // aSecond, or -1.
  int32_t FirstMatch(const TGlyphContainer* aFirst, const TGlyphContainer* aSecond) const;
  // The last pair with both classes whose first class holds aFirst, or -1.
  int32_t LastWithFirst(const TGlyphContainer* aFirst) const;
  // Some pair with both classes has a class that is no single-glyph class,
  // and the subtable is not kept to glyph pairs.
  bool ClassBased() const { return fClassBased; }
  // The glyphs of the first classes.
  const TGlyphClassIndex& FirstGlyphs() const { return fFirsts; }

 private:
  TGlyphClassIndex fFirsts, fSeconds;
  TFlatKeyMap fFirstPairs;            // (first class, second class) to the first pair
  std::vector<int32_t> fLastPairs;    // per first class, the last pair
  bool fClassBased = false;
  // What the index was made from.
  uint64_t fPairsStamp = 0;
  bool fFormat1 = false;
  std::vector<const TGlyphClass*> fPairClasses;  // per pair its first and second class
  std::vector<bool> fSingles;                    // per class of fPairClasses: a single-glyph class
};

}  // namespace glyphtide
