// Converting a whole contour between quadratic and cubic curves, alone or
// with a piece count per segment shared by all masters of a glyph. The
// converted contour runs the other way round.
#include "fontdata/integer_list.h"
#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/cubic_to_quadratic.h"

namespace glyphtide {

namespace {

// Quadratics raised to cubics; cubics cut into as many quadratic pieces as
// aPieces gives for the segment (0: as the tolerance needs).
void AppendConverted(TContour& aTarget, const TContourSegment& s, double aTolerance, int32_t aPieces) {
  switch (s.SegmentType) {
    case stPoint:
    case stLine:
      aTarget.AddNewCoordinatePoint(s.Point1(), true);
      break;
    case stQuadratic:
      aTarget.AddCubicABC(ElevateQuadraticToCubic(s.Point1(), s.Point2(), s.Point3()));
      break;
    case stCubic:
      if (aPieces > 0)
        AppendCubicAsQuadraticPieces(aTarget, s.ToBezierRecCubic(), aTolerance, aPieces);
      else
        ApproximateCubicWithQuadratics(aTarget, s.ToBezierRecCubic(), aTolerance);
      break;
    default:
      break;
  }
}

struct TConversionWalk {
  TContourIterationConvertBezier* Visitor;
  const TIntegerList* MaxSegments;  // null: pieces by the tolerance
  int32_t* Index;
  TCoordinatePoint LastEnd;
  bool Seen = false;
};

void ConvertSegment(TContourSegment& aSegment, void* aData, bool& /*Abort*/) {
  auto& walk = *static_cast<TConversionWalk*>(aData);
  int32_t pieces = 0;
  if (walk.MaxSegments) {
    // Every segment has its entry; a cubic needs one within the list.
    if (aSegment.SegmentType == stCubic) pieces = (*walk.MaxSegments)[*walk.Index];
    ++*walk.Index;
  }
  AppendConverted(*walk.Visitor->Contour, aSegment, walk.Visitor->Tolerance, pieces);
  walk.LastEnd = aSegment.LastPoint();
  walk.Seen = true;
}

void Convert(TContour& aContour, TBezierCurve aKind, double aTolerance, const TIntegerList* aMaxSegments) {
  TContourIterationCompatConvertApply visitor(aKind);
  visitor.Tolerance = aTolerance;
  visitor.MaxSegments = const_cast<TIntegerList*>(aMaxSegments);
  visitor.Contour->SetClosed(aContour.Closed());
  TConversionWalk walk{&visitor, aMaxSegments, &visitor.Index, {}, false};
  aContour.IterateSegments(ConvertSegment, &walk);
  // Each segment leaves its end to the next; an open contour's last end
  // has no next segment.
  if (!aContour.Closed() && walk.Seen) visitor.Contour->AddNewCoordinatePoint(walk.LastEnd, true);
  aContour.Assign(*visitor.Contour);
  aContour.Reverse();
}

void CountPieces(TContourSegment& aSegment, void* aData, bool& /*Abort*/) {
  auto& visitor = *static_cast<TContourIterationCompatConvertInit*>(aData);
  const int32_t n =
      aSegment.SegmentType == stCubic ? CubicQuadraticPieceCount(aSegment.ToBezierRecCubic(), visitor.Tolerance) : 1;
  if (visitor.Index < visitor.MaxSegments->Count()) {
    if (n > (*visitor.MaxSegments)[visitor.Index]) visitor.MaxSegments->SetItem(visitor.Index, n);
  } else {
    visitor.MaxSegments->Add(n);
  }
  ++visitor.Index;
}

}  // namespace

void TContour::SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance) {
  if (aBezierCurve == fBezierCurve) return;
  Convert(*this, aBezierCurve, aTolerance, nullptr);
}

void TContour::CompatConvertToQuadraticInit(TIntegerList& aMaxSegments, double aTolerance) const {
  TContourIterationCompatConvertInit visitor;
  visitor.Tolerance = aTolerance;
  visitor.MaxSegments = &aMaxSegments;
  IterateSegments(CountPieces, &visitor);
}

void TContour::CompatConvertToQuadraticApply(const TIntegerList& aMaxSegments, double aTolerance) {
  Convert(*this, bcQuadraticTTF, aTolerance, &aMaxSegments);
}

}  // namespace glyphtide
