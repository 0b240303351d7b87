// The traced outlines of drawn shapes judged as a type designer judges
// them: smooth where the ink is smooth (the points beside an on-curve point
// in line with it), sharp at the shape's corners, straight edges as lines,
// and close to the drawn shape itself rather than its pixel staircase.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "tracer_fixtures.h"

namespace glyphtide {
namespace {

using testing::TTestTracer;

constexpr double kPi = 3.14159265358979323846;

// Ink as a test on a point of the picture (pixel coordinates, y down).
using TShape = std::function<bool(double, double)>;

struct TPoint2 {
  double X, Y;
};

bool InDisc(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; }

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1;
}

// A stroke from a to b, half as thick as aHalfWidth, with square ends or
// round ones.
bool InStroke(double x, double y, TPoint2 a, TPoint2 b, double aHalfWidth, bool aRound) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
  const double ux = dx / length, uy = dy / length;
  const double along = (x - a.X) * ux + (y - a.Y) * uy;
  const double across = -(x - a.X) * uy + (y - a.Y) * ux;
  if (std::fabs(across) > aHalfWidth) return false;
  if (along >= 0 && along <= length) return true;
  if (!aRound) return false;
  return InDisc(x, y, a.X, a.Y, aHalfWidth) || InDisc(x, y, b.X, b.Y, aHalfWidth);
}

// Even-odd inside test of a polygon.
bool InPolygon(double x, double y, const std::vector<TPoint2>& aPolygon) {
  bool inside = false;
  for (size_t i = 0, j = aPolygon.size() - 1; i < aPolygon.size(); j = i++) {
    const TPoint2 &a = aPolygon[i], &b = aPolygon[j];
    if ((a.Y > y) != (b.Y > y) && x < a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y)) inside = !inside;
  }
  return inside;
}

