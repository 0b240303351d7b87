// Passes of the element list over its paths: the stroke conversions, corner
// extension and flag reset of every contour, optimising selected paths and
// the hollow outline.
#include "outline/element_selection.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

void ProcessContour(TContour& aContour, TOutlineElements::TContourProcess aProcess) {
  using enum TOutlineElements::TContourProcess;
  switch (aProcess) {
    case cpExtendCorners:
      aContour.ExtendCorners();
      break;
    case cpPerformSingleStroke:
      aContour.PerformSingleStroke();
      break;
    case cpPerformDoubleStroke:
      aContour.PerformDoubleStroke();
      break;
    case cpInitContourFlags:
      aContour.InitFlags();
      break;
  }
}

// Whole halves towards zero, as integer division does.
int32_t Half(int32_t aSize) { return aSize / 2; }

}  // namespace

void TOutlineElements::ProcessContours(TContourProcess aProcess) {
  bool anyPath = false;
  for (int32_t i = 0; i < Count(); ++i)
    if (TOutlinePath* path = Items(i)->AsPath()) {
      ProcessContour(path->Contour(), aProcess);
      anyPath = true;
    }
  if (anyPath) DoChange();
}

void TOutlineElements::OptimizeSelectedContours(const TElementSelection& aSelection) {
  for (int32_t i = 0; i < aSelection.Count(); ++i) Items(aSelection[i]);
  for (int32_t i = 0; i < aSelection.Count(); ++i) Items(aSelection[i])->OptimizeContour(2.0);
}

void TOutlineElements::MakeHollow(int32_t SizeX, int32_t SizeY) {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TOutlinePath* path = Items(i)->AsPath();
    if (path == nullptr) continue;
    TContour& inner = path->Contour();
    if (!inner.CommonDirection()) inner.ChangeDirection();
    TContour& outer = InsertPath(i, bcQuadraticTTF)->Contour();
    outer.Assign(inner);
    outer.ChangeThickness(Half(SizeX), Half(SizeY));
    inner.ChangeThickness(-Half(SizeX), -Half(SizeY));
    if (outer.CommonDirection())
      inner.ChangeDirection();
    else
      outer.ChangeDirection();
  }
}

}  // namespace glyphtide
