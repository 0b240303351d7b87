// One boolean operation on contours (union, intersection, exclusion) or a
// cut along a line, under a time limit; the result contours collect in
// OutlineContours. The outcome of the last call is kept as a status with
// the error code of its message, so that a caller can report which glyph
// an operation gave up on.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_enums.h"
#include "foundation/exceptions.h"
#include "foundation/progress_thread.h"
#include "geometry/millisecond_clock.h"
#include "geometry/outline_contours.h"

namespace glyphtide {

class TContourMSI;
class TContourMSIList;

class TContourMSIManager : public TObjectEx {
 public:
  // A time limit of 0 or of 5000 and more means 5000 ms. The clock starts
  // now; every working list of an operation reads the same clock.
  TContourMSIManager(TBezierCurve aBezierCurve, uint64_t aTimeout, TMillisecondClock aClock = {});
  ~TContourMSIManager() override;
  TContourMSIManager(const TContourMSIManager&) = delete;
  TContourMSIManager& operator=(const TContourMSIManager&) = delete;

  std::unique_ptr<TOutlineContours> OutlineContours;

  uint64_t Timeout() const { return fTimeout; }
  TBezierCurve BezierCurve() const { return fBezierCurve; }
  // Raises "Operation failed: too many or too complex contours. [Error
  // E8140]" once more than the time limit has passed since creation.
  void CheckTimeout() const;

  // Performs aOperation on all contours of aSource (whose redundant points
  // are removed) and appends the result to OutlineContours. False when
  // aSource is empty or a crossing search gave up; errors of the operation
  // are raised, and OutlineContours then holds nothing of this call.
  bool OverlapAdd(TOutlineContours& aSource, TMSIOperation aOperation);
  // OverlapAdd with its errors turned into the status: true only when the
  // operation succeeded.
  bool TryOverlapAdd(TOutlineContours& aSource, TMSIOperation aOperation);

  // Cuts aSource along aCutLine into closed pieces (OutlineContours).
  bool CutThroughContour(TContour& aSource, const TLineDouble& aCutLine);
  bool CutThroughContours(TOutlineContours& aSource, const TLineDouble& aCutLine);

  // The outcome of the last OverlapAdd, TryOverlapAdd or cut: arSucceeded,
  // arFailed (nothing to do, or a crossing search gave up) or arError (the
  // operation raised; fInfo holds the message).
  const TActionStatus& Status() const { return fStatus; }
  // The number of "[Error Ennnn]" in the status message, 0 without one.
  int32_t ErrorCode() const { return fErrorCode; }
  // A text for the caller's warning about the glyph the operation failed
  // on; empty after a success.
  TText FailureText(TTextView aGlyphName) const;

  // The walking of elementary contours: every prepared contour of
  // aPrepared is walked against its linked partners, and the smallest
  // closed regions go to aResult.
  void WalkElementaryContours(TContourMSIList& aPrepared, TContourMSIList& aResult);
  // Walks from point aIndex of A against partner B, collecting points in R,
  // which the call takes over; true when R was completed and added to aWork.
  bool WalkContour(TContourMSI* A, TContourMSI* B, TContourMSI* R, int32_t aIndex, bool aJustSwitched,
                   TContourMSIList& aWork);

 private:
  std::unique_ptr<TContourMSIList> NewList() const;
  void SetFailed(TTextView aInfo);
  void SetError(TTextView aMessage);

  uint64_t fTimeout;
  TMillisecondClock fClock;
  uint64_t fStart;
  TBezierCurve fBezierCurve;
  TActionStatus fStatus;
  int32_t fErrorCode = 0;
};

}  // namespace glyphtide
