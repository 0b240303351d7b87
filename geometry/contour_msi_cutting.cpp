// Cutting working contours along a straight line into closed pieces: the
// line becomes an open working contour linked to every contour it crosses,
// and each piece runs along its contour and back along the line.
#include <memory>

#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_manager.h"

namespace glyphtide {

namespace {

constexpr int32_t kMaxPiecePoints = 20500;

// A linked point can start a piece while it was taken fewer than twice per
// link.
bool IsOpen(const TTrueTypePointMSI& aPoint) {
  const int32_t links = aPoint.CrossContourPointList.Count();
  // With one link the point is open at counts 0 and 1 and used up at 2, which leaves room for a
  // piece on either side of the line.
  return links > 0 && aPoint.AlreadyWalked < 2 * links;
}

// The first open point of X from aFrom; aFound notes points with links.
int32_t NextOpenPoint(const TContourMSI& X, int32_t aFrom, bool& aFound) {
  for (int32_t i = aFrom; i < X.Count(); ++i) {
    const TTrueTypePointMSI& point = *X.Items(i);
    if (point.CrossContourPointList.Count() == 0) continue;
    // Set even for a used-up point, so the caller can tell a contour that the line meets from one
    // it misses.
    aFound = true;
    if (IsOpen(point)) return i;
  }
  return -1;
}

// The link to X when P has one, else P's last link.
const TCrossContourPointItem& ChosenLink(const TTrueTypePointMSI& P, const TContourMSI* X) {
  for (const TCrossContourPointItem& link : P.CrossContourPointList)
    if (link.Contour == X) return link;
  // Needs at least one link; Step checks that before it calls.
  return P.CrossContourPointList.Items(P.CrossContourPointList.Count() - 1);
}

// The walk of one piece.
struct TPieceWalk {
  const TContourMSIList& List;
  TContourMSI* X;
  TContourMSI* K;
  TContourMSI* V;
  TContourMSI* cur = nullptr;
  int32_t i = 0;
  bool backward = false;
  // Links the walk could not follow; a second one gives the piece up.
  int32_t outside = 0;
  int32_t crossings = 0;
  // Index on K last met or moved to, which MeetLine compares with the next meeting.
  int32_t lastCut = -1;
  bool closedOnCut = false;

  bool OnCutEnd() const { return cur == K && (i == 0 || i == K->Count() - 1); }

  void SwitchTo(TContourMSI* aContour, int32_t aIndex, bool aBackward) {
    cur = aContour;
    i = aIndex;
    backward = aBackward;
    // Step has already counted the point being left, so a crossing raises the count on both linked
    // points. Step then moves on from aIndex, so the linked point is not added to V a second time.
    cur->Items(i)->AlreadyWalked++;
  }

  // The walk meets the line at K[q]; false when it does not turn onto it.
  bool MeetLine(int32_t q) {
    const int32_t last = K->Count() - 1;
    const int32_t qp = K->PreviousIndex(q);
    const TCoordinatePoint before = K->HalfWayAfterPoint(qp);
    const TCoordinatePoint after = K->HalfWayAfterPoint(q);
    // Each side of q is judged by the midpoint of its stretch of line. Zero means unfilled: within
    // a clockwise contour and a counterclockwise hole the sum is 1 - 1 = 0. The line is open, so
    // nothing lies before its first point or after its last.
    const int32_t u1 = q == 0 ? 0 : List.GetLocationUnitedDirection(before);
    const int32_t u2 = q == last ? 0 : List.GetLocationUnitedDirection(after);
    const int32_t gap = lastCut - q;
    if (crossings > 1 && crossings % 2 == 1 && (q == 0 || q == last) && (gap == 1 || gap == -1)) return false;
    bool turned = true;
    // With both sides filled, the winding cannot decide, so the side inside X is taken, the
    // forward one first.
    if (u1 != 0 && u2 != 0) {
      const bool firstInside = X->PointInContour(before.X, before.Y);
      const bool secondInside = X->PointInContour(after.X, after.Y);
      if (secondInside) {
        SwitchTo(K, q, false);
      } else if (firstInside) {
        SwitchTo(K, q, true);
      } else {
        turned = false;
      }
    } else if (u1 != 0) {
      SwitchTo(K, q, true);
    } else if (u2 != 0) {
      SwitchTo(K, q, false);
    } else {
      turned = false;
    }
    // From an end of the open line the walk can only head inwards.
    if (turned && i == 0) backward = false;
    if (turned && i == last) backward = true;
    return turned;
  }

