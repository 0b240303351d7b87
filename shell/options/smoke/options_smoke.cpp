// Smoke tests of the options dialog and the naming field editor on a real X
// server (xvfb-run, xcb): the options dialog opened through the main
// window's Tools command (OPTIONS_SMOKE_DIALOG 1) on its Template page, or
// the naming field editor over a two-line notice (2); the shown dialog is
// written to the PNG named on the command line and cancelled.
//   options_dialog_smoke <png file>, naming_field_editor_smoke <png file>
#include <cstdio>
#include <filesystem>

#include <QApplication>

#include "services/app_settings.h"
#include "services/widgets/qt_localization.h"
#include "shell/data_modules.h"
#include "shell/main_window/main_form.h"
#include "shell/options/advanced_edit_form.h"
#include "shell/options/options_form.h"
#include "shell/shell_application.h"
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
#if OPTIONS_SMOKE_DIALOG == 1
  window->Settings().TemplateGuideLineAscenderInclude = true;
  window->Settings().TemplateGuideLineBaselineInclude = true;
  window->Settings().TemplateGuideLineBaselineColor = RgbColor(166, 202, 240);
  window->ToolsHooks.ShowOptions = [&](TOptionsForm& aDialog) {
    aDialog.pcOptions->setCurrentIndex(TOptionsForm::pgTemplate);
    failure = testing::ShowAndCheckScreenshot(aDialog, png);
    return int(mrCancel);
  };
  window->miToolsOptionsClick();
#else
  auto editor = CreateForm<TAdvancedEditForm>(window->Settings(), window->Prompts(), window.get());
  editor->setWindowTitle("Edit Naming Field: Copyright Notice");
  editor->SetText(u"Copyright \u00A9 <year> Ann Example.\r\nAll Rights Reserved.\nSecond paragraph.");
  failure = testing::ShowAndCheckScreenshot(*editor, png);
  if (failure.isEmpty() && !editor->btnFixLineBreaks->isEnabled()) failure = "Fix Line Breaks is not enabled";
  editor.reset();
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
  return glyphtide::testing::RunSmokeTest(argc, argv, OPTIONS_SMOKE_NAME, Run);
}
