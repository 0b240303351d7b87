// Smoke test of the font step on a real X server (xvfb-run, xcb): a fresh
// start, a drawn page of "Basic Character Set" as the completed template,
// Generate through the real generation dialog, then the font step with
// the template's characters in the generated font; its screenshot is
// written to the PNG named on the command line.
//   font_step_smoke <png file>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QElapsedTimer>

#include "foundation/initializer.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "handwriting/page_images.h"
#include "services/service_registration.h"
#include "services/widgets/qt_localization.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/welcome_dialog.h"
#include "shell/data_modules.h"
#include "shell/generation/font_generate_setup_form.h"
#include "shell/main_window/main_form.h"
#include "shell/shell_application.h"
#include "shell/generation/smoke/smoke_font.h"
#include "testing/screenshot_check.h"
#include "testing/smoke_main.h"

namespace {

using namespace glyphtide;

int Fail(const char* aText) {
  std::fprintf(stderr, "%s\n", aText);
  return 1;
}

int Run(int& argc, char** argv, const std::filesystem::path& aHome) {
  TShellApplication application(argc, argv);
  InstallQtLocalization();
  TDataModules modules;
  // Questions are answered as Escape answers them.
  TMainFormOptions options;
  options.Prompts = std::make_unique<TScriptedPrompts>();
  auto window = CreateForm<TMainFormGlyphtide>(std::move(options));
  window->show();
  if (const char* failure = testing::GenerateSmokeFont(*window, aHome)) return Fail(failure);
  window->ShowFontStep();
  const int characters = window->cbSampleText2->findText("Template Character Set");
  window->cbSampleText2->setCurrentIndex(characters);
  emit window->cbSampleText2->activated(characters);
  if (window->mmFontPreview->font().family() != ToQString(window->FontPreview.FullFontName))
    return Fail("the sample text is not in the generated font");
  const QString failure = testing::ShowAndCheckScreenshot(*window, QString::fromLocal8Bit(argv[1]));
  window->FIsNewGeneratedFont = false;
  window.reset();
  if (!failure.isEmpty()) return Fail(failure.toUtf8().constData());
  std::printf("screenshot: %s\n", argv[1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return glyphtide::testing::RunSmokeTest(argc, argv, "font_step_smoke", Run);
}
