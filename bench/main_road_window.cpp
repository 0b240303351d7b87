/*
 * Drives a real main window from the blank template to a finished font, so that measuring programs
 * start from the same state. ShellBenchMain sets up the process and runs the caller's function
 * inside it. That function makes a window with NewBenchWindow, passes it to FillMainRoadPages and
 * then to GenerateMainRoadFont, in this order, since the font comes from the opened pages. Each
 * stage checks its outcome with Require, whose exception ends the run before wrong figures are
 * taken.
 */
#include "bench/main_road_window.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <QImage>

#include "bench/bench_main.h"
#include "foundation/initializer.h"
#include "foundation/text_paths.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "services/service_registration.h"
#include "services/widgets/qt_localization.h"
#include "services/widgets/qt_text.h"
#include "shell/generation/font_generate_setup_form.h"
#include "shell/main_window/prompts.h"
#include "shell/main_window/tests/written_template_cells.h"
#include "shell/mp_pages.h"
#include "shell/picture_saving.h"
#include "shell/preview/print_preview.h"
#include "shell/shell_application.h"

namespace glyphtide::bench {

namespace {
constexpr char16_t kTemplateName[] = u"Basic and Extended Characters";
}

void Require(bool aCondition, const char* aWhat) {
  if (!aCondition) throw std::runtime_error(aWhat);
}

int ShellBenchMain(int argc, char** argv, const char* aProgram, const std::function<int()>& aRun) {
  // Set before the application is made, because Qt picks its platform plugin at that point.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  RegisterServices();
  TUnitInitializer::Process().Initialize();
  int result = 1;
  {
    // The inner block destroys the application before Finalize runs.
    TShellApplication application(argc, argv);
    result = GuardedMain(aProgram, aRun);
  }
  TUnitInitializer::Process().Finalize();
  return result;
}

std::unique_ptr<TMainFormGlyphtide> NewBenchWindow(const std::filesystem::path& aHome) {
  // Set before the window exists and replacing earlier values, so the run works in aHome and not
  // in the user's own folders.
  setenv("XDG_CONFIG_HOME", (aHome / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (aHome / "data").c_str(), 1);
  InstallQtLocalization();
  TMainFormOptions windowOptions;
  windowOptions.Prompts = std::make_unique<TScriptedPrompts>();
  windowOptions.CtrlKeyDown = [] { return false; };
  windowOptions.UserName = [] { return TText(u"bench"); };
  return CreateForm<TMainFormGlyphtide>(std::move(windowOptions));
}

void FillMainRoadPages(TMainFormGlyphtide& aWindow, const std::filesystem::path& aFolder) {
  // The combo box is expected to list the templates in the order of TheFontTemplates. Without a
  // match the selection stays as it was, and the check below reports it.
  for (int32_t i = 0; i < aWindow.TheFontTemplates->Count(); ++i)
    if (aWindow.TheFontTemplates->Items(i)->Name() == kTemplateName) aWindow.cbTemplateEmpty->setCurrentIndex(i);
  aWindow.SelectTemplate();
  Require(aWindow.ActiveFontTemplate && aWindow.ActiveFontTemplate->Name() == kTemplateName, "no template");
  const std::filesystem::path first = aFolder / "page.png";
  aWindow.SaveTemplatePagesAsPictures(first, PictureFormatFromFileName(first), 300);
  // The second name has to match the one the window gives to page 2 when it saves; otherwise the
  // load below yields a null image.
  const std::vector<std::filesystem::path> pages = {first, aFolder / "page page 2.png"};
  for (size_t k = 0; k < pages.size(); ++k) {
    QImage page = QImage(ToQString(FromPath(pages[k]))).convertToFormat(QImage::Format_RGB32);
    Require(!page.isNull(), "no page picture");
    // Page numbers count from 1, the list from 0.
    testing::WriteTemplateCells(page, aWindow.ppTemplate->PaperSize(), aWindow.Settings(),
                                *aWindow.ActiveFontTemplate, int32_t(k) + 1);
    Require(page.save(ToQString(FromPath(pages[k])), "PNG"), "page not written");
  }
  aWindow.DropTarget1Drop(pages);
  // One idle call per dropped page, before the check that all are valid.
  for (size_t k = 0; k < pages.size(); ++k) aWindow.ApplicationIdle();
  Require(aWindow.FMPPages->GetAllValid(), "pages not opened");
}

void GenerateMainRoadFont(TMainFormGlyphtide& aWindow) {
  // Takes the place of showing the dialog: it fills in the real form and clicks OK, so the form's
  // own handler sets the result. The hook stays on the window afterwards.
  aWindow.FontStepHooks.ShowSetup = [](TFontGenerateSetupForm& aDialog) {
    aDialog.edFontName->setText("E2E Hand");
    aDialog.SetFontStyle(fsfsRegular);
    aDialog.cbFilter->setCurrentIndex(0);
    aDialog.btnOk->click();
    return aDialog.result();
  };
  aWindow.btnFontGenerateClick();
  Require(aWindow.fFontContainer != nullptr, "no font generated");
}

}  // namespace glyphtide::bench
