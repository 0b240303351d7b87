#include "handwriting/character_raster_rows.h"

#include <algorithm>

#include "handwriting/character_raster.h"

namespace glyphtide {

namespace {

struct TRunningBound {
  int32_t Min = std::numeric_limits<int32_t>::max();
  int32_t Max = std::numeric_limits<int32_t>::min();
  void Add(int32_t aX) {
    if (aX == TProfileRows::kNoInk) return;
    Min = std::min(Min, aX);
    Max = std::max(Max, aX);
  }
};

}  // namespace

void TProfileRows::Build(const TSideCoordinateList& aProfile) {
  fX.clear();
  fUpTo.clear();
  fFrom.clear();
  fBlocks.clear();
  if (aProfile.Count() == 0) return;
  fFirstY = aProfile[0].Coordinate.Y;
  const int32_t rows = aProfile[aProfile.Count() - 1].Coordinate.Y - fFirstY + 1;
  fX.assign(static_cast<size_t>(rows), kNoInk);
  for (const TEdgeInfo& e : aProfile) fX[static_cast<size_t>(e.Coordinate.Y - fFirstY)] = e.Coordinate.X;
  fUpTo.resize(fX.size());
  fFrom.resize(fX.size());
  // The first and last rows hold ink, so every running bound is a real one.
  TRunningBound running;
  for (size_t i = 0; i < fX.size(); ++i) {
    running.Add(fX[i]);
    fUpTo[i] = {running.Min, running.Max};
  }
  running = {};
  for (size_t i = fX.size(); i-- > 0;) {
    running.Add(fX[i]);
    fFrom[i] = {running.Min, running.Max};
  }
  for (size_t start = 0; start < fX.size(); start += kBlockRows) {
    TRunningBound block;
    for (size_t i = start; i < std::min(fX.size(), start + kBlockRows); ++i) block.Add(fX[i]);
    // A block without ink gets an empty range: its bound never lets a row in.
    fBlocks.push_back(block.Min <= block.Max ? TBound{block.Min, block.Max} : TBound{kNoInk, kNoInk});
  }
}

double TProfileRows::LeastDx(const TBound& aBound, const TEdgeQuery& aQuery) {
  // dx grows with the right glyph's x and falls with the left glyph's.
  const double low = aQuery.IsLeft ? EdgeDx(aQuery.X, aBound.Min, aQuery.Width, aQuery.Offset)
                                   : EdgeDx(aBound.Max, aQuery.X, aQuery.Width, aQuery.Offset);
  const double high = aQuery.IsLeft ? EdgeDx(aQuery.X, aBound.Max, aQuery.Width, aQuery.Offset)
                                    : EdgeDx(aBound.Min, aQuery.X, aQuery.Width, aQuery.Offset);
  if (low > 0) return low;
  if (high < 0) return -high;
  return 0;
}

double TProfileRows::RowSquared(size_t aRow, const TEdgeQuery& aQuery, double aDy) const {
  const double dx = aQuery.IsLeft ? EdgeDx(aQuery.X, fX[aRow], aQuery.Width, aQuery.Offset)
                                  : EdgeDx(fX[aRow], aQuery.X, aQuery.Width, aQuery.Offset);
  return EdgeDistanceSquared(dx, aDy);
}

bool TProfileRows::Step(const TEdgeQuery& aQuery, int32_t aSign, int32_t& aK, int32_t aEnd, TNearestRow& aBest) const {
  if (aK > aEnd) return false;
  const int32_t y = aQuery.Y + aSign * aK;
  const size_t row = static_cast<size_t>(y - fFirstY);
  const double dy = aK;
  if (!(EdgeDistanceSquared(LeastDx(aSign < 0 ? fUpTo[row] : fFrom[row], aQuery), dy) < aBest.Squared)) return false;
  const TBound& block = fBlocks[row / kBlockRows];
  if (block.Min == kNoInk || !(EdgeDistanceSquared(LeastDx(block, aQuery), dy) < aBest.Squared)) {
    // No row of the block's rest is nearer: go on past the block.
    const int32_t blockStart = static_cast<int32_t>(row / kBlockRows) * kBlockRows + fFirstY;
    const int32_t next = aSign < 0 ? blockStart - 1 : blockStart + kBlockRows;
    aK = (next - aQuery.Y) * aSign;
    return true;
  }
  if (fX[row] != kNoInk) {
    const double squared = RowSquared(row, aQuery, dy);
    if (squared < aBest.Squared) aBest = {squared, y};
  }
  ++aK;
  return true;
}

TNearestRow TProfileRows::Nearest(const TEdgeQuery& aQuery, double aLimit, int32_t aHintY) const {
  TNearestRow best{aLimit, 0};
  if (fX.empty()) return best;
  const int32_t last = fFirstY + static_cast<int32_t>(fX.size()) - 1;
  if (aHintY >= fFirstY && aHintY <= last && fX[static_cast<size_t>(aHintY - fFirstY)] != kNoInk) {
    const double squared = RowSquared(static_cast<size_t>(aHintY - fFirstY), aQuery, aQuery.Y - aHintY);
    if (squared < best.Squared) best = {squared, aHintY};
  }
  // Upward: rows aY - k for k in [kUp, upEnd], row aY itself included;
  // downward: rows aY + k for k in [kDown, downEnd].
  int32_t kUp = std::max(0, aQuery.Y - last), kDown = std::max(1, fFirstY - aQuery.Y);
  const int32_t upEnd = aQuery.Y - fFirstY, downEnd = last - aQuery.Y;
  bool up = kUp <= upEnd, down = kDown <= downEnd;
  while (up || down) {
    if (up && (!down || kUp <= kDown))
      up = Step(aQuery, -1, kUp, upEnd, best);
    else
      down = Step(aQuery, 1, kDown, downEnd, best);
  }
  return best;
}

}  // namespace glyphtide
