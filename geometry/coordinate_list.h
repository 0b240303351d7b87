// A list of coordinates: crossing, touching and extreme points, marker
// positions and candidate points. Points stay in insertion order until one
// of the sorts (or a "most" query, which sorts) reorders the list.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry_types.h"

namespace glyphtide {

class TCoordinateList {
 public:
  using const_iterator = std::vector<TCoordinatePoint>::const_iterator;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  // Raises EListError for an index outside 0..Count-1.
  const TCoordinatePoint& operator[](int32_t aIndex) const;
  TCoordinatePoint& operator[](int32_t aIndex);
  const TCoordinatePoint& First() const { return (*this)[0]; }
  const TCoordinatePoint& Last() const { return (*this)[Count() - 1]; }
  const_iterator begin() const { return fItems.begin(); }
  const_iterator end() const { return fItems.end(); }

  int32_t Add(const TCoordinatePoint& aCoordinate);
  void Delete(int32_t aIndex);
  void Clear() { fItems.clear(); }

  // Appends unless an exactly equal point (bit for bit) is in the list.
  void AddCoordinateUnique(const TCoordinatePoint& aCoordinate);
  // Appends unless the last point lies within 0.1 of it in X and in Y.
  void AddCoordinateSpecial(const TCoordinatePoint& aCoordinate);
  // Some point equals aCoordinate within 1e-7 per coordinate.
  bool HasEqual(const TCoordinatePoint& aCoordinate) const;
  // Deletes the last point when it lies within 0.1 of the first.
  void RemoveLastIfEqualToFirst();

  void SortHorizontal();
  void SortVertical();
  // These sort the list first; (0, 0) for an empty list.
  TCoordinatePoint PointMostLeft();
  TCoordinatePoint PointMostRight();
  TCoordinatePoint PointMostTop();
  TCoordinatePoint PointCenterLeft();

  // Length of the closed polygon through the points, closing edge included.
  double PointLength() const;
  // Spreads aCount points evenly along that polygon into aPoints.
  void AddPointsByLength(TCoordinateList& aPoints, int32_t aCount) const;

 private:
  std::vector<TCoordinatePoint> fItems;
};

}  // namespace glyphtide
