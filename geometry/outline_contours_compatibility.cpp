// Whether the outlines of two masters can be interpolated.
#include "geometry/outline_contours.h"

namespace glyphtide {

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

}  // namespace glyphtide
