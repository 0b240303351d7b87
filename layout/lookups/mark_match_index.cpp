/*
 * Builds two glyph indexes, one over the base classes and one over the mark class of each pair,
 * and checks by edit stamps and class state whether they still fit the lists.
 */
#include "layout/lookups/mark_match_index.h"

#include <vector>

#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"

namespace glyphtide {

void TMarkMatchIndex::Build(const TGlyphClassReferenceList& aBases, const TMarkBaseSetAnchorPairList& aPairs) {
  fBasesStamp = aBases.EditStamp();
  fPairsStamp = aPairs.EditStamp();
  fBases.Build(std::vector<const TGlyphClass*>(aBases.begin(), aBases.end()));
  // One entry per pair, even when pairs share a class, so a position here is the pair number that
  // FirstPair returns.
  std::vector<const TGlyphClass*> marks;
  for (const TMarkBaseSetAnchorPair* pair : aPairs) marks.push_back(pair->MarkClass());
  fMarks.Build(marks);
}

bool TMarkMatchIndex::Describes(const TGlyphClassReferenceList& aBases, const TMarkBaseSetAnchorPairList& aPairs) const {
  return aBases.EditStamp() == fBasesStamp && aPairs.EditStamp() == fPairsStamp && fBases.ClassesUnchanged() &&
         fMarks.ClassesUnchanged();
}

}  // namespace glyphtide
