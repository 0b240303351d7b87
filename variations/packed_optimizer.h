// The choice of the point numbers the tuple variations of one glyph share:
// every candidate point set of every header, grouped by equal sets.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

class TPackedPointNumbers;
class TTupleVariationHeader;

struct TPackedMatch {
  TTupleVariationHeader* TupleVariationHeader = nullptr;      // not owned
  const TPackedPointNumbers* PackedPointNumbers = nullptr;  // not owned
  int32_t DeltaDataSize = 0;
};

// Matches whose point sets are equal (MatchesEx).
class TPackedSet : public TObjectEx {
 public:
  void AddMatch(TTupleVariationHeader* aTupleVariationHeader, const TPackedPointNumbers* aPackedPointNumbers,
                int32_t aDeltaDataSize);
  const std::vector<TPackedMatch>& Matches() const { return fMatches; }
  // The bytes saved when the set's point numbers are shared.
  int32_t CalcSavings() const;

 private:
  std::vector<TPackedMatch> fMatches;
};

class TPackedOptimizer : public TObjectEx {
 public:
  // Enters the header's distinct candidates.
  void AddItem(TTupleVariationHeader& aTupleVariationHeader);
  // The set with at least two matches and the greatest savings of 0 or
  // more (the first on equal savings), else nullptr.
  const TPackedSet* CalcCandidate() const;
  TPackedSet* FindSet(const TPackedPointNumbers& aPackedPointNumbers) const;

 private:
  std::vector<std::unique_ptr<TPackedSet>> fSets;
};

}  // namespace glyphtide
