/*
 * Packs the dark pixels into a padded bit mask and flood-fills it by horizontal runs instead of
 * single pixels. Search scans the mask row by row and starts Fill at each bit still set; TakeRun
 * clears what it takes, so no pixel is counted twice. The mask is used up on the way, which makes
 * a search a one-time operation for each object. The run list is both the queue of the fill and
 * the record of the component's pixels.
 */
#include "handwriting/frame_component_search.h"

#include <algorithm>
#include <utility>

#include "handwriting/dark_pixel_test.h"

namespace glyphtide {

namespace {

// Half the width of the neighbourhood's row dy, from dy = -3: the offsets
// with dx² + dy² <= 10.
constexpr int32_t kHalfWidths[7] = {1, 2, 3, 3, 3, 2, 1};

bool Qualifies(const TFrameComponent& c, int32_t w, int32_t h) {
  // The differences are one less than the pixel counts: on a page 100 wide, a component needs at
  // least 52 columns.
  return c.MaxX - c.MinX > 0.5 * w && c.MaxY - c.MinY > 0.5 * h && c.TouchesCentre;
}

// Larger, or as large and found first in a column-by-column scan.
bool Before(const TFrameComponent& c, const TFrameComponent& best) {
  // Search meets components row by row, so equal sizes need an explicit order: a start at (5, 40)
  // wins over one at (9, 2).
  if (c.Count != best.Count) return c.Count > best.Count;
  return c.StartX != best.StartX ? c.StartX < best.StartX : c.StartY < best.StartY;
}

// The first clear bit from aBit on (the padding ends every row with one).
uint32_t RunEnd(const uint32_t* aRow, uint32_t aBit) {
  uint32_t k = aBit >> 5;
  uint32_t clear = ~aRow[k] & (~0u << (aBit & 31));
  while (clear == 0) clear = ~aRow[++k];
  return 32 * k + uint32_t(__builtin_ctz(clear));
}

// Clears bits aFirst up to, not including, aEnd.
void ClearBits(uint32_t* aRow, uint32_t aFirst, uint32_t aEnd) {
  while (aFirst < aEnd) {
    const uint32_t k = aFirst >> 5, from = aFirst & 31, to = std::min<uint32_t>(32, from + (aEnd - aFirst));
    // A shift by 32 is undefined, hence the separate case for a full word. Clearing bits 30 up to
    // 35 takes 30 and 31 from the first word, then 0 to 2 from the next.
    const uint32_t mask = (to == 32 ? ~0u : (1u << to) - 1) & (~0u << from);
    aRow[k] &= ~mask;
    aFirst += to - from;
  }
}

}  // namespace

TFrameComponentSearch::TFrameComponentSearch(const TBitmap32& aPage, int32_t aLimit)
    : fWidth(aPage.Width()), fHeight(aPage.Height()) {
  // Rounded up here and down below, so that both bounds lie within the middle half: a width of 10
  // gives columns 3 to 7.
  fCentreFirstX = (fWidth + 3) / 4;
  fCentreLastX = int32_t(3 * int64_t(fWidth) / 4);
  // Padding on both sides, rounded up to whole words: a width of 100 needs 195 / 32 = 6 words.
  fWordsPerRow = (size_t(fWidth) + 2 * kPadBits + 31) / 32;
  fCandidates.assign(fWordsPerRow * (size_t(fHeight) + 2 * kPadRows), 0);
  TDarkPixelTest dark(aLimit);
  for (int32_t y = 0; y < fHeight; ++y) {
    const TColor32* in = aPage.ScanLine(y);
    // The left padding is exactly one word, so pixel 0 starts a word and 32 pixels fill one
    // without shifting.
    uint32_t* out = PaddedRow(y) + kPadBits / 32;
    for (int32_t x0 = 0; x0 < fWidth; x0 += 32) {
      const int32_t n = std::min(32, fWidth - x0);
      uint32_t bits = 0;
      for (int32_t b = 0; b < n; ++b) bits |= uint32_t(dark(in[x0 + b])) << b;
      out[x0 / 32] = bits;
    }
  }
}

uint32_t TFrameComponentSearch::TakeRun(int32_t y, uint32_t aBit, TFrameComponent& c) {
  uint32_t* row = PaddedRow(y);
  // Bits before aBit in the range being scanned are clear already; the run
  // may still reach further left, beyond the range.
  uint32_t first = aBit;
  while (first > 0 && (row[(first - 1) >> 5] >> ((first - 1) & 31) & 1)) --first;
  const uint32_t end = RunEnd(row, aBit);
  // Clearing at once marks the run as visited; otherwise neighbouring runs would queue it again.
  ClearBits(row, first, end);
  const int32_t x0 = int32_t(first) - kPadBits, x1 = int32_t(end) - 1 - kPadBits;
  fRuns.push_back({y, x0, x1});
  c.Count += x1 - x0 + 1;
  // The start follows the leftmost column and the topmost row within it: runs beginning at (7,
  // 12), (4, 20) and (4, 18) end with (4, 18).
  if (x0 < c.MinX) {
    c.MinX = c.StartX = x0;
    c.StartY = y;
  } else if (x0 == c.StartX && y < c.StartY) {
    c.StartY = y;
  }
  c.MaxX = std::max(c.MaxX, x1);
  c.MinY = std::min(c.MinY, y);
  c.MaxY = std::max(c.MaxY, y);
  const int64_t h = fHeight;
  if (x1 >= fCentreFirstX && x0 <= fCentreLastX && 4 * int64_t(y) >= h && 4 * int64_t(y) <= 3 * h)
    c.TouchesCentre = true;
  return end;
}

void TFrameComponentSearch::TakeRunsIn(int32_t y, int32_t aFirst, int32_t aLast, TFrameComponent& c) {
  const uint32_t* row = PaddedRow(y);
  uint32_t bit = uint32_t(aFirst + kPadBits);
  const uint32_t end = uint32_t(aLast + kPadBits) + 1;
  while (bit < end) {
    const uint32_t k = bit >> 5;
    const uint32_t bits = row[k] & (~0u << (bit & 31));
    if (bits == 0) {
      bit = 32 * (k + 1);
      continue;
    }
    const uint32_t found = 32 * k + uint32_t(__builtin_ctz(bits));
    // The word may hold set bits beyond the range; those are not neighbours of the run being
    // widened.
    if (found >= end) return;
    bit = TakeRun(y, found, c);
  }
}

TFrameComponent TFrameComponentSearch::Fill(int32_t x, int32_t y) {
  TFrameComponent c{x, y, 0, x, x, y, y, false};
  fRuns.clear();
  TakeRun(y, uint32_t(x + kPadBits), c);
  for (size_t i = 0; i < fRuns.size(); ++i) {
    // Copied, not referenced, because TakeRunsIn appends to fRuns and may move its storage.
    const TRun r = fRuns[i];
    for (int32_t dy = -3; dy <= 3; ++dy) {
      const int32_t half = kHalfWidths[dy + 3];
      // Widening the run covers the neighbourhoods of all its pixels together: run 10..14 looks at
      // 7..17 in its own row and at 9..15 three rows away.
      TakeRunsIn(r.Y + dy, r.First - half, r.Last + half, c);
    }
  }
  return c;
}

TFrameComponent TFrameComponentSearch::Search(const std::function<bool()>& aStopped) {
  TFrameComponent best;
  fBestRuns.clear();
  const size_t firstWord = kPadBits / 32, words = (size_t(fWidth) + 31) / 32;
  for (int32_t y = 0; y < fHeight; ++y) {
    if (aStopped && aStopped()) return {};
    const uint32_t* row = PaddedRow(y) + firstWord;
    for (size_t k = 0; k < words; ++k)
      while (row[k] != 0) {
        // Fill clears at least this bit, so the loop over the word comes to an end.
        const TFrameComponent c = Fill(int32_t(32 * k) + __builtin_ctz(row[k]), y);
        if (!Qualifies(c, fWidth, fHeight) || !Before(c, best)) continue;
        best = c;
        // Hands the runs over without copying; the next Fill empties the list received in
        // exchange.
        std::swap(fRuns, fBestRuns);
      }
  }
  // Asked once more, so that a stop during the last row is not answered with a component.
  if (aStopped && aStopped()) return {};
  return best;
}

}  // namespace glyphtide
