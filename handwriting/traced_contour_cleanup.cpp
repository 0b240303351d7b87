/*
 * Finds and deletes contour points that add nothing to the outline, and separately joins the boxes
 * of the drawn segments into one. The search walks a contour from on-curve point to on-curve
 * point, stretches each straight run as far as it holds and returns the indexes that can go; the
 * contour itself is changed only afterwards. The search keeps a reference to the contour and the
 * point count taken at construction, so the contour must not change while a search is in use.
 */
#include "handwriting/traced_contour_cleanup.h"

#include <algorithm>
#include <vector>

#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

constexpr double kOnLineDistance = 0.01;

// A run of on-curve points from FirstIndex to LastIndex whose points in
// between all lie on the line joining its ends.
struct TRedundantRun {
  bool Found = false;
  bool SameEnds = false;
  bool Finished = false;
  int32_t FirstIndex = 0;
  int32_t LastIndex = 0;
};

class TRedundantPointSearch {
 public:
  explicit TRedundantPointSearch(const TContour& aContour) : fContour(aContour), fCount(aContour.Count()) {}

  // The indexes of the redundant points, ascending and unique.
  std::vector<int32_t> Collect() const;

 private:
  // The second modulo brings negative indexes into range: with 5 points, -1 gives 4. fCount must
  // not be 0, which the early return in Collect ensures.
  int32_t Wrap(int64_t i) const { return int32_t(((i % fCount) + fCount) % fCount); }
  const TTrueTypePoint& At(int64_t i) const { return *fContour.Items(Wrap(i)); }
  int32_t NextOnCurveIndex(int64_t aIndex) const;
  bool BetweenOnLine(int32_t i1, int32_t i2) const;
  TRedundantRun FindRedundantRun(int32_t aStart, int32_t aStop) const;

  const TContour& fContour;
  int32_t fCount;
};

int32_t TRedundantPointSearch::NextOnCurveIndex(int64_t aIndex) const {
  const int32_t first = Wrap(aIndex);
  for (int32_t k = 0; k < fCount; ++k) {
    const int32_t i = Wrap(int64_t{first} + k);
    if (fContour.Items(i)->OnCurve) return i;
  }
  return -1;
}

// Every point strictly between i1 and i2 lies on the infinite line through
// their rounded positions, judged by itself or by its rounded position.
bool TRedundantPointSearch::BetweenOnLine(int32_t i1, int32_t i2) const {
  if (i1 == i2 || i2 == Wrap(int64_t{i1} + 1)) return true;
  const TLineDouble line{TIntersecting::RoundPoint(At(i1).Coordinate), TIntersecting::RoundPoint(At(i2).Coordinate)};
  for (int64_t q = int64_t{i1} + 1; Wrap(q) != i2; ++q) {
    const TCoordinatePoint& p = At(q).Coordinate;
    const double d = std::min(TIntersecting::DistancePointToLine(TIntersecting::RoundPoint(p), line),
                              TIntersecting::DistancePointToLine(p, line));
    // Written as a negated less-than so that a NaN distance also counts as off the line.
    if (!(d < kOnLineDistance)) return false;
  }
  return true;
}

// Anchors at the first on-curve point at or after aStart and moves the far end on by one on-curve
// point at a time, testing everything between against the new line. With on-curve points (0,0),
// (5,0), (10,0), (10,8), the run from index 0 reaches index 2 and stops there, because (5,0) is
// off the line from (0,0) to (10,8).
TRedundantRun TRedundantPointSearch::FindRedundantRun(int32_t aStart, int32_t aStop) const {
  TRedundantRun run;
  run.FirstIndex = run.LastIndex = aStart;
  const int32_t i1 = NextOnCurveIndex(aStart);
  if (i1 < 0) {
    run.Finished = true;
    return run;
  }
  run.FirstIndex = i1;
  int32_t i2 = NextOnCurveIndex(int64_t{aStart} + 1);
  run.LastIndex = i2;
  if (i2 == aStop) run.Finished = true;
  if (i1 == i2) return run;
  if (BetweenOnLine(i1, i2)) {
    run.Found = true;
    do {
      run.LastIndex = i2;
      // Reaching aStop does not end the stretching, so the last run may go past it and cover
      // points reported earlier; Collect drops the duplicates.
      if (i2 == aStop) run.Finished = true;
      i2 = NextOnCurveIndex(int64_t{i2} + 1);
    } while (i2 != i1 && BetweenOnLine(i1, i2));
  }
  run.SameEnds = TIntersecting::SameRoundedPoint(At(run.FirstIndex).Coordinate, At(run.LastIndex).Coordinate);
  return run;
}

std::vector<int32_t> TRedundantPointSearch::Collect() const {
  std::vector<int32_t> redundant;
  if (fCount <= 2) return redundant;
  // This search only supplies a run end to start from, since index 0 may lie in the middle of a
  // straight run. The stop of -1 matches no index.
  TRedundantRun run = FindRedundantRun(0, -1);
  const int32_t stop = run.LastIndex;
  // Each search starts at the end of the one before; going round the
  // contour once more than its point count is never needed.
  for (int32_t guard = 0; guard <= fCount + 1; ++guard) {
    run = FindRedundantRun(run.LastIndex, stop);
    if (run.Found && run.FirstIndex != run.LastIndex) {
      // The last point of a run stays because the next search starts from it.
      for (int64_t idx = run.FirstIndex; Wrap(idx) != run.LastIndex; ++idx)
        if (Wrap(idx) != run.FirstIndex || run.SameEnds) redundant.push_back(Wrap(idx));
    }
    if (run.Finished) break;
  }
  std::sort(redundant.begin(), redundant.end());
  redundant.erase(std::unique(redundant.begin(), redundant.end()), redundant.end());
  return redundant;
}

void IncludeBox(TDoubleRect& aBox, bool& aHasBox, const TDoubleRect& aPart) {
  // The first box replaces aBox; a union with the initial zero box would pull in the origin.
  aBox = aHasBox ? DoubleRectUnion(aBox, aPart) : aPart;
  aHasBox = true;
}

}  // namespace

void RemoveRedundantTracedPoints(TOutlineContours& aContours) {
  for (int32_t c = 0; c < aContours.Count(); ++c) {
    TContour& contour = *aContours.Items(c);
    const std::vector<int32_t> redundant = TRedundantPointSearch(contour).Collect();
    // Deleting from the highest index down keeps the remaining indexes valid.
    for (auto it = redundant.rbegin(); it != redundant.rend() && contour.Count() > 1; ++it) contour.Delete(*it);
  }
}

TDoubleRect TracedContoursVisualBounds(const TOutlineContours& aContours) {
  TDoubleRect box;
  bool hasBox = false;
  for (int32_t c = 0; c < aContours.Count(); ++c) {
    const TContour& contour = *aContours.Items(c);
    if (contour.Count() <= 1) continue;
    // The loop has no step of its own: GetSegment has to move index on, and the check at the end
    // stops the walk if it did not.
    for (int32_t index = 0; index < contour.Count();) {
      const int32_t before = index;
      const TContourSegment segment = contour.GetSegment(index);
      if (segment.SegmentType == stLine) {
        IncludeBox(box, hasBox, TIntersecting::MakeBoundingBox(segment.fPoint1, segment.fPoint2));
      } else if (segment.SegmentType == stQuadratic) {
        IncludeBox(box, hasBox, TIntersecting::MakeBoundingBoxFromQuadratic(segment.ToBezierRecQuadratic()));
      }
      if (index <= before) break;
    }
  }
  return box;
}

}  // namespace glyphtide
