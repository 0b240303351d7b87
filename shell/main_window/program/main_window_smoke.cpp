// Smoke test of the program's window on a real X server (xvfb-run, xcb):
// a fresh start with empty per-user folders, the welcome dialog of the
// first idle moment closed again, then the first step's screenshot written
// to the PNG named on the command line. Prints the time from the start to
// the first idle moment.
//   main_window_smoke <png file>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "foundation/initializer.h"
#include "services/service_registration.h"
#include "services/widgets/qt_localization.h"
#include "services/widgets/welcome_dialog.h"
#include "shell/data_modules.h"
#include "shell/main_window/main_form.h"
#include "shell/shell_application.h"
#include "testing/screenshot_check.h"
#include "testing/smoke_main.h"

namespace {

using namespace glyphtide;

int Fail(const char* aText) {
  std::fprintf(stderr, "%s\n", aText);
  return 1;
}

int Run(int& argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  TShellApplication application(argc, argv);
  InstallQtLocalization();
  TDataModules modules;
  auto window = CreateForm<TMainFormGlyphtide>();
  window->show();
  // The first idle moment shows the welcome dialog, without modality.
  QElapsedTimer wait;
  wait.start();
  while (window->IsFirstTime && wait.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  const double idleMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (window->IsFirstTime) return Fail("no idle moment came");
  std::printf("start to first idle moment: %.0f ms\n", idleMs);
  const QList<TWelcomeForm*> welcome = window->findChildren<TWelcomeForm*>();
  if (welcome.size() != 1 || !welcome.front()->isVisible() || welcome.front()->isModal())
    return Fail("the first idle moment showed no modeless welcome dialog");
  welcome.front()->close();
  QApplication::processEvents();
  if (window->Settings().RunCounter != 1 || window->pcMain->currentWidget() != window->tsEmptyTemplate ||
      window->cbTemplateEmpty->count() != 4)
    return Fail("not a fresh start on the first step with the four built-in templates");
  const QString failure = testing::ShowAndCheckScreenshot(*window, QString::fromLocal8Bit(argv[1]));
  window.reset();
  if (!failure.isEmpty()) return Fail(failure.toUtf8().constData());
  std::printf("screenshot: %s\n", argv[1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return glyphtide::testing::RunSmokeTest(argc, argv, "main_window_smoke",
                                           [](int& aArgc, char** aArgv, const std::filesystem::path&) {
                                             return Run(aArgc, aArgv);
                                           });
}
