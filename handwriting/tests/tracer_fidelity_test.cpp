// The traced outlines, filled back, against the ink they were traced from:
// glyphs of DejaVu Sans drawn by PIL into cells as the cell extraction
// makes them, and a disc.
#include <algorithm>
#include <cmath>
#include <vector>

#include "handwriting/page_images.h"
#include "testing/test_support.h"
#include "tracer_fixtures.h"

namespace glyphtide {
namespace {

using testing::TTestTracer;

// Draws the characters into 240 x 300 cells, about 170 pixels tall, black
// on white without anti-aliasing (on grey edges the outline follows the
// drawn shape, not the thresholded pixels), one PNG each; prints the file
// names.
const char* const kRenderCells = R"(
import sys
from PIL import Image, ImageDraw, ImageFont
font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 170)
for i, ch in enumerate(sys.argv[2]):
    cell = Image.new('L', (240, 300), 255)
    draw = ImageDraw.Draw(cell)
    draw.fontmode = '1'
    draw.text((120, 210), ch, font=font, fill=0, anchor='ms')
    name = '%s/cell%d.png' % (sys.argv[1], i)
    cell.convert('RGB').save(name)
    print(name)
)";

struct TFidelity {
  double XorShare = 0;
  int32_t Points = 0;
};

TFidelity TraceAndFillBack(const TBitmap32& aCell) {
  TTestTracer tracer;
  tracer.UseCellSettings();
  tracer.ConversionBitmapOrg() = aCell;
  tracer.ExecuteWithoutMultiThreadingEx();
  TFidelity result;
  for (int32_t i = 0; i < tracer.Contours().Count(); ++i) result.Points += tracer.Contours()[i]->Count();
  result.XorShare = testing::XorShare(testing::InkOf(aCell),
                                      testing::FillGlyphContours(tracer.Contours(), aCell.Width(), aCell.Height()));
  return result;
}

TEST(TracerFidelity, RenderedGlyphsFillBackToTheirInk) {
  testing::TempDir dir;
  const std::string characters = "agO&k";
  std::string output;
  ASSERT_EQ(testing::RunPython(kRenderCells, {dir.path().string(), characters}, output), 0) << output;
  for (size_t i = 0; i < characters.size(); ++i) {
    TBitmap32 cell;
    LoadPageImage(cell, dir.path() / ("cell" + std::to_string(i) + ".png"), 0);
    const TFidelity fidelity = TraceAndFillBack(cell);
    // Each fitted piece stays within about a pixel of the lattice outline,
    // which itself is exact: the difference is a thin seam along the edge,
    // about 2 % of the ink at this size.
    EXPECT_LT(fidelity.XorShare, 0.035) << characters[i];
    EXPECT_GT(fidelity.Points, 8) << characters[i];
    EXPECT_LT(fidelity.Points, 250) << characters[i];
  }
}

// Draws Comic Neue's characters in black and white into cells of a
// 600-dpi template (412 x 358, capitals about 147 pixels tall); prints the
// file names.
const char* const kRenderHandCells = R"(
import sys
from PIL import Image, ImageDraw, ImageFont
font = ImageFont.truetype('/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf', 220)
for i, ch in enumerate(sys.argv[2]):
    cell = Image.new('L', (412, 358), 255)
    draw = ImageDraw.Draw(cell)
    draw.fontmode = '1'
    draw.text((206, 252), ch, font=font, fill=0, anchor='ms')
    name = '%s/hand%d.png' % (sys.argv[1], i)
    cell.convert('RGB').save(name)
    print(name)
)";

// The largest distance (pixels) of the outline, sampled along each piece,
// from the boundary of the ink's pixels; glyph coordinates of the cell
// settings (y up from the lower edge).
double LargestDistanceFromTheInk(const TOutlineContours& aContours, const TBitmap32& aCell) {
  const std::vector<uint8_t> ink = testing::InkOf(aCell);
  const int32_t w = aCell.Width(), h = aCell.Height();
  const auto inked = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && ink[size_t(y) * size_t(w) + size_t(x)] != 0;
  };
  // The boundary's unit edges by their midpoints, y up.
  std::vector<TCoordinatePoint> edges;
  for (int32_t y = 0; y <= h; ++y)
    for (int32_t x = 0; x <= w; ++x) {
      if (inked(x, y) != inked(x - 1, y)) edges.push_back({double(x), h - (y + 0.5)});
      if (inked(x, y) != inked(x, y - 1)) edges.push_back({x + 0.5, double(h - y)});
    }
  double largest = 0;
  const auto measure = [&](const TCoordinatePoint& p) {
    double nearest = 1e9;
    for (const TCoordinatePoint& e : edges) nearest = std::min(nearest, CoordinateDistance(p, e));
    largest = std::max(largest, nearest);
  };
  for (int32_t c = 0; c < aContours.Count(); ++c) {
    const TContour& contour = *aContours.Items(c);
    const int32_t n = contour.Count();
    for (int32_t i = 0; i < n; ++i) {
      // Each on-curve point to the next point, through an off-curve one
      // to the implied or explicit point after it.
      const TTrueTypePoint* p = contour.Items(i);
      const TTrueTypePoint* q = contour.Items((i + 1) % n);
      const TTrueTypePoint* r = contour.Items((i + 2) % n);
      TCoordinatePoint start = p->Coordinate;
      if (!p->OnCurve) {
        if (q->OnCurve) continue;
        start = CoordinateMidPoint(p->Coordinate, q->Coordinate);
      }
      for (int32_t k = 0; k < 20; ++k) {
        const double t = k / 20.0, u = 1 - t;
        if (q->OnCurve) {
          measure(start + (q->Coordinate - start) * t);
        } else {
          const TCoordinatePoint end = r->OnCurve ? r->Coordinate : CoordinateMidPoint(q->Coordinate, r->Coordinate);
          measure(start * (u * u) + q->Coordinate * (2 * t * u) + end * (t * t));
        }
      }
    }
  }
  return largest;
}

// Strokes with round ends, as a felt pen writes them: a stem beside a
// round end stays on its edge and never runs on at a slant to a point of
// the round end (which drew stems 1.9 pixels off their ink), so the outline
// stays near the ink: within its staircase, half a pixel deep, and the
// spline's tolerance.
TEST(TracerFidelity, HandwritingStaysOnItsInk) {
  testing::TempDir dir;
  const std::string characters = "HKWlbt";
  std::string output;
  ASSERT_EQ(testing::RunPython(kRenderHandCells, {dir.path().string(), characters}, output), 0) << output;
  for (size_t i = 0; i < characters.size(); ++i) {
    TBitmap32 cell;
    LoadPageImage(cell, dir.path() / ("hand" + std::to_string(i) + ".png"), 0);
    TTestTracer tracer;
    tracer.UseCellSettings();
    tracer.ConversionBitmapOrg() = cell;
    tracer.ExecuteWithoutMultiThreadingEx();
    ASSERT_GT(tracer.Contours().Count(), 0) << characters[i];
    EXPECT_LT(LargestDistanceFromTheInk(tracer.Contours(), cell), 1.5) << characters[i];
  }
}

TEST(TracerFidelity, DiscFillsBackToItsInk) {
  TBitmap32 cell(240, 300);
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 240; ++x)
      cell.SetPixel(x, y, std::hypot(x + 0.5 - 120, y + 0.5 - 150) < 80 ? clBlack32 : clWhite32);
  const TFidelity fidelity = TraceAndFillBack(cell);
  EXPECT_LT(fidelity.XorShare, 0.015);
  EXPECT_LT(fidelity.Points, 80);
}

}  // namespace
}  // namespace glyphtide
