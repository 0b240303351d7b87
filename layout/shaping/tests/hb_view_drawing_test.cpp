// A line of DejaVu Sans drawn by DrawGlyphRunOnBitmap beside HarfBuzz's
// hb-view picture of the same line and hb-shape's glyph extents, at 100
// pixels per em; and the ink of the whole line at 64 pixels per em.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fontdata/font_data_module.h"
#include "outline/drawing/bitmap32.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/glyph_run_drawing.h"
#include "testing/sfnt_container_loader.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Plain letters, spaces, a colon and a slash: with ligatures off, each character gives one glyph,
// and the first test relies on that.
constexpr const char16_t* kLine = u"This program is free software: you can redistribute it and/or modify";
constexpr double kPixelsPerEm = 100;

// hb-view's picture (kern and liga off, no margin) as a PGM file, the
// line's code points with their glyphs, and hb-shape's glyphs: id, advance
// and the ink box of hb-view's picture of the glyph alone at its pen position.
constexpr const char* kOracle = R"(
import json, subprocess, sys
from fontTools.ttLib import TTFont
from PIL import Image
font, line, folder, size = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
cmap = TTFont(font).getBestCmap()
print("upem", TTFont(font)["head"].unitsPerEm, "ascent", TTFont(font)["hhea"].ascent)
for c in sorted(set(line)):
    print("cmap", ord(c), TTFont(font).getGlyphID(cmap[ord(c)]))
subprocess.run(["hb-view", "--font-size=%g" % size, "--margin=0", "--features=-kern,-liga", "--output-format=png",
                "-o", folder + "/line.png", font, line], check=True)
image = Image.open(folder + "/line.png").convert("L")
image.save(folder + "/line.pgm")
print("picture", image.size[0], image.size[1])
shaped = json.loads(subprocess.run(["hb-shape", "--features=-kern,-liga", "--output-format=json", "--show-extents",
                                    "--no-glyph-names", font, line], check=True, capture_output=True, text=True).stdout)
import numpy
upem = TTFont(font)["head"].unitsPerEm
pen = 0.0
for k, g in enumerate(shaped):
    # The glyph alone at its pen position (the left margin carries the fraction),
    # with room on the right for overhangs.
    subprocess.run(["hb-view", "--font-size=%g" % size, "--margin=0 100 0 %.6f" % pen, "--features=-kern,-liga",
                    "--output-format=png", "-o", folder + "/glyph.png", font, line[k]], check=True)
    ink = 255 - numpy.array(Image.open(folder + "/glyph.png").convert("L"))
    ys, xs = numpy.nonzero(ink > 0)
    box = "%d %d %d %d" % (xs.min(), xs.max(), ys.min(), ys.max()) if len(xs) else "-1 -2 -1 -2"
    print("glyph", g["g"], g["ax"], box)
    pen += g["ax"] * size / upem
)";

struct THbGlyph {
  int32_t fId, fAdvance, fLeft, fRight, fTop, fBottom;  // the ink box, left > right when none
};

struct TOracle {
  int32_t fUpem = 0, fAscent = 0, fWidth = 0, fHeight = 0;
  std::vector<std::pair<int32_t, int32_t>> fCmap;
  std::vector<THbGlyph> fGlyphs;
  std::vector<uint8_t> fCoverage;  // hb-view's ink, 0 to 255, row by row
};

