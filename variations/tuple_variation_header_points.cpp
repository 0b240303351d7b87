// The point sets a saved tuple variation names: every entry, the explicit
// entries, or the explicit entries without the inner points of spans the
// reader's inference reproduces.
#include <algorithm>

#include "fontdata/comparisons.h"
#include "geometry/contour.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "variations/tuple_variation_header.h"
#include "variations/variation_glyph.h"

namespace glyphtide {

namespace {

// Span lengths count both ends. The maximum bounds the search, and with fewer than three points a
// span has no inner point to leave out.
constexpr int32_t kMaxSpan = 64;
constexpr int32_t kMinSpan = 3;

// A stream that only counts what is written.
class TCountingStream : public TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t aCount) override {
    fSize += aCount;
    return aCount;
  }
  int64_t Seek(int64_t, TSeekOrigin) override { return fSize; }
  int64_t Size() override { return fSize; }
  void SetSize(int64_t aSize) override { fSize = aSize; }

 private:
  int64_t fSize = 0;
};

}  // namespace

const TPackedPointNumbers& TTupleVariationHeader::Candidate(int32_t aChoice) const {
  return aChoice == 0 ? fPPN0 : (aChoice == 1 ? fPPN1 : fPPN2);
}

int32_t TTupleVariationHeader::CandidateDeltaSize(int32_t aChoice) const {
  return aChoice == 0 ? fVarSize0 : (aChoice == 1 ? fVarSize1 : fVarSize2);
}

// Runs the real save routines against counting streams, so the sizes match a later save and its
// limits can already raise here. The delta size is kept apart because a header with shared point
// numbers writes just the deltas.
void TTupleVariationHeader::MeasureCandidate(TPackedPointNumbers& aNumbers, int32_t& aVarSize,
                                             int32_t& aTotalSize) const {
  TCountingStream deltas;
  SaveDeltas(deltas, aNumbers);
  aVarSize = static_cast<int32_t>(deltas.Size());
  TCountingStream points;
  aNumbers.SaveToFontStream(points);
  aTotalSize = static_cast<int32_t>(points.Size()) + aVarSize;
}

void TTupleVariationHeader::PrepareForSave() {
  // Private numbers are the starting point; ChooseSharedPointNumbers later clears the flag on
  // headers that use the shared set.
  fHasPrivatePointNumbers = true;
  fPPN0.Reset();
  fPPN0.SetUseAll(true);
  MeasureCandidate(fPPN0, fVarSize0, fTotalSize0);
  CollectPointNumbers(fPPN1, false);
  MeasureCandidate(fPPN1, fVarSize1, fTotalSize1);
  CollectPointNumbers(fPPN2, true);
  MeasureCandidate(fPPN2, fVarSize2, fTotalSize2);
  const TPackedPointNumbers* winner = &fPPN0;
  fTotalSizeMin = fTotalSize0;
  // A tie goes to the earlier candidate: totals of 40, 32 and 32 pick fPPN1.
  if (fTotalSize1 < fTotalSizeMin) {
    winner = &fPPN1;
    fTotalSizeMin = fTotalSize1;
  }
  if (fTotalSize2 < fTotalSizeMin) {
    winner = &fPPN2;
    fTotalSizeMin = fTotalSize2;
  }
  fPrivatePointNumbers.AssignEx(*winner);
}

void TTupleVariationHeader::CollectPointNumbers(TPackedPointNumbers& aNumbers, bool aUseSpans) {
  aNumbers.Reset();
  TOutlineBase* outline = fLayers ? fLayers->DefaultOutline() : nullptr;
  int32_t offset = 0;
  if (outline != nullptr && outline->GlyphType() == gtSimple) {
    for (const TContour* contour : outline->Elements().OutlineContours()) {
      if (offset + contour->Count() > fDeltas.Count()) break;
      AddContourPointNumbers(aNumbers, offset, *contour, aUseSpans);
      offset += contour->Count();
    }
    // The walk around a contour in AddContourPointNumbers can wrap past its last point, so the
    // numbers may be out of order until sorted here.
    std::vector<int32_t> numbers = aNumbers.Values();
    std::sort(numbers.begin(), numbers.end());
    aNumbers.Reset();
    for (int32_t n : numbers) aNumbers.Add(n);
  }
  // With a composite outline the offset is still 0, so this loop covers the members as well as the
  // phantom entries.
  for (int32_t i = offset; i < fDeltas.Count(); ++i)
    if (fDeltas[i].Active()) aNumbers.Add(i);
  if (aNumbers.Empty()) fEmpty = true;
}

