#include <algorithm>
#include <limits>

#include "handwriting/character_raster_rows.h"

namespace glyphtide {

namespace {

// Taller rasters keep to the chains: their envelopes would cost more than they save.
constexpr int32_t kMaxEnvelopeQueryRows = 4096;

}  // namespace

struct TProfileRows::TEnvelopeLine {
  int64_t Slope = 0;      // 2u
  int64_t Intercept = 0;  // u^2 + dy^2
  int32_t Row = 0;
};

void TProfileRows::BuildEnvelopes(int32_t aQueryRows) {
  fEnvelopeFirst.clear();
  fEnvelopeRow.clear();
  fEnvelopeEnd.clear();
  fWindowNearestX.clear();
  if (fX.empty() || aQueryRows <= 0 || aQueryRows > kMaxEnvelopeQueryRows) return;
  fEnvelopeFirst.reserve(static_cast<size_t>(aQueryRows) + 1);
  std::vector<TEnvelopeLine> lines;
  for (int32_t y = 0; y < aQueryRows; ++y) {
    fEnvelopeFirst.push_back(static_cast<int32_t>(fEnvelopeRow.size()));
    BuildEnvelope(y, lines);
  }
  fEnvelopeFirst.push_back(static_cast<int32_t>(fEnvelopeRow.size()));
  BuildWindowNearest(aQueryRows);
}

void TProfileRows::BuildWindowNearest(int32_t aQueryRows) {
  // Over whole blocks of rows: a few rows more than the window, which only
  // makes the test stricter.
  const bool least = fNearer == TNearerX::nxLeast;
  const int32_t blocks = static_cast<int32_t>(fBlocks.size());
  fWindowNearestX.assign(static_cast<size_t>(aQueryRows) * kWindowRadii.size(), kNoInk);
  for (int32_t y = 0; y < aQueryRows; ++y)
    for (size_t r = 0; r < kWindowRadii.size(); ++r) {
      const int32_t radius = kWindowRadii[r];
      const int32_t from = std::max(0, (y - radius - fFirstY) / kBlockRows - 1);
      const int32_t to = std::min(blocks - 1, (y + radius - fFirstY) / kBlockRows + 1);
      int32_t nearest = kNoInk;
      for (int32_t b = from; b <= to; ++b) {
        const TBound& block = fBlocks[static_cast<size_t>(b)];
        if (block.Min == kNoInk) continue;
        const int32_t x = least ? block.Min : block.Max;
        if (nearest == kNoInk || (least ? x < nearest : x > nearest)) nearest = x;
      }
      fWindowNearestX[static_cast<size_t>(y) * kWindowRadii.size() + r] = nearest;
    }
}

void TProfileRows::BuildEnvelope(int32_t aQueryY, std::vector<TEnvelopeLine>& aLines) {
  const int32_t n = static_cast<int32_t>(fX.size());
  const int32_t y = aQueryY - fFirstY;
  const bool least = fNearer == TNearerX::nxLeast;
  auto u = [&](int32_t aRow) -> int64_t {
    const int32_t x = fX[static_cast<size_t>(aRow)];
    return least ? x : -static_cast<int64_t>(x);
  };
  auto dy = [&](int32_t aRow) -> int64_t { return y > aRow ? y - aRow : aRow - y; };
  auto line = [&](int32_t aRow) { return TEnvelopeLine{2 * u(aRow), u(aRow) * u(aRow) + dy(aRow) * dy(aRow), aRow}; };
  // The chains upward from the query row and downward from the row below
  // it, each with u falling outward, merged by falling u; of two rows with
  // the same u the nearer one stays.
  int32_t up = y >= 0 ? fInkAtOrAbove[static_cast<size_t>(std::min(y, n - 1))] : -1;
  int32_t down = y + 1 < n ? fInkAtOrBelow[static_cast<size_t>(std::max(y + 1, 0))] : -1;
  if (up >= 0 && dy(up) > kEnvelopeRows) up = -1;
  if (down >= 0 && dy(down) > kEnvelopeRows) down = -1;
  auto advance = [&](int32_t& aRow, const std::vector<int32_t>& aChain) {
    aRow = aChain[static_cast<size_t>(aRow)];
    if (aRow >= 0 && dy(aRow) > kEnvelopeRows) aRow = -1;
  };
  aLines.clear();
  while (up >= 0 || down >= 0) {
    int32_t next = 0;
    if (down < 0 || (up >= 0 && u(up) > u(down))) {
      next = up;
      advance(up, fNearerAbove);
    } else if (up < 0 || u(down) > u(up)) {
      next = down;
      advance(down, fNearerBelow);
    } else {
      next = dy(up) <= dy(down) ? up : down;
      advance(up, fNearerAbove);
      advance(down, fNearerBelow);
    }
    // Lower envelope by falling slope: the top line goes when the new one
    // crosses the line below it before the top does (exact in integers;
    // a line meeting the envelope at one point stays).
    const TEnvelopeLine l3 = line(next);
    while (aLines.size() >= 2) {
      const TEnvelopeLine& l1 = aLines[aLines.size() - 2];
      const TEnvelopeLine& l2 = aLines.back();
      if (!((l3.Intercept - l1.Intercept) * (l1.Slope - l2.Slope) < (l2.Intercept - l1.Intercept) * (l1.Slope - l3.Slope)))
        break;
      aLines.pop_back();
    }
    aLines.push_back(l3);
  }
  for (size_t i = 0; i < aLines.size(); ++i) {
    fEnvelopeRow.push_back(aLines[i].Row);
    if (i + 1 == aLines.size()) {
      fEnvelopeEnd.push_back(std::numeric_limits<double>::infinity());
    } else {
      const TEnvelopeLine& a = aLines[i];
      const TEnvelopeLine& b = aLines[i + 1];
      fEnvelopeEnd.push_back(static_cast<double>(b.Intercept - a.Intercept) / static_cast<double>(a.Slope - b.Slope));
    }
  }
}

bool TProfileRows::NearestByEnvelope(const TEdgeQuery& aQuery, double aLimit, TNearestRow& aBest, int32_t& aLine) const {
  if (aQuery.Y < 0 || static_cast<size_t>(aQuery.Y) + 1 >= fEnvelopeFirst.size()) return false;
  const size_t first = static_cast<size_t>(fEnvelopeFirst[static_cast<size_t>(aQuery.Y)]);
  const size_t last = static_cast<size_t>(fEnvelopeFirst[static_cast<size_t>(aQuery.Y) + 1]);
  TNearestRow best{std::numeric_limits<double>::infinity(), 0};
  if (first < last) {
    const double t = EnvelopeT(aQuery);
    // Every line whose stretch of the envelope comes within the margin of t.
    size_t i = static_cast<size_t>(
        std::lower_bound(fEnvelopeEnd.begin() + static_cast<ptrdiff_t>(first),
                         fEnvelopeEnd.begin() + static_cast<ptrdiff_t>(last), t - kEnvelopeMargin) -
        fEnvelopeEnd.begin());
    for (; i < last; ++i) {
      const int32_t row = fEnvelopeRow[i];
      const int32_t rowY = row + fFirstY;
      const double squared = RowSquared(static_cast<size_t>(row), aQuery, aQuery.Y > rowY ? aQuery.Y - rowY : rowY - aQuery.Y);
      if (squared < best.Squared) {
        best = {squared, rowY};
        aLine = static_cast<int32_t>(i);
      }
      if (fEnvelopeEnd[i] > t + kEnvelopeMargin) break;
    }
  }
  return EnvelopeAnswer(best, aLimit, aBest);
}

}  // namespace glyphtide
