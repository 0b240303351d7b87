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

void TProfileRows::Build(const TSideCoordinateList& aProfile, TNearerX aNearer, int32_t aQueryRows) {
  fNearer = aNearer;
  fX.clear();
  fUpTo.clear();
  fFrom.clear();
  fBlocks.clear();
  fEnvelopeFirst.clear();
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
  BuildChains();
  BuildEnvelopes(aQueryRows);
}

void TProfileRows::BuildChains() {
  const bool least = fNearer == TNearerX::nxLeast;
  fNearestX = least ? fUpTo.back().Min : fUpTo.back().Max;
  auto nearer = [&](int32_t aX, int32_t aThan) { return least ? aX < aThan : aX > aThan; };
  const int32_t n = static_cast<int32_t>(fX.size());
  fNearerAbove.assign(fX.size(), -1);
  fNearerBelow.assign(fX.size(), -1);
  fInkAtOrAbove.assign(fX.size(), -1);
  fInkAtOrBelow.assign(fX.size(), -1);
  // A stack of inked rows whose x grow nearer from its bottom to its top.
  std::vector<int32_t> stack;
  auto link = [&](int32_t aRow, std::vector<int32_t>& aNearer, std::vector<int32_t>& aInk) {
    const int32_t x = fX[static_cast<size_t>(aRow)];
    if (x != kNoInk) {
      while (!stack.empty() && !nearer(fX[static_cast<size_t>(stack.back())], x)) stack.pop_back();
      aNearer[static_cast<size_t>(aRow)] = stack.empty() ? -1 : stack.back();
      stack.push_back(aRow);
      aInk[static_cast<size_t>(aRow)] = aRow;
    } else {
      aInk[static_cast<size_t>(aRow)] = stack.empty() ? -1 : aInk[static_cast<size_t>(stack.back())];
    }
  };
  for (int32_t row = 0; row < n; ++row) link(row, fNearerAbove, fInkAtOrAbove);
  stack.clear();
  for (int32_t row = n - 1; row >= 0; --row) link(row, fNearerBelow, fInkAtOrBelow);
}

double TProfileRows::EnvelopeDx(const TBound& aBound, const TEdgeQuery& aQuery) {
  return aQuery.IsLeft ? EdgeDx(aQuery.X, aBound.Min, aQuery.Width, aQuery.Offset)
                       : EdgeDx(aBound.Max, aQuery.X, aQuery.Width, aQuery.Offset);
}

TNearestRow TProfileRows::NearestByChains(const TEdgeQuery& aQuery, double aLimit) const {
  TNearestRow best{aLimit, 0};
  const int32_t n = static_cast<int32_t>(fX.size());
  const int32_t y = aQuery.Y - fFirstY;
  // The rows of a chain from a row on are dy away at least and no nearer in
  // x than the envelope's nearest x, so the chain ends once that bound is
  // no longer below the best.
  auto follow = [&](int32_t aRow, const std::vector<int32_t>& aChain, const std::vector<TBound>& aEnvelope) {
    for (int32_t row = aRow; row >= 0; row = aChain[static_cast<size_t>(row)]) {
      const double dy = y > row ? y - row : row - y;
      if (!(EdgeDistanceSquared(EnvelopeDx(aEnvelope[static_cast<size_t>(row)], aQuery), dy) < best.Squared)) return;
      const double squared = RowSquared(static_cast<size_t>(row), aQuery, dy);
      if (squared < best.Squared) best = {squared, row + fFirstY};
    }
  };
  if (y >= 0) follow(fInkAtOrAbove[static_cast<size_t>(std::min(y, n - 1))], fNearerAbove, fUpTo);
  if (y + 1 < n) follow(fInkAtOrBelow[static_cast<size_t>(std::max(y + 1, 0))], fNearerBelow, fFrom);
  return best;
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

TNearestRow TProfileRows::Nearest(const TEdgeQuery& aQuery, double aLimit, int32_t aHintY,
                                  TCarriedLine& aCarried) const {
  if (fX.empty()) return TNearestRow{aLimit, 0};
  const bool farSide = AllOnFarSide(aQuery);
  if (farSide) {
    // No row at all nearer than the limit: nothing to search.
    const double dx = aQuery.IsLeft ? EdgeDx(aQuery.X, fNearestX, aQuery.Width, aQuery.Offset)
                                    : EdgeDx(fNearestX, aQuery.X, aQuery.Width, aQuery.Offset);
    if (!(EdgeDistanceSquared(dx, 0) < aLimit)) return TNearestRow{aLimit, 0};
  }
  {
    TNearestRow best;
    if (NearestByEnvelope(aQuery, aLimit, best, aCarried)) return best;
  }
  if (farSide) return NearestByChains(aQuery, aLimit);
  TNearestRow best{aLimit, 0};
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
