// Crossings of infinite lines and of segments, and lines cut by boxes.
#include <cmath>
#include <optional>

#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// A null list excludes nothing.
bool Excluded(const TCoordinateList* aExcludes, const TCoordinatePoint& aPoint) {
  return aExcludes && aExcludes->HasEqual(aPoint);
}

// The common part of two collinear segments, by X or, for a first segment
// narrower than 0.001, by Y; empty unless its length is positive.
bool CommonPart(const TLineDouble& aLine1, const TLineDouble& aLine2, TCoordinatePoint& aStart,
                TCoordinatePoint& aEnd) {
  // On a nearly vertical line all X values are about equal and cannot order the points, so Y is
  // used. The choice is made from aLine1 alone and applied to both segments, so their keys stay
  // comparable.
  const bool byY = std::fabs(aLine1[0].X - aLine1[1].X) < 0.001;
  const auto key = [byY](const TCoordinatePoint& p) { return byY ? p.Y : p.X; };
  const auto lower = [&](const TLineDouble& l) { return key(l[0]) <= key(l[1]) ? l[0] : l[1]; };
  const auto upper = [&](const TLineDouble& l) { return key(l[0]) <= key(l[1]) ? l[1] : l[0]; };
  const TCoordinatePoint low1 = lower(aLine1), low2 = lower(aLine2);
  const TCoordinatePoint high1 = upper(aLine1), high2 = upper(aLine2);
  // The common part runs from the larger of the two lower ends to the smaller of the two upper
  // ends. X ranges 0 to 10 and 6 to 15 give 6 to 10. Both outputs are written even when the result
  // is false.
  aStart = key(low2) > key(low1) ? low2 : low1;
  aEnd = key(high2) < key(high1) ? high2 : high1;
  return key(aEnd) - key(aStart) > 0;
}

std::optional<TCoordinatePoint> CrossFullLines(const TLineDouble& aLine1, const TLineDouble& aLine2) {
  TCoordinatePoint cross;
  if (!TIntersecting::IntersectingFullLines(aLine1, aLine2, cross)) return std::nullopt;
  return cross;
}

}  // namespace

// Finds u, the position of the crossing along line1, which may lie outside 0 to 1 because the
// lines are endless. For (0,0)-(10,0) and (4,-1)-(4,1), den is 20 and u is 8 / 20 = 0.4, giving
// (4,0).
bool TIntersecting::IntersectingFullLines(const TLineDouble& line1, const TLineDouble& line2,
                                          TCoordinatePoint& TheCrossPoint, bool& SameLine) {
  const TCoordinatePoint &p1 = line1[0], &p2 = line1[1], &p3 = line2[0], &p4 = line2[1];
  SameLine = PointsCollinear(p1, p2, p3) && PointsCollinear(p1, p2, p4);
  const double den = (p2.X - p1.X) * (p4.Y - p3.Y) - (p2.Y - p1.Y) * (p4.X - p3.X);
  // Parallel lines have no single crossing. Coinciding lines still return true, with the first
  // point of line2 as the crossing; for distinct ones TheCrossPoint is written too but means
  // nothing, so callers must test the result.
  if (AlmostEqual(den, 0)) {
    TheCrossPoint = SameLine ? p3 : p4;
    return SameLine;
  }
  const double u = ((p1.Y - p3.Y) * (p4.X - p3.X) - (p1.X - p3.X) * (p4.Y - p3.Y)) / den;
  TheCrossPoint = {p1.X + u * (p2.X - p1.X), p1.Y + u * (p2.Y - p1.Y)};
  return true;
}

bool TIntersecting::IntersectingFullLines(const TLineDouble& line1, const TLineDouble& line2,
                                          TCoordinatePoint& TheCrossPoint) {
  bool sameLine;
  return IntersectingFullLines(line1, line2, TheCrossPoint, sameLine);
}

