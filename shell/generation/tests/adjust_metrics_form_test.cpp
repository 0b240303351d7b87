/*
 * Checks a dialog that tunes optical spacing and draws a two-line preview, working through its
 * public controls and the results it exposes. One font file is written for the whole suite, and
 * each test loads it into a fresh container and overrides the clipping metrics before a form is
 * made. Settings are filled in before Initialize, which copies them into the controls and draws.
 * After that a redraw needs the update button, and Finalize copies the controls back into the
 * settings. Expected positions are computed here from the font's metrics and a second optical
 * engine, then compared with the glyphs the form placed.
 */
#include "shell/generation/adjust_metrics_form.h"

#include <gtest/gtest.h>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontdata/tag.h"
#include "foundation/rounding.h"
#include "handwriting/optical_metrics.h"
#include "services/app_settings.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/dpi_helpers.h"
#include "testing/dejavu_subset.h"
#include "testing/test_support.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/variation_metrics.h"

namespace glyphtide {
namespace {

using testing::Show;

// The suite shares the font file, while settings and font are new for each test, so a test may
// change metrics freely. Forms are locals of the tests and are destroyed before the settings and
// font they were created with.
class AdjustMetricsFormTest : public ::testing::Test {
 protected:
  // Runs once for the suite. The font data module is global, so it is set up only when nothing in
  // this process has done so yet.
  static void SetUpTestSuite() {
    // The scripts of the characters, as the program loads them at start.
    if (GlobalDataModule() == nullptr) InitFontData();
    fSubsetFile = std::make_unique<testing::TempDir>();
    // With two Hebrew letters for the text of two scripts, and a descender.
    fMap = testing::WriteDejaVuSubset(fSubsetFile->path() / "subset.ttf",
                                      std::string(testing::kSubsetText) + "p\u05D0\u05E9");
  }
  // Releases the static directory object when the suite ends instead of leaving it to program
  // exit.
  static void TearDownTestSuite() { fSubsetFile.reset(); }

  void SetUp() override {
    // A fatal failure here makes the test framework skip the test body, so no test runs on an
    // empty font.
    ASSERT_FALSE(fMap.empty());
    fFont.Init(false, 0);
    testing::LoadDejaVuSubset(fFont, fSubsetFile->path() / "subset.ttf", fMap);
    // DejaVu Sans's clipping ascent and descent.
    TVariationMetrics& metrics = fFont.FontMasters().DefaultMaster()->Metrics();
    // Both values are positive distances from the baseline: 1901 units up and 483 down. Later
    // checks add the descent to a baseline to find the bottom of a line.
    metrics.SetValueAt(VariationMetricsIndex(TTag("hcla")), 1901);
    metrics.SetValueAt(VariationMetricsIndex(TTag("hcld")), 483);
  }

  // Leaves out Initialize, so a test can still change settings or look at the form as constructed.
  std::unique_ptr<TAdjustMetricsForm> MakeForm() {
    return CreateForm<TAdjustMetricsForm>(fSettings, fFont, *fFont.FontMasters().DefaultMaster());
  }

