// The even-odd count on the flattened outline with curves taken as chords
// where that cannot change the result, against the walk point by point:
// seeded random closed chains of lines and curves, shaped like font
// outlines (quarter arcs, monotonic curves, loops) and at every scale from
// 1e-4 to 1e3 with now and then a piece shorter than the drop distance, probed at rows through and beside their points and at
// columns beside their boxes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "geometry/contour_msi_flat_polygon.h"

namespace glyphtide {
namespace {

struct TPolygonPiece {
  int Degree;  // 1 line, 2 quadratic, 3 cubic
  TCoordinatePoint P[4];
};

class TChainMaker {
 public:
  explicit TChainMaker(uint32_t aSeed) : fRandom(aSeed) {}

  std::vector<TPolygonPiece> Chain() {
    const double scale = std::pow(10.0, Uniform(-4, 3));
    const int count = 1 + static_cast<int>(fRandom() % 6);
    const TCoordinatePoint origin{Uniform(-500, 500), Uniform(-500, 500)};
    std::vector<TPolygonPiece> chain;
    TCoordinatePoint at = origin;
    for (int i = 0; i < count; ++i) {
      // Now and then a step shorter than the drop distance.
      const double step = fRandom() % 4 == 0 ? std::pow(10.0, Uniform(-5, -3.5)) : scale;
      const TCoordinatePoint end = i + 1 == count ? origin : Step(at, step);
      chain.push_back(Piece(at, end, step));
      at = end;
    }
    return chain;
  }

  // Rows at, just off and beside the points' heights; columns beside them.
  TCoordinatePoint Probe(const std::vector<TPolygonPiece>& aChain) {
    const TPolygonPiece& piece = aChain[fRandom() % aChain.size()];
    const TCoordinatePoint& p = piece.P[fRandom() % (piece.Degree + 1)];
    const TCoordinatePoint& q = piece.P[fRandom() % (piece.Degree + 1)];
    static constexpr double kOffsets[] = {0, 1e-8, -1e-8, 1e-7, -1e-7, 2e-7, 1e-4, -1e-4, 3e-4, -3e-4, 1e-3, 0.5};
    const double offset = kOffsets[fRandom() % std::size(kOffsets)];
    const double y = fRandom() % 3 == 0 ? p.Y + Uniform(-1, 1) * std::fabs(q.Y - p.Y) : p.Y + offset;
    const double x = fRandom() % 2 == 0 ? q.X + kOffsets[fRandom() % std::size(kOffsets)] * (fRandom() % 2 ? 1 : -1)
                                        : p.X + Uniform(-1, 1) * std::fabs(q.X - p.X) * 2;
    return {x, y};
  }

 private:
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(fRandom); }
  TCoordinatePoint Step(const TCoordinatePoint& a, double aScale) {
    return {a.X + Uniform(-1, 1) * aScale, a.Y + Uniform(-1, 1) * aScale};
  }
  TPolygonPiece Piece(const TCoordinatePoint& a, const TCoordinatePoint& b, double aScale) {
    const int kind = static_cast<int>(fRandom() % 5);
    if (kind == 0) return {1, {a, b}};
    if (kind == 1) return {2, {a, {a.X, b.Y}, b}};  // quarter arc, flat at one end
    if (kind == 2) return {3, {a, {a.X, Lerp(a.Y, b.Y)}, {Lerp(a.X, b.X), b.Y}, b}};
    if (kind == 3) return {2, {a, Step(Mid(a, b), aScale), b}};
    return {3, {a, Step(a, aScale), Step(b, aScale), b}};
  }
  double Lerp(double a, double b) { return a + (b - a) * Uniform(0, 1); }
  static TCoordinatePoint Mid(const TCoordinatePoint& a, const TCoordinatePoint& b) {
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
  }

  std::mt19937 fRandom;
};

struct TResult {
  bool Inside;
  TCoordinatePoint Back;
};

TResult Count(const std::vector<TPolygonPiece>& aChain, const TCoordinatePoint& aProbe, bool aQuick) {
  TFlatPolygon polygon(aProbe.X, aProbe.Y, aQuick);
  for (const TPolygonPiece& piece : aChain) {
    if (piece.Degree == 1)
      polygon.AddLine(piece.P[0], piece.P[1]);
    else if (piece.Degree == 2)
      polygon.AddQuadraticPiece({piece.P[0], piece.P[1], piece.P[2]});
    else
      polygon.AddCubicPiece({piece.P[0], piece.P[1], piece.P[2], piece.P[3]});
  }
  const TCoordinatePoint back = polygon.Back();
  return {polygon.Contains(), back};
}

TEST(FlatPolygon, ChordsGiveTheCountOfTheWalkPointByPoint) {
  TChainMaker maker(20261216);
  int insideCount = 0;
  for (int chainIndex = 0; chainIndex < 4000; ++chainIndex) {
    const std::vector<TPolygonPiece> chain = maker.Chain();
    for (int probeIndex = 0; probeIndex < 40; ++probeIndex) {
      const TCoordinatePoint probe = maker.Probe(chain);
      const TResult quick = Count(chain, probe, true);
      const TResult walked = Count(chain, probe, false);
      ASSERT_EQ(quick.Inside, walked.Inside) << "chain " << chainIndex << " probe " << probe.X << " " << probe.Y;
      ASSERT_EQ(quick.Back.X, walked.Back.X) << "chain " << chainIndex;
      ASSERT_EQ(quick.Back.Y, walked.Back.Y) << "chain " << chainIndex;
      insideCount += walked.Inside ? 1 : 0;
    }
  }
  // Both answers occur, so the comparison means something.
  EXPECT_GT(insideCount, 10000);
  EXPECT_LT(insideCount, 150000);
}

}  // namespace
}  // namespace glyphtide
