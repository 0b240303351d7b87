// The visitor objects of the segment walks: state created by a contour
// operation, handed to the iteration as its data, read afterwards and
// freed. The callbacks that fill them belong to the operations that drive
// them; the few operations below are the visitors' own. Lists and
// selections a visitor refers to are not owned.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/integer_list.h"
#include "foundation/text.h"
#include "geometry/contour.h"
#include "geometry/contour_records.h"
#include "geometry/coordinate_list.h"

namespace glyphtide {

class TPointSelection;

class TContourIterationPath {
 public:
  TText Path;
  bool RoundFloats = false;
  bool Closed = false;
  TSegmentType PreviousSegmentType = stUndefined;
};

class TContourIterationBounding {
 public:
  TDoubleRect BoundingBox;
  int32_t SegmentCount = 0;
};

class TContourIterationBoundingSkewed {
 public:
  // fMatrix is the skew matrix of the record.
  explicit TContourIterationBoundingSkewed(const TSkewRecord& aSkewRecord) : fMatrix(aSkewRecord.Matrix()) {}

  TCM fMatrix;
  TDoubleRect BoundingBox;
  int32_t SegmentCount = 0;
};

class TContourFixCorners {
 public:
  TContour* Contour = nullptr;
  int32_t SkipCount = 0;
};

class TContourIterationIntersecting {
 public:
  TCoordinateList* TheIntersectingPoints = nullptr;
  TCoordinateList* TouchingPoints = nullptr;
  bool FindAllIntersections = false;
  TContourSegment Segment;
  const TContour* Contour = nullptr;
  bool Intersecting = false;
  bool SimilarCurve = false;

  void Init() { Intersecting = SimilarCurve = false; }
  // Classifies one crossing of two segments as touching (the contours meet
  // without crossing) or as an intersection, and records its point.
  void ProcessMatch(const TCoordinatePoint& aCrossPoint, const TContourSegment& aSegment1,
                    const TContourSegment& aSegment2);
};

class TContourIterationCheckRedundantPointsCubic {
 public:
  int32_t ContourIndex = 0;
  bool ValidCheckLine = false;
  TLineDouble CheckLine{};
  TCoordinatePoint CheckPoint;
  TPointSelection* SuspiciousPoints = nullptr;
  bool PointsRounded = false;
  bool AllowOnCurveDiagonals = false;
  bool AllowOffCurveDiagonals = false;
  double TheMaximumRedundantOnCurvePointDistance = 0;
  double TheMaximumRedundantOffCurvePointDistance = 0;
  int32_t SuspiciousPointCount = 0;

  // Counts the point and adds (ContourIndex, aIndex) to SuspiciousPoints when assigned.
  void SetSuspiciousPoint(int32_t aIndex);
};

class TContourIterationPointInContour {
 public:
  TCoordinatePoint Point;
  TLineDouble VertLineDouble{};
  int32_t LeftCount = 0;
  int32_t RightCount = 0;
  TCoordinateList* TheIntersectingPoints = nullptr;
  bool Local = false;
  TDoubleRect TheVisualGlyphBoundingBox;
  bool aPointsRounded = false;
  int32_t ExtremesCount = 0;
};

class TContourIterationPointOnOutline {
 public:
  TCoordinatePoint Point;
  TCoordinatePoint PointEnd;
  double Margin = 0;
  bool OnlyHorizontalOrVertical = false;
  bool Found = false;
  bool Process = false;
  bool ProcessMove = false;
  int32_t PointIndex = 0;
};

class TContourIterationContourDirection {
 public:
  double ContourAngle = 0;
  double PreviousAngle = 0;
  TContourDirection ContourDirection = cdClockwise;
  bool FirstAngle = false;
  bool LastAngle = false;
  bool Done = false;

  void Init();
  // Adds the turn from the previous angle, brought into (-180, 180], when
  // it is not a reversal (magnitude below 179.95).
  void AddAngle(double aAngle);
  void AddAngleComplete(double aAngle) { ContourAngle += aAngle; }
};

class TContourIterationContourLength {
 public:
  double ContourLength = 0;
};

class TContourIterationLocationNext {
 public:
  TCoordinatePoint Point;
  TPointLocation PointLocation = plUndefined;
};

// Base of the visitors that build a new contour.
class TContourIterationContourBase {
 public:
  explicit TContourIterationContourBase(TBezierCurve aBezierCurve)
      : Contour(std::make_unique<TContour>(aBezierCurve)) {}
  virtual ~TContourIterationContourBase() = default;

  std::unique_ptr<TContour> Contour;
};

class TContourIterationExtremes : public TContourIterationContourBase {
 public:
  using TContourIterationContourBase::TContourIterationContourBase;

  bool PerformMethod = false;
  TCoordinateList* ExtremePoints = nullptr;
  bool Local = false;
  bool Round = false;
  TDoubleRect BoundingBox;
  int32_t ExtremesCount = 0;

  // Counts the point and adds it to ExtremePoints when assigned and new.
  void AddToExtremeList(const TCoordinatePoint& aPoint);
  // With PerformMethod, appends a new point to Contour.
  void PerformAddToContour(const TCoordinatePoint& aPoint, bool OnCurve);
};

class TContourIterationFirstInflection {
 public:
  TInflectionItem Inflection;
};

class TContourIterationConvertBezier : public TContourIterationContourBase {
 public:
  using TContourIterationContourBase::TContourIterationContourBase;

  double Tolerance = 0;
};

// Per segment index, the largest number of quadratic pieces any contour
// of a set of compatible contours needs.
class TContourIterationCompatConvertInit {
 public:
  double Tolerance = 0;
  TIntegerList* MaxSegments = nullptr;
  int32_t Index = 0;
};

class TContourIterationCompatConvertApply : public TContourIterationConvertBezier {
 public:
  using TContourIterationConvertBezier::TContourIterationConvertBezier;

  TIntegerList* MaxSegments = nullptr;
  int32_t Index = 0;
};

}  // namespace glyphtide
