#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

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
  if (fX.empty() || aQueryRows <= 0 || aQueryRows > kMaxEnvelopeQueryRows) return;
  fEnvelopeFirst.reserve(static_cast<size_t>(aQueryRows) + 1);
  const int32_t n = static_cast<int32_t>(fX.size());
  const bool least = fNearer == TNearerX::nxLeast;
  // The inked rows within kEnvelopeRows of the query row, by falling u
  // (u: x, negated for a right edge), slid down with the query row.
  std::vector<TWindowRow> window;
  window.reserve(2 * kEnvelopeRows + 1);
  int32_t from = 0, to = 0;  // rows [from, to) have been through the window
  std::vector<TEnvelopeLine> lines;
  for (int32_t y = 0; y < aQueryRows; ++y) {
    fEnvelopeFirst.push_back(static_cast<int32_t>(fEnvelopeRow.size()));
    const int32_t row = y - fFirstY;
    for (; to < n && to <= row + kEnvelopeRows; ++to) {
      const int32_t x = fX[static_cast<size_t>(to)];
      if (x == kNoInk) continue;
      const TWindowRow entry{least ? x : -static_cast<int64_t>(x), to};
      window.insert(std::upper_bound(window.begin(), window.end(), entry,
                                     [](const TWindowRow& a, const TWindowRow& b) { return a.U > b.U; }),
                    entry);
    }
    for (; from < to && from < row - kEnvelopeRows; ++from)
      if (fX[static_cast<size_t>(from)] != kNoInk)
        window.erase(std::find_if(window.begin(), window.end(), [&](const TWindowRow& w) { return w.Row == from; }));
    BuildEnvelope(row, window, lines);
  }
  fEnvelopeFirst.push_back(static_cast<int32_t>(fEnvelopeRow.size()));
}

void TProfileRows::BuildEnvelope(int32_t aRow, const std::vector<TWindowRow>& aWindow,
                                 std::vector<TEnvelopeLine>& aLines) {
  auto dy = [&](int32_t aOther) -> int64_t { return aRow > aOther ? aRow - aOther : aOther - aRow; };
  aLines.clear();
  for (size_t k = 0; k < aWindow.size();) {
    // Of the rows with one u the nearest: the others' lines lie above it.
    const int64_t u = aWindow[k].U;
    int32_t next = aWindow[k].Row;
    int64_t nextDy = dy(next);
    for (++k; k < aWindow.size() && aWindow[k].U == u; ++k)
      if (dy(aWindow[k].Row) < nextDy) {
        next = aWindow[k].Row;
        nextDy = dy(next);
      }
    // Lower envelope by falling slope: the top line goes when the new one
    // crosses the line below it before the top does (exact in integers;
    // a line meeting the envelope at one point stays).
    const TEnvelopeLine l3{2 * u, u * u + nextDy * nextDy, next};
    while (aLines.size() >= 2) {
      const TEnvelopeLine& l1 = aLines[aLines.size() - 2];
      const TEnvelopeLine& l2 = aLines.back();
      if (!((l3.Intercept - l1.Intercept) * (l1.Slope - l2.Slope) <
            (l2.Intercept - l1.Intercept) * (l1.Slope - l3.Slope)))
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

bool TProfileRows::NearestByEnvelope(const TEdgeQuery& aQuery, double aLimit, TNearestRow& aBest,
                                     TCarriedLine& aCarried) const {
  if (aQuery.Y < 0 || static_cast<size_t>(aQuery.Y) + 1 >= fEnvelopeFirst.size()) return false;
  const size_t first = static_cast<size_t>(fEnvelopeFirst[static_cast<size_t>(aQuery.Y)]);
  const size_t last = static_cast<size_t>(fEnvelopeFirst[static_cast<size_t>(aQuery.Y) + 1]);
  TNearestRow best{std::numeric_limits<double>::infinity(), 0};
  if (first < last) {
    const double t = EnvelopeT(aQuery);
    // Every line whose stretch of the envelope comes within the margin of t,
    // from the first whose end is not below t - kEnvelopeMargin (the ends
    // rise): walked to from the entry's last line, which lies near, or
    // searched for.
    const double from = t - kEnvelopeMargin;
    size_t i = 0;
    const int32_t carried = aCarried.Line;
    if (carried >= 0 && static_cast<size_t>(carried) >= first && static_cast<size_t>(carried) < last) {
      i = static_cast<size_t>(carried);
      if (fEnvelopeEnd[i] < from) {
        while (fEnvelopeEnd[i] < from) ++i;  // the last end is infinite
      } else {
        while (i > first && !(fEnvelopeEnd[i - 1] < from)) --i;
      }
    } else {
      i = static_cast<size_t>(std::lower_bound(fEnvelopeEnd.begin() + static_cast<ptrdiff_t>(first),
                                               fEnvelopeEnd.begin() + static_cast<ptrdiff_t>(last), from) -
                              fEnvelopeEnd.begin());
    }
    size_t line = last;
    for (; i < last; ++i) {
      const int32_t row = fEnvelopeRow[i];
      const int32_t rowY = row + fFirstY;
      const double squared =
          RowSquared(static_cast<size_t>(row), aQuery, aQuery.Y > rowY ? aQuery.Y - rowY : rowY - aQuery.Y);
      if (squared < best.Squared) {
        best = {squared, rowY};
        line = i;
      }
      if (fEnvelopeEnd[i] > t + kEnvelopeMargin) break;
    }
    if (line < last && static_cast<int32_t>(line) != carried) CarryLine(aQuery, first, line, aCarried);
  }
  return EnvelopeAnswer(best, aLimit, aBest);
}

void TProfileRows::CarryLine(const TEdgeQuery& aQuery, size_t aFirst, size_t aLine, TCarriedLine& aCarried) const {
  const size_t i = aLine;
  const int32_t row = fEnvelopeRow[i];
  const int32_t rowY = row + fFirstY;
  const int32_t x = fX[static_cast<size_t>(row)];
  // T is the offset plus this; the stretch's ends moved by it and pulled in.
  const double shift = aQuery.IsLeft ? aQuery.Width - aQuery.X : aQuery.X + aQuery.Width;
  const double inf = std::numeric_limits<double>::infinity();
  aCarried.Low = i > aFirst ? fEnvelopeEnd[i - 1] + 2 * kEnvelopeMargin - shift : -inf;
  aCarried.High = fEnvelopeEnd[i] < inf ? fEnvelopeEnd[i] - 2 * kEnvelopeMargin - shift : inf;
  aCarried.Base = aQuery.IsLeft ? x - aQuery.X : aQuery.X - x;
  const double dy = aQuery.Y > rowY ? aQuery.Y - rowY : rowY - aQuery.Y;
  aCarried.DySquared = dy * dy;
  aCarried.RowY = rowY;
  aCarried.Line = static_cast<int32_t>(aLine);
}

}  // namespace glyphtide