  static inline std::unique_ptr<testing::TempDir> fSubsetFile;
  static inline std::vector<std::pair<int32_t, int32_t>> fMap;
  TAppSettings fSettings;
  TFontContainer fFont;
};

// Initialize is not called, so these are the constructor's values. The label names factor 20
// although the settings start at 25, and the count of 0 shows that construction draws nothing.
TEST_F(AdjustMetricsFormTest, TheControlsAsDesigned) {
  auto form = MakeForm();
  EXPECT_EQ(form->seOpticalFactor->minimum(), 0);
  EXPECT_EQ(form->seOpticalFactor->maximum(), 50);
  ASSERT_EQ(form->cbFigures->count(), 2);
  EXPECT_EQ(form->cbFigures->itemText(0), "Tabular figures");
  EXPECT_EQ(form->cbFigures->itemText(1), "Proportional figures");
  EXPECT_EQ(form->edPreview->maxLength(), 20);
  EXPECT_EQ(form->edPreview->text(), "Preview Text");
  EXPECT_EQ(form->lblPreviewInfo->text(), "Preview based on glyph spacing factor 20");
  EXPECT_TRUE(form->btnOk->isDefault());
  EXPECT_TRUE(form->imPreview->hasScaledContents());
  // The kerning features are what the preview applies.
  ASSERT_EQ(form->FeatureTags().Count(), 2u);
  EXPECT_EQ(form->FeatureTags()[0].Signature, OTSignature("kern"));
  EXPECT_EQ(form->FeatureTags()[1].Signature, OTSignature("palt"));
  EXPECT_EQ(form->PreviewCount(), 0);
}

// Initialize changes three controls, yet the preview count ends at 1: setting a control does not
// draw by itself.
TEST_F(AdjustMetricsFormTest, InitializeShowsTheStoredValuesAndDrawsOnce) {
  fSettings.AutoMetricsOpticalFactor = 30;
  fSettings.AutoMetricsOpticalFigures = 1;
  fSettings.AutoMetricsOpticalPreview = u"Tower";
  auto form = MakeForm();
  form->Initialize();
  EXPECT_EQ(form->seOpticalFactor->value(), 30);
  EXPECT_EQ(form->cbFigures->currentIndex(), 1);
  EXPECT_EQ(form->edPreview->text(), "Tower");
  EXPECT_EQ(form->lblPreviewInfo->text(), "Preview based on glyph spacing factor 30");
  EXPECT_EQ(form->PreviewCount(), 1);
  // The image label scales its contents, so a picture of another size would be stretched. Equal
  // sizes keep the drawing one to one.
  EXPECT_EQ(form->PreviewBitmap().Width(), form->imPreview->width());
  EXPECT_EQ(form->PreviewBitmap().Height(), form->imPreview->height());
  // The engine as the preview set it up: 30 / 100 x 1.1.
  EXPECT_DOUBLE_EQ(form->OpticalMetrics().UpemPerc(), 0.33);
  EXPECT_DOUBLE_EQ(form->OpticalMetrics().FaultFactor1(), 30);
  EXPECT_EQ(form->OpticalMetrics().Figures, 1);
}

TEST_F(AdjustMetricsFormTest, ANewFactorOrTextRedrawsOnlyOnUpdate) {
  fSettings.AutoMetricsOpticalFactor = 30;
  auto form = MakeForm();
  form->Initialize();
  // Held by value, so the redraw further down cannot change the picture it is compared with.
  const TBitmap32 first = form->PreviewBitmap();
  form->seOpticalFactor->setValue(12);
  form->edPreview->setText("oval");
  // Picture, label and engine must all stay at factor 30 here. If one of them moved early, the
  // label would describe a picture that is not on show.
  EXPECT_EQ(form->PreviewCount(), 1);
  EXPECT_EQ(form->lblPreviewInfo->text(), "Preview based on glyph spacing factor 30");
  EXPECT_TRUE(form->PreviewBitmap() == first);
  EXPECT_DOUBLE_EQ(form->OpticalMetrics().FaultFactor1(), 30);
  form->btnUpdate->click();
  EXPECT_EQ(form->PreviewCount(), 2);
  EXPECT_EQ(form->lblPreviewInfo->text(), "Preview based on glyph spacing factor 12");
  EXPECT_DOUBLE_EQ(form->OpticalMetrics().FaultFactor1(), 12);
  EXPECT_EQ(Show(form->PreviewLines().Text), "oval");
}

// By the formula 0 / 100 x 1.1 the share would be 0, but 0.05 comes back, so a lower limit
// applies. The fault factor has no such limit and stays 0.
TEST_F(AdjustMetricsFormTest, FactorZeroGivesTheEnginesSmallestShare) {
  fSettings.AutoMetricsOpticalFactor = 0;
  auto form = MakeForm();
  form->Initialize();
  EXPECT_DOUBLE_EQ(form->OpticalMetrics().UpemPerc(), 0.05);
  EXPECT_DOUBLE_EQ(form->OpticalMetrics().FaultFactor1(), 0);
}

// The update button works without Initialize. The reference picture is drawn from the typed words,
// so equal bitmaps show that the fallback takes the same path as real text.
TEST_F(AdjustMetricsFormTest, AnEmptyOrBlankTextPreviewsPreviewText) {
  auto form = MakeForm();
  form->edPreview->setText("Preview Text");
  form->btnUpdate->click();
  const TBitmap32 reference = form->PreviewBitmap();
  for (const char* text : {"", "   "}) {
    SCOPED_TRACE(text);
    form->edPreview->setText(text);
    form->btnUpdate->click();
    EXPECT_EQ(Show(form->PreviewLines().Text), "Preview Text");
    EXPECT_TRUE(form->PreviewBitmap() == reference);
  }
}

// The layout without adjustments from x = 16 at the scale: each glyph's
// left edge, each advance moved by aDeltas (font units).
std::vector<double> PenLefts(TFontContainer& aFont, const std::u16string& aText, double aScale,
                             const std::vector<int32_t>& aDeltas) {
  // Entry i is the pen position before glyph i is advanced. Deltas missing at the end count as
  // zero, so an empty list gives the plain layout.
  std::vector<double> lefts;
  double pen = TAdjustMetricsForm::kInsetX;
  // Each UTF-16 unit is looked up as a whole code point, so the text must stay free of surrogate
  // pairs.
  for (size_t i = 0; i < aText.size(); ++i) {
    lefts.push_back(pen);
    const int32_t glyph = aFont.GlyphIndexByCodepoint(aText[i]);
    // With an advance of 1000, a delta of -100 and a scale of 0.01, the pen moves 9 pixels, from
    // 16 to 25.
    pen += (aFont.Glyph(glyph)->DefaultMetrics()->IntValueAW() + (i < aDeltas.size() ? aDeltas[i] : 0)) * aScale;
  }
  return lefts;
}

// Reduces a placed line to its left edges, the form in which PenLefts gives the expected ones.
std::vector<double> Lefts(const std::vector<TAdjustMetricsForm::TPlacedGlyph>& aLine) {
  std::vector<double> lefts;
  for (const TAdjustMetricsForm::TPlacedGlyph& glyph : aLine) lefts.push_back(glyph.Left);
  return lefts;
}

// Rebuilds the expected second line independently of the form: plain advances plus the change each
// optical pair asks for. The factor of 30 set here must match the engine values further down.
TEST_F(AdjustMetricsFormTest, TheSecondLineTakesTheOpticalPairsBelowTheFirst) {
  fSettings.AutoMetricsOpticalFactor = 30;
  fSettings.AutoMetricsOpticalPreview = u"HOVaTnow";
  auto form = MakeForm();
  form->Initialize();
  const std::u16string text = u"HOVaTnow";
  const TAdjustMetricsForm::TPreviewLines& lines = form->PreviewLines();
  const int32_t upem = fFont.GlobalMetrics().UnitsPerEm();
  // Turns font units into pixels. If the helper returns 28 and the em is 2048 units, this is 28 x
  // 96 / (2048 x 72), about 0.01823.
  const double scale = ScaleFromDefaultPPI(28, form->CurrentPPI()) * 96.0 / (upem * 72.0);
  EXPECT_DOUBLE_EQ(lines.Scale, scale);
  ASSERT_EQ(lines.First.size(), text.size());
  ASSERT_EQ(lines.Second.size(), text.size());
  // The font has no kerning: the first line is the plain layout.
  EXPECT_EQ(Lefts(lines.First), PenLefts(fFont, text, scale, {}));
  // The optical pairs of an engine set up as the preview's.
  TOpticalMetrics engine(fFont, *fFont.FontMasters().DefaultMaster());
  // 30 / 100 x 1.1, the share the form derives from factor 30. A different value would give other
  // pair distances than the preview's.
  engine.SetUpemPerc(0.33);
  engine.SetFaultFactor1(30);
  std::vector<int32_t> deltas;
  int32_t moved = 0;
  // The last character has no right neighbour, so eight characters give seven deltas. Adding to i
  // instead of subtracting from the unsigned size avoids wrap-around on an empty text.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const TKernPair* pair = engine.KernValueOfChars(text[i], text[i + 1]);
    int32_t delta = 0;
    // A null pair or one not marked Found leaves the advance as it is.
    if (pair != nullptr && pair->Found) {
      const int32_t rsb = fFont.Glyph(fFont.GlyphIndexByCodepoint(text[i]))->DefaultMetrics()->IntValueRSB();
      const int32_t lsb = fFont.Glyph(fFont.GlyphIndexByCodepoint(text[i + 1]))->DefaultMetrics()->IntValueLSB();
      // The pair's value is the whole distance between the two outlines, and the advances already
      // hold both side bearings. With a value of 150 and bearings of 100 and 90, the advance
      // changes by -40.
      delta = pair->Value - rsb - lsb;
    }
    if (delta != 0) ++moved;
    deltas.push_back(delta);
  }
  // Without this the position check could pass on a second line that equals the plain layout.
  EXPECT_GE(moved, 3);  // the pairs re-space the text
  const std::vector<double> expected = PenLefts(fFont, text, scale, deltas);
  for (size_t i = 0; i < text.size(); ++i) EXPECT_NEAR(lines.Second[i].Left, expected[i], 1e-9) << i;
  // Baselines: the clipping ascent below each line's origin.
  const int32_t hcla = fFont.FontMasters().DefaultMaster()->Metrics().Value(TTag("hcla"));
  ASSERT_GT(hcla, 0);
  // The ascents are rounded one by one, not as a sum. At a scale of 0.01823, 1901 units give
  // 34.65, so 35, and the first base is 47. The line step is 2376.25 units, 43.32 pixels, so 43,
  // and the second base is 12 + 43 + 35 = 90.
  const double firstBase = 12 + RoundToInt(hcla * scale);
  const double secondBase = 12 + RoundToInt(hcla * 1.25 * scale) + RoundToInt(hcla * scale);
  EXPECT_DOUBLE_EQ(lines.First[0].Base, firstBase);
  EXPECT_DOUBLE_EQ(lines.Second[0].Base, secondBase);
  // Ink in both lines' bands, left of the text's end.
  auto inkRows = [&](int32_t aTop, int32_t aBottom) {
    // Counts pixels whose green is below 96, so pale edge pixels are left out.
    int32_t ink = 0;
    // The limits keep a band that runs past the top or bottom from reading pixels outside the
    // picture. The bottom row itself is not counted.
    for (int32_t y = std::max(aTop, 2); y < aBottom && y < form->PreviewBitmap().Height(); ++y)
      for (int32_t x = 0; x < form->PreviewBitmap().Width(); ++x)
        if (GreenComponent(form->PreviewBitmap().Pixel(x, y)) < 96) ++ink;
    return ink;
  };
  // Each band is the 20 rows above a baseline. For bases of 47 and 90 these are rows 27 to 46 and
  // 70 to 89, so ink of one line cannot stand in for the other.
  EXPECT_GT(inkRows(int32_t(firstBase) - 20, int32_t(firstBase)), 50);
  EXPECT_GT(inkRows(int32_t(secondBase) - 20, int32_t(secondBase)), 50);
}

// The picture holds both lines of the font, however tall its line is: a
// handwriting font's long descenders are not cut off below the second line.
TEST_F(AdjustMetricsFormTest, ThePictureHoldsTheSecondLineOfATallFont) {
  const struct {
    const char* Name;
    int32_t Ascent, Descent;
  } cases[] = {{"DejaVu Sans", 1901, 483}, {"a tall hand", 2600, 1300}, {"a very tall hand", 3400, 2200}};
  // The glyph outlines stay the same in all three cases and only the line metrics grow, so the
  // picture's height has to follow the metrics and not the ink. They are set before the form is
  // made.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TVariationMetrics& metrics = fFont.FontMasters().DefaultMaster()->Metrics();
    metrics.SetValueAt(VariationMetricsIndex(TTag("hcla")), c.Ascent);
    metrics.SetValueAt(VariationMetricsIndex(TTag("hcld")), c.Descent);
    fSettings.AutoMetricsOpticalPreview = u"pppp";
    auto form = MakeForm();
    form->Initialize();
    const TBitmap32& picture = form->PreviewBitmap();
    const TAdjustMetricsForm::TPreviewLines& lines = form->PreviewLines();
    ASSERT_EQ(lines.Second.size(), 4u);
    EXPECT_EQ(picture.Height(), form->imPreview->height());
    // The second line's descent and the inset fit, with no more than a
    // few pixels to spare.
    const double lineBottom = lines.Second[0].Base + c.Descent * lines.Scale;
    // Together the two bounds pin the height. With a base of 90, a scale of 0.01823 and an inset
    // of 12, the 483 units of descent end at 98.8, so the picture must be 111 to 114 pixels high.
    EXPECT_LE(lineBottom + TAdjustMetricsForm::kInsetY, picture.Height());
    EXPECT_GE(lineBottom + TAdjustMetricsForm::kInsetY + 4, picture.Height());
    // The descenders' ink below the second baseline, down to their ends.
    int32_t lowestInk = -1;
    // Rows are scanned downwards, so the last one stored is the lowest. With no ink the value
    // stays -1 and fails the first check below.
    for (int32_t y = int32_t(lines.Second[0].Base); y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x)
        if (GreenComponent(picture.Pixel(x, y)) < 96) lowestInk = y;
    // DejaVu Sans's "p" reaches 426 units below the baseline.
    EXPECT_GE(lowestInk, lines.Second[0].Base + 360 * lines.Scale);
    // Ink must also stay clear of the bottom inset. The lower bound before it asks for 360 of the
    // 426 units, which leaves about 1.2 pixels at a scale of 0.01823 for rounding and soft edges.
    EXPECT_LT(lowestInk, picture.Height() - TAdjustMetricsForm::kInsetY);
  }
}

