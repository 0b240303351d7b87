/*
 * Groups the candidate point sets of tuple variation headers so that the one most worth sharing
 * can be picked. AddItem enters a header's three candidates, each into the set with equal points,
 * and CalcCandidate then compares the sets by CalcSavings. The matches hold bare pointers into the
 * headers, so the headers must stay in place while the sets are in use.
 */
#include "variations/packed_optimizer.h"

#include "variations/tuple_variation_header.h"

namespace glyphtide {

void TPackedSet::AddMatch(TTupleVariationHeader* aTupleVariationHeader,
                          const TPackedPointNumbers* aPackedPointNumbers, int32_t aDeltaDataSize) {
  fMatches.push_back({aTupleVariationHeader, aPackedPointNumbers, aDeltaDataSize});
}

int32_t TPackedSet::CalcSavings() const {
  if (fMatches.size() < 2) return 0;
  int32_t result = 0;
  // Each header trades its TotalSizeMin for its deltas alone, and the shared points are paid for
  // once: totals of 30 and 28 with deltas of 20 each save 18, less 6 for the points leaves 12.
  for (const TPackedMatch& match : fMatches)
    result += match.TupleVariationHeader->TotalSizeMin() - match.DeltaDataSize;
  return result - fMatches.front().PackedPointNumbers->CalcDataSize();
}

void TPackedOptimizer::AddItem(TTupleVariationHeader& aTupleVariationHeader) {
  const TPackedPointNumbers* candidates[3] = {&aTupleVariationHeader.Candidate(0), &aTupleVariationHeader.Candidate(1),
                                              &aTupleVariationHeader.Candidate(2)};
  for (int32_t choice = 0; choice < 3; ++choice) {
    bool repeated = false;
    // Equal candidates of one header would otherwise count as two matches and credit its savings
    // twice.
    for (int32_t earlier = 0; earlier < choice; ++earlier)
      if (candidates[choice]->MatchesEx(*candidates[earlier])) repeated = true;
    if (repeated) continue;
    TPackedSet* set = FindSet(*candidates[choice]);
    if (set == nullptr) set = fSets.emplace_back(std::make_unique<TPackedSet>()).get();
    set->AddMatch(&aTupleVariationHeader, candidates[choice], aTupleVariationHeader.CandidateDeltaSize(choice));
  }
}

const TPackedSet* TPackedOptimizer::CalcCandidate() const {
  const TPackedSet* result = nullptr;
  int32_t best = 0;
  for (const auto& set : fSets) {
    if (set->Matches().size() < 2) continue;
    const int32_t savings = set->CalcSavings();
    if (savings < 0 || (result != nullptr && savings <= best)) continue;
    result = set.get();
    best = savings;
  }
  return result;
}

TPackedSet* TPackedOptimizer::FindSet(const TPackedPointNumbers& aPackedPointNumbers) const {
  for (const auto& set : fSets)
    if (set->Matches().front().PackedPointNumbers->MatchesEx(aPackedPointNumbers)) return set.get();
  return nullptr;
}

}  // namespace glyphtide
