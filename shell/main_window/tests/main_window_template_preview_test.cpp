// The template preview shows the active template's current page as the
// empty-template drawing draws it.
#include <QComboBox>

#include "handwriting/font_templates.h"
#include "shell/main_window/tests/main_window_fixture.h"
#include "shell/preview/print_preview.h"
#include "shell/templates/page_picture.h"
#include "shell/templates/template_page_drawing.h"
#include "shell/templates/template_pictures.h"

namespace glyphtide::testing {
namespace {

constexpr int32_t kDpi = 100;

// The page as the drawing gives it, without the preview.
QImage DrawnPage(const TMainFormGlyphtide& aWindow, int32_t aPage) {
  const QImage logo = BuiltInLogo();
  return DrawPagePicture(kLetterPaper, kDpi, [&](const TTemplatePageCanvas& aCanvas) {
    DrawTemplatePage(aCanvas, {aWindow.Settings(), logo}, *aWindow.ActiveFontTemplate, aPage, aWindow.LogicalTotalPages,
                     tpmTemplatePage);
  });
}

// The share of pixels that differ by more than a little in grey.
double DifferingShare(const QImage& aA, const QImage& aB) {
  int differing = 0;
  for (int y = 0; y < aA.height(); ++y) {
    for (int x = 0; x < aA.width(); ++x) differing += std::abs(qGray(aA.pixel(x, y)) - qGray(aB.pixel(x, y))) > 64;
  }
  return double(differing) / (aA.width() * aA.height());
}

TEST_F(MainWindowTest, TheTemplatePreviewShowsTheActiveTemplatesCurrentPage) {
  TMainFormGlyphtide& window = MakeWindow();
  int twoPages = -1;
  for (int i = 0; i < window.TheFontTemplates->Count() && twoPages < 0; ++i)
    if (window.TheFontTemplates->Items(i)->NumPages() == 2) twoPages = i;
  ASSERT_GE(twoPages, 0);
  window.cbTemplateEmpty->setCurrentIndex(twoPages);
  ASSERT_EQ(window.LogicalTotalPages, 2);
  const QSize size = window.ppTemplate->PagePixelSizeAt(kDpi);
  ASSERT_EQ(size, PagePictureSize(kLetterPaper, kDpi));
  const QImage first = DrawnPage(window, 1), second = DrawnPage(window, 2);
  // The two pages differ in their header and captions.
  ASSERT_GT(DifferingShare(first, second), 0.005);
  for (const int32_t page : {1, 2}) {
    if (page == 2) window.btnPrintPreviewNextPage->trigger();
    ASSERT_EQ(window.FLogicalCurrentPage, page);
    ASSERT_EQ(window.ppTemplate->TotalPages(), 1);
    const QImage shown = window.ppTemplate->RenderPage(1, size);
    EXPECT_LT(DifferingShare(shown, page == 1 ? first : second), 0.001) << page;
    EXPECT_GT(DifferingShare(shown, page == 1 ? second : first), 0.005) << page;
  }
}

}  // namespace
}  // namespace glyphtide::testing