// Tries the cases in order: coinciding ends, then a proper crossing, then a collinear overlap. An
// excluded point is never returned, and aCrossPoint is written only on success.
bool TIntersecting::IntersectingLines(const TLineDouble& aLine1, const TLineDouble& aLine2,
                                      const TCoordinateList* aExcludes, TCoordinatePoint& aCrossPoint) {
  // Ends are compared first, so that segments meeting at an end report the exact end of aLine1
  // rather than a computed point with rounding error.
  for (const TCoordinatePoint& end1 : aLine1) {
    if (Excluded(aExcludes, end1)) continue;
    for (const TCoordinatePoint& end2 : aLine2) {
      if (!Excluded(aExcludes, end2) && SamePointIntersecting(end1, end2)) {
        aCrossPoint = end1;
        return true;
      }
    }
  }
  const TDoubleRect box1 = MakeBoundingBox(aLine1[0], aLine1[1]);
  const TDoubleRect box2 = MakeBoundingBox(aLine2[0], aLine2[1]);
  TCoordinatePoint cross;
  bool sameLine;
  if (!DoubleRectsOverlap(box1, box2) || !IntersectingFullLines(aLine1, aLine2, cross, sameLine)) return false;
  if (!sameLine) {
    // The crossing belongs to the endless lines, so it must also lie on both segments. The margin
    // is needed because a horizontal or vertical segment has a box without thickness, which
    // rounding could miss.
    if (!PointInRect(BoundingBoxAddMargin(box1, 1e-4), cross) || !PointInRect(BoundingBoxAddMargin(box2, 1e-4), cross))
      return false;
    if (Excluded(aExcludes, cross)) return false;
    aCrossPoint = cross;
    return true;
  }
  TCoordinatePoint start, end;
  // Overlapping collinear segments share a whole stretch, and one of its ends has to represent it.
  // With X ranges 0 to 10 and 6 to 15 that is 6, or 10 when 6 is excluded.
  if (!CommonPart(aLine1, aLine2, start, end)) return false;
  if (!Excluded(aExcludes, start)) {
    aCrossPoint = start;
    return true;
  }
  if (!Excluded(aExcludes, end)) {
    aCrossPoint = end;
    return true;
  }
  return false;
}

// True when line1 ends at the crossing and the two lines run in opposite vertical directions.
// Going from (0,0) to (5,10) and on to (10,0) gives -10 * 10 < 0. A horizontal line makes the
// product 0 and the result false.
bool TIntersecting::IsLocalTopOrBottomLL(const TLineDouble& line1, const TLineDouble& line2,
                                         const TCoordinatePoint& TheCrossPoint) {
  return SamePointIntersecting(line1[1], TheCrossPoint) && (line1[0].Y - line1[1].Y) * (line2[0].Y - line2[1].Y) < 0;
}

bool TIntersecting::SegmentInRect(const TLineDouble& aLine, const TDoubleRect& aRect, TLineDouble& aSegment) {
  const std::optional<TCoordinatePoint> edges[4] = {
      CrossFullLines(aLine, {{{aRect.Left, aRect.Top}, {aRect.Left, aRect.Bottom}}}),
      CrossFullLines(aLine, {{{aRect.Right, aRect.Top}, {aRect.Right, aRect.Bottom}}}),
      CrossFullLines(aLine, {{{aRect.Left, aRect.Top}, {aRect.Right, aRect.Top}}}),
      CrossFullLines(aLine, {{{aRect.Left, aRect.Bottom}, {aRect.Right, aRect.Bottom}}})};
  // Left and right are tried first. A vertical line between those edges is parallel to both, so it
  // falls through to the last pair, top and bottom.
  constexpr int kPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  for (const auto& pair : kPairs) {
    if (edges[pair[0]] && edges[pair[1]]) {
      aSegment = {*edges[pair[0]], *edges[pair[1]]};
      return true;
    }
  }
  return false;
}

// Stretches a guideline across the rectangle by cutting its endless line with two opposite edges,
// chosen by its slope.
TLineDouble TIntersecting::GetDiagonalGuidelineSegment(const TDoubleRect& vRect, const TLineDouble& TheLineD) {
  const TCoordinatePoint& p1 = TheLineD[0];
  const TCoordinatePoint& p2 = TheLineD[1];
  // A vertical line has no finite slope, so its X is joined directly to the bottom and top of the
  // rectangle.
  if (std::fabs(p1.X - p2.X) <= 1e-8) return {{{p1.X, vRect.Bottom}, {p1.X, vRect.Top}}};
  const double m = (p2.Y - p1.Y) / (p2.X - p1.X);
  TLineDouble edge1, edge2;
  // A flat line is cut by the left and right edges, a steep one by bottom and top, which keeps the
  // ends from running far away: at slope 50, side edges 100 apart would put them 5000 apart in Y.
  if (std::fabs(m) <= 1) {
    edge1 = {{{vRect.Left, vRect.Top}, {vRect.Left, vRect.Bottom}}};
    edge2 = {{{vRect.Right, vRect.Top}, {vRect.Right, vRect.Bottom}}};
  } else {
    edge1 = {{{vRect.Left, vRect.Bottom}, {vRect.Right, vRect.Bottom}}};
    edge2 = {{{vRect.Left, vRect.Top}, {vRect.Right, vRect.Top}}};
  }
  const std::optional<TCoordinatePoint> first = CrossFullLines(TheLineD, edge1);
  if (!first) return {};
  return {*first, CrossFullLines(TheLineD, edge2).value_or(TCoordinatePoint{})};
}

}  // namespace glyphtide
