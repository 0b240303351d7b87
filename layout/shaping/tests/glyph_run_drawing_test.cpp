/*
 * Draws short runs of test glyphs onto small bitmaps and checks how many records were drawn and
 * which colours the pixels took. A test fills the fixture's run with text, writes a position into
 * the records, as drawing reads places from their layout values, and then draws through the shared
 * options and colours. The run also supplies the clock that limits long drawings, so tests replace
 * it to make time pass at a chosen rate. The last test checks the global bitmap pool after a
 * failed drawing.
 */
#include "layout/shaping/glyph_run_drawing.h"

#include <gtest/gtest.h>

#include "outline/drawing/bitmap32.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "outline/drawing/bitmap_pool.h"

namespace glyphtide {
namespace {

using testing::StandardFont;

constexpr TAlphaColor kRed = 0xFFFF0000;

// Every record on one line from x = 0, baseline 100, at the scale.
void LayOutOneLine(TGlyphRun& aRun, double aScale) {
  // The pen runs on across segment ends, so a line break inside the text does not start a new line
  // here.
  double pen = 0;
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    TGlyphRunSegment& segment = aRun.Segment(s);
    for (int32_t i = 0; i < segment.Count(); ++i) {
      TGlyphPositioning& record = segment.Record(i);
      TGlyphPositioning::TLayoutValues values;
      values.Left = pen;
      // Right takes only the glyph's own advance, while the pen also takes XAdvance, so an
      // adjustment moves the next record and leaves this one's width alone.
      values.Right = pen + record.AdvanceWidth() * aScale;
      values.Base = 100;
      values.Scale = aScale;
      record.SetLayoutValues(values);
      pen += (record.AdvanceWidth() + record.XAdvance()) * aScale;
    }
  }
}

TOutlineDrawOptions Options() {
  TOutlineDrawOptions options;
  options.GlyphOutlineMode = gomFMX_Winding;
  options.FillOutline = true;
  options.FillBackground = true;
  options.BackgroundColor = 0xFFFFFFFF;
  return options;
}

TPreviewDrawColors Colors() {
  TPreviewDrawColors colors;
  InitPreviewDrawColors(colors);
  colors.KeepFillColor = false;
  return colors;
}

class RunDrawingTest : public ::testing::Test {
 protected:
  int32_t Draw(TBitmap32& aBitmap, const TGlyphPositioningList* aSelection = nullptr,
               const TOutlineDrawOptions& aOptions = Options()) {
    return DrawGlyphRunOnBitmap(aBitmap, *fRun, aSelection, TRect{0, 0, aBitmap.Width(), aBitmap.Height()}, 0.5,
                                aOptions, Colors());
  }
  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
};

TEST_F(RunDrawingTest, AnEmptyPictureDrawsNothing) {
  fRun->AddString(u"ab", StandardFont().Layer());
  TBitmap32 empty;
  EXPECT_EQ(Draw(empty), 0);
}

TEST_F(RunDrawingTest, EachRecordAtItsPositionAndTheSelectionInItsColour) {
  fRun->AddString(u"a\nb", StandardFont().Layer());
  LayOutOneLine(*fRun, 0.5);
  TBitmap32 picture(200, 120);
  TGlyphPositioningList selection{&fRun->Segment(1).Record(0)};
  // The count is 3 because a, the line break and b are counted, though b lies to the right of the
  // 200 pixel picture.
  EXPECT_EQ(Draw(picture, &selection), 3);
  // a's square at x 25..75, b's (after the line break's zero advance) at 275..: off the picture but for its start.
  // The squares cover y 50..100 (baseline 100, 100 units at half size).
  const TColor32 inA = picture.ScanLine(75)[50];
  const TColor32 outside = picture.ScanLine(75)[100];
  EXPECT_EQ(inA & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(outside & 0xFFFFFF, 0xFFFFFFu);
  // With Left at 80, b's square covers 105..155, so x 130 is its middle. The second drawing fills
  // the background again, which removes what the first one left.
  fRun->Segment(1).Record(0).SetLayoutValues({.Left = 80, .Right = 130, .Base = 100, .Scale = 0.5});
  Draw(picture, &selection);
  // Colors() sets no selection colour, so this also fixes the default from InitPreviewDrawColors
  // as red.
  EXPECT_EQ(picture.ScanLine(75)[130] & 0xFFFFFF, kRed & 0xFFFFFF);
  EXPECT_EQ(picture.ScanLine(75)[50] & 0xFFFFFF, 0x000000u);
}

TEST_F(RunDrawingTest, DrawingStopsAfter200RecordsOnceASecondHasPassed) {
  fRun->AddString(std::u16string(250, u'a'), StandardFont().Layer());
  LayOutOneLine(*fRun, 0.01);
  int32_t calls = 0;
  // The first reading is the start, 0, and later ones give 1001. The limit is not looked at for
  // the first 200 records, so record 201 is drawn before the drawing stops.
  fRun->SetClock([&] { return calls++ == 0 ? int64_t{0} : int64_t{1001}; });
  TBitmap32 picture(40, 40);
  EXPECT_EQ(Draw(picture), 201);
  fRun->SetClock([] { return int64_t{0}; });
  EXPECT_EQ(Draw(picture), 250);
}

TEST_F(RunDrawingTest, FiveHundredRecordsStopAtTheFirstPast200ThatSeesASecondGone) {
  fRun->AddString(std::u16string(500, u'a'), StandardFont().Layer());
  LayOutOneLine(*fRun, 0.01);
  // The clock moves 5 ms at each reading (the start, then after each
  // record past the 200th): record 401 is the first to find more than
  // 1000 ms gone; all 500 would take 1.5 s.
  int64_t now = 0;
  // After record 200 + n the clock reads 5n: record 400 sees exactly 1000, which is not yet too
  // much, and record 401 sees 1005.
  fRun->SetClock([&] {
    const int64_t value = now;
    now += 5;
    return value;
  });
  TBitmap32 picture(40, 40);
  EXPECT_EQ(Draw(picture), 401);
}

TEST_F(RunDrawingTest, WithoutSelectionOrGlyphTypeColoursEveryRecordTakesTheTextColour) {
  // A base and a mark on one spot each: 'a' at 25..75, the mark's square at 125..175.
  fRun->AddString(u"a\u0301", StandardFont().Layer());
  LayOutOneLine(*fRun, 0.5);
  fRun->Segment(0).Record(1).SetLayoutValues({.Left = 100, .Right = 100, .Base = 100, .Scale = 0.5});
  TPreviewDrawColors colors = Colors();
  colors.TextColor = 0xFF0000FF;
  colors.MarkColor = kRed;
  colors.BaseColor = 0xFF00FF00;
  colors.SelectedColor = 0xFF00FFFF;
  colors.ColorByGlyphType = false;
  TBitmap32 picture(200, 120);
  EXPECT_EQ(DrawGlyphRunOnBitmap(picture, *fRun, nullptr, TRect{0, 0, 200, 120}, 0.5, Options(), colors), 2);
  const TColor32 base = picture.ScanLine(75)[50], mark = picture.ScanLine(75)[150];
  EXPECT_EQ(base, mark);
  // Two untouched background pixels would be equal too, so the pixel must also differ from white.
  EXPECT_NE(base & 0xFFFFFF, 0xFFFFFFu);
  colors.ColorByGlyphType = true;
  DrawGlyphRunOnBitmap(picture, *fRun, nullptr, TRect{0, 0, 200, 120}, 0.5, Options(), colors);
  EXPECT_NE(picture.ScanLine(75)[50], picture.ScanLine(75)[150]);
  EXPECT_NE(picture.ScanLine(75)[50], base);
}

TEST_F(RunDrawingTest, ThePoolBitmapIsGivenBackWhenALayerRaises) {
  fRun->AddString(u"ab", StandardFont().Layer());
  LayOutOneLine(*fRun, 0.5);
  TBitmap32 picture(64, 48);
  TOutlineDrawOptions broken = Options();
  // This mode makes the drawing throw while it is under way, and the exception has to reach the
  // caller with no pool bitmap left locked.
  broken.GlyphOutlineMode = gomNotInitialized;
  EXPECT_THROW(Draw(picture, nullptr, broken), Exception);
  TBitmapPool& pool = GlobalBitmapPool();
  for (int32_t i = 0; i < pool.Count(); ++i) EXPECT_FALSE(pool.LockedAt(i)) << i;
}

}  // namespace
}  // namespace glyphtide
