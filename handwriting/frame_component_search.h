// The connected components of a page's dark pixels, found word by word:
// two dark pixels belong together when dx² + dy² <= 10 (gaps of two
// pixels are bridged). The search keeps the largest component that spans
// more than half the page both ways and reaches into the page's centre.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "handwriting/page_analysis.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TFrameComponentSearch {
 public:
  // The pixels of aPage darker than aLimit are the candidates.
  TFrameComponentSearch(const TBitmap32& aPage, int32_t aLimit);

  // The frame component; Count 0 when none qualifies or aStopped (asked
  // before each pixel row) answers true. StartX, StartY is the component's
  // first pixel column by column (its leftmost column, topmost there).
  TFrameComponent Search(const std::function<bool()>& aStopped);

  // A horizontal run of pixels, First..Last inclusive.
  struct TRun {
    int32_t Y = 0;
    int32_t First = 0;
    int32_t Last = 0;
  };

  // The pixels of the component Search returned.
  const std::vector<TRun>& FrameRuns() const { return fBestRuns; }

 private:
  // Candidates: bit x + kPadBits of padded row y + kPadRows; the padding
  // holds none, so that no neighbour read needs a bounds check.
  static constexpr int32_t kPadBits = 32;
  static constexpr int32_t kPadRows = 3;

  uint32_t* PaddedRow(int32_t y) { return &fCandidates[size_t(y + kPadRows) * fWordsPerRow]; }
  // Takes the whole run of candidates holding padded bit aBit of row y.
  uint32_t TakeRun(int32_t y, uint32_t aBit, TFrameComponent& aComponent);
  void TakeRunsIn(int32_t y, int32_t aFirst, int32_t aLast, TFrameComponent& aComponent);
  TFrameComponent Fill(int32_t x, int32_t y);

  int32_t fWidth = 0;
  int32_t fHeight = 0;
  int32_t fCentreFirstX = 0, fCentreLastX = 0;
  size_t fWordsPerRow = 0;
  std::vector<uint32_t> fCandidates;
  // The runs of the component being filled (also the fill's queue) and of
  // the best one so far.
  std::vector<TRun> fRuns;
  std::vector<TRun> fBestRuns;
};

}  // namespace glyphtide
