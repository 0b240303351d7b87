#include "shell/generation/adjust_metrics_form.h"

#include <gtest/gtest.h>

#include "container/font_container.h"
#include "handwriting/optical_metrics.h"
#include "services/app_settings.h"
#include "services/widgets/qt_text.h"
#include "testing/dejavu_subset.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::Show;

class AdjustMetricsFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fSubsetFile = std::make_unique<testing::TempDir>();
    fMap = testing::WriteDejaVuSubset(fSubsetFile->path() / "subset.ttf");
  }
  static void TearDownTestSuite() { fSubsetFile.reset(); }

  void SetUp() override {
    ASSERT_FALSE(fMap.empty());
    fFont.Init(false, 0);
    testing::LoadDejaVuSubset(fFont, fSubsetFile->path() / "subset.ttf", fMap);
  }

  std::unique_ptr<TAdjustMetricsForm> MakeForm() {
    return CreateForm<TAdjustMetricsForm>(fSettings, fFont, *fFont.FontMasters().DefaultMaster());
  }

  static inline std::unique_ptr<testing::TempDir> fSubsetFile;
  static inline std::vector<std::pair<int32_t, int32_t>> fMap;
  TAppSettings fSettings;
  TFontContainer fFont;
};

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
  const TBitmap32 first = form->PreviewBitmap();
  form->seOpticalFactor->setValue(12);
  form->edPreview->setText("oval");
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

TEST_F(AdjustMetricsFormTest, FactorZeroGivesTheEnginesSmallestShare) {
  fSettings.AutoMetricsOpticalFactor = 0;
  auto form = MakeForm();
  form->Initialize();
  EXPECT_DOUBLE_EQ(form->OpticalMetrics().UpemPerc(), 0.05);
  EXPECT_DOUBLE_EQ(form->OpticalMetrics().FaultFactor1(), 0);
}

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

TEST_F(AdjustMetricsFormTest, EscapeAndCancelCloseWithCancel) {
  auto form = MakeForm();
  form->reject();
  EXPECT_EQ(form->result(), mrCancel);
  form->setResult(mrNone);
  form->btnCancel->click();
  EXPECT_EQ(form->result(), mrCancel);
  form->btnOk->click();
  EXPECT_EQ(form->result(), mrOk);
}

}  // namespace
}  // namespace glyphtide
