// The pieces kept for point probes: the even-odd count that passes over
// runs of pieces beside the probe row, against the walk of every piece
// (seeded closed outlines of lines and curves, with now and then a step
// shorter than the drop distance and a point near the first one), and the
// kept pieces following the changes of their contour.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/contour_msi_flat_polygon.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_probe_pieces.h"

namespace glyphtide {
namespace {

using TPiece = TFlatPieces::TPiece;

class TOutlineMaker {
 public:
  explicit TOutlineMaker(uint32_t aSeed) : fRandom(aSeed) {}

  // A closed chain of pieces round a centre, at radii of varying scale.
  std::vector<TPiece> Outline() {
    const double scale = std::pow(10.0, Uniform(-2, 3));
    const int count = 2 + static_cast<int>(fRandom() % 40);
    std::vector<TCoordinatePoint> knots;
    for (int k = 0; k < count; ++k) {
      const double angle = 2 * M_PI * (k + Uniform(0, 0.9)) / count;
      const double radius = scale * Uniform(0.2, 1);
      knots.push_back({radius * std::cos(angle), radius * std::sin(angle)});
      const int extra = static_cast<int>(fRandom() % 8);
      if (extra == 0) {  // a step shorter than the drop distance, or about twice it
        const double step = kSmallSteps[fRandom() % std::size(kSmallSteps)];
        knots.push_back({knots.back().X + step * Uniform(-1, 1), knots.back().Y + step});
      } else if (extra == 1 && k > 0) {  // back near the first point
        knots.push_back({knots[0].X + Uniform(-2e-4, 2e-4), knots[0].Y + Uniform(-2e-4, 2e-4)});
      } else if (extra == 2) {  // level with the point before
        knots.push_back({knots.back().X + scale * Uniform(-0.3, 0.3), knots.back().Y});
      } else if (extra == 3 && k > 0) {  // near the first point, then near the point before that
        const TCoordinatePoint before = knots.back();
        knots.push_back({knots[0].X + Uniform(-1e-4, 1e-4), knots[0].Y + Uniform(-1e-4, 1e-4)});
        knots.push_back({before.X + Uniform(-1e-4, 1e-4), before.Y + Uniform(-1e-4, 1e-4)});
      }
    }
    std::vector<TPiece> pieces;
    for (size_t k = 0; k < knots.size(); ++k) pieces.push_back(Piece(knots[k], knots[(k + 1) % knots.size()]));
    return pieces;
  }

  // Rows at, just off and beside the heights of the points.
  TCoordinatePoint Probe(const std::vector<TPiece>& aPieces) {
    const TPiece& piece = aPieces[fRandom() % aPieces.size()];
    const TCoordinatePoint& p = piece.Points[fRandom() % piece.Count];
    static constexpr double kOffsets[] = {0, 1e-8, -1e-8, 1e-7, -1e-7, 2e-7, -2e-7, 1e-4, -1e-4, 3e-4, 0.25};
    const double y = p.Y + kOffsets[fRandom() % std::size(kOffsets)];
    const TCoordinatePoint& q = aPieces[fRandom() % aPieces.size()].Points[0];
    const double x = fRandom() % 2 == 0 ? q.X + kOffsets[fRandom() % std::size(kOffsets)] : Uniform(-1, 1) * 1e3;
    return {x, y};
  }

 private:
  static constexpr double kSmallSteps[] = {1e-5, 9e-5, 1.5e-4, 2e-4, 2.1e-4, 3e-4};

  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(fRandom); }
  TPiece Piece(const TCoordinatePoint& a, const TCoordinatePoint& b) {
    const TCoordinatePoint d = b - a;
    const TCoordinatePoint normal{-d.Y, d.X};
    const auto along = [&](double t, double s) {
      return TCoordinatePoint{a.X + d.X * t + normal.X * s, a.Y + d.Y * t + normal.Y * s};
    };
    TPiece piece;
    switch (fRandom() % 3) {
      case 0:
        piece.Count = 2;
        piece.Points[0] = a;
        piece.Points[1] = b;
        break;
      case 1:
        piece.Count = 3;
        piece.Points[0] = a;
        piece.Points[1] = along(Uniform(0, 1), Uniform(-0.5, 0.5));
        piece.Points[2] = b;
        break;
      default:
        piece.Count = 4;
        piece.Points[0] = a;
        piece.Points[1] = along(Uniform(-0.2, 0.6), Uniform(-0.6, 0.6));
        piece.Points[2] = along(Uniform(0.4, 1.2), Uniform(-0.6, 0.6));
        piece.Points[3] = b;
    }
    return piece;
  }

