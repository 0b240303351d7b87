// The nearest-row search of an edge profile (TProfileRows::Nearest, with the
// envelope line a previous search ended on carried from query to query as
// a measurement's bisection carries it) against a reference kept here: every
// row of the profile tried with the same distance expression. Random and
// drawn profiles, queries on both sides and at offsets that jump as the
// bisection's do, then creep; and the bisection, which ends once the steps
// left cannot change the kern value, against the full bisection of the
// all-pairs measurement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/rounding.h"
#include "handwriting/character_raster.h"
#include "handwriting/character_raster_rows.h"
#include "outline/drawing/canvas_bitmap.h"

// File-local names in a namespace of their own: unity batches put this
// file beside others with helpers of the same names.
namespace glyphtide::profile_rows_test {
namespace {

// An edge profile as one x per row from aTop, TProfileRows::kNoInk for a row without ink.
struct TEdge {
  int32_t Top = 0;
  std::vector<int32_t> X;
};

TSideCoordinateList ToList(const TEdge& aEdge) {
  TSideCoordinateList list;
  for (size_t i = 0; i < aEdge.X.size(); ++i)
    if (aEdge.X[i] != TProfileRows::kNoInk) list.Add(aEdge.X[i], aEdge.Top + static_cast<int32_t>(i));
  return list;
}

// The least squared distance of the query to any row, as the all-pairs
// measurement computes it; aLimit when none is below aLimit.
double ReferenceNearest(const TSideCoordinateList& aRows, const TEdgeQuery& aQuery, double aLimit) {
  double best = aLimit;
  for (const TEdgeInfo& e : aRows) {
    const double dx = aQuery.IsLeft ? EdgeDx(aQuery.X, e.Coordinate.X, aQuery.Width, aQuery.Offset)
                                    : EdgeDx(e.Coordinate.X, aQuery.X, aQuery.Width, aQuery.Offset);
    const double squared = EdgeDistanceSquared(dx, aQuery.Y - e.Coordinate.Y);
    if (squared < best) best = squared;
  }
  return best;
}

// A random edge: a walk of x with steps, jumps and rows without ink.
TEdge RandomEdge(std::mt19937& aRandom, int32_t aHeight) {
  std::uniform_int_distribution<int32_t> top(0, aHeight / 2), length(1, aHeight / 2), start(0, 60), step(-3, 3),
      kind(0, 99);
  TEdge edge;
  edge.Top = top(aRandom);
  const int32_t rows = std::min(length(aRandom), aHeight - edge.Top);
  int32_t x = start(aRandom);
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t k = kind(aRandom);
    if (k < 4)
      x = start(aRandom);  // a jump: another stroke
    else if (k < 60)
      x = std::max(0, x + step(aRandom));
    // A row without ink now and then, never the first or the last.
    edge.X.push_back(k >= 94 && i > 0 && i + 1 < rows ? TProfileRows::kNoInk : x);
  }
  return edge;
}

struct TProfileCase {
  const char* Name;
  TEdge Edge;
  int32_t QueryRows;
};

std::vector<TProfileCase> DrawnCases() {
  std::vector<TProfileCase> cases;
  auto add = [&](const char* aName, int32_t aTop, int32_t aRows, auto aX, int32_t aQueryRows = 400) {
    TEdge edge{aTop, {}};
    for (int32_t i = 0; i < aRows; ++i) edge.X.push_back(aX(i));
    cases.push_back({aName, edge, aQueryRows});
  };
  add("one row", 200, 1, [](int32_t) { return 7; });
  add("stem", 80, 220, [](int32_t) { return 12; });
  add("bowl", 100, 150,
      [](int32_t i) { return 80 - static_cast<int32_t>(std::lround(std::sqrt(75.0 * 75 - (i - 75.0) * (i - 75.0)))); });
  add("stairs", 50, 300, [](int32_t i) { return 4 + (i / 6) % 5; });
  add("gaps", 60, 240, [](int32_t i) { return (i / 20) % 2 ? TProfileRows::kNoInk : 10 + i % 3; });
  add("saw", 10, 380, [](int32_t i) { return i % 40 < 20 ? i % 40 : 40 - i % 40; });
  add("mark far off", 5, 25, [](int32_t i) { return 2 + i / 10; });
  // Taller than the envelopes are built for: the chains alone.
  add(
      "tall", 3900, 300, [](int32_t i) { return 1 + (i / 30) % 7; }, 4300);
  return cases;
}

// Queries from every row of aQueries' edge against aRows at each offset of
// aOffsets, the envelope line carried per query row from offset to offset;
// where the carried line answers alone, its answer too. Gives the number of
// those answers.
int32_t ExpectNearestAsReference(const TProfileCase& aRows, TProfileRows::TNearerX aNearer, const TEdge& aQueries,
                                 bool aIsLeft, double aWidth, const std::vector<double>& aOffsets,
                                 const std::string& aWhat, size_t aRowStride = 1) {
  const TSideCoordinateList rows = ToList(aRows.Edge);
  TProfileRows search;
  search.Build(rows, aNearer, aRows.QueryRows);
  std::vector<int32_t> partners(aQueries.X.size(), TProfileRows::kNoInk);
  std::vector<TCarriedLine> carried(aQueries.X.size());
  int32_t checked = 0, carriedAnswers = 0;
  for (const double offset : aOffsets)
    for (size_t i = 0; i < aQueries.X.size(); i += aRowStride) {
      if (aQueries.X[i] == TProfileRows::kNoInk) continue;
      const TEdgeQuery query{aQueries.X[i], aQueries.Top + static_cast<int32_t>(i), aIsLeft, aWidth, offset};
      for (const double limit : {std::numeric_limits<double>::infinity(), 30.0 * 30.0, 4.5}) {
        const double expected = ReferenceNearest(rows, query, limit);
        TNearestRow answer;
        if (carried[i].Answer(aWidth, offset, limit, answer)) {
          EXPECT_EQ(answer.Squared, expected)
              << aWhat << " carried, row " << query.Y << " x " << query.X << " offset " << offset << " limit " << limit;
          ++carriedAnswers;
        }
        TCarriedLine line = carried[i];
        const TNearestRow got = search.Nearest(query, limit, partners[i], line);
        EXPECT_EQ(got.Squared, expected) << aWhat << " row " << query.Y << " x " << query.X << " offset " << offset
                                         << " limit " << limit;  // bit for bit
        if (limit == std::numeric_limits<double>::infinity()) {
          carried[i] = line;
          if (got.Squared < limit) partners[i] = got.Y;
        }
        ++checked;
      }
    }
  EXPECT_GT(checked, 0) << aWhat;
  return carriedAnswers;
}

// Offsets as a bisection visits them: from -2, steps of 25 halved, each
// way, down to 0.01; and a few far ones where the edges overlap.
std::vector<double> BisectionOffsets(std::mt19937& aRandom) {
  std::vector<double> offsets{-60.0, -2.0};
  double offset = 0, step = 25;
  std::bernoulli_distribution up(0.5);
  while (step >= 0.01) {
    offset += up(aRandom) ? step : -step;
    offsets.push_back(offset - 2);
    step /= 2;
  }
  return offsets;
}

TEST(ProfileRows, NearestEqualsEveryRowTriedOnDrawnProfiles) {
  std::mt19937 random(7);
  const std::vector<TProfileCase> cases = DrawnCases();
  for (const TProfileCase& rows : cases)
    for (const TProfileCase& queries : cases) {
      const std::string what = std::string(queries.Name) + " against " + rows.Name;
      const std::vector<double> offsets = BisectionOffsets(random);
      // Left-glyph queries against a right glyph's left edge, and the reverse.
      // Every third query row: the edges are regular.
      ExpectNearestAsReference(rows, TProfileRows::TNearerX::nxLeast, queries.Edge, true, 40.5, offsets,
                               what + " (left)", 3);
      ExpectNearestAsReference(rows, TProfileRows::TNearerX::nxGreatest, queries.Edge, false, 12.25, offsets,
                               what + " (right)", 3);
    }
}

TEST(ProfileRows, NearestEqualsEveryRowTriedOnRandomProfiles) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> width(0, 90);
  int32_t carriedAnswers = 0;
  for (int32_t round = 0; round < 60; ++round) {
    const int32_t height = round % 5 == 0 ? 120 : 400;
    const TProfileCase rows{"random", RandomEdge(random, height), height};
    const TEdge queries = RandomEdge(random, height);
    const std::vector<double> offsets = BisectionOffsets(random);
    const std::string what = "round " + std::to_string(round);
    carriedAnswers +=
        ExpectNearestAsReference(rows, TProfileRows::TNearerX::nxLeast, queries, true, width(random), offsets, what);
    carriedAnswers += ExpectNearestAsReference(rows, TProfileRows::TNearerX::nxGreatest, queries, false, width(random),
                                               offsets, what);
  }
  EXPECT_GT(carriedAnswers, 10000);  // the carried lines answer most queries of a bisection
}

