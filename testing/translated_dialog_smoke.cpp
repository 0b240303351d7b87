// Smoke test of the translation stack on a real X server (xvfb-run, xcb):
// the test dialog translated from the German test file, shown, and its
// screenshot written to the PNG named on the command line.
//   translated_dialog_smoke <png file> <folder of lang.* files>
#include <cstdio>

#include <QApplication>

#include "services/language_manager.h"
#include "services/widgets/form_localizer.h"
#include "services/widgets/localized_windows.h"
#include "services/widgets/qt_localization.h"
#include "services/widgets/tests/test_forms.h"
#include "testing/screenshot_check.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: translated_dialog_smoke <png file> <lang folder>\n");
    return 2;
  }
  QApplication application(argc, argv);
  using namespace glyphtide;
  LanguageManager().Load(argv[2]);
  InstallQtLocalization();
  testing::TTestForm form;
  TLocalizedWindows::Instance().Add(&form);
  if (!LanguageManager().TrySetLang(u"de") || form.windowTitle() != "Testdialog") {
    std::fprintf(stderr, "the test dialog was not translated\n");
    return 1;
  }
  const QString failure = testing::ShowAndCheckScreenshot(form, QString::fromLocal8Bit(argv[1]));
  TLocalizedWindows::Instance().Remove(&form);
  if (!failure.isEmpty()) {
    std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
    return 1;
  }
  std::printf("screenshot: %s\n", argv[1]);
  return 0;
}
