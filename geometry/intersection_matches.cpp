/*
 * Gathers crossings as they are found and thins out those lying close together. Crossings of a
 * curve with a line are kept sorted and limited in number while they are added; those of two
 * curves are simply appended and sorted only when consolidated. Both collectors use the same
 * templates for excluding points and dropping neighbours, differing in the sort key. Exclude and
 * Consolidate act on what is present at the time of the call, so they belong after the AddMatch
 * calls.
 */
#include "geometry/intersection_matches.h"

#include <algorithm>
#include <cmath>

#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

bool Within(double a, double b, double aEpsilon) { return std::fabs(a - b) <= aEpsilon; }

bool CloserThan(const TCoordinatePoint& a, const TCoordinatePoint& b, double aDistance) {
  return std::fabs(a.X - b.X) < aDistance && std::fabs(a.Y - b.Y) < aDistance;
}

bool AtAnEnd(double t) { return AlmostEqual(t, 0) || AlmostEqual(t, 1); }

template <class Match>
void ExcludePoints(std::vector<Match>& aMatch, const TCoordinateList* aExcludes) {
  if (!aExcludes) return;
  for (const TCoordinatePoint& excluded : *aExcludes)
    std::erase_if(aMatch, [&](const Match& m) { return TIntersecting::SamePointEx(m.CrossPoint, excluded); });
}

// Sorts by aKey and, walking neighbours from the end, drops one of every
// two entries closer than 0.5: the later one when the earlier key is below
// aLowKey, else the earlier one.
template <class Match, class Key>
void DropNeighbours(std::vector<Match>& aMatch, Key aKey, double aLowKey) {
  std::stable_sort(aMatch.begin(), aMatch.end(), [&](const Match& a, const Match& b) { return aKey(a) < aKey(b); });
  // The list must not be empty, or size() - 1 would wrap around; both callers check for more than
  // one entry. Walking backwards keeps the next index valid whichever entry is erased. With CrossT
  // as key, close entries at 0.1 and 0.12 leave 0.1, while 0.9 and 0.95 leave 0.95, so the one
  // nearer the curve's end survives.
  for (size_t i = aMatch.size() - 1; i >= 1; --i) {
    const Match& earlier = aMatch[i - 1];
    if (CoordinateDistance(earlier.CrossPoint, aMatch[i].CrossPoint) < 0.5)
      aMatch.erase(aMatch.begin() + static_cast<std::ptrdiff_t>(aKey(earlier) < aLowKey ? i : i - 1));
  }
}

}  // namespace

bool TIntersectingMatchLineBezier::IsEqual(const TIntersectingMatchLineBezier& aOther) const {
  return Within(CrossT, aOther.CrossT, 0.01) && CloserThan(CrossPoint, aOther.CrossPoint, 0.01);
}

// Inserts by CrossT so that Match stays in ascending order; the code for each size relies on the
// order left by the calls before it.
void TIntersectingLineBezier::AddMatch(double aCrossT, const TCoordinatePoint& aCrossPoint) {
  const TIntersectingMatchLineBezier entry = {aCrossPoint, aCrossT};
  switch (Match.size()) {
    case 0:
      Match.push_back(entry);
      break;
    case 1:
      if (Exists(aCrossT, aCrossPoint)) {
        const double t = Match[0].CrossT;
        // Of two equal crossings, the one closer to its end of the curve stays: the larger
        // parameter in the upper half, the smaller one otherwise.
        if ((aCrossT > 0.5 && aCrossT >= t) || (aCrossT <= 0.5 && aCrossT < t)) Match[0] = entry;
      } else {
        Match.insert(Match[0].CrossT > aCrossT ? Match.begin() : Match.end(), entry);
      }
      break;
    case 2:
      if (aCrossT < Match[0].CrossT)
        Match.insert(Match.begin(), entry);
      else if (aCrossT > Match[1].CrossT)
        Match.push_back(entry);
      else
        Match.insert(Match.begin() + 1, entry);
      break;
    // The list is full, so only a crossing further out replaces the first or last entry. With 0.2,
    // 0.5 and 0.8 stored, 0.9 replaces 0.8, and 0.6 is dropped.
    default:
      if (aCrossT < Match[0].CrossT)
        Match[0] = entry;
      else if (aCrossT > Match[2].CrossT)
        Match[2] = entry;
      break;
  }
}

bool TIntersectingLineBezier::Exists(double aCrossT, const TCoordinatePoint& aCrossPoint) const {
  return std::any_of(Match.begin(), Match.end(), [&](const auto& m) {
    return Within(m.CrossT, aCrossT, 0.01) && TIntersecting::SamePointEx(m.CrossPoint, aCrossPoint);
  });
}

void TIntersectingLineBezier::Exclude(const TCoordinateList* aExcludes) { ExcludePoints(Match, aExcludes); }

void TIntersectingLineBezier::Consolidate(bool aOnlyHeadOrTail) {
  // A single crossing stays even with aOnlyHeadOrTail set and a parameter away from both ends.
  if (Match.size() <= 1) return;
  if (aOnlyHeadOrTail) std::erase_if(Match, [](const auto& m) { return !AtAnEnd(m.CrossT); });
  // Checked again because the filter above may have left one entry or none, and DropNeighbours
  // cannot take an empty list.
  if (Match.size() > 1)
    DropNeighbours(
        Match, [](const auto& m) { return m.CrossT; }, 0.5);
}

bool TIntersectingMatchBeziers::IsEqual(const TIntersectingMatchBeziers& aOther) const {
  return Within(CrossT1, aOther.CrossT1, 0.01) && Within(CrossT2, aOther.CrossT2, 0.01) &&
         CloserThan(CrossPoint, aOther.CrossPoint, 0.01);
}

// Appends without looking for duplicates or keeping an order; a caller wanting neither repeated
// must ask Exists first.
void TIntersectingBeziers::AddMatch(double aCrossT1, double aCrossT2, const TCoordinatePoint& aCrossPoint) {
  Match.push_back({aCrossPoint, aCrossT1, aCrossT2, aCrossT1 * aCrossT2});
}

bool TIntersectingBeziers::Exists(double aCrossT1, double aCrossT2, const TCoordinatePoint& aCrossPoint) const {
  return std::any_of(Match.begin(), Match.end(), [&](const auto& m) {
    return Within(m.CrossT1, aCrossT1, 0.01) && Within(m.CrossT2, aCrossT2, 0.01) &&
           TIntersecting::SamePointEx(m.CrossPoint, aCrossPoint);
  });
}

void TIntersectingBeziers::Exclude(const TCoordinateList* aExcludes) { ExcludePoints(Match, aExcludes); }

void TIntersectingBeziers::Consolidate(bool aOnlyHeadOrTail) {
  // A crossing stays when it is at an end of at least one of the curves. Unlike the line version,
  // this also applies to a single crossing.
  if (aOnlyHeadOrTail) std::erase_if(Match, [](const auto& m) { return !AtAnEnd(m.CrossT1) && !AtAnEnd(m.CrossT2); });
  // The key is the product of both parameters, so the limit is 0.25, the score of a crossing in
  // the middle of both curves, 0.5 * 0.5.
  if (Match.size() > 1)
    DropNeighbours(
        Match, [](const auto& m) { return m.Score; }, 0.25);
}

}  // namespace glyphtide
