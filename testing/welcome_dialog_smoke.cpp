// Smoke test of the welcome dialog on a real X server (xvfb-run, xcb): the
// German dialog made through the factory with its text, header picture and
// links, shown, and its screenshot written to the PNG named on the
// command line.
//   welcome_dialog_smoke <png file> <folder of lang.* files>
#include <cstdio>

#include "services/language_manager.h"
#include "services/widgets/qt_localization.h"
#include "services/widgets/welcome_dialog.h"
#include "shell/shell_application.h"
#include "testing/screenshot_check.h"

int main(int argc, char** argv) {
  using namespace glyphtide;
  if (argc != 3) {
    std::fprintf(stderr, "usage: welcome_dialog_smoke <png file> <lang folder>\n");
    return 2;
  }
  TShellApplication application(argc, argv);
  LanguageManager().Load(argv[2]);
  InstallQtLocalization();
  if (!LanguageManager().TrySetLang(u"de")) {
    std::fprintf(stderr, "no German test file\n");
    return 1;
  }
  TAppSettings settings;
  auto form = CreateForm<TWelcomeForm>(settings);
  if (form->btnClose->text() != QString::fromUtf8("&Schließen") || form->URLs().size() != 6) {
    std::fprintf(stderr, "button \"%s\", %zu links: not the translated welcome dialog\n",
                 qPrintable(form->btnClose->text()), form->URLs().size());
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
