// Smoke test of the empty-template page on a real X server (xvfb-run,
// xcb): page 1 of "Basic Character Set" drawn as a picture, shown in a
// window, its screenshot written to the PNG named on the command line and
// compared with the drawn page.
//   empty_template_smoke <png file>
#include <cstdio>

#include <QLabel>
#include <QPixmap>

#include "handwriting/font_templates.h"
#include "services/app_settings.h"
#include "shell/shell_application.h"
#include "shell/templates/page_picture.h"
#include "shell/templates/template_page_drawing.h"
#include "shell/templates/template_pictures.h"
#include "testing/screenshot_check.h"

namespace {

// The screen resolution of the page: the whole letter page fits a
// 1280 x 1024 screen.
constexpr int kShownDpi = 90;

int DifferingPixels(const QImage& aShown, const QImage& aDrawn) {
  const QImage shown = aShown.convertToFormat(QImage::Format_RGB32),
               drawn = aDrawn.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) differing += shown.pixel(x, y) != drawn.pixel(x, y);
  }
  return differing;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace glyphtide;
  if (argc != 2) {
    std::fprintf(stderr, "usage: empty_template_smoke <png file>\n");
    return 2;
  }
  TShellApplication application(argc, argv);
  TAppSettings settings;
  TFontTemplates templates;
  templates.AddBuiltInTemplates();
  const TFontTemplate& basic = *templates.Items(1);
  if (basic.Name() != u"Basic Character Set") {
    std::fprintf(stderr, "the second built-in template is not \"Basic Character Set\"\n");
    return 1;
  }
  const QImage logo = LoadCustomLogo(settings.TemplateLogoFilename);
  const QImage page = DrawPagePicture(kLetterPaper, kShownDpi, [&](const TTemplatePageCanvas& aCanvas) {
    DrawTemplatePage(aCanvas, {settings, logo}, basic, 1, basic.NumPages(), tpmTemplatePage);
  });
  QLabel window;
  window.setWindowTitle(QStringLiteral("Basic Character Set"));
  window.setContentsMargins(0, 0, 0, 0);
  window.setPixmap(QPixmap::fromImage(page));
  window.setFixedSize(page.size());
  const QString png = QString::fromLocal8Bit(argv[1]);
  const QString failure = testing::ShowAndCheckScreenshot(window, png);
  if (!failure.isEmpty()) {
    std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
    return 1;
  }
  QImage shown(png);
  if (shown.size() != page.size()) {
    std::fprintf(stderr, "screenshot %dx%d, page %dx%d\n", shown.width(), shown.height(), page.width(), page.height());
    return 1;
  }
  // The screen shows the drawn page (a 24-bit screen keeps every colour).
  const int differing = DifferingPixels(shown, page);
  if (differing > page.width() * page.height() / 1000) {
    std::fprintf(stderr, "%d pixels of the screenshot differ from the drawn page\n", differing);
    return 1;
  }
  std::printf("screenshot: %s\n", argv[1]);
  return 0;
}