// A file that cannot be opened gives an empty string, which RunOracle then reports as a short
// picture.
std::string ReadFile(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the script and gathers its answers. The line and the folder are placed inside single-quoted
// Python strings, so neither may contain a quote or a backslash.
TOracle RunOracle(const glyphtide::testing::TempDir& aFolder, double aPixelsPerEm = kPixelsPerEm,
                  std::u16string_view aLine = kLine) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Python opens it.
  std::ofstream(aFolder.path() / "oracle.py") << kOracle;
  std::string output;
  // A small wrapper sets sys.argv and then runs the file, so the script finds font, line, folder
  // and size at positions 1 to 4.
  const std::string script = "import sys, runpy\nsys.argv = ['oracle', '" + std::string(kFont) + "', '" +
                             ToUtf8(aLine) + "', '" + aFolder.path().string() + "', '" + std::to_string(aPixelsPerEm) +
                             "']\nrunpy.run_path('" +
                             (aFolder.path() / "oracle.py").string() + "')\n";
  if (glyphtide::testing::RunPython(script, output) != 0) throw std::runtime_error("the oracle failed: " + output);
  TOracle oracle;
  std::istringstream lines(output);
  std::string word;
  while (lines >> word) {
    // The second read into word swallows the label "ascent" that stands between the two numbers.
    if (word == "upem") lines >> oracle.fUpem >> word >> oracle.fAscent;
    if (word == "cmap") {
      int32_t c = 0, g = 0;
      lines >> c >> g;
      oracle.fCmap.emplace_back(c, g);
    }
    if (word == "picture") lines >> oracle.fWidth >> oracle.fHeight;
    if (word == "glyph") {
      THbGlyph g{};
      lines >> g.fId >> g.fAdvance >> g.fLeft >> g.fRight >> g.fTop >> g.fBottom;
      oracle.fGlyphs.push_back(g);
    }
  }
  const std::string pgm = ReadFile(aFolder.path() / "line.pgm");
  const size_t pixels = size_t(oracle.fWidth) * size_t(oracle.fHeight);
  // Also keeps the subtraction below from wrapping around, as both sizes are unsigned.
  if (pgm.size() < pixels) throw std::runtime_error("short picture");
  // The pixels are taken from the end of the file, one byte each, so the header need not be
  // parsed. White paper is 255 in the picture and becomes coverage 0.
  for (size_t i = pgm.size() - pixels; i < pgm.size(); ++i) oracle.fCoverage.push_back(uint8_t(255 - uint8_t(pgm[i])));
  return oracle;
}

// Starts inside out, so the first pixel sets all four edges through min and max, and a box that
// met no pixel still has left greater than right.
struct TInkBox {
  int32_t fLeft = INT32_MAX, fTop = INT32_MAX, fRight = INT32_MIN, fBottom = INT32_MIN;
  bool Empty() const { return fLeft > fRight; }
};

// The pixels whose alpha is above 0, as [left, right] x [top, bottom].
TInkBox InkBox(const TBitmap32& aPicture) {
  TInkBox box;
  for (int32_t y = 0; y < aPicture.Height(); ++y)
    for (int32_t x = 0; x < aPicture.Width(); ++x)
      if ((aPicture.ScanLine(y)[x] >> 24) != 0) {
        box.fLeft = std::min(box.fLeft, x);
        box.fRight = std::max(box.fRight, x);
        box.fTop = std::min(box.fTop, y);
        box.fBottom = std::max(box.fBottom, y);
      }
  return box;
}