// Four characters have three neighbouring pairs, but the one from the Latin O to the first Hebrew
// letter must not be asked, because it crosses two scripts.
TEST_F(AdjustMetricsFormTest, PairsAreAskedOnlyInsideAScriptSegment) {
  fSettings.AutoMetricsOpticalPreview = u"HO\u05D0\u05E9";
  auto form = MakeForm();
  form->Initialize();
  using TPairs = std::vector<std::pair<int32_t, int32_t>>;
  // The comparison includes the order: the Latin segment comes first, and the Hebrew letters stay
  // in text order, not in the order they are seen.
  EXPECT_EQ(form->PreviewLines().PairsAsked, (TPairs{{'H', 'O'}, {0x05D0, 0x05E9}}));
}


// Edits three controls away from their initial values, so each setting checked at the end must
// have been written by Finalize.
TEST_F(AdjustMetricsFormTest, FinalizeStoresFactorFiguresAndText) {
  auto form = MakeForm();
  form->Initialize();
  form->seOpticalFactor->setValue(44);
  form->cbFigures->setCurrentIndex(1);
  form->edPreview->setText("HOV");
  EXPECT_EQ(fSettings.AutoMetricsOpticalFactor, 25);  // nothing before Finalize
  form->Finalize();
  EXPECT_EQ(fSettings.AutoMetricsOpticalFactor, 44);
  EXPECT_EQ(fSettings.AutoMetricsOpticalFigures, 1);
  EXPECT_EQ(Show(fSettings.AutoMetricsOpticalPreview), "HOV");
}

// In Qt the Escape key ends in reject(), so calling it stands for the key press.
TEST_F(AdjustMetricsFormTest, EscapeAndCancelCloseWithCancel) {
  auto form = MakeForm();
  form->reject();
  EXPECT_EQ(form->result(), mrCancel);
  // Clears the first result, otherwise the check after the cancel button would pass on the value
  // left by reject().
  form->setResult(mrNone);
  form->btnCancel->click();
  EXPECT_EQ(form->result(), mrCancel);
  form->btnOk->click();
  EXPECT_EQ(form->result(), mrOk);
}

}  // namespace
}  // namespace glyphtide
