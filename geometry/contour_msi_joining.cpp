// Joining selected contours that run along the same edge in opposite
// directions: the shared run is left out and the rest of both outlines is
// traced into one contour, which is then split where it passes a point twice.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fontdata/comparisons.h"
#include "geometry/contour_msi.h"
#include "geometry/contour_msi_boxes.h"
#include "geometry/contour_msi_list.h"

namespace glyphtide {

namespace {

constexpr int32_t kMaxTracedPoints = 20500;
constexpr int32_t kTraceSlack = 100;

int32_t Sign(int32_t aValue) { return aValue > 0 ? 1 : aValue < 0 ? -1 : 0; }

// The points of a contour by x, which answers GetIndexOfEqualPoint for it
// (the first equal point) without a walk over every point: equal points
// lie within the tolerance of EqualPoints in x. The contour must not change
// while the index is in use; one with a NaN x is walked as before.
class TEqualPointIndex {
 public:
  explicit TEqualPointIndex(const TContourMSI& aContour) : fContour(aContour) {
    fByX.reserve(static_cast<size_t>(aContour.Count()));
    for (int32_t i = 0; i < aContour.Count(); ++i) {
      const double x = aContour.Items(i)->Coordinate.X;
      if (std::isnan(x)) {
        fPlain = true;
        return;
      }
      fByX.push_back({x, i});
    }
    std::sort(fByX.begin(), fByX.end(), [](const TEntry& a, const TEntry& b) { return a.X < b.X; });
  }

  const TContourMSI& Contour() const { return fContour; }

  int32_t Find(const TContourMSI& aContour, int32_t aIndex, bool aOnlyOncurve) const {
    if (fPlain) return fContour.GetIndexOfEqualPoint(aContour, aIndex, aOnlyOncurve);
    if (!aContour.ValidIndex(aIndex)) return -1;
    const TTrueTypePointMSI* point = aContour.Items(aIndex);
    if (aOnlyOncurve && !point->OnCurve) return -1;
    const double x = point->Coordinate.X;
    const double reach = 2 * cAlmostEqualTolerance;
    auto it = std::lower_bound(fByX.begin(), fByX.end(), x - reach, [](const TEntry& e, double v) { return e.X < v; });
    int32_t best = -1;
    for (; it != fByX.end() && !(it->X > x + reach); ++it) {
      const int32_t i = it->Index;
      if ((&aContour == &fContour && i == aIndex) || (best >= 0 && i > best)) continue;
      if (EqualPoints(*fContour.Items(i), *point)) best = i;
    }
    return best;
  }

