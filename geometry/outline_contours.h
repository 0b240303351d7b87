// An owning list of contours: the simple outline of one glyph layer where
// whole-glyph geometry is needed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text.h"
#include "geometry/contour.h"

namespace glyphtide {

class TContourPairs;
class TContourSelection;

class TOutlineContours {
 public:
  TOutlineContours() = default;
  TOutlineContours(const TOutlineContours&) = delete;
  TOutlineContours& operator=(const TOutlineContours&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0..Count-1.
  TContour* Items(int32_t aIndex) const;
  TContour* operator[](int32_t aIndex) const { return Items(aIndex); }
  TContour* Add(std::unique_ptr<TContour> aContour);
  void Delete(int32_t aIndex);
  std::unique_ptr<TContour> Extract(int32_t aIndex);
  void Clear() { fItems.clear(); }

  // Appends a new contour that is a copy of aSource.
  TContour* AddDuplicateFrom(const TContour& aSource);
  void AddContours(const TOutlineContours& aOutlineContours);
  void Assign(const TOutlineContours& Source);
  // Every contour has that curve kind (true for an empty list).
  bool AllBezierCurves(TBezierCurve aValue) const;
  // Converts every contour of the other curve kind (which reverses it).
  void SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance);
  void TransMatrix(const TCM& aTransformationMatrix);
  // The path texts of the non-empty contours joined by blanks, wrapped in a
  // path element; aFill, when given, is a complete attribute text.
  TText ToPath(bool aSingleLine, const TText& aFill) const;

  // Clean-up, boxes, distances and the compatibility of two masters. The
  // per-contour operations raise EListError for an index outside the list.
  // True when any contour changed.
  bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                             double TheMaximumRedundantOnCurvePointDistance,
                             double TheMaximumRedundantOffCurvePointDistance);
  TDoubleRect CalculateGlyfBoundingBox(int32_t ContourIndex) const;
  TDoubleRect CalculateVisualBoundingBox(int32_t ContourIndex) const;
  // Unions; (0, 0, 0, 0) when no contour counts. The visual union skips
  // contours of fewer than two points.
  TDoubleRect CalculateContourGlyfBoundings() const;
  TDoubleRect CalculateContourOnBoundings() const;
  TDoubleRect CalculateContourVisualBoundings() const;
  // The visual union of the contours aIndex .. aIndex + aCount - 1 with more
  // than two points (aIndex = aCount = 0: all); false for a range outside
  // the list or when no contour counts.
  bool VisualBoundingBoxRange(TDoubleRect& aBoundingBox, int32_t aIndex, int32_t aCount) const;
  // The same union of the contours skewed by aAngleX (radians) about the
  // centre of their unskewed union.
  bool VisualBoundingBoxRangeSkewed(TDoubleRect& aBoundingBox, int32_t aIndex, int32_t aCount, double aAngleX) const;
  TDoubleRect VisualBoundingBoxSkewed(int32_t aIndex, const TSkewRecord& aSkewRecord) const;
  // The union of the visual boxes of the contours with more than two
  // points, skewed by aAngle (radians) about the origin.
  TDoubleRect CalculateContourRevSlantedBoundings(double aAngle) const;
  // The point, ink and on-curve unions, and the ink union skewed by aAngle
  // (degrees; the ink union itself when aAngle is roughly 0).
  TBoundingRects CalcBoundings(double aAngle) const;
  // The smallest non-negative distance between the contour at aIndex and
  // another contour; -1 when there is none.
  double CalculateMinDistanceBetweenContours(int32_t aIndex) const;
  // The first difference that stops this list and aOutlineContours from
  // being interpolated; empty when there is none.
  TInterpolationIssues Compatible(const TOutlineContours& aOutlineContours) const;
  // Start points, directions and order against the other master; fills the
  // Recommended fields of this list's contours and reports the most
  // important finding (swapped, then direction, then start point).
  // aOutlineContours must hold at least as many contours as this list.
  TInterpolationIssuesExtended CompatibleExtended(const TOutlineContours& aOutlineContours);

  // Nesting order. FindContourPairs records for every pair of contours
  // whether one lies inside the other or whether they cross; the indexes of
  // crossing contours go to aSelection when given. OrderBySVG moves every
  // contour in front of the contours it contains; contours whose relations
  // never settle keep their order behind the ones placed.
  void FindContourPairs(TContourPairs& aPairs, TContourSelection* aSelection) const;
  void OrderBySVG();

 private:
  std::vector<std::unique_ptr<TContour>> fItems;
};

}  // namespace glyphtide