// Two one-row marks 127 rows apart: a query between them sees one 64 rows
// off (the envelope's reach) and the other 63, at offsets where either is
// the nearer, above and below, on both sides, with the glyphs overlapping.
TEST(ProfileRows, NearestFindsRowsAtTheEdgeOfTheEnvelopesReach) {
  std::vector<double> offsets;
  for (double offset = -40; offset <= 40; offset += 0.25) offsets.push_back(offset);
  const TEdge queries{90, std::vector<int32_t>(150, 26)};
  for (const auto& [upper, lower] : {std::pair{20, 32}, std::pair{32, 20}}) {
    TEdge marks{100, std::vector<int32_t>(128, TProfileRows::kNoInk)};
    marks.X.front() = upper;
    marks.X.back() = lower;
    const TProfileCase rows{"marks", marks, 400};
    const std::string what = "marks at x " + std::to_string(upper) + " and " + std::to_string(lower);
    ExpectNearestAsReference(rows, TProfileRows::TNearerX::nxLeast, queries, true, 3.5, offsets, what + " (left)");
    ExpectNearestAsReference(rows, TProfileRows::TNearerX::nxGreatest, queries, false, 3.5, offsets, what + " (right)");
  }
}

// The bisection as it ran before it ended early: every step down to 0.01,
// on the all-pairs measurement.
TPairMetrics FullBisection(TCharacterRaster& aLeft, TCharacterRaster& aRight, double aScaleFactor, double aTarget) {
  double offset = 0, step = aTarget;
  TEdgeDistanceMeasure r;
  do {
    r = aLeft.MeasureEdgeDistancePlain(aRight, aScaleFactor, offset - 2);
    if (r.Found && !(OpticalDistance(r, aLeft.ActualHeight()) > aTarget))
      offset += step;
    else
      offset -= step;
    step /= 2;
  } while (step >= 0.01);
  TPairMetrics result;
  result.Found = r.Found;
  if (r.Found) result.KernValue = RoundToInt(offset / aScaleFactor);
  return result;
}

