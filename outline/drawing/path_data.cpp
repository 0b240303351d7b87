/*
 * Records a path as two lists, commands and points, which must grow together: a reader walks the
 * commands and takes PointCount points for each. Closing a sub-path only notes the fact; the next
 * segment, if one comes, issues the move that starts a new sub-path.
 */
#include "outline/drawing/path_data.h"

namespace glyphtide {

int32_t TPathData::PointCount(TPathCommand aCommand) {
  switch (aCommand) {
    case pcMoveTo:
    case pcLineTo: return 1;
    case pcQuadTo: return 2;
    case pcCurveTo: return 3;
    case pcClose: return 0;
  }
  return 0;
}

void TPathData::MoveTo(const TPointF& aPoint) {
  fCommands.push_back(pcMoveTo);
  fPoints.push_back(aPoint);
  fHasCurrent = true;
  fClosed = false;
  fSubPathStart = aPoint;
}

// A first LineTo to (5, 5) thus records a move to (5, 5) and a line of no length. After a sub-path
// from (0, 0) is closed, a line to (4, 4) first records a move back to (0, 0).
void TPathData::EnsureCurrentPoint(const TPointF& aFallback) {
  if (!fHasCurrent)
    MoveTo(aFallback);
  else if (fClosed)
    MoveTo(fSubPathStart);
}

void TPathData::LineTo(const TPointF& aPoint) {
  EnsureCurrentPoint(aPoint);
  fCommands.push_back(pcLineTo);
  fPoints.push_back(aPoint);
}

void TPathData::QuadCurveTo(const TPointF& aControl, const TPointF& aEnd) {
  EnsureCurrentPoint(aControl);
  fCommands.push_back(pcQuadTo);
  fPoints.push_back(aControl);
  fPoints.push_back(aEnd);
}

void TPathData::CurveTo(const TPointF& aControl1, const TPointF& aControl2, const TPointF& aEnd) {
  EnsureCurrentPoint(aControl1);
  fCommands.push_back(pcCurveTo);
  fPoints.push_back(aControl1);
  fPoints.push_back(aControl2);
  fPoints.push_back(aEnd);
}

void TPathData::ClosePath() {
  // A second close, or one with no sub-path begun, records nothing.
  if (!fHasCurrent || fClosed) return;
  fCommands.push_back(pcClose);
  fClosed = true;
}

void TPathData::Clear() {
  fCommands.clear();
  fPoints.clear();
  fHasCurrent = false;
  fClosed = false;
}

void TPathData::ApplyMatrix(const TCM& aMatrix) {
  for (TPointF& p : fPoints) {
    const double x = p.X, y = p.Y;
    p.X = static_cast<float>(aMatrix[0][0] * x + aMatrix[0][1] * y + aMatrix[0][2]);
    p.Y = static_cast<float>(aMatrix[1][0] * x + aMatrix[1][1] * y + aMatrix[1][2]);
  }
  // The remembered start is mapped as well; otherwise a segment added after a close would begin at
  // the unmapped point.
  const double x = fSubPathStart.X, y = fSubPathStart.Y;
  fSubPathStart = {static_cast<float>(aMatrix[0][0] * x + aMatrix[0][1] * y + aMatrix[0][2]),
                   static_cast<float>(aMatrix[1][0] * x + aMatrix[1][1] * y + aMatrix[1][2])};
}

}  // namespace glyphtide
