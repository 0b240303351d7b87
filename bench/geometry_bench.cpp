// Cost of the curve searches the contour operations call per segment pair:
// curve/segment and curve/curve crossings, the exhaustive circle search and
// the cubic nearest-point search, on seeded random curves.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geometry/intersecting.h"

namespace glyphtide {
namespace {

// The three lists grow in step, so one index below 64 is valid in all of them.
struct TCases {
  std::vector<TBezierCubic> Cubics;
  std::vector<TLineDouble> Lines;
  std::vector<TCoordinatePoint> Points;
};

// Built once, on the first call, and shared by the benchmarks. Each benchmark calls this before
// its timing loop, so making the curves is not timed.
const TCases& Cases() {
  static const TCases cases = [] {
    TCases c;
    // The fixed seed repeats the same shapes on each run with the same standard library, so
    // timings stay comparable.
    std::mt19937 engine(1);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    // Braces evaluate left to right, so x is always drawn before y and the sequence of points does
    // not depend on the compiler.
    const auto point = [&] { return TCoordinatePoint{coordinate(engine), coordinate(engine)}; };
    for (int i = 0; i < 64; ++i) {
      c.Cubics.push_back({point(), point(), point(), point()});
      c.Lines.push_back({point(), point()});
      c.Points.push_back(point());
    }
    return c;
  }();
  return cases;
}

void BM_CubicWithSegment(benchmark::State& state) {
  const TCases& c = Cases();
  size_t i = 0;
  for (auto _ : state) {
    // A fresh result per iteration keeps matches from piling up over the run; its construction is
    // part of the measured time.
    TIntersectingLineBezier matches;
    TIntersecting::IntersectingBezierCubicWithDoubleLine(c.Cubics[i % 64], c.Lines[i % 64], nullptr, nullptr, matches);
    benchmark::DoNotOptimize(matches.Match.size());
    ++i;
  }
}
BENCHMARK(BM_CubicWithSegment);

void BM_CubicWithCubic(benchmark::State& state) {
  const TCases& c = Cases();
  size_t i = 0;
  for (auto _ : state) {
    TIntersectingBeziers matches;
    // Pairs each cubic with the next one, and 63 with 0, so no cubic is crossed with itself.
    TIntersecting::IntersectingBeziersCubic(c.Cubics[i % 64], c.Cubics[(i + 1) % 64], nullptr, nullptr, matches);
    benchmark::DoNotOptimize(matches.Match.size());
    ++i;
  }
}
BENCHMARK(BM_CubicWithCubic);

void BM_CubicWithCircle(benchmark::State& state) {
  const TCases& c = Cases();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        TIntersecting::IntersectingBezierCubicWithCircle(c.Cubics[i % 64], c.Points[i % 64], 100).NumberOfMatches);
    ++i;
  }
}
BENCHMARK(BM_CubicWithCircle);

void BM_NearestPointOnCubic(benchmark::State& state) {
  const TCases& c = Cases();
  size_t i = 0;
  for (auto _ : state) {
    // Handing T to DoNotOptimize keeps the compiler from dropping a search whose result is
    // otherwise unused.
    benchmark::DoNotOptimize(
        TIntersecting::FindNearestPointOnBezierCubicMargin(c.Cubics[i % 64], c.Points[i % 64], 0, 1, -1, {}).T);
    ++i;
  }
}
BENCHMARK(BM_NearestPointOnCubic);

}  // namespace
}  // namespace glyphtide
