// Smoke tests of the template editor and the guide-line ratio dialog on a
// real X server (xvfb-run, xcb): the editor opened through the main
// window's Tools command on a user template made by "&Add"
// (TEMPLATE_SMOKE_DIALOG 1), or the ratio dialog over a template with its
// caption on the left (2); the shown dialog is written to the PNG named on
// the command line and cancelled.
//   template_editor_smoke <png file>, guideline_ratio_dialog_smoke <png file>
#include <cstdio>
#include <filesystem>

#include <QApplication>

#include "handwriting/font_template.h"
#include "services/widgets/qt_localization.h"
#include "shell/data_modules.h"
#include "shell/main_window/main_form.h"
#include "shell/shell_application.h"
#include "shell/template_editor/guideline_ratio_form.h"
#include "shell/template_editor/template_editor_form.h"
#include "testing/screenshot_check.h"
#include "testing/smoke_main.h"

namespace {

using namespace glyphtide;

int Run(int& argc, char** argv, const std::filesystem::path& /*aHome*/) {
  TShellApplication application(argc, argv);
  InstallQtLocalization();
  TDataModules modules;
  TMainFormOptions options;
  options.Prompts = std::make_unique<TScriptedPrompts>();
  auto window = CreateForm<TMainFormGlyphtide>(std::move(options));
  // No welcome dialog over the screenshot.
  window->Settings().OptionsOnStartupShowWelcome = false;
  const QString png = QString::fromLocal8Bit(argv[1]);
  QString failure = "the dialog was not shown";
#if TEMPLATE_SMOKE_DIALOG == 1
  window->ToolsHooks.ShowTemplateEditor = [&](TTemplateEditorForm& aDialog) {
    aDialog.btnAdd->click();
    aDialog.cbIncludeSignature->setChecked(true);
    failure = testing::ShowAndCheckScreenshot(aDialog, png);
    return int(mrCancel);
  };
  window->miToolsTemplateEditorClick();
#else
  TFontTemplate edited;
  edited.CellCaptionPosition = 1;
  edited.CellRatioCaption = 25;
  auto dialog = CreateForm<TGuidelineRatioForm>(window.get());
  dialog->TheFontTemplate = &edited;
  dialog->Initialize();
  failure = testing::ShowAndCheckScreenshot(*dialog, png);
  if (failure.isEmpty() && dialog->pbCell->PaintCount() == 0) failure = "the cell was not drawn";
  dialog.reset();
#endif
  window.reset();
  if (!failure.isEmpty()) {
    std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
    return 1;
  }
  std::printf("screenshot: %s\n", argv[1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return glyphtide::testing::RunSmokeTest(argc, argv, TEMPLATE_SMOKE_NAME, Run);
}
