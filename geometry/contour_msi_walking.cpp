// Walking the linked working contours into elementary contours: along a
// contour, and at every linked crossing onto the partner's piece that runs
// inside it, until the partner leaves it again.
#include <memory>

#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/contour_msi_probe_pieces.h"

namespace glyphtide {

namespace {

constexpr int32_t kMaxWalkedPoints = 20500;
constexpr int32_t kMaxWorkContours = 400;

[[noreturn]] void RaiseTooComplex(const char16_t* aCode) {
  throw Exception(TText(u"Operation failed: too many or too complex contours. [Error ") + aCode + u"]");
}

bool IsInside(ContoursMSI::TPointLocation aLocation) { return aLocation == plInside; }

double DistanceSquared(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const TCoordinatePoint d = a - b;
  return d.X * d.X + d.Y * d.Y;
}

// The point before the last one of R, or none.
const TTrueTypePointMSI* SecondToLast(const TContourMSI& R) {
  return R.Count() >= 2 ? R.Items(R.Count() - 2) : nullptr;
}

// Appends the point where the walk stands on A; false when the walk turned
// back on itself.
bool AppendWalkPoint(TContourMSI& R, TTrueTypePointMSI* P) {
  if (R.IsEmpty()) {
    R.Add(P);
    return true;
  }
  const TTrueTypePointMSI* before = SecondToLast(R);
  if (before && P->OnCurve && before->IsEqual(*P)) return false;
  if (R.Last()->IsEqual(*P) && P->OnCurve) return true;
  R.Add(P);
  return true;
}

struct TTurn {
  bool Chosen = false;
  int32_t Index = 0;
  bool Backward = false;
};

// The turn onto B at P's links to B, from the locations relative to A of
// B's pieces that end and start at the linked point.
TTurn ChooseTurn(const TContourMSI& A, const TContourMSI& B, const TContourMSI& R, const TTrueTypePointMSI& P) {
  TTurn turn;
  for (const TCrossContourPointItem& link : P.CrossContourPointList) {
    if (link.Contour != &B) continue;
    const int32_t k = B.IndexOf(link.Point);
    if (k < 0) continue;
    const int32_t kp = B.PreviousIndex(k);
    const int32_t kn = B.NextIndex(k);
    const bool before = IsInside(A.PointLocationHalfWayAfterPoint(B, kp));
    const bool after = IsInside(A.PointLocationHalfWayAfterPoint(B, k));
    if (before && after) {
      if (turn.Chosen) RaiseTooComplex(u"E8132");
      bool backward = false;
      if (const TTrueTypePointMSI* ref = SecondToLast(R))
        backward = DistanceSquared(B.Items(kp)->Coordinate, ref->Coordinate) <
                   DistanceSquared(B.Items(kn)->Coordinate, ref->Coordinate);
      turn = {true, k, backward};
    } else if (before || after) {
      if (!turn.Chosen) turn = {true, k, before};
    } else if (turn.Chosen) {
      RaiseTooComplex(u"E8132");
    }
  }
  return turn;
}

// Whether the walk along B leaves the region at B[j] to return to A; aIndex
// becomes A's index of the crossing.
bool ReturnToA(const TContourMSI& A, const TContourMSI& B, int32_t j, int32_t& aIndex) {
  bool result = false;
  const TTrueTypePointMSI* P2 = B.Items(j);
  for (const TCrossContourPointItem& link : P2->CrossContourPointList) {
    if (A.GetIndexOfEqualPoint(B, j, true) < 0) continue;
    const bool bp = IsInside(link.Contour->PointLocationHalfWayAfterPoint(B, B.PreviousIndex(j)));
    const bool ap = IsInside(link.Contour->PointLocationHalfWayAfterPoint(B, j));
    if (bp == ap) continue;
    aIndex = A.GetIndexOfEqualPointByPoint(*link.Point);
    if (aIndex < 0) throw Exception(u"Illegal midpoint call!");
    result = true;
  }
  return result;
}

}  // namespace

bool TContourMSIManager::WalkContour(TContourMSI* A, TContourMSI* B, TContourMSI* R, int32_t aIndex, bool aJustSwitched,
                                     TContourMSIList& aWork) {
  std::unique_ptr<TContourMSI> walked(R);
  R->TheProcessedContours->Append(*A->TheProcessedContours);
  R->TheProcessedContours->Add(B);
  bool result = false;
  int32_t i = aIndex;
  bool justSwitched = aJustSwitched;
  // Steps that append nothing (repeated coordinates) cannot make a walk run
  // for ever.
  const int64_t maxSteps = 4 * (int64_t{A->Count()} + B->Count()) + kMaxWalkedPoints;
  int64_t steps = 0;
  for (;;) {
    if (++steps > maxSteps) return false;
    if (!AppendWalkPoint(*R, A->Items(i))) return false;
    const TTurn turn = justSwitched ? TTurn{} : ChooseTurn(*A, *B, *R, *A->Items(i));
    if (turn.Chosen) {
      result = true;
      justSwitched = true;
      bool backward = turn.Backward;
      int32_t j = turn.Index;
      bool returning = false;
      while (!returning) {
        if (++steps > maxSteps) return false;
        TTrueTypePointMSI* P2 = B->Items(j);
        if (!justSwitched) returning = ReturnToA(*A, *B, j, i);
        if (P2->IsEqual(*R->First())) {
          aWork.Add(walked.release());
          return true;
        }
        if (returning) {
          backward = false;
          justSwitched = true;
        } else {
          j = backward ? B->PreviousIndex(j) : B->NextIndex(j);
          justSwitched = false;
        }
        if (R->Count() > A->Count() + B->Count()) return false;
        const TTrueTypePointMSI* before = SecondToLast(*R);
        if (R->Count() > 1 && before->IsEqual(*P2)) return false;
        if (!R->Last()->IsEqual(*P2)) R->Add(P2);
      }
    } else {
      i = A->NextIndex(i);
      justSwitched = false;
    }
    const bool atStart = A->Items(i)->IsEqual(*R->First());
    if (R->Count() > kMaxWalkedPoints) return false;
    if (atStart) {
      if (result) aWork.Add(walked.release());
      return result;
    }
  }
}

void TContourMSIManager::WalkElementaryContours(TContourMSIList& aPrepared, TContourMSIList& aResult) {
  // The walks only add points to the contours they build.
  const TProbeScope scope;
  for (int32_t a = 0; a < aPrepared.Count(); ++a) {
    TContourMSI* A = aPrepared.Items(a);
    const std::unique_ptr<TContourMSIList> work = NewList();
    bool untouched = true;
    for (int32_t i = 0; i < A->Count(); ++i) {
      // The walks only add to work, so A's points and links stay as they are.
      for (const TCrossContourPointItem& link : A->Items(i)->CrossContourPointList) {
        if (link.Contour == A || A->TheProcessedContours->IndexOf(link.Contour) >= 0) continue;
        if (WalkContour(A, link.Contour, new TContourMSI(fBezierCurve), i, true, *work)) untouched = false;
      }
    }
    while (work->Count() > 0) {
      if (work->Count() > kMaxWorkContours) RaiseTooComplex(u"E8131");
      TContourMSI* W = work->Items(0);
      bool refined = false;
      for (int32_t i = 0; i < W->Count(); ++i) {
        CheckTimeout();
        const TCrossPointList& links = W->Items(i)->CrossContourPointList;
        if (links.Count() == 0) continue;
        TContourMSI* C = links.Items(0).Contour;
        if (C == W || W->TheProcessedContours->IndexOf(C) >= 0) continue;
        if (WalkContour(W, C, new TContourMSI(fBezierCurve), i, true, *work)) refined = true;
      }
      if (!refined) aResult.Add(W);
      work->Delete(0);
      work->RemoveEqualContours();
    }
    if (untouched) {
      auto* copy = new TContourMSI(A->BezierCurve());
      copy->ListCopy(*A);
      aResult.Add(copy);
    }
  }
}

}  // namespace glyphtide