  // One step; true when the piece is complete or given up.
  bool Step() {
    TTrueTypePointMSI* P = cur->Items(i);
    V->Add(P);
    P->AlreadyWalked++;
    // The starting point is linked too, but must not count as a crossing, so the walk first leaves
    // it along X.
    if (V->Count() > 1 && P->CrossContourPointList.Count() > 0) {
      const TCrossContourPointItem& link = ChosenLink(*P, X);
      TContourMSI* L = link.Contour;
      const int32_t q = L->IndexOf(link.Point);
      ++crossings;
      if (q < 0) {
        ++outside;
      } else if (L == K) {
        MeetLine(q);
        // Once the start is met again at the line, later links to other contours are followed even
        // inside X.
        if (V->First()->IsEqual(*P)) closedOnCut = true;
        lastCut = q;
      } else if (L == X || closedOnCut || !X->PointInContour(P->Coordinate.X, P->Coordinate.Y) || OnCutEnd()) {
        SwitchTo(L, q, false);
      } else {
        ++outside;
      }
    }
    // This advances on the contour chosen above, so it has to come after any switch.
    i = backward ? cur->PreviousIndex(i) : cur->NextIndex(i);
    if (cur == K) lastCut = i;
    if (V->Count() > kMaxPiecePoints) outside = 2;
    // The test reads cur after the switch: a walk returning to its start along the line has just
    // moved to X and is complete, while one that turned onto the line there goes on. The count
    // keeps the start from matching itself.
    return outside > 1 || (V->Count() >= 2 && V->First()->IsEqual(*P) && cur == X);
  }
};

}  // namespace

bool TContourMSIList::CutThroughContour(int32_t Index, TContourMSI* TheCutContour,
                                        TContourMSIList& TheNewContourMSIList) {
  TContourMSI* X = Get(Index);
  if (X->IsEmpty()) return false;
  bool found = false;
  int32_t s = TheCutContour->IsEmpty() ? -1 : NextOpenPoint(*X, 0, found);
  while (s >= 0) {
    auto* V = new TContourMSI(X->BezierCurve());
    TheNewContourMSIList.Add(V);
    TPieceWalk walk{*this, X, TheCutContour, V};
    walk.cur = X;
    walk.i = s;
    while (!walk.Step()) {
    }
    if (walk.outside > 1) TheNewContourMSIList.Delete(TheNewContourMSIList.IndexOf(V));
    // Searching on from s + 1 lets a point start at most one piece, though other walks may still
    // pass through it.
    s = NextOpenPoint(*X, s + 1, found);
  }
  // A contour without linked points goes over whole as a copy, and the result stays false.
  if (!found) {
    auto* copy = new TContourMSI(X->BezierCurve());
    copy->ListCopy(*X);
    TheNewContourMSIList.Add(copy);
  }
  return found;
}

int32_t TContourMSIList::GetLocationUnitedDirection(const TCoordinatePoint& TheLocation) const {
  int32_t result = 0;
  for (TContourMSI* contour : ContourList) {
    if (!contour->PointInContour(TheLocation.X, TheLocation.Y)) continue;
    const TContourDirection direction = contour->ContourDirection();
    if (direction == cdClockwise) ++result;
    if (direction == cdCounterClockwise) --result;
  }
  return result;
}

bool TContourMSIList::PerformCutThroughContours(const TLineDouble& TheCutLine, TContourMSIList& TheNewContourMSIList) {
  bool result = false;
  auto cut = std::make_unique<TContourMSI>(bcQuadraticTTF);
  TContourMSI* C = cut.get();
  C->AddNewPoint(TheCutLine[0], true);
  C->AddNewPoint(TheCutLine[1], true);
  for (int32_t x = Count() - 1; x >= 0; --x) {
    TContourMSI* X = Get(x);
    // The limit is taken before any points are inserted: a contour of 4 points may grow to 8, and
    // a ninth ends the cut with false.
    if (!PrepairConnectionsBetweenTwoContours(C, X, 2 * X->Count(), true)) return false;
  }
  for (int32_t k = Count() - 1; k >= 0; --k)
    for (int32_t i = 0; i < k; ++i) {
      TContourMSI* a = Get(k);
      TContourMSI* b = Get(i);
      // This needs the links made above. Only pairs that both meet the line are tested, and a
      // contour lying inside another, such as a hole, passes.
      if (a->NumberOfConnectionsWithContour(C) > 0 && b->NumberOfConnectionsWithContour(C) > 0 &&
          a->OverlapStatus(*b) == osOverlapping)
        RaiseError(
            u"This operation is not allowed on intersecting contours. Please change the contours so they no longer "
            u"overlap, and try again. [Error E8138]");
    }
  // Trimming unlinked ends makes the line start and end at crossings. If it crossed nothing, both
  // points go, and the empty line makes CutThroughContour copy each contour that has points.
  if (C->Count() > 1) {
    if (C->Last()->CrossContourPointList.Count() == 0) C->Delete(C->Count() - 1);
    if (C->First()->CrossContourPointList.Count() == 0) C->Delete(0);
  }
  for (int32_t index = Count() - 1; index >= 0; --index)
    if (CutThroughContour(index, C, TheNewContourMSIList)) result = true;
  return result;
}

}  // namespace glyphtide