bool InBox(double x, double y, double left, double top, double right, double bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

// The shape drawn anti-aliased (4 x 4 samples per pixel) into a cell, or
// in black and white (a pixel is ink when half of it is).
TBitmap32 DrawShape(const TShape& aShape, int32_t aWidth, int32_t aHeight, bool aBlackAndWhite = false) {
  TBitmap32 cell(aWidth, aHeight);
  for (int32_t y = 0; y < aHeight; ++y)
    for (int32_t x = 0; x < aWidth; ++x) {
      int32_t covered = 0;
      for (int32_t sy = 0; sy < 4; ++sy)
        for (int32_t sx = 0; sx < 4; ++sx) covered += aShape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
      if (aBlackAndWhite) covered = covered >= 8 ? 16 : 0;
      const uint8_t grey = uint8_t(255 - (255 * covered) / 16);
      cell.SetPixel(x, y, Color32(grey, grey, grey));
    }
  return cell;
}

struct TTurn {
  double Degrees;
  TCoordinatePoint At;
};

// The turn at each on-curve point of the traced contours: between the
// directions from the point before it to it and from it to the point after.
std::vector<TTurn> OnCurveTurns(const TOutlineContours& aContours) {
  std::vector<TTurn> turns;
  for (int32_t c = 0; c < aContours.Count(); ++c) {
    const TContour& contour = *aContours.Items(c);
    const int32_t n = contour.Count();
    for (int32_t i = 0; i < n; ++i) {
      const TTrueTypePoint* p = contour.Items(i);
      if (!p->OnCurve) continue;
      const TCoordinatePoint a = p->Coordinate - contour.Items((i + n - 1) % n)->Coordinate;
      const TCoordinatePoint b = contour.Items((i + 1) % n)->Coordinate - p->Coordinate;
      const double la = std::hypot(a.X, a.Y), lb = std::hypot(b.X, b.Y);
      if (la == 0 || lb == 0) {
        turns.push_back({180, p->Coordinate});
        continue;
      }
      const double cosine = std::clamp((a.X * b.X + a.Y * b.Y) / (la * lb), -1.0, 1.0);
      turns.push_back({std::acos(cosine) * 180 / kPi, p->Coordinate});
    }
  }
  return turns;
}

// Lines (two on-curve points in a row) at least aLength long.
int32_t LongLines(const TOutlineContours& aContours, double aLength) {
  int32_t lines = 0;
  for (int32_t c = 0; c < aContours.Count(); ++c) {
    const TContour& contour = *aContours.Items(c);
    const int32_t n = contour.Count();
    for (int32_t i = 0; i < n; ++i) {
      const TTrueTypePoint* p = contour.Items(i);
      const TTrueTypePoint* q = contour.Items((i + 1) % n);
      if (p->OnCurve && q->OnCurve && CoordinateDistance(p->Coordinate, q->Coordinate) >= aLength) ++lines;
    }
  }
  return lines;
}

int32_t OffCurvePoints(const TOutlineContours& aContours) {
  int32_t count = 0;
  for (int32_t c = 0; c < aContours.Count(); ++c)
    for (const TTrueTypePoint* p : *aContours.Items(c)) count += p->OnCurve ? 0 : 1;
  return count;
}

// The share of pixels whose centres the filled outline and the shape
// disagree on, of the shape's pixels.
double MissedShare(const TOutlineContours& aContours, const TShape& aShape, int32_t aWidth, int32_t aHeight) {
  const std::vector<uint8_t> filled = testing::FillGlyphContours(aContours, aWidth, aHeight);
  size_t differing = 0, ink = 0;
  for (int32_t y = 0; y < aHeight; ++y)
    for (int32_t x = 0; x < aWidth; ++x) {
      const bool inside = aShape(x + 0.5, y + 0.5);
      ink += inside;
      differing += inside != (filled[size_t(y) * size_t(aWidth) + size_t(x)] != 0);
    }
  return double(differing) / double(ink);
}

struct TShapeCase {
  const char* Name;
  TShape Shape;
  std::vector<TPoint2> Corners;  // pixel coordinates of the shape's corners
  int32_t LongLines;             // lines of 40 pixels or more
  bool OnlyLines;                // no off-curve point at all
};

constexpr double kSmoothTurn = 2;
constexpr double kCornerTurn = 35;
// How far a traced corner may lie from the shape's (pixels).
constexpr double kCornerDistance = 2;

// The polygon's ink, its vertices off the pixel grid.
TShape PolygonShape(std::vector<TPoint2> aOutline) {
  return [outline = std::move(aOutline)](double px, double py) { return InPolygon(px + 0.3, py + 0.2, outline); };
}

std::vector<TPoint2> Shifted(std::vector<TPoint2> aPoints) {
  for (TPoint2& p : aPoints) {
    p.X -= 0.3;
    p.Y -= 0.2;
  }
  return aPoints;
}

std::vector<TShapeCase> ShapeCases() {
  // Strokes meeting at sharp joins, every corner turning 60 degrees or more.
  const std::vector<TPoint2> x = {{46.15, 30}, {84.15, 30},  {120, 92.09}, {155.85, 30}, {193.85, 30}, {139, 125},
                                  {193.85, 220}, {155.85, 220}, {120, 157.91}, {84.15, 220}, {46.15, 220}, {101, 125}};
  const std::vector<TPoint2> k = {{40, 30},   {70, 30},   {70, 125}, {120, 30}, {155, 30}, {105, 105},
                                  {185, 220}, {150, 220}, {100, 130}, {70, 145}, {70, 220}, {40, 220}};
  const std::vector<TPoint2> e = {{50.3, 30.3},  {170.2, 30.3},  {170.2, 55.7},  {80.6, 55.7},
                                  {80.6, 108.2}, {150.6, 108.2}, {150.6, 131.5}, {80.6, 131.5},
                                  {80.6, 185.1}, {175.4, 185.1}, {175.4, 210.4}, {50.3, 210.4}};
  // Stems and a diagonal: acute joins inside, right angles at the ends.
  const std::vector<TPoint2> n = {{40, 30},   {75, 30},  {165, 170}, {165, 30}, {200, 30},
                                  {200, 220}, {165, 220}, {75, 80},  {75, 220}, {40, 220}};
  return {
      {"disc", [](double px, double py) { return InDisc(px, py, 120.3, 119.6, 70); }, {}, 0, false},
      {"small disc", [](double px, double py) { return InDisc(px, py, 40.5, 40.2, 14); }, {}, 0, false},
      {"o",
       [](double px, double py) {
         return InEllipse(px, py, 120, 125, 70, 80) && !InEllipse(px, py, 120.4, 125.3, 46, 58);
       },
       {}, 0, false},
      {"round stroke end", [](double px, double py) { return InStroke(px, py, {50, 60}, {190, 190}, 14, true); }, {},
       2, false},
      {"x", PolygonShape(x), Shifted(x), 8, false},
      {"k", PolygonShape(k), Shifted(k), 3, false},
      {"N", PolygonShape(n), Shifted(n), 6, false},
      {"E", [e](double px, double py) { return InPolygon(px, py, e); }, e, 8, true},
  };
}

struct TTraced {
  std::unique_ptr<TTestTracer> Tracer;
  int32_t Width, Height;
};

TTraced Trace(const TShape& aShape, int32_t aWidth = 240, int32_t aHeight = 250, bool aBlackAndWhite = false) {
  TTraced traced{std::make_unique<TTestTracer>(), aWidth, aHeight};
  traced.Tracer->UseCellSettings();
  traced.Tracer->ConversionBitmapOrg() = DrawShape(aShape, traced.Width, traced.Height, aBlackAndWhite);
  traced.Tracer->ExecuteWithoutMultiThreadingEx();
  return traced;
}

TEST(TracerSmoothness, SmoothWhereTheInkIsSmoothSharpAtCorners) {
  for (const TShapeCase& c : ShapeCases()) {
    const TTraced traced = Trace(c.Shape);
    const TOutlineContours& contours = traced.Tracer->Contours();
    ASSERT_GT(contours.Count(), 0) << c.Name;
    std::vector<TCoordinatePoint> corners;
    for (const TTurn& turn : OnCurveTurns(contours)) {
      // Either in line with both neighbours or a deliberate corner.
      EXPECT_TRUE(turn.Degrees <= kSmoothTurn || turn.Degrees > kCornerTurn)
          << c.Name << ": a kink of " << turn.Degrees << " degrees at " << turn.At.X << ", " << turn.At.Y;
      if (turn.Degrees > kCornerTurn) corners.push_back(turn.At);
    }
    EXPECT_EQ(corners.size(), c.Corners.size()) << c.Name;
    for (const TPoint2& expected : c.Corners) {
      // Glyph coordinates of the cell settings: y up from the lower edge.
      const TCoordinatePoint at{expected.X, traced.Height - expected.Y};
      bool found = false;
      for (const TCoordinatePoint& corner : corners) found |= CoordinateDistance(corner, at) <= kCornerDistance;
      EXPECT_TRUE(found) << c.Name << ": no corner at " << expected.X << ", " << expected.Y;
    }
    EXPECT_GE(LongLines(contours, 40), c.LongLines) << c.Name;
    if (c.OnlyLines) EXPECT_EQ(OffCurvePoints(contours), 0) << c.Name;
  }
}

// Round shapes at the sizes of cells scanned at 150 to 600 dpi, drawn
// smooth and in black and white: every on-curve point is smooth, at
// every size, and the outline stays on the ink.
TEST(TracerSmoothness, RoundShapesAreSmoothAtEverySize) {
  struct TRoundCase {
    const char* Name;
    double Size;  // the shape's height in pixels
    bool Ring;    // an 'o' rather than a disc
    bool BlackAndWhite;
  };
  const TRoundCase cases[] = {
      {"disc 40", 40, false, false},   {"o 90", 90, true, true},       {"o 170", 170, true, false},
      {"o 340", 340, true, false},     {"o 340 bw", 340, true, true},  {"ellipse 300 bw", 300, false, true},
      {"o 480 bw", 480, true, true},   {"disc 480", 480, false, false},
  };
  for (const TRoundCase& c : cases) {
    const int32_t side = int32_t(c.Size) + 40;
    const double cx = side / 2.0 + 0.3, cy = side / 2.0 - 0.2, ry = c.Size / 2, rx = c.Ring ? ry * 0.85 : ry * 0.7;
    const TShape shape = [&](double px, double py) {
      if (!InEllipse(px, py, cx, cy, rx, ry)) return false;
      return !c.Ring || !InEllipse(px, py, cx + 0.4, cy + 0.3, rx * 0.65, ry * 0.72);
    };
    const TTraced traced = Trace(shape, side, side, c.BlackAndWhite);
    const TOutlineContours& contours = traced.Tracer->Contours();
    ASSERT_EQ(contours.Count(), c.Ring ? 2 : 1) << c.Name;
    int32_t kinks = 0, corners = 0;
    for (const TTurn& turn : OnCurveTurns(contours)) {
      kinks += turn.Degrees > kSmoothTurn && turn.Degrees <= kCornerTurn;
      corners += turn.Degrees > kCornerTurn;
      EXPECT_LE(turn.Degrees, kSmoothTurn) << c.Name << ": a turn of " << turn.Degrees << " degrees at "
                                           << turn.At.X << ", " << turn.At.Y;
    }
    EXPECT_EQ(kinks, 0) << c.Name;
    EXPECT_EQ(corners, 0) << c.Name;
    EXPECT_LE(MissedShare(contours, shape, side, side), c.BlackAndWhite ? 0.03 : 0.02) << c.Name;
  }
}

int32_t AllPoints(const TOutlineContours& aContours) {
  int32_t count = 0;
  for (int32_t c = 0; c < aContours.Count(); ++c) count += aContours.Items(c)->Count();
  return count;
}

// Large arcs of cells scanned at 600 dpi: a short piece of one bows less
// than a pixel but still turns several degrees, so it is part of the
// curve, not a line; the straight sides beside it stay lines. A round
// contour then needs about as few points as a type designer would draw.
TEST(TracerSmoothness, LargeArcsAreCurvesNotLines) {
  struct TArcCase {
    const char* Name;
    bool BlackAndWhite;
    TShape Shape;
    int32_t Lines;      // the straight sides
    int32_t MaxPoints;  // over all contours
  };
  const auto disc = [](double px, double py) { return InDisc(px, py, 260.3, 259.8, 230); };
  const auto ring = [](double px, double py) {
    return InEllipse(px, py, 260.3, 259.8, 190, 225) && !InEllipse(px, py, 260.7, 260.1, 125, 160);
  };
  // A 'D': a straight stem and flat top and bottom, then a half disc.
  const auto bowl = [](double px, double py) {
    return px >= 40 && ((px <= 200 && std::fabs(py - 260) <= 220) || InDisc(px, py, 200, 260, 220));
  };
  // The pixel staircase costs points, and the pixel row at the top of a
  // round is itself flat for about 2 sqrt(r) pixels: in black and white
  // only longer runs count as lines.
  const TArcCase cases[] = {
      {"disc 460", false, disc, 0, 16}, {"disc 460 bw", true, disc, 0, 100}, {"o 450", false, ring, 0, 40},
      {"o 450 bw", true, ring, 0, 100}, {"D 440", false, bowl, 3, 48},      {"D 440 bw", true, bowl, 3, 80},
  };
  constexpr int32_t kSide = 520;
  for (const TArcCase& c : cases) {
    const TTraced traced = Trace(c.Shape, kSide, kSide, c.BlackAndWhite);
    const TOutlineContours& contours = traced.Tracer->Contours();
    ASSERT_GT(contours.Count(), 0) << c.Name;
    EXPECT_EQ(LongLines(contours, c.BlackAndWhite ? 45 : 15), c.Lines) << c.Name;
    EXPECT_LE(AllPoints(contours), c.MaxPoints) << c.Name;
    EXPECT_LE(MissedShare(contours, c.Shape, kSide, kSide), c.BlackAndWhite ? 0.03 : 0.02) << c.Name;
  }
}

TEST(TracerSmoothness, OutlineFollowsTheDrawnShape) {
  for (const TShapeCase& c : ShapeCases()) {
    const TTraced traced = Trace(c.Shape);
    // The thresholded ink itself differs from the shape by a share like
    // this; the outline should not add to it.
    const std::vector<uint8_t> ink = testing::InkOf(traced.Tracer->ConversionBitmapOrg());
    size_t inkMissed = 0, shapePixels = 0;
    for (int32_t y = 0; y < traced.Height; ++y)
      for (int32_t x = 0; x < traced.Width; ++x) {
        const bool inside = c.Shape(x + 0.5, y + 0.5);
        shapePixels += inside;
        inkMissed += inside != (ink[size_t(y) * size_t(traced.Width) + size_t(x)] != 0);
      }
    const double inkShare = double(inkMissed) / double(shapePixels);
    EXPECT_LE(MissedShare(traced.Tracer->Contours(), c.Shape, traced.Width, traced.Height), inkShare + 0.004)
        << c.Name;
  }
}

}  // namespace
}  // namespace glyphtide
