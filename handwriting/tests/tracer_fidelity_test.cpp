// The traced outlines, filled back, against the ink they were traced from:
// glyphs of DejaVu Sans drawn by PIL into cells as the cell extraction
// makes them, and a disc.
#include <cmath>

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
