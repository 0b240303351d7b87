// Smoke test of the adjust-metrics dialog on a real X server (xvfb-run,
// xcb): a fresh start, a drawn page of "Basic Character Set" generated
// through the real generation dialog, then Adjust Metrics; the dialog with
// both preview lines of the generated font is written to the PNG named on
// the command line, and the dialog is cancelled.
//   adjust_metrics_smoke <png file>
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
#include "shell/generation/adjust_metrics_form.h"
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
  window->Settings().AutoMetricsOpticalPreview = u"Handwriting";
  QString failure = "the dialog was not shown";
  const QString png = QString::fromLocal8Bit(argv[1]);
  window->MetricsStepHooks.ShowAdjustMetrics = [&failure, &png](TAdjustMetricsForm& aDialog) {
    const TAdjustMetricsForm::TPreviewLines& lines = aDialog.PreviewLines();
    if (lines.First.empty() || lines.Second.size() != lines.First.size()) {
      failure = "the preview has not both lines";
    } else {
      failure = testing::ShowAndCheckScreenshot(aDialog, png);
    }
    return int(mrCancel);
  };
  window->btnFontAdjustMetricsClick();
  window->FIsNewGeneratedFont = false;
  window.reset();
  if (!failure.isEmpty()) return Fail(failure.toUtf8().constData());
  std::printf("screenshot: %s\n", argv[1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return glyphtide::testing::RunSmokeTest(argc, argv, "adjust_metrics_smoke", Run);
}