 private:
  struct TEntry {
    double X;
    int32_t Index;
  };
  const TContourMSI& fContour;
  std::vector<TEntry> fByX;
  bool fPlain = false;
};

// other runs the edge cur[idx] -> cur[idx + 1] backwards from its index e.
bool RunsBackwards(const TContourMSI& cur, const TEqualPointIndex& other, int32_t idx, int32_t& e) {
  e = other.Find(cur, idx, true);
  if (e < 0) return false;
  const int32_t en = other.Find(cur, (idx + 1) % cur.Count(), false);
  const int32_t n = other.Contour().Count();
  return en >= 0 && (n + e - en) % n == 1;
}

// Traces from cur[idx] along cur, changing to other wherever other runs the
// next edge backwards, until the trace closes; true when it changed
// contour at least once.
bool TraceJoined(int32_t idx, TContourMSI* cur, TContourMSI* other, const TEqualPointIndex* curIndex,
                 const TEqualPointIndex* otherIndex, TContourMSI& M) {
  bool switched = false;
  bool justSwitched = true;
  for (int32_t counter = 1;; ++counter) {
    TTrueTypePointMSI* P = cur->Items(idx);
    if (counter > M.Count() + kTraceSlack) return switched;
    if (counter > kMaxTracedPoints) throw Exception(u"Operation failed, contours too complex. [Error E8137]");
    if (M.Count() >= 2 && P->IsEqual(*M.First())) return switched;
    // The point where the trace changes contour is in M already.
    if (M.IsEmpty() || !(justSwitched && switched && P->IsEqual(*M.Last()))) M.Add(P);
    P->AlreadyWalked = 1;
    int32_t e = -1;
    if (!justSwitched && RunsBackwards(*cur, *otherIndex, idx, e)) {
      std::swap(cur, other);
      std::swap(curIndex, otherIndex);
      idx = e;
      justSwitched = true;
      switched = true;
    } else {
      idx = (idx + 1) % cur->Count();
      justSwitched = false;
    }
  }
}

TContourMSI* NewPieceLike(const TContourMSI& M) {
  auto* piece = new TContourMSI(M.BezierCurve());
  piece->UnitedDirection = M.UnitedDirection;
  piece->ElementDepth = M.ElementDepth;
  piece->ElementDepth2 = M.ElementDepth2;
  return piece;
}

// A piece that runs against A covers what A leaves open.
void WindingAgainst(TContourMSI& aPiece, TContourMSI& A) {
  if (A.ContourDirection() != aPiece.ContourDirection()) aPiece.UnitedDirection = A.UnitedDirection == 0 ? 1 : 0;
}

// Splits M where it passes an on-curve point twice; the pieces go to aPieces.
void SplitAtRepeatedPoints(std::unique_ptr<TContourMSI> M, TContourMSI& A, TContourMSIList& aPieces) {
  int32_t i = 0;
  auto index = std::make_unique<TEqualPointIndex>(*M);
  while (i < M->Count()) {
    const int32_t j = index->Find(*M, i, true);
    if (j < 0) {
      ++i;
      continue;
    }
    const int32_t n = M->Count();
    std::unique_ptr<TContourMSI> first(NewPieceLike(*M));
    std::unique_ptr<TContourMSI> second(NewPieceLike(*M));
    for (int32_t k = i; k != j; k = (k + 1) % n) first->Add(M->Items(k));
    for (int32_t k = j; k != i; k = (k + 1) % n) second->Add(M->Items(k));
    M->BasicCopy(*first);
    index = std::make_unique<TEqualPointIndex>(*M);
    i = 0;
    WindingAgainst(*second, A);
    SplitAtRepeatedPoints(std::move(second), A, aPieces);
  }
  TContourMSI* piece = M.release();
  aPieces.Add(piece);
  if (A.ContourDirection() == cdUnknown || piece->ContourDirection() == cdUnknown) return;
  WindingAgainst(*piece, A);
}

// Joins A with B at every run of edges that B traverses backwards.
bool JoinAlongSharedEdges(TContourMSI* A, TContourMSI* B, const TEqualPointIndex& indexA,
                          const TEqualPointIndex& indexB, TContourMSIList& aPieces) {
  bool result = false;
  const int32_t count = A->Count();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t nA = A->Count();
    const int32_t nB = B->Count();
    int32_t e = -1;
    if (!RunsBackwards(*A, indexB, i, e) || B->Items(e)->AlreadyWalked != 0) continue;
    const int32_t ep = indexB.Find(*A, (nA + i - 1) % nA, false);
    if (ep >= 0 && (nB + ep - e) % nB == 1) continue;
    auto M = std::make_unique<TContourMSI>(A->BezierCurve());
    M->UnitedDirection = Sign(A->UnitedDirection);
    M->ElementDepth = A->ElementDepth;
    M->ElementDepth2 = A->ElementDepth2;
    if (!TraceJoined(e, B, A, &indexB, &indexA, *M)) continue;
    SplitAtRepeatedPoints(std::move(M), *A, aPieces);
    result = true;
  }
  return result;
}

bool JoinPair(TContourMSI* A, TContourMSI* B, TContourMSIList& aPieces) {
  for (TTrueTypePointMSI* point : *A) point->AlreadyWalked = 0;
  for (TTrueTypePointMSI* point : *B) point->AlreadyWalked = 0;
  if (A->Count() < 2 || B->Count() < 2) return false;
  // Contours whose boxes lie apart share no point, so no edge to join along.
  if (A != B && TMSIBox::Of(*A).Apart(TMSIBox::Of(*B))) return false;
  const TEqualPointIndex indexA(*A);
  const TEqualPointIndex indexB(*B);
  const bool forward = JoinAlongSharedEdges(A, B, indexA, indexB, aPieces);
  const bool backward = JoinAlongSharedEdges(B, A, indexB, indexA, aPieces);
  return forward || backward;
}

}  // namespace

void TContourMSIList::JoinContours() {
  if (Count() == 0) return;
  for (int32_t k = Count() - 1; k >= 0; --k) {
    TContourMSIList pieces(fTimeout, fClock);
    if (!JoinPair(Get(k), Get(k), pieces)) continue;
    Delete(k);
    Append(pieces);
  }
  TContourMSIList aside(fTimeout, fClock);
  while (Count() > 1) {
    // Joins can give several pieces; the time limit ends a run that never
    // settles.
    CheckTimeout();
    const int32_t last = Count() - 1;
    TContourMSIList pieces(fTimeout, fClock);
    bool joined = false;
    for (int32_t k = last - 1; k >= 0 && !joined; --k) {
      TContourMSI* a = Get(last);
      TContourMSI* b = Get(k);
      if (a->IsEqual(*b) && a->ContourDirection() != b->ContourDirection()) {
        Delete(last);
        joined = true;
      } else if (JoinPair(a, b, pieces)) {
        Delete(last);
        Delete(k);
        joined = true;
      }
    }
    if (joined) {
      Append(pieces);
    } else {
      aside.Add(Get(last));
      Delete(last);
    }
  }
  Append(aside);
}

}  // namespace glyphtide