  std::mt19937 fRandom;
};

bool WalkEveryPiece(const std::vector<TPiece>& aPieces, const TCoordinatePoint& aProbe) {
  TFlatPolygon polygon(aProbe.X, aProbe.Y);
  for (const TPiece& piece : aPieces) {
    const TCoordinatePoint* p = piece.Points;
    if (piece.Count == 2)
      polygon.AddLine(p[0], p[1]);
    else if (piece.Count == 3)
      polygon.AddQuadraticPiece({p[0], p[1], p[2]});
    else
      polygon.AddCubicPiece({p[0], p[1], p[2], p[3]});
  }
  return polygon.Contains();
}

TEST(FlatPieces, PassingOverRunsBesideTheRowGivesTheCountOfTheWalk) {
  TOutlineMaker maker(20261216);
  int insideCount = 0, probeCount = 0, skippable = 0, pieceCount = 0;
  for (int outlineIndex = 0; outlineIndex < 3000; ++outlineIndex) {
    TFlatPieces flat;
    flat.Pieces = maker.Outline();
    flat.Box = {-1e9, -1e9, 1e9, 1e9, false};
    flat.Index();
    for (const TPiece& piece : flat.Pieces) skippable += piece.Skippable ? 1 : 0;
    pieceCount += static_cast<int>(flat.Pieces.size());
    for (int probeIndex = 0; probeIndex < 30; ++probeIndex) {
      const TCoordinatePoint probe = maker.Probe(flat.Pieces);
      const bool walked = WalkEveryPiece(flat.Pieces, probe);
      ASSERT_EQ(flat.Contains(probe.X, probe.Y), walked)
          << "outline " << outlineIndex << " probe " << probe.X << " " << probe.Y;
      insideCount += walked ? 1 : 0;
      ++probeCount;
    }
  }
  // Both answers occur, and most pieces may be passed over but not all.
  EXPECT_GT(insideCount, probeCount / 10);
  EXPECT_LT(insideCount, probeCount * 9 / 10);
  EXPECT_GT(skippable, pieceCount / 2);
  EXPECT_LT(skippable, pieceCount * 19 / 20);
}

TEST(FlatPieces, NonFinitePointsAreWalked) {
  TFlatPieces flat;
  flat.Pieces = {{2, {{0, 0}, {10, 0}}}, {2, {{10, 0}, {10, NAN}}}, {2, {{10, NAN}, {0, 10}}}, {2, {{0, 10}, {0, 0}}}};
  flat.Box = {-1e9, -1e9, 1e9, 1e9, false};
  flat.Index();
  EXPECT_FALSE(flat.Pieces[1].Skippable);
  EXPECT_FALSE(flat.Pieces[2].Skippable);
  for (const TCoordinatePoint probe : {TCoordinatePoint{1, 5}, TCoordinatePoint{5, 20}, TCoordinatePoint{-1, 5}})
    EXPECT_EQ(flat.Contains(probe.X, probe.Y), WalkEveryPiece(flat.Pieces, probe));
}

// A working contour that the test owns through a list.
TContourMSI* AddSquare(TContourMSIList& aList, double aSide) {
  auto* contour = new TContourMSI(bcQuadraticTTF);
  for (const TCoordinatePoint p : {TCoordinatePoint{0, 0}, {0, aSide}, {aSide, aSide}, {aSide, 0}})
    contour->AddNewPoint(p, true);
  aList.Add(contour);
  return contour;
}

TEST(ProbeScope, KeptPiecesFollowTheChangesOfTheirContour) {
  TContourMSIList list(0);
  TContourMSI* square = AddSquare(list, 10);
  {
    const TProbeScope scope;
    EXPECT_FALSE(square->PointInContour(15, 5));
    EXPECT_FALSE(square->PointOnOutline({20, 5}, 0.01));
    // Points added and deleted within the scope.
    square->Delete(3);
    square->Delete(2);
    square->AddNewPoint({20, 10}, true);
    square->AddNewPoint({20, 0}, true);
    EXPECT_TRUE(square->PointInContour(15, 5));
    EXPECT_TRUE(square->PointOnOutline({20, 5}, 0.01));
    {
      const TProbeScope inner;
      EXPECT_TRUE(square->PointInContour(15, 5));
    }
    EXPECT_TRUE(square->PointOnOutline({20, 5}, 0.01));
  }
  // A point moved in place outside every scope.
  square->Items(2)->Coordinate.X = 30;
  square->Items(3)->Coordinate.X = 30;
  const TProbeScope scope;
  EXPECT_TRUE(square->PointInContour(25, 5));
  EXPECT_TRUE(square->PointOnOutline({30, 5}, 0.01));
  EXPECT_FALSE(square->PointOnOutline({20, 5}, 0.01));
}

}  // namespace
}  // namespace glyphtide
