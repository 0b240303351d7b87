// Whether the outlines of two masters can be interpolated.
#include "geometry/outline_contours.h"

#include "geometry/intersecting.h"

namespace glyphtide {

// Each check runs over all contours before the next begins, so a node type difference in the last
// contour is reported ahead of a flavour difference in the first. The equal counts tested first
// let the later checks index both lists alike.
TInterpolationIssues TOutlineContours::Compatible(const TOutlineContours& aOutlineContours) const {
  const int32_t n = Count();
  if (n != aOutlineContours.Count()) return {lciOutlines};
  const auto any = [&](auto aDiffers) {
    for (int32_t i = 0; i < n; ++i)
      if (aDiffers(*Items(i), *aOutlineContours.Items(i))) return true;
    return false;
  };
  if (any([](const TContour& a, const TContour& b) { return a.Count() != b.Count(); }))
    return {lciOutlines, lciOutlineContourMismatch};
  if (any([](const TContour& a, const TContour& b) { return !a.CompatibleNodes(b); })) return {lciOutlineNodeType};
  if (any([](const TContour& a, const TContour& b) { return !a.CompatibleFlavour(b); }))
    return {lciOutlines, lciOutlineContourFlavour};
  if (any([](const TContour& a, const TContour& b) { return a.Closed() != b.Closed(); })) return {lciOutlines};
  return {};
}

TInterpolationIssuesExtended TOutlineContours::CompatibleExtended(const TOutlineContours& aOutlineContours) {
  const int32_t n = Count();
  // Raised before any Recommended field is written, so a failed call leaves the earlier findings
  // in place.
  if (aOutlineContours.Count() < n) RaiseIndexOutOfRange(aOutlineContours.Count());
  bool swapped = false, direction = false, start = false;
  for (int32_t i = 0; i < n; ++i) {
    TContour& si = *Items(i);
    const TContour& oi = *aOutlineContours.Items(i);
    // Reset first, so that nothing from an earlier comparison survives. A contour whose comparison
    // with its own partner is not valid keeps these defaults, as the swap search below skips it
    // too.
    si.RecommendedStartPoint = 0;
    si.RecommendedChangeDirection = false;
    si.RecommendedSwap = false;
    const TComparedContours cii = si.CompareEx(oi);
    if (cii.Valid) {
      if (!cii.SameDirection) si.RecommendedChangeDirection = direction = true;
      if (cii.StartIndex != 0) {
        si.RecommendedStartPoint = cii.StartIndex;
        start = true;
      }
    }
    // Only contour i is marked here, so each pair is visited in both orders to let either contour
    // receive its own mark.
    for (int32_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const TContour& sj = *Items(j);
      const TContour& oj = *aOutlineContours.Items(j);
      const TComparedContours cij = si.CompareEx(oj);
      if (!cij.Valid || !cii.Valid) continue;
      const TComparedContours cji = sj.CompareEx(oi);
      const TComparedContours cjj = sj.CompareEx(oj);
      if (!cji.Valid || !cjj.Valid) {
        si.RecommendedSwap = swapped = true;
        continue;
      }
      // Scores with the own partners that sum to at most half the crossed sum end the test: 4
      // against 10 stops here, 6 against 10 goes on to the distances.
      if (!(2 * (cii.Score + cjj.Score) > cij.Score + cji.Score)) continue;
      // One reference point per list, shared by all four distances so that they can be compared.
      const TCoordinatePoint r1 = TIntersecting::PointBetween(si.CalcCenter(), sj.CalcCenter());
      const TCoordinatePoint r2 = TIntersecting::PointBetween(oi.CalcCenter(), oj.CalcCenter());
      const double dii = cii.CalcDistance(si, oi, r1, r2);
      const double djj = cjj.CalcDistance(sj, oj, r1, r2);
      const double dij = cij.CalcDistance(si, oj, r1, r2);
      const double dji = cji.CalcDistance(sj, oi, r1, r2);
      const double half = (dij + dji) / 2;
      // Both own distances must exceed the mean of the crossed ones. With crossed distances 4 and
      // 6 the mean is 5: own distances 7 and 6 mark a swap, 7 and 4 do not.
      if (dii > half && djj > half) si.RecommendedSwap = swapped = true;
    }
  }
  // Only one finding is returned; the others remain readable in the contours' Recommended fields.
  if (swapped) return {lciOutlineContourSwapped};
  if (direction) return {lciOutlineContourDirection};
  if (start) return {lciOutlineContourStart};
  return {};
}

}  // namespace glyphtide
