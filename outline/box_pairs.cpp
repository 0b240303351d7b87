/*
 * Finds the pairs of boxes that lie within a margin of each other without testing each pair. Empty
 * boxes are dropped, boxes with a NaN edge are paired by a separate loop, and the rest are sorted
 * by left edge and swept. Both routes file a pair once, under its lower index.
 */
#include "outline/box_pairs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace glyphtide {

TDoubleRect NoQueryBox() {
  // Inverted infinities are neutral for the min and max of UniteQueryBoxes, so a union can start
  // from this box.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  return {kInf, kInf, -kInf, -kInf};
}

bool IsNoQueryBox(const TDoubleRect& aBox) { return aBox.Left > aBox.Right; }

TDoubleRect UniteQueryBoxes(const TDoubleRect& aFirst, const TDoubleRect& aSecond) {
  return {std::min(aFirst.Left, aSecond.Left), std::min(aFirst.Top, aSecond.Top),
          std::max(aFirst.Right, aSecond.Right), std::max(aFirst.Bottom, aSecond.Bottom)};
}

bool QueryBoxesMeet(const TDoubleRect& aFirst, const TDoubleRect& aSecond, double aMargin) {
  // The margin could otherwise make an inverted box meet: Left 5, Right 4 with margin 1 would pass
  // against 0..10.
  if (IsNoQueryBox(aFirst) || IsNoQueryBox(aSecond)) return false;
  return aFirst.Left <= aSecond.Right + aMargin && aSecond.Left <= aFirst.Right + aMargin &&
         aFirst.Top <= aSecond.Bottom + aMargin && aSecond.Top <= aFirst.Bottom + aMargin;
}

TBoxNeighbours MeetingBoxNeighbours(const std::vector<TDoubleRect>& aBoxes, double aMargin) {
  TBoxNeighbours neighbours(aBoxes.size());
  std::vector<int32_t> order, unknown;
  order.reserve(aBoxes.size());
  for (size_t i = 0; i < aBoxes.size(); ++i) {
    const TDoubleRect& box = aBoxes[i];
    // NaN edges would break the ordering std::sort relies on, so these boxes stay out of the
    // sweep.
    if (std::isnan(box.Left) || std::isnan(box.Top) || std::isnan(box.Right) || std::isnan(box.Bottom))
      unknown.push_back(static_cast<int32_t>(i));
    else if (!IsNoQueryBox(box))
      order.push_back(static_cast<int32_t>(i));
  }
  // A box that cannot be compared meets every other.
  for (const int32_t k : unknown)
    for (size_t i = 0; i < aBoxes.size(); ++i)
      if (static_cast<int32_t>(i) != k && !IsNoQueryBox(aBoxes[i]) &&
          (static_cast<int32_t>(i) > k || std::find(unknown.begin(), unknown.end(), static_cast<int32_t>(i)) == unknown.end()))
        neighbours[std::min<size_t>(i, static_cast<size_t>(k))].push_back(std::max(static_cast<int32_t>(i), k));
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return aBoxes[static_cast<size_t>(a)].Left < aBoxes[static_cast<size_t>(b)].Left;
  });
  for (size_t p = 0; p < order.size(); ++p) {
    const TDoubleRect& box = aBoxes[static_cast<size_t>(order[p])];
    for (size_t q = p + 1; q < order.size(); ++q) {
      const TDoubleRect& other = aBoxes[static_cast<size_t>(order[q])];
      // Left edges ascend, so no later box can meet this one either: with Right 10 and margin 1, a
      // Left of 11.5 ends the scan.
      if (other.Left > box.Right + aMargin) break;
      if (!QueryBoxesMeet(box, other, aMargin)) continue;
      // Sweep order is not index order: if box 7 lies left of box 3, the pair is still stored as 7
      // in list 3.
      const int32_t low = std::min(order[p], order[q]);
      const int32_t high = std::max(order[p], order[q]);
      neighbours[static_cast<size_t>(low)].push_back(high);
    }
  }
  for (auto& list : neighbours) std::sort(list.begin(), list.end());
  return neighbours;
}

}  // namespace glyphtide