// Draws the line once for each glyph with only that glyph visible and compares its ink box with
// HarfBuzz's, then draws the line as a whole and compares coverage. The separate boxes show which
// glyph is off, and the whole line shows errors that a box cannot, such as strokes that are too
// heavy.
TEST(HbViewDrawing, EveryGlyphsInkBoxWithinAPixelOfHarfBuzz) {
  glyphtide::testing::TempDir folder;
  const TOracle oracle = RunOracle(folder);
  ASSERT_GT(oracle.fUpem, 0);
  ASSERT_EQ(oracle.fGlyphs.size(), std::u16string_view(kLine).size());

  TFontContainer font;
  // The data module is shared by the whole process, so it is set up only if no earlier test has
  // done it.
  if (GlobalDataModule() == nullptr) InitFontData();
  glyphtide::testing::LoadSfntGlyphs(glyphtide::testing::ReadSfntFile(kFont), font);
  // Only the characters of the line are mapped, with glyph numbers read from the font by
  // fontTools. A wrong mapping therefore shows up in the run and not in the test's own table.
  for (auto [codepoint, glyph] : oracle.fCmap) font.AddCharacter(codepoint, glyph);
  TGlyphRun run(font);
  run.AddString(kLine, *font.FontMasters().DefaultMaster());
  run.Prepare(0);

  // One line from x = 0 on hb-view's baseline.
  const double scale = kPixelsPerEm / oracle.fUpem;
  // The picture has no margin, so the baseline lies one ascent below its top edge.
  const double baseline = oracle.fAscent * scale;
  std::vector<TGlyphPositioning*> records;
  double pen = 0;
  std::vector<double> pens;
  for (int32_t s = 0; s < run.Count(); ++s)
    for (int32_t i = 0; i < run.Segment(s).Count(); ++i) {
      TGlyphPositioning& record = run.Segment(s).Record(i);
      TGlyphPositioning::TLayoutValues values;
      values.Left = pen;
      values.Right = pen + record.AdvanceWidth() * scale;
      values.Base = baseline;
      values.Scale = scale;
      record.SetLayoutValues(values);
      records.push_back(&record);
      pens.push_back(pen);
      // The pen keeps its fraction here, and the script places each single glyph at the same
      // fractional position through its left margin.
      pen += (record.AdvanceWidth() + record.XAdvance()) * scale;
    }
  ASSERT_EQ(records.size(), oracle.fGlyphs.size());

  TOutlineDrawOptions options;
  options.GlyphOutlineMode = gomFMX_Winding;
  options.FillOutline = true;
  options.FillBackground = true;
  // Fully transparent, so that the alpha of a pixel is its ink coverage.
  options.BackgroundColor = 0;
  TPreviewDrawColors colors;
  InitPreviewDrawColors(colors);
  colors.KeepFillColor = false;
  const TRect rect{0, 0, oracle.fWidth, oracle.fHeight};

  // Each glyph alone: the others are drawn in a transparent colour.
  colors.TextColor = 0;
  colors.SelectedColor = 0xFF000000;
  int32_t inked = 0;
  int32_t worst = 0;
  for (size_t k = 0; k < records.size(); ++k) {
    const THbGlyph& hb = oracle.fGlyphs[k];
    // Glyph number and advance are compared before the ink, which tells a wrong glyph or a wrong
    // width apart from a drawing error.
    EXPECT_EQ(records[k]->Glyph()->GlyphIndex(), hb.fId) << k;
    EXPECT_EQ(records[k]->AdvanceWidth(), hb.fAdvance) << k;
    TBitmap32 picture(oracle.fWidth, oracle.fHeight);
    TGlyphPositioningList selection{records[k]};
    // The whole run is drawn each time and the transparent records count too, so the result is the
    // number of records and not 1.
    ASSERT_EQ(DrawGlyphRunOnBitmap(picture, run, &selection, rect, scale, options, colors),
              static_cast<int32_t>(records.size()));
    const TInkBox ours = InkBox(picture);
    // A space has no box to compare, so it only has to leave our picture empty as well.
    if (hb.fLeft > hb.fRight) {
      EXPECT_TRUE(ours.Empty()) << k;
      continue;
    }
    ++inked;
    ASSERT_FALSE(ours.Empty()) << k;
    // The boxes take in the faintest edge pixels, where two rasterizers may differ, hence the
    // tolerance of one pixel.
    EXPECT_NEAR(ours.fLeft, hb.fLeft, 1) << k;
    EXPECT_NEAR(ours.fRight, hb.fRight, 1) << k;
    EXPECT_NEAR(ours.fTop, hb.fTop, 1) << k;
    EXPECT_NEAR(ours.fBottom, hb.fBottom, 1) << k;
    worst = std::max({worst, std::abs(ours.fLeft - hb.fLeft), std::abs(ours.fRight - hb.fRight),
                      std::abs(ours.fTop - hb.fTop), std::abs(ours.fBottom - hb.fBottom)});
  }
  // The line has 68 characters, ten of them spaces, so 58 should be inked. The check keeps the
  // loop from passing with hardly a glyph compared.
  EXPECT_GT(inked, 50);

  // The whole line beside hb-view's picture.
  colors.TextColor = 0xFF000000;
  TBitmap32 line(oracle.fWidth, oracle.fHeight);
  DrawGlyphRunOnBitmap(line, run, nullptr, rect, scale, options, colors);
  double difference = 0, ourInk = 0, theirInk = 0;
  TInkBox theirs;
  for (int32_t y = 0; y < oracle.fHeight; ++y)
    for (int32_t x = 0; x < oracle.fWidth; ++x) {
      const double a = (line.ScanLine(y)[x] >> 24) / 255.0;
      // The coverage is stored row by row, so in a picture 100 wide the pixel at x 5, y 2 is entry
      // 205.
      const uint8_t c = oracle.fCoverage[size_t(y) * size_t(oracle.fWidth) + size_t(x)];
      const double b = c / 255.0;
      difference += std::abs(a - b);
      ourInk += a;
      theirInk += b;
      // Uses the same threshold as InkBox, more than zero, so that the two boxes can be compared.
      if (c != 0) {
        theirs.fLeft = std::min(theirs.fLeft, x);
        theirs.fRight = std::max(theirs.fRight, x);
        theirs.fTop = std::min(theirs.fTop, y);
        theirs.fBottom = std::max(theirs.fBottom, y);
      }
    }
  const TInkBox ours = InkBox(line);
  EXPECT_NEAR(ours.fLeft, theirs.fLeft, 1);
  EXPECT_NEAR(ours.fRight, theirs.fRight, 1);
  EXPECT_NEAR(ours.fTop, theirs.fTop, 1);
  EXPECT_NEAR(ours.fBottom, theirs.fBottom, 1);
  const double mean = difference / (double(oracle.fWidth) * oracle.fHeight);
  EXPECT_LT(mean, 0.01);
  // Much of the picture is empty, which keeps the mean difference low in any case. The ratio of
  // total ink reacts to strokes that are too thick or too thin by more than 2 percent.
  EXPECT_NEAR(ourInk / theirInk, 1.0, 0.02);
  std::printf("hb-view line %dx%d: largest ink-box edge difference %d px over %d glyphs, mean coverage difference "
              "%.5f per pixel, ink ours/hb-view %.4f\n",
              oracle.fWidth, oracle.fHeight, worst, inked, mean, ourInk / theirInk);
}

