// The point of the working contours of the boolean operations: an outline
// point shared by reference count between working contours, with its links
// to the points of other contours that lie at the same crossing.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/comparisons.h"
#include "geometry/true_type_point.h"

namespace glyphtide {

class TContourMSI;
class TTrueTypePointMSI;

// TTrueTypePoint::IsEqual inline, for the point searches of the working
// contours: the same kind of point at almost the same place.
inline bool EqualPoints(const TTrueTypePoint& a, const TTrueTypePoint& b) {
  return a.OnCurve == b.OnCurve && AlmostEqual(a.Coordinate.X, b.Coordinate.X) &&
         AlmostEqual(a.Coordinate.Y, b.Coordinate.Y);
}

// One link to the point at the same place in another (or the same) contour.
struct TCrossContourPointItem {
  TContourMSI* Contour = nullptr;      // not owned
  TTrueTypePointMSI* Point = nullptr;  // not owned
};

// The links of one point.
class TCrossPointList {
 public:
  void Clear() { TheList.clear(); }
  void Add(const TCrossContourPointItem& TheCrossContourPointItem) { TheList.push_back(TheCrossContourPointItem); }
  // Raise EListError outside 0..Count-1.
  const TCrossContourPointItem& Get(int32_t aIndex) const;
  const TCrossContourPointItem& Items(int32_t aIndex) const { return Get(aIndex); }
  void Delete(int32_t aIndex);
  int32_t Count() const { return static_cast<int32_t>(TheList.size()); }
  std::vector<TCrossContourPointItem>::const_iterator begin() const { return TheList.begin(); }
  std::vector<TCrossContourPointItem>::const_iterator end() const { return TheList.end(); }

 private:
  std::vector<TCrossContourPointItem> TheList;
};

class TTrueTypePointMSI : public TTrueTypePoint {
 public:
  TTrueTypePointMSI() = default;
  TTrueTypePointMSI(const TCoordinatePoint& aCoordinate, bool aOnCurve, TTrueTypePointFlags aFlags = {})
      : TTrueTypePoint(aCoordinate, aOnCurve, aFlags) {}
  TTrueTypePointMSI(const TTrueTypePointMSI&) = delete;
  TTrueTypePointMSI& operator=(const TTrueTypePointMSI&) = delete;

  int32_t RefCount = 0;  // how many working contours hold the point
  TCrossPointList CrossContourPointList;
  int32_t AlreadyWalked = 0;

  void ConnectToOtherContour(TContourMSI* aContour, TTrueTypePointMSI* aPoint);
  // Some link leads to this very point object.
  bool IsConnectedWithPoint(const TTrueTypePointMSI* aPoint) const;
  // Removes every link to aPoint.
  void Unconnect(const TTrueTypePointMSI* aPoint);
};

}  // namespace glyphtide