// A raster whose rows hold ink from aLeft's x on, aRun's x % 20 + 1 pixels
// wide (the run's last row repeated where it is shorter).
void DrawEdges(TCanvasBitmap& aBitmap, const TEdge& aLeft, const TEdge& aRun, int32_t aWidth) {
  aBitmap.SetSize(aWidth, 400);
  TBitmapData data;
  ASSERT_TRUE(aBitmap.Map(maWrite, data));
  for (int32_t y = 0; y < 400; ++y) {
    const size_t i = static_cast<size_t>(y - aLeft.Top);
    const bool inked = y >= aLeft.Top && i < aLeft.X.size() && aLeft.X[i] != TProfileRows::kNoInk;
    const int32_t run = aRun.X[std::min(i, aRun.X.size() - 1)];
    const int32_t from = inked ? std::min(aLeft.X[i], aWidth - 1) : aWidth;
    const int32_t to = from + (run == TProfileRows::kNoInk ? 0 : run % 20);
    for (int32_t x = 0; x < aWidth; ++x) data.ScanLine(y)[x] = x >= from && x <= to ? 0xFF000000u : 0xFFFFFFFFu;
  }
  aBitmap.Unmap(maWrite);
}

TEST(ProfileRows, BisectionEndingEarlyKernsAsTheFullBisection) {
  std::mt19937 random(41);
  std::uniform_real_distribution<double> width(5, 80);
  TCanvasBitmap bitmap;
  TEdgeMatchBuffer buffer;
  int32_t nonZero = 0;
  // Scales of 1000 and 2048 units per em and a coarse one; targets as the
  // engine's settings give them, and small ones.
  for (const double scale : {0.2, 200.0 / 2048, 1.0})
    for (const double target : {25.0, 18.0, 3.3})
      for (int32_t round = 0; round < 8; ++round) {
        TCharacterRaster left(1, 1000), right(2, 1000);
        DrawEdges(bitmap, RandomEdge(random, 400), RandomEdge(random, 400), 100);
        left.Build(bitmap);
        DrawEdges(bitmap, RandomEdge(random, 400), RandomEdge(random, 400), 100);
        right.Build(bitmap);
        left.SetOutlineWidth(width(random) / scale);
        const TPairMetrics expected = FullBisection(left, right, scale, target);
        const TPairMetrics fast = left.CalculateOpticalDistance(right, scale, target, buffer);
        const TPairMetrics plain = left.CalculateOpticalDistancePlain(right, scale, target);
        const std::string what =
            "scale " + std::to_string(scale) + " target " + std::to_string(target) + " round " + std::to_string(round);
        EXPECT_EQ(fast.Found, expected.Found) << what;
        EXPECT_EQ(fast.KernValue, expected.KernValue) << what;
        EXPECT_EQ(plain.Found, expected.Found) << what;
        EXPECT_EQ(plain.KernValue, expected.KernValue) << what;
        if (expected.KernValue != 0) ++nonZero;
      }
  EXPECT_GT(nonZero, 36);  // real gaps measured, not empty rasters
}

}  // namespace
}  // namespace glyphtide::profile_rows_test
