// The outline's contour repairs whose work lies in the contours themselves:
// thickness, optimisation, on-curve extremes, and the interpolation
// compatibility of two outlines.
#include "geometry/coordinate_list.h"
#include "outline/outline_base.h"

namespace glyphtide {

void TOutlineBase::ChangeThickness(int32_t SizeX, int32_t SizeY) {
  fElements->ChangeThickness(SizeX, SizeY);
  fElements->DoChange();
}

void TOutlineBase::OptimizeContours(double aTolerance) { fElements->OptimizeContours(aTolerance); }

bool TOutlineBase::AddOnCurveExtremes(bool Local) {
  // Without Local every contour is measured against the box of before.
  const TDoubleRect reference = Local ? TDoubleRect{} : BoundingBoxOn();
  bool inserted = false;
  for (TContour* contour : fElements->OutlineContours())
    inserted = contour->InsertOnCurveExtremePoints(true, nullptr, Local, true, reference) || inserted;
  if (inserted) fElements->DoChange();
  return inserted;
}

bool TOutlineBase::NeedsAddOnCurveExtremes(TCoordinateList& aOffCurveExtremePoints, bool aLocal) const {
  const TDoubleRect reference = BoundingBoxOn();
  bool found = false;
  for (TContour* contour : fElements->OutlineContours())
    found = contour->InsertOnCurveExtremePoints(false, &aOffCurveExtremePoints, aLocal, true, reference) || found;
  return found;
}

TInterpolationIssues TOutlineBase::Compatible(TOutlineBase& aOutline) {
  return fElements->Compatible(aOutline.Elements());
}

TInterpolationIssuesExtended TOutlineBase::CompatibleEx(TOutlineBase& aOutline) {
  return fElements->CompatibleEx(aOutline.Elements());
}

}  // namespace glyphtide