void TTupleVariationHeader::AddContourPointNumbers(TPackedPointNumbers& aNumbers, int32_t aIndex,
                                                   const TContour& aContour, bool aUseSpans) const {
  const int32_t count = aContour.Count();
  // Relies on InferContour: a contour with no named point stays unmoved, and one with a single
  // named point moves as a whole.
  if (fDeltas.Active(aIndex, count) == 0) return;
  if (fDeltas.Same(aIndex, count)) {
    aNumbers.Add(aIndex);
    return;
  }
  int32_t spanStart = 0, spanEnd = 0;
  if (!aUseSpans || !FindFirstSpan(aContour, aIndex, spanStart, spanEnd)) {
    // Points with a zero delta are named too, since a point left out beside named ones would get
    // an inferred delta.
    for (int32_t k = 0; k < count; ++k) aNumbers.Add(aIndex + k);
    return;
  }
  // Walks once around from the end of the first span back to its start, naming span ends and the
  // points between spans. With 10 points, a first span from 2 to 6 and a next span from 8 to 0, it
  // adds 6, 7, 8 and then 0, 1, 2; points 3, 4, 5 and 9 are left to inference.
  const int32_t first = spanStart;
  int32_t t = spanEnd;
  for (;;) {
    int32_t nextStart = 0, nextEnd = 0;
    const bool found = FindNextSpan(aContour, aIndex, t, first, nextStart, nextEnd);
    const int32_t stop = found ? nextStart : first;
    for (int32_t k = t;; k = (k + 1) % count) {
      aNumbers.Add(aIndex + k);
      if (k == stop) break;
    }
    if (!found) return;
    t = nextEnd;
  }
}

// Uses the same InterpolateDelta as reading, and both axes must agree. Between ends at 100 and 200
// with deltas 10 and 21, a point at 150 must have the delta 16, because 15.5 is rounded to even.
bool TTupleVariationHeader::SpanInterpolable(const TContour& aContour, int32_t aIndex, int32_t i, int32_t j) const {
  const int32_t count = aContour.Count();
  const TCoordinatePoint a = aContour[i]->Coordinate.Round();
  const TCoordinatePoint b = aContour[j]->Coordinate.Round();
  const TCoordinatePoint& da = fDeltas[aIndex + i].Delta();
  const TCoordinatePoint& db = fDeltas[aIndex + j].Delta();
  for (int32_t k = (i + 1) % count; k != j; k = (k + 1) % count) {
    const TCoordinatePoint& c = aContour[k]->Coordinate;
    const TCoordinatePoint& d = fDeltas[aIndex + k].Delta();
    if (!AlmostEqual(InterpolateDelta(a.X, b.X, c.X, da.X, db.X), d.X)) return false;
    if (!AlmostEqual(InterpolateDelta(a.Y, b.Y, c.Y, da.Y, db.Y), d.Y)) return false;
  }
  return true;
}

bool TTupleVariationHeader::FindFirstSpan(const TContour& aContour, int32_t aIndex, int32_t& aStart,
                                          int32_t& aEnd) const {
  const int32_t count = aContour.Count();
  // Longer spans are tried first. Starting at count - 1 means contours of fewer than 4 points have
  // no span. Indices wrap: with 10 points, start 8 and n = 4 end at 11 % 10 = 1.
  for (int32_t n = std::min(count - 1, kMaxSpan); n >= kMinSpan; --n)
    for (int32_t i = 0; i < count; ++i) {
      const int32_t j = (i + n - 1) % count;
      if (!SpanInterpolable(aContour, aIndex, i, j)) continue;
      aStart = i;
      aEnd = j;
      return true;
    }
  return false;
}

bool TTupleVariationHeader::FindNextSpan(const TContour& aContour, int32_t aIndex, int32_t aFrom, int32_t aTo,
                                         int32_t& aStart, int32_t& aEnd) const {
  const int32_t count = aContour.Count();
  // Counts the points from aFrom to aTo with both ends, wrapping if needed: 6 to 2 of 10 points
  // gives 2 - 6 + 1 + 10 = 7.
  const int32_t points = std::min(aTo - aFrom + 1 + (aTo < aFrom ? count : 0), kMaxSpan);
  bool found = false;
  for (int32_t n = points; n >= kMinSpan; --n)
    for (int32_t e = aFrom;; e = (e + 1) % count) {
      const int32_t f = (e + n - 1) % count;
      // A later match replaces the found span if it ends no later than that one starts, which
      // moves the result towards aFrom. The caller searches on from its end, so the span passed
      // over can still be found.
      if (SpanInterpolable(aContour, aIndex, e, f) &&
          (!found || aContour.NumberOfPointsInRange(aFrom, f) <= aContour.NumberOfPointsInRange(aFrom, aStart))) {
        aStart = e;
        aEnd = f;
        found = true;
      }
      if (f == aTo) break;
    }
  return found;
}

}  // namespace glyphtide
