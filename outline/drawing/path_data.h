// Path data of the drawing canvas: sub-paths of lines, quadratic and cubic
// curves in single-precision canvas points. Every sub-path starts with a
// move; a line or curve without a current point starts one, and a segment
// after a close starts a new sub-path at the closed one's start, as Cairo
// does.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/int_geometry.h"
#include "fontdata/matrix.h"
#include "outline/outline_path_sink.h"

namespace glyphtide {

enum class TPathCommand : uint8_t { pcMoveTo, pcLineTo, pcQuadTo, pcCurveTo, pcClose };
using enum TPathCommand;

class TPathData : public IOutlinePathSink {
 public:
  void MoveTo(const TPointF& aPoint) override;
  void LineTo(const TPointF& aPoint) override;
  void QuadCurveTo(const TPointF& aControl, const TPointF& aEnd) override;
  void CurveTo(const TPointF& aControl1, const TPointF& aControl2, const TPointF& aEnd) override;
  void ClosePath() override;

  void Clear();
  bool IsEmpty() const { return fCommands.empty(); }
  // Maps every point through the matrix (x' = m00 x + m01 y + m02, ...).
  void ApplyMatrix(const TCM& aMatrix);

  // The commands in order; a move and a line take one point, a quadratic
  // curve two (control, end), a cubic three, a close none.
  const std::vector<TPathCommand>& Commands() const { return fCommands; }
  const std::vector<TPointF>& Points() const { return fPoints; }
  static int32_t PointCount(TPathCommand aCommand);

 private:
  void EnsureCurrentPoint(const TPointF& aFallback);

  std::vector<TPathCommand> fCommands;
  std::vector<TPointF> fPoints;
  bool fHasCurrent = false;
  bool fClosed = false;  // the last sub-path was closed
  TPointF fSubPathStart;
};

}  // namespace glyphtide
