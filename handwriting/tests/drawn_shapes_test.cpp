// The shape oracle: each traced glyph of a drawn page filled back into
// pixels at 5376 x R / E units per pixel, y = 0 on the drawn baseline and
// its ink's left on the drawn ink's left, against the drawn ink at 50 %
// coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "generation_fixtures.h"
#include "handwriting/page_images.h"
#include "handwriting/template_page_stage.h"
#include "tracer_fixtures.h"

namespace glyphtide {
namespace {

struct TBox {
  int32_t Left, Top, Right, Bottom;
};

// The drawn ink of the box, luminance below 128, one byte per pixel.
std::vector<uint8_t> DrawnInk(const TBitmap32& aPage, const TBox& b) {
  std::vector<uint8_t> ink;
  for (int32_t y = b.Top; y < b.Bottom; ++y)
    for (int32_t x = b.Left; x < b.Right; ++x) ink.push_back(PixelLuminance(aPage.PixelS(x, y)) < 128);
  return ink;
}

int32_t LeftmostInk(const std::vector<uint8_t>& aInk, int32_t aWidth) {
  int32_t left = aWidth;
  for (size_t i = 0; i < aInk.size(); ++i)
    if (aInk[i]) left = std::min(left, int32_t(i % size_t(aWidth)));
  return left;
}

double IoU(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int64_t both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either ? double(both) / double(either) : 1.0;
}

// Median and minimum IoU of page 1's written cells.
std::pair<double, double> PageShapes(int32_t aDpi) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  testing::TempDir dir;
  const auto sidecar = dir.path() / "cells.json";
  const auto pages = testing::DrawTemplatePages(
      *t, dir.path(), "--pages 1 --write --dpi " + std::to_string(aDpi) + " --sidecar '" + sidecar.string() + "'");
  TBitmap32 page;
  LoadPageImage(page, pages.at(0), 0);
  testing::TRecordingRun run(*t);
  testing::TRecordingTarget target;
  TTemplatePageStage stage(target, stNone, 100);
  stage.ProcessPage(run, page);
  EXPECT_TRUE(run.Errors.empty());
  const TFrameRecord& f = stage.LastFrame();
  const double E = std::hypot(f.BottomLeft.X - f.TopLeft.X, f.BottomLeft.Y - f.TopLeft.Y);
  const double unitsPerPixel = 5376.0 * t->TableRows / E;

  const auto cells = nlohmann::json::parse(std::ifstream(sidecar))["cells"];
  std::vector<double> scores;
  for (const auto& cell : cells) {
    if (cell["signature"].get<bool>()) continue;
    const auto found = target.Glyphs.find(cell["codepoint"].get<int32_t>());
    if (found == target.Glyphs.end()) {
      ADD_FAILURE() << "no glyph for U+" << std::hex << cell["codepoint"].get<int32_t>();
      continue;
    }
    const TBox box{cell["ink"][0].get<int32_t>() - 3, cell["ink"][1].get<int32_t>() - 3,
                   cell["ink"][2].get<int32_t>() + 3, cell["ink"][3].get<int32_t>() + 3};
    const int32_t w = box.Right - box.Left, h = box.Bottom - box.Top, baseline = cell["baseline"].get<int32_t>();
    const auto drawn = DrawnInk(page, box);
    const double inkLeft = LeftmostInk(drawn, w);
    TOutlineContours glyph;
    glyph.Assign(*found->second);
    const double glyphLeft = glyph.CalculateContourVisualBoundings().Left;
    for (int32_t c = 0; c < glyph.Count(); ++c)
      for (TTrueTypePoint* p : *glyph.Items(c)) {
        p->Coordinate.X = (p->Coordinate.X - glyphLeft) / unitsPerPixel + inkLeft;
        p->Coordinate.Y = p->Coordinate.Y / unitsPerPixel + (box.Bottom - baseline);
      }
    const auto filled = testing::FillGlyphContours(glyph, w, h);
    scores.push_back(IoU(drawn, filled));
  }
  if (scores.empty()) return {0, 0};
  std::sort(scores.begin(), scores.end());
  return {scores[scores.size() / 2], scores.front()};
}

TEST(DrawnShapes, TracedGlyphsCoverTheDrawnInkAt300Dpi) {
  const auto [median, minimum] = PageShapes(300);
  std::cout << "IoU at 300 dpi: median " << median << " minimum " << minimum << "\n";
  EXPECT_GE(median, 0.92);
  EXPECT_GE(minimum, 0.75);
}

// A 5100 x 6600 page: CTest runs it as an entry of its own, beside the
// folder's other tests.
TEST(DrawnShapes, TracedGlyphsCoverTheDrawnInkAt600Dpi) {
  const auto [median, minimum] = PageShapes(600);
  std::cout << "IoU at 600 dpi: median " << median << " minimum " << minimum << "\n";
  EXPECT_GE(median, 0.95);
  EXPECT_GE(minimum, 0.75);
}

}  // namespace
}  // namespace glyphtide
