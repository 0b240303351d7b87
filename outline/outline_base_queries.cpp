// The probes of an outline: where a horizontal or vertical line meets it.
#include "geometry/contour.h"
#include "geometry/coordinate_list.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

// The probe rectangles end at this distance from the origin. Both the outline and the probed
// position have to stay within it, or the rectangle's far edges would give crossings of their own.
constexpr double kFar = 50000;

// The region above y = aYPos, or right of x = aXPos.
void ProbeAbove(TContour& probe, double aYPos) {
  // The edge along y = aYPos comes first and runs to the right, and the other three edges lie out
  // at kFar where no outline is expected.
  probe.AddNewPointDouble(-kFar, aYPos, true);
  probe.AddNewPointDouble(kFar, aYPos, true);
  probe.AddNewPointDouble(kFar, kFar, true);
  probe.AddNewPointDouble(-kFar, kFar, true);
}

void ProbeRight(TContour& probe, double aXPos) {
  probe.AddNewPointDouble(aXPos, -kFar, true);
  probe.AddNewPointDouble(aXPos, kFar, true);
  probe.AddNewPointDouble(kFar, kFar, true);
  probe.AddNewPointDouble(kFar, -kFar, true);
}

}  // namespace

// Each generated method leaves aPoint untouched when it returns false. Pick names a
// TCoordinateList method without arguments that chooses among the crossings.
#define GLYPHTIDE_PROBE(Name, Probe, Pick)                                           \
  bool TOutlineBase::Name(double aPos, TCoordinatePoint& aPoint) const {             \
    TContour probe(bcQuadraticTTF);                                                  \
    Probe(probe, aPos);                                                              \
    TCoordinateList crossings;                                                       \
    IntersectsWithContour(probe, &crossings);                                        \
    if (crossings.IsEmpty()) return false;                                           \
    aPoint = crossings.Pick();                                                       \
    return true;                                                                     \
  }
GLYPHTIDE_PROBE(HasPointOnCenterLeftStem, ProbeAbove, PointCenterLeft)
GLYPHTIDE_PROBE(HasPointOnOutlineMostLeft, ProbeAbove, PointMostLeft)
GLYPHTIDE_PROBE(HasPointOnOutlineMostRight, ProbeAbove, PointMostRight)
GLYPHTIDE_PROBE(HasPointOnOutlineMostTop, ProbeRight, PointMostTop)
#undef GLYPHTIDE_PROBE

bool TOutlineBase::HasPointOnOutlineVertTopBot(double aXPos, TCoordinatePoint& aPoint) const {
  TContour probe(bcQuadraticTTF);
  ProbeRight(probe, aXPos);
  TCoordinateList crossings;
  IntersectsWithContour(probe, &crossings);
  if (crossings.IsEmpty()) return false;
  crossings.SortVertical();
  // After the vertical sort the second crossing is taken, whether there are two or six of them. A
  // single crossing, as where the line just touches a corner, is used itself.
  aPoint = crossings[crossings.Count() == 1 ? 0 : 1];
  return true;
}

}  // namespace glyphtide
