// Pages drawn by draw_template_page.py, written in DejaVu Sans, through
// the page stage.
#include <gtest/gtest.h>

#include "generation_fixtures.h"
#include "handwriting/page_images.h"
#include "handwriting/template_page_stage.h"

namespace glyphtide {
namespace {

using testing::TRecordingRun;
using testing::TRecordingTarget;

// Template is declared before Run, which is built from it, so that Run is destroyed first.
struct TDrawnRun {
  std::unique_ptr<TFontTemplate> Template;
  std::unique_ptr<TRecordingRun> Run;
  TRecordingTarget Target;
  double UnitsPerPixel = 0;
};

// Draws page 1 of the template with the drawer's options and runs it.
std::unique_ptr<TDrawnRun> RunDrawnPage(TTextView aTemplate, const std::string& aOptions) {
  auto r = std::make_unique<TDrawnRun>();
  r->Template = testing::BuiltInTemplate(aTemplate);
  testing::TempDir dir;
  const auto pages = testing::DrawTemplatePages(*r->Template, dir.path(), "--pages 1 " + aOptions);
  TBitmap32 page;
  // If the drawer returned no page, at(0) throws instead of reading past the end.
  LoadPageImage(page, pages.at(0), 0);
  r->Run = std::make_unique<TRecordingRun>(*r->Template);
  TTemplatePageStage stage(r->Target, stNone, 100);
  stage.ProcessPage(*r->Run, page);
  return r;
}

// The signature spans several cells but gives one glyph. Its cells are skipped in the count and
// added back as the single extra one, so the final comparison also catches glyphs nobody expects.
void ExpectEveryCellOfPageOne(const TDrawnRun& r) {
  const TFontTemplate& t = *r.Template;
  int32_t expected = 0;
  for (int32_t row = 0; row < t.TableRows; ++row)
    for (int32_t column = 0; column < t.TableColumns; ++column) {
      const int32_t cp = t.GetCellCodepoint(1, column, row);
      // A negative code point marks a cell without a character.
      if (cp < 0 || t.PartOfSignature(1, column, row) >= 0) continue;
      ++expected;
      EXPECT_TRUE(r.Target.Glyphs.count(cp)) << "U+" << std::hex << cp;
    }
  EXPECT_TRUE(r.Target.Glyphs.count(t.SignatureCodepoint)) << "the signature";
  EXPECT_EQ(int32_t(r.Target.Glyphs.size()), expected + 1);
}

TEST(DrawnPages, BasicCharacterSetAt300DpiMapsEveryCellOnTheGuides) {
  const auto r = RunDrawnPage(u"Basic Character Set", "--dpi 300 --write");
  ASSERT_TRUE(r->Run->Errors.empty()) << testing::Show(r->Run->Errors[0].Message);
  EXPECT_EQ(r->Run->PageThreshold, 200);
  ExpectEveryCellOfPageOne(*r);
  // 5376 x R / E units per pixel, E about 2531 pixels at 300 dpi.
  const double unitsPerPixel = 5376.0 * 11 / 2531;
  const TDoubleRect h = r->Target.Glyphs.at('H')->CalculateContourVisualBoundings();
  // Font coordinates grow upwards, and here Top holds the smaller y, the lower edge of the ink.
  EXPECT_NEAR(h.Top, 0, 2 * unitsPerPixel) << "H's ink bottom on the baseline";
  EXPECT_NEAR(h.Bottom, 1720.3, 2 * unitsPerPixel) << "H's top on the cap guide";
  const TDoubleRect p = r->Target.Glyphs.at('p')->CalculateContourVisualBoundings();
  EXPECT_LT(p.Top, -300) << "p's descender below the baseline";
}

// A slight turn is made good and every cell is still found. A sheared page is refused as a whole
// with error 8, before any glyph reaches the target.
TEST(DrawnPages, TurnedPageGeneratesShearedPageFails) {
  const auto turned = RunDrawnPage(u"Basic Character Set", "--dpi 300 --write --rotate 1");
  ASSERT_TRUE(turned->Run->Errors.empty()) << testing::Show(turned->Run->Errors[0].Message);
  ExpectEveryCellOfPageOne(*turned);

  const auto sheared = RunDrawnPage(u"Basic Character Set", "--dpi 300 --write --shear 2");
  ASSERT_EQ(sheared->Run->Errors.size(), 1u);
  EXPECT_EQ(sheared->Run->Errors[0].Code, 8);
  EXPECT_TRUE(sheared->Target.Glyphs.empty());
}

TEST(DrawnPages, UnwrittenPageGivesNoGlyph) {
  const auto r = RunDrawnPage(u"Basic and Extended Characters", "--dpi 300");
  EXPECT_TRUE(r->Run->Errors.empty());
  EXPECT_TRUE(r->Target.Glyphs.empty());
  // Cells are shown even when they hold no ink. The signature's four cells count as one, which
  // leaves 107 of 110.
  EXPECT_EQ(r->Run->CellsShown, 110 - 3) << "every cell but the signature span's others";
}

}  // namespace
}  // namespace glyphtide
