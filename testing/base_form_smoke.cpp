// Smoke test of the shell's base form on a real X server (xvfb-run, xcb)
// scaled to 150 %: the German test form made through the factory with the
// data modules' icons on its buttons and toolbars and a painted panel,
// shown, and its screenshot written to the PNG named on the command line.
//   base_form_smoke <png file> <folder of lang.* files>
#include <cstdio>

#include <QToolBar>

#include "services/language_manager.h"
#include "services/widgets/qt_localization.h"
#include "shell/data_modules.h"
#include "shell/qvc_panel.h"
#include "shell/shell_application.h"
#include "shell/tests/shell_test_forms.h"
#include "testing/screenshot_check.h"

namespace {

using namespace glyphtide;

// Icons on the form's button and the frame's toolbars, a painted panel
// below, then the form's DPI response.
void Furnish(testing::TShellTestForm& aForm, const Tdm& aIcons) {
  aForm.btnOpen->setIcon(aIcons.Icon(2));
  for (int i : {0, 1, 2, 12, 13, 20, 21}) aForm.frame->tbLarge->addAction(aIcons.Icon(i), "");
  for (int i : {14, 15, 16, 17, 18, 19, 25}) aForm.frame->tbTagged->addAction(aIcons.Icon(i), "");
  auto* panel = new TQvcPanel(&aForm);
  panel->setObjectName("pnlPreview");
  panel->SetPaintThePanel(true);
  panel->SetCaption("Panel");
  panel->setMinimumSize(160, 40);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, QColor(0xff, 0xf2, 0xcc));
  panel->setPalette(palette);
  aForm.layout()->addWidget(panel);
  aForm.ApplySystemFont();
  const int32_t scale = ScalePercent(aForm);
  aForm.SwapImageLists(aIcons.GetScaledIcons(scale, true), aIcons.GetScaledIcons(scale, false));
  aForm.SetButtonImages(aIcons.GetScaledIcons(scale, true));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: base_form_smoke <png file> <lang folder>\n");
    return 2;
  }
  TShellApplication application(argc, argv);
  LanguageManager().Load(argv[2]);
  InstallQtLocalization();
  if (!LanguageManager().TrySetLang(u"de")) {
    std::fprintf(stderr, "no German test file\n");
    return 1;
  }
  TDataModules modules;
  auto form = CreateForm<testing::TShellTestForm>();
  Furnish(*form, modules.dm());
  if (form->windowTitle() != "Schriftdialog" || form->CurrentPPI() != 144 ||
      form->frame->tbLarge->iconSize() != QSize(32, 32)) {
    std::fprintf(stderr, "title \"%s\", %d ppi, toolbar icons %d: not the translated form at 150 %%\n",
                 qPrintable(form->windowTitle()), form->CurrentPPI(), form->frame->tbLarge->iconSize().width());
    return 1;
  }
  const QString failure = testing::ShowAndCheckScreenshot(*form, QString::fromLocal8Bit(argv[1]));
  form.reset();
  if (!failure.isEmpty()) {
    std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
    return 1;
  }
  std::printf("screenshot: %s\n", argv[1]);
  return 0;
}
