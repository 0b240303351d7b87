// The base classes and mark pairs of a mark attachment subtable by the
// glyphs they hold: the first base class of a glyph and the first pair of
// a mark in a probe each, instead of a walk over the classes. It remembers
// the lists and the classes' glyphs it was made from and tells when it no
// longer describes them.
#pragma once

#include <cstdint>

#include "layout/model/glyph_class_index.h"

namespace glyphtide {

class TGlyphClassReferenceList;
class TGlyphContainer;
class TMarkBaseSetAnchorPairList;

class TMarkMatchIndex {
 public:
  void Build(const TGlyphClassReferenceList& aBases, const TMarkBaseSetAnchorPairList& aPairs);
  bool Describes(const TGlyphClassReferenceList& aBases, const TMarkBaseSetAnchorPairList& aPairs) const;
  // The first base class that holds aGlyph, or -1.
  int32_t FirstBase(const TGlyphContainer* aGlyph) const { return First(fBases, aGlyph); }
  // The first pair whose mark class holds aGlyph, or -1.
  int32_t FirstPair(const TGlyphContainer* aGlyph) const { return First(fMarks, aGlyph); }
  // The glyphs of the pairs' mark classes.
  const TGlyphClassIndex& MarkGlyphs() const { return fMarks; }

 private:
  static int32_t First(const TGlyphClassIndex& aIndex, const TGlyphContainer* aGlyph) {
    const auto found = aIndex.Find(aGlyph);
    return found.empty() ? -1 : found.front().Class;
  }

  TGlyphClassIndex fBases, fMarks;  // per base class; per pair its mark class
  uint64_t fBasesStamp = 0, fPairsStamp = 0;
};

}  // namespace glyphtide