// Compares the shape of the ink and not its exact coverage, at a smaller size and on a line read
// from the system's licence text. The test fails at once if that file is not installed.
TEST(HbViewDrawing, TheGplsFirstLineAt64PixelsPerEmInksAsHbView) {
  constexpr double kSize = 64;
  std::ifstream gpl("/usr/share/common-licenses/GPL-3");
  std::string first;
  ASSERT_TRUE(std::getline(gpl, first)) << "no GPL-3 text";
  const TText text = FromUtf8(first);
  ASSERT_FALSE(text.empty());
  glyphtide::testing::TempDir folder;
  const TOracle oracle = RunOracle(folder, kSize, text);
  ASSERT_GT(oracle.fUpem, 0);
  TFontContainer font;
  if (GlobalDataModule() == nullptr) InitFontData();
  glyphtide::testing::LoadSfntGlyphs(glyphtide::testing::ReadSfntFile(kFont), font);
  for (auto [codepoint, glyph] : oracle.fCmap) font.AddCharacter(codepoint, glyph);
  TGlyphRun run(font);
  run.AddString(text, *font.FontMasters().DefaultMaster());
  run.Prepare(0);
  const double scale = kSize / oracle.fUpem;
  // hb-view's picture (cairo) puts every glyph origin and the baseline on
  // whole pixels; the run is laid out the same way.
  double pen = 0;
  for (int32_t s = 0; s < run.Count(); ++s)
    for (int32_t i = 0; i < run.Segment(s).Count(); ++i) {
      TGlyphPositioning& record = run.Segment(s).Record(i);
      // Only the placed position is rounded, while the pen keeps its fraction. With advances of
      // 10.4 the glyphs start at 0, 10, 21 and 31; a rounded pen would drift to 30 by the fourth.
      record.SetLayoutValues(
          {.Left = std::round(pen), .Right = std::round(pen) + record.AdvanceWidth() * scale,
           .Base = std::round(oracle.fAscent * scale), .Scale = scale});
      pen += record.AdvanceWidth() * scale;
    }
  TOutlineDrawOptions options;
  options.GlyphOutlineMode = gomFMX_Winding;
  options.FillOutline = true;
  options.FillBackground = true;
  options.BackgroundColor = 0;
  TPreviewDrawColors colors;
  InitPreviewDrawColors(colors);
  colors.KeepFillColor = false;
  colors.TextColor = 0xFF000000;
  TBitmap32 line(oracle.fWidth, oracle.fHeight);
  // No glyph is selected, so the run is drawn in the opaque text colour over the transparent
  // background.
  DrawGlyphRunOnBitmap(line, run, nullptr, TRect{0, 0, oracle.fWidth, oracle.fHeight}, scale, options, colors);
  // Ink: at least half coverage.
  int64_t both = 0, either = 0;
  for (int32_t y = 0; y < oracle.fHeight; ++y)
    for (int32_t x = 0; x < oracle.fWidth; ++x) {
      const bool ours = (line.ScanLine(y)[x] >> 24) >= 128;
      const bool theirs = oracle.fCoverage[size_t(y) * size_t(oracle.fWidth) + size_t(x)] >= 128;
      // The comparisons add 0 or 1: both counts the pixels inked in the two pictures, either those
      // inked in at least one.
      both += ours && theirs;
      either += ours || theirs;
    }
  // Guards the division below, since two blank pictures would give 0 / 0.
  ASSERT_GT(either, 0);
  const double iou = double(both) / double(either);
  // The shared part of the ink: 970 common pixels out of 1000 inked in either picture give 0.97
  // and just pass. A line shifted by a pixel loses on both edges of its strokes, so this also
  // checks the rounding above.
  EXPECT_GE(iou, 0.97);
  std::printf("hb-view line at 64 px/em %dx%d: ink IoU %.4f\n", oracle.fWidth, oracle.fHeight, iou);
}

}  // namespace
}  // namespace glyphtide
