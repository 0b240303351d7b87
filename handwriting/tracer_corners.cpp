// Corner marking: the ends of straight vertical and horizontal runs of a
// traced contour must stay on-curve points when the contour is fitted.
#include "handwriting/bitmap_to_contours.h"

namespace glyphtide {

namespace {

class TRunMarker {
 public:
  TRunMarker(const TContour& aContour, bool aUseX) : fContour(aContour), fUseX(aUseX), fCount(aContour.Count()) {}

  void MarkRuns();

 private:
  int64_t Wrap(int64_t i) const { return ((i % fCount) + fCount) % fCount; }
  double Value(int64_t i) const {
    const TCoordinatePoint& p = fContour.Items(int32_t(Wrap(i)))->Coordinate;
    return fUseX ? p.X : p.Y;
  }
  void Mark(int64_t i) const {
    static_cast<TAdvancedTrueTypePoint*>(fContour.Items(int32_t(Wrap(i))))->IsOncurve = true;
  }
  // Points in a row, from aFrom walking by aDirection, whose value equals
  // that of aFrom; at least 1.
  int64_t SameValueCount(int64_t aFrom, int64_t aDirection) const;
  void MarkRun(int64_t aRunStart, int64_t aRunEnd, int64_t m, bool aSameSide) const;

  const TContour& fContour;
  bool fUseX;
  int64_t fCount;
};

int64_t TRunMarker::SameValueCount(int64_t aFrom, int64_t aDirection) const {
  const double value = Value(aFrom);
  int64_t count = 1;
  while (count < fCount && Value(aFrom + aDirection * count) == value) ++count;
  return count;
}

void TRunMarker::MarkRun(int64_t aRunStart, int64_t aRunEnd, int64_t m, bool aSameSide) const {
  const int64_t t = SameValueCount(aRunStart - 1, -1);
  const int64_t v = SameValueCount(aRunEnd + 1, 1);
  if (!aSameSide && double(t) / double(m) >= 0.2 && double(v) / double(m) >= 0.2) return;
  const int64_t C = (3 * (t - 1)) / 2;
  const int64_t D = (3 * (v - 1)) / 2;
  if (C + D > m) {
    Mark(aRunStart + ((3 * m * t) / 2) / (C + D));
  } else {
    Mark(aRunStart + C);
    Mark(aRunEnd - D);
  }
}

void TRunMarker::MarkRuns() {
  if (fCount == 0) return;
  int64_t i = 0, stop = 0;
  bool first = true;
  // Every step moves i forward; a full round trip and one more run is the
  // most a contour can take.
  const int64_t limit = 2 * fCount + 2;
  do {
    if (Value(i - 1) == Value(i)) {
      ++i;
      continue;
    }
    const int64_t runStart = i;
    const double runValue = Value(i);
    do ++i;
    while (i - runStart < fCount && Value(i) == runValue);
    const double after = Value(i);
    const int64_t runEnd = i - 1;
    if (first) {
      stop = Wrap(runStart);
      first = false;
    }
    const int64_t m = Wrap(runEnd - runStart);
    const bool sameSide = Value(runStart - 1) == after;
    if (m >= 4 || sameSide) MarkRun(runStart, runEnd, m, sameSide);
  } while (Wrap(i) != stop && i < limit);
}

}  // namespace

void TBitmapToContours::MarkCornerPoints() {
  for (int32_t i = 0; i < fContours->Count(); ++i) {
    TRunMarker(*fContours->Items(i), true).MarkRuns();
    TRunMarker(*fContours->Items(i), false).MarkRuns();
  }
}

}  // namespace glyphtide
