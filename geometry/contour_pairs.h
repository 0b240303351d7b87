// The relation list between the contours of one outline.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/contour.h"

namespace glyphtide {

enum class TContourMatch : uint8_t { cmInside, cmThroughDir, cmThroughMaybe, cmThroughFine };
using enum TContourMatch;

class TContourPair {
 public:
  TContourPair(const TContour* aContour1, const TContour* aContour2, TContourMatch aContourMatch)
      : fContour1(aContour1), fContour2(aContour2), fContourMatch(aContourMatch) {}

  const TContour* Contour1() const { return fContour1; }
  const TContour* Contour2() const { return fContour2; }
  TContourMatch ContourMatch() const { return fContourMatch; }
  void SetContourMatch(TContourMatch aValue) { fContourMatch = aValue; }
  bool MarkedForRemoval() const { return fMarkedForRemoval; }
  void MarkForRemoval() { fMarkedForRemoval = true; }

 private:
  const TContour* fContour1;  // not owned
  const TContour* fContour2;  // not owned
  TContourMatch fContourMatch;
  bool fMarkedForRemoval = false;
};

struct TContourPairCount {
  int32_t CountSure = 0;
  int32_t CountMaybe = 0;
};

// An owning list of pairs.
class TContourPairs {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0..Count-1.
  TContourPair& Items(int32_t aIndex) const;

  void AddPair(const TContour* aContour1, const TContour* aContour2, TContourMatch aContourMatch);
  // Over the pairs whose first contour is aContour: cmThroughMaybe pairs
  // count as maybe, all others as sure.
  TContourPairCount CountAsContour1(const TContour* aContour) const;
  bool SecondContains(const TContour* aContour) const;
  void MarkForRemovalFirstContains(const TContour* aContour);
  void RemoveMarked();
  // Settles the cmThroughDir pairs against the cmInside pairs.
  void FixCertains();

 private:
  std::vector<std::unique_ptr<TContourPair>> fItems;
};

}  // namespace glyphtide
