#include <numbers>

#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;

TEST(ContourCompare, NodesAndFlavour) {
  auto a = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  auto b = MakeContour(bcQuadraticTTF, {{10, 10, true}, {60, 90, false}, {90, 10, true}});
  EXPECT_TRUE(a->CompatibleNodes(*b));
  EXPECT_TRUE(a->CompatibleFlavour(*b));
  b->Items(2)->OnCurve = false;
  EXPECT_FALSE(a->CompatibleNodes(*b));
  b->AddNewPoint(0, 0, true);
  EXPECT_FALSE(a->CompatibleNodes(*b));
  TContour cubic(bcCubicCFF);
  cubic.Assign(*a);  // takes the curve kind of the source
  EXPECT_TRUE(a->CompatibleFlavour(cubic));
  EXPECT_FALSE(a->CompatibleFlavour(TContour(bcCubicCFF)));
}

// A polygon of twelve points on a circle; aTurned of its edges get a point
// moved so that their direction differs by a right angle.
std::unique_ptr<TContour> Dodecagon(int aTurned) {
  auto contour = std::make_unique<TContour>(bcQuadraticTTF);
  for (int i = 0; i < 12; ++i) {
    const double a = -i * std::numbers::pi / 6;
    contour->AddNewPointDouble(100 * std::cos(a), 100 * std::sin(a), true);
  }
  // The edge into point 2k+1 turns by 90 degrees when that point moves to
  // the other side of the edge's start, along the perpendicular.
  for (int k = 0; k < aTurned; ++k) {
    TTrueTypePoint* from = contour->Items(2 * k);
    TTrueTypePoint* to = contour->Items(2 * k + 1);
    const TCoordinatePoint d = to->Coordinate - from->Coordinate;
    to->Coordinate = from->Coordinate + TCoordinatePoint{d.Y, -d.X};
  }
  return contour;
}

TEST(ContourCompare, AnglesCountRightAngleTurns) {
  const auto reference = Dodecagon(0);
  EXPECT_TRUE(reference->CompatibleAngles(*Dodecagon(0)));
  // Each moved point turns one edge by 90 degrees (and the next by 45):
  // one such edge of twelve passes, two do not.
  EXPECT_TRUE(reference->CompatibleAngles(*Dodecagon(1)));
  EXPECT_FALSE(reference->CompatibleAngles(*Dodecagon(2)));
  EXPECT_FALSE(Dodecagon(2)->CompatibleAngles(*reference));
  auto rotated = Dodecagon(0);
  TCM m;
  MatrixSetIdentity(m);
  m.M[0][0] = m.M[1][1] = 0;
  m.M[0][1] = 1;
  m.M[1][0] = -1;
  rotated->TransMatrix(m);
  EXPECT_FALSE(reference->CompatibleAngles(*rotated));
  auto fewer = Dodecagon(0);
  fewer->Delete(0);
  EXPECT_FALSE(reference->CompatibleAngles(*fewer));
}

}  // namespace
}  // namespace glyphtide
