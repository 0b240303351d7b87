/*
 * Checks the way from a scanned template page to its cell area: choosing a darkness threshold,
 * finding the printed frame as a connected group of dark pixels, locating its corners and mapping
 * cell positions between them. Pages are drawn in memory by small helpers. FindTemplateFrame reads
 * a page and leaves the frame's pixels in a grid, which the tests size to the page beforehand; the
 * corner functions then work from that grid, not from the page. A slow, simple search serves as
 * the reference for the frame search on seeded random pages. The last test runs the whole page
 * stage on pages it must reject and checks the error codes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "generation_fixtures.h"
#include "handwriting/page_analysis.h"
#include "handwriting/template_page_stage.h"

namespace glyphtide {
namespace {

using testing::TRecordingRun;
using testing::TRecordingTarget;

TBitmap32 Filled(int32_t w, int32_t h, TColor32 aColor) {
  TBitmap32 page(w, h);
  page.Clear(aColor);
  return page;
}

// Right and bottom are exclusive. Some callers pass rectangles that hang over the page edge, so
// pixels are set through SetPixelS.
void FillRect(TBitmap32& aPage, int32_t l, int32_t t, int32_t r, int32_t b, TColor32 aColor) {
  for (int32_t y = t; y < b; ++y)
    for (int32_t x = l; x < r; ++x) aPage.SetPixelS(x, y, aColor);
}

// A rectangular frame of lines aWidth thick with a cross through the
// centre, each line broken every 10 pixels by a gap of aGap pixels.
TBitmap32 FramePage(int32_t w, int32_t h, int32_t aWidth, int32_t aGap) {
  TBitmap32 page = Filled(w, h, clWhite32);
  // Gaps are placed by page coordinate, not from the start of the line: with aGap 2, columns 20,
  // 21, 30, 31 and so on stay white.
  auto hline = [&](int32_t l, int32_t r, int32_t y) {
    for (int32_t x = l; x < r; ++x)
      if (aGap == 0 || x % 10 >= aGap) FillRect(page, x, y, x + 1, y + aWidth, clBlack32);
  };
  auto vline = [&](int32_t x, int32_t t, int32_t b) {
    for (int32_t y = t; y < b; ++y)
      if (aGap == 0 || y % 10 >= aGap) FillRect(page, x, y, x + aWidth, y + 1, clBlack32);
  };
  // A 200 x 160 page gives l = 20, t = 16, r = 180, b = 144. As r and b are exclusive, the frame
  // covers columns 20 to 179 and rows 16 to 143, the bounds the tests expect.
  const int32_t l = w / 10, t = h / 10, r = w - w / 10, b = h - h / 10;
  hline(l, r, t);
  hline(l, r, b - aWidth);
  hline(l, r, h / 2);
  vline(l, t, b);
  vline(r - aWidth, t, b);
  vline(w / 2, t, b);
  return page;
}

// The patch covers the left half of the middle 20 x 20 pixels. In the plain grey cases it equals
// the background and changes nothing. The last two cases share a background and differ in the
// patch alone: grey in the middle gives 150, colour gives 170.
TEST(PageAnalysis, DetectPageThresholdByLightAndColour) {
  const TColor32 yellowish = Color32(255, 255, 200), reddish = Color32(160, 100, 100);
  const struct {
    const char* Name;
    TColor32 Background;
    TColor32 Patch;  // over the left half of the centre
    int32_t Expected;
  } cases[] = {
      {"mean 230", Color32(230, 230, 230), Color32(230, 230, 230), 170},
      {"mean 245", Color32(245, 245, 245), Color32(245, 245, 245), 200},
      {"mean 200", Color32(200, 200, 200), Color32(200, 200, 200), 130},
      {"no light pixel", Color32(40, 40, 40), Color32(40, 40, 40), 128},
      {"coloured light, grey middle", yellowish, Color32(120, 120, 120), 150},
      {"coloured light, coloured middle", yellowish, reddish, 170},
  };
  for (const auto& c : cases) {
    TBitmap32 page = Filled(40, 40, c.Background);
    FillRect(page, 10, 10, 20, 30, c.Patch);
    EXPECT_EQ(DetectPageThreshold(page), c.Expected) << c.Name;
  }
}

// The first three values follow 100 + t / 2 in whole numbers: 170 gives 185 and 199 gives 199. For
// 200 that would be 200 itself; the expected 201 stays above the page threshold.
TEST(PageAnalysis, BlackThresholdCornersOfThePageThreshold) {
  EXPECT_EQ(BlackThresholdCorners(0), 100);
  EXPECT_EQ(BlackThresholdCorners(170), 185);
  EXPECT_EQ(BlackThresholdCorners(199), 199);
  EXPECT_EQ(BlackThresholdCorners(200), 201);
}

// Pixels up to three apart in a straight line count as joined. A gap of 2 needs a step of 3 and
// holds; a gap of 4 needs a step of 5 and splits the lines into dashes too short to qualify.
// Nothing else is drawn, so the frame's count must equal the page's dark pixels.
TEST(PageAnalysis, FrameWithTwoPixelGapsStaysOneComponent) {
  for (int32_t gap : {0, 1, 2}) {
    const TBitmap32 page = FramePage(200, 160, 1, gap);
    TBlackAndWhiteGrid grid;
    grid.SetSize(page.Width(), page.Height());
    const TFrameComponent frame = FindTemplateFrame(page, grid, 128);
    ASSERT_GT(frame.Count, 0) << "gap " << gap;
    EXPECT_EQ(frame.MinX, 20) << "gap " << gap;
    EXPECT_EQ(frame.MaxX, 179) << "gap " << gap;
    EXPECT_EQ(frame.MinY, 16) << "gap " << gap;
    EXPECT_EQ(frame.MaxY, 143) << "gap " << gap;
    int64_t dark = 0, black = 0;
    for (int32_t y = 0; y < page.Height(); ++y)
      for (int32_t x = 0; x < page.Width(); ++x) {
        dark += page.Pixel(x, y) == clBlack32;
        black += grid.GetPixel(x, y) == clBlack32;
      }
    EXPECT_EQ(frame.Count, dark) << "gap " << gap;
    EXPECT_EQ(black, dark) << "the grid holds exactly the frame, gap " << gap;
  }
  // Four-pixel gaps break the lines apart.
  const TBitmap32 broken = FramePage(200, 160, 1, 4);
  TBlackAndWhiteGrid grid;
  grid.SetSize(broken.Width(), broken.Height());
  EXPECT_EQ(FindTemplateFrame(broken, grid, 128).Count, 0);
}

// The border has 8064 pixels against the frame's 855 and spans the page, but it stays out of the
// middle half, columns 50 to 150 and rows 40 to 120. The frame must win although it is smaller.
// The two do not merge: their nearest rows, 11 and 16, are 5 apart.
TEST(PageAnalysis, DarkBorderMissingTheCentreIsNotTheFrame) {
  TBitmap32 page = Filled(200, 160, clWhite32);
  // A heavy scan border, far larger than any frame, around the page.
  FillRect(page, 0, 0, 200, 12, clBlack32);
  FillRect(page, 0, 148, 200, 160, clBlack32);
  FillRect(page, 0, 0, 12, 160, clBlack32);
  FillRect(page, 188, 0, 200, 160, clBlack32);
  TBlackAndWhiteGrid grid;
  grid.SetSize(page.Width(), page.Height());
  EXPECT_EQ(FindTemplateFrame(page, grid, 128).Count, 0);

  const TBitmap32 frame = FramePage(200, 160, 1, 0);
  for (int32_t y = 0; y < 160; ++y)
    for (int32_t x = 0; x < 200; ++x)
      if (frame.Pixel(x, y) == clBlack32) page.SetPixel(x, y, clBlack32);
  const TFrameComponent found = FindTemplateFrame(page, grid, 128);
  EXPECT_EQ(found.MinX, 20);
  EXPECT_EQ(found.MaxY, 143);
  EXPECT_TRUE(found.TouchesCentre);
}

// The frame search done the plain way: every pixel's 36 neighbours, the
// components found column by column, the first of the largest qualifying
// one kept.
struct TReferenceFrame {
  TFrameComponent Component;
  std::vector<uint8_t> Black;  // row by row
};

TReferenceFrame ReferenceFrame(const TBitmap32& aPage, int32_t aLimit) {
  const int32_t w = aPage.Width(), h = aPage.Height();
  // -1 marks pixels not yet reached, and light pixels keep it to the end.
  std::vector<int32_t> label(size_t(w) * h, -1);
  auto dark = [&](int32_t x, int32_t y) { return PixelLuminance(aPage.Pixel(x, y)) < aLimit; };
  TFrameComponent best;
  int32_t bestLabel = -1, next = 0;
  // Columns form the outer loop because this order fixes the start pixel of a component and which
  // of two equal ones comes first.
  for (int32_t x = 0; x < w; ++x)
    for (int32_t y = 0; y < h; ++y) {
      if (!dark(x, y) || label[size_t(y) * w + x] >= 0) continue;
      TFrameComponent c{x, y, 0, x, x, y, y, false};
      std::vector<std::pair<int32_t, int32_t>> stack = {{x, y}};
      // A pixel is labelled when it is pushed, not when it is popped, so it enters the stack once
      // and is counted once.
      label[size_t(y) * w + x] = next;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        ++c.Count;
        c.MinX = std::min(c.MinX, px);
        c.MaxX = std::max(c.MaxX, px);
        c.MinY = std::min(c.MinY, py);
        c.MaxY = std::max(c.MaxY, py);
        if (4 * px >= w && 4 * px <= 3 * w && 4 * py >= h && 4 * py <= 3 * h) c.TouchesCentre = true;
        for (int32_t dy = -3; dy <= 3; ++dy)
          for (int32_t dx = -3; dx <= 3; ++dx) {
            const int32_t nx = px + dx, ny = py + dy;
            // The limit 10 lets in (3, 0) and (3, 1) but not (3, 2), whose square is 13: of the 48
            // cells around the pixel, 12 drop out and 36 remain.
            if (dx * dx + dy * dy > 10 || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            if (!dark(nx, ny) || label[size_t(ny) * w + nx] >= 0) continue;
            label[size_t(ny) * w + nx] = next;
            stack.push_back({nx, ny});
          }
      }
      // The strict comparison keeps the earlier of two equal components. On a 120 x 90 page the
      // spans must exceed 60 columns and 45 rows.
      if (c.Count > best.Count && c.MaxX - c.MinX > 0.5 * w && c.MaxY - c.MinY > 0.5 * h && c.TouchesCentre) {
        best = c;
        bestLabel = next;
      }
      ++next;
    }
  TReferenceFrame r{best, std::vector<uint8_t>(size_t(w) * h, 0)};
  // Without the check on bestLabel, a page with no frame would mark its light pixels black, as
  // their label is -1 too.
  for (size_t i = 0; i < label.size(); ++i) r.Black[i] = bestLabel >= 0 && label[i] == bestLabel;
  return r;
}

void DrawLine(TBitmap32& aPage, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TColor32 aColor) {
  // One step per pixel of the longer axis leaves no holes. When both ends coincide n is 0, and
  // max(n, 1) avoids a division by zero.
  const int32_t n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int32_t i = 0; i <= n; ++i)
    aPage.SetPixelS(x0 + (x1 - x0) * i / std::max(n, 1), y0 + (y1 - y0) * i / std::max(n, 1), aColor);
}

TEST(PageAnalysis, FrameSearchMatchesThePlainSearch) {
  struct TCase {
    const char* Name;
    std::function<void(TBitmap32&, std::mt19937&)> Draw;
  };
  auto scatter = [](TBitmap32& page, std::mt19937& random, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      // Positions run from -5 to 124 and -5 to 94, so some bars cross the page edges. Greys from 0
      // to 199 lie on both sides of the limit 128; a light bar can cut into what was drawn before.
      const int32_t x = int32_t(random() % 130) - 5, y = int32_t(random() % 100) - 5;
      const int32_t grey = int32_t(random() % 200);
      FillRect(page, x, y, x + 1 + int32_t(random() % 4), y + 1 + int32_t(random() % 3), Color32(grey, grey, grey));
    }
  };
  const std::vector<TCase> cases = {
      {"dots and bars", [&](TBitmap32& p, std::mt19937& r) { scatter(p, r, 400); }},
      {"a broken frame among dots",
       [&](TBitmap32& p, std::mt19937& r) {
         const TBitmap32 frame = FramePage(120, 90, 1, 2);
         for (int32_t y = 0; y < 90; ++y)
           for (int32_t x = 0; x < 120; ++x)
             if (frame.Pixel(x, y) == clBlack32) p.SetPixel(x, y, clBlack32);
         scatter(p, r, 150);
       }},
      // Two equal lines: the one found first column by column wins, though
      // the other starts in an earlier row.
      {"a tie",
       [&](TBitmap32& p, std::mt19937&) {
         // Both lines have 71 pixels, span 70 columns and rows, and cross the centre, so both
         // qualify. They run 20 rows apart and cannot join.
         DrawLine(p, 20, 5, 90, 75, clBlack32);
         DrawLine(p, 10, 15, 80, 85, clBlack32);
       }},
      {"lines touching every edge",
       [&](TBitmap32& p, std::mt19937& r) {
         DrawLine(p, 0, 0, 119, 89, clBlack32);
         DrawLine(p, 119, 0, 0, 89, clBlack32);
         FillRect(p, 0, 0, 120, 1, clBlack32);
         scatter(p, r, 100);
       }},
  };
  for (const TCase& c : cases)
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      std::mt19937 random(seed);
      TBitmap32 page = Filled(120, 90, clWhite32);
      c.Draw(page, random);
      const TReferenceFrame expected = ReferenceFrame(page, 128);
      TBlackAndWhiteGrid grid;
      grid.SetSize(120, 90);
      const TFrameComponent found = FindTemplateFrame(page, grid, 128);
      const TFrameComponent& e = expected.Component;
      const std::string where = std::string(c.Name) + ", seed " + std::to_string(seed);
      ASSERT_EQ(found.Count, e.Count) << where;
      EXPECT_EQ(found.StartX, e.StartX) << where;
      EXPECT_EQ(found.StartY, e.StartY) << where;
      EXPECT_EQ(found.MinX, e.MinX) << where;
      EXPECT_EQ(found.MaxX, e.MaxX) << where;
      EXPECT_EQ(found.MinY, e.MinY) << where;
      EXPECT_EQ(found.MaxY, e.MaxY) << where;
      EXPECT_EQ(found.TouchesCentre, e.TouchesCentre) << where;
      // Mismatches are summed and checked once, so that a wrong grid does not print up to 10800
      // failures. Where no frame is expected, the grid must hold no black at all.
      int32_t wrong = 0;
      for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 120; ++x) wrong += grid.IsBlackS(x, y) != bool(expected.Black[size_t(y) * 120 + x]);
      EXPECT_EQ(wrong, 0) << where;
      if (std::string(c.Name) == "a tie") EXPECT_EQ(found.StartX, 10);
    }
}

// The callback asks to stop from its 31st call on. The page holds a complete frame, yet a stopped
// search must report none instead of a partial one.
TEST(PageAnalysis, StoppedSearchFindsNothing) {
  const TBitmap32 page = FramePage(200, 160, 2, 0);
  TBlackAndWhiteGrid grid;
  grid.SetSize(page.Width(), page.Height());
  int32_t columns = 0;
  EXPECT_EQ(FindTemplateFrame(page, grid, 128, [&] { return ++columns > 30; }).Count, 0);
}

TEST(PageAnalysis, CornersOfAFrameTouchingThePageEdge) {
  TBitmap32 page = Filled(100, 80, clWhite32);
  FillRect(page, 0, 0, 100, 2, clBlack32);
  FillRect(page, 0, 78, 100, 80, clBlack32);
  FillRect(page, 0, 0, 2, 80, clBlack32);
  FillRect(page, 98, 0, 100, 80, clBlack32);
  // This line ties the frame to the centre; the four edge bars alone never enter the middle half,
  // and the search would reject them.
  FillRect(page, 50, 0, 51, 80, clBlack32);
  TBlackAndWhiteGrid grid;
  grid.SetSize(100, 80);
  ASSERT_GT(FindTemplateFrame(page, grid, 128).Count, 0);
  EXPECT_EQ(ScanCornerDiagonal(fctTopLeft, grid, 0, 70).X, 0);
  const TFrameCorner br = ScanCornerDiagonal(fctBottomRight, grid, 0, 70);
  EXPECT_TRUE(br.Found);
  EXPECT_EQ(br.X, 99);
  EXPECT_EQ(br.Y, 79);
  const TFrameRecord f = FindFrameCorners(grid, 0.25);
  ASSERT_TRUE(f.Valid);
  EXPECT_NEAR(f.Skew, 0, 1e-9);
  // The cell area: below a quarter of the frame, in by 0.1 % at the sides.
  EXPECT_EQ(f.TopLeft.X, 0);
  EXPECT_EQ(f.TopLeft.Y, 20);
  EXPECT_EQ(f.BottomRight.X, 99);
  EXPECT_EQ(f.BottomRight.Y, 79);
  EXPECT_TRUE(CellAreaUsable(f, 11));
}

TEST(PageAnalysis, NoCornerWithinTheSearchLength) {
  TBlackAndWhiteGrid grid;
  grid.SetSize(50, 50);
  grid.Clear(clWhite32);
  grid.SetPixel(45, 45, clBlack32);
  // The pixel lies on the diagonal x + y = 90, so a search length of 89 just misses it and 90,
  // which is inclusive, reaches it.
  EXPECT_FALSE(ScanCornerDiagonal(fctTopLeft, grid, 0, 89).Found);
  EXPECT_TRUE(ScanCornerDiagonal(fctTopLeft, grid, 0, 90).Found);
}

// The corners come in the order top left, bottom left, top right, bottom right: side by side, not
// around the outline.
TFrameRecord Quad(TFrameCorner tl, TFrameCorner bl, TFrameCorner tr, TFrameCorner br) {
  TFrameRecord f;
  f.Valid = true;
  f.TopLeft = tl;
  f.BottomLeft = bl;
  f.TopRight = tr;
  f.BottomRight = br;
  return f;
}

// The fractions run across and then down: 10 + 0.25 x 100 = 35 and 20 + 0.5 x 200 = 120. Four
// coinciding corners span no area, so there is no point to return.
TEST(PageAnalysis, MapCellPointOfARectangleAndOfDegenerateCorners) {
  const TFrameRecord rect = Quad({true, 10, 20}, {true, 10, 220}, {true, 110, 20}, {true, 110, 220});
  const auto p = MapCellPoint(rect, 0.25, 0.5);
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->X, 35);
  EXPECT_DOUBLE_EQ(p->Y, 120);
  const TFrameRecord point = Quad({true, 5, 5}, {true, 5, 5}, {true, 5, 5}, {true, 5, 5});
  EXPECT_FALSE(MapCellPoint(point, 0.5, 0.5));
}

TEST(PageAnalysis, CellAreasThatCannotBeCut) {
  // The second argument of CellAreaUsable is the number of rows: a height of 110 gives 10 pixels
  // for each of 11 rows, a height of 10 less than one. In the crossed case the bottom corners are
  // swapped, so the left and right sides meet at (50, 100). In the concave case the bottom right
  // corner lies inside the triangle of the other three.
  const struct {
    const char* Name;
    TFrameRecord Frame;
    bool Usable;
  } cases[] = {
      {"rectangle", Quad({true, 0, 0}, {true, 0, 110}, {true, 100, 0}, {true, 100, 110}), true},
      {"under a pixel per row", Quad({true, 0, 0}, {true, 0, 10}, {true, 100, 0}, {true, 100, 10}), false},
      {"collinear", Quad({true, 0, 0}, {true, 0, 200}, {true, 0, 100}, {true, 0, 300}), false},
      {"crossed", Quad({true, 0, 0}, {true, 100, 200}, {true, 100, 0}, {true, 0, 200}), false},
      {"concave", Quad({true, 0, 0}, {true, 0, 200}, {true, 100, 0}, {true, 10, 20}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(CellAreaUsable(c.Frame, 11), c.Usable) << c.Name;
}

TEST(PageAnalysis, PageStageCodesOfHostilePages) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  const struct {
    const char* Name;
    TBitmap32 Page;
    int32_t Code;
  } cases[] = {
      {"9 px page", Filled(9, 400, clWhite32), 1},
      {"blank white page", Filled(300, 400, clWhite32), 2},
      {"frame without a centre line", [] {
         TBitmap32 p = Filled(300, 400, clWhite32);
         // The outline is large enough, 240 x 320 on a 300 x 400 page, but has no pixel in columns
         // 75 to 225 and rows 100 to 300, so it is turned down like a blank page.
         FillRect(p, 30, 40, 270, 42, clBlack32);
         FillRect(p, 30, 358, 270, 360, clBlack32);
         FillRect(p, 30, 40, 32, 360, clBlack32);
         FillRect(p, 268, 40, 270, 360, clBlack32);
         return p;
       }(), 2},
  };
  for (const auto& c : cases) {
    // Each case gets its own run, target and stage, so the error list and the page number start
    // afresh.
    TRecordingRun run(*t);
    TRecordingTarget target;
    TTemplatePageStage stage(target, stNone, 100);
    stage.ProcessPage(run, c.Page);
    ASSERT_EQ(run.Errors.size(), 1u) << c.Name;
    EXPECT_EQ(run.Errors[0].Code, c.Code) << c.Name;
    EXPECT_EQ(run.Errors[0].Page, 1) << c.Name;
    EXPECT_TRUE(target.Glyphs.empty()) << c.Name;
  }
  TRecordingRun run(*t);
  TRecordingTarget target;
  TTemplatePageStage(target, stNone, 100).ProcessPage(run, Filled(300, 400, clWhite32));
  // The threshold is recorded in the run even though no template is found afterwards.
  EXPECT_EQ(run.PageThreshold, 200) << "a blank page detects 200";
  EXPECT_EQ(testing::Show(run.Errors.at(0).Message),
            "Could not detect template. Please make sure it is valid.") << "a one-page template";
}

}  // namespace
}  // namespace glyphtide
