// The program: starts the services, makes the data modules and the main
// window, runs the event loop until the window closes and stops the
// services again. SIGTERM and SIGINT, caught from the first step on, close
// the window as Exit does; one at the pending-update question ends the
// start before there is a window. A downloaded update is offered before
// anything else and, after "Restart Now", run at exit. The command line
// is not read.
#include <future>

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QWidget>

#include "fontdata/font_data_module.h"
#include "foundation/exception_handler.h"
#include "foundation/initializer.h"
#include "services/service_registration.h"
#include "services/widgets/base_form.h"
#include "services/widgets/qt_localization.h"
#include "services/widgets/qt_message_dialog.h"
#include "services/widgets/update_form.h"
#include "shell/data_modules.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/program_images.h"
#include "shell/main_window/termination_signals.h"
#include "shell/shell_application.h"

namespace {

using namespace glyphtide;

// A termination signal before the main window exists: the question on
// screen is closed unanswered, and the program ends without the window.
void EndStartUp(bool& aTerminated) {
  aTerminated = true;
  QWidget* question = QApplication::activeModalWidget();
  if (question == nullptr) return;
  question->close();
  if (auto* dialog = qobject_cast<QDialog*>(question); dialog && dialog->isVisible()) dialog->reject();
}

int RunProgram(int& argc, char** argv) {
  TShellApplication application(argc, argv);
  // SIGTERM and SIGINT caught since main began are reported from here on.
  TTerminationSignals termination;
  QWidget* mainWindow = nullptr;
  bool terminated = false;
  QObject::connect(&termination, &TTerminationSignals::Received, &application, [&mainWindow, &terminated] {
    if (mainWindow != nullptr) {
      CloseForTermination(*mainWindow);
      return;
    }
    EndStartUp(terminated);
  });
  // The character data loads while the rest starts: nothing reads it
  // before the data modules, which wait for it.
  std::future<void> fontData = std::async(std::launch::async, [] { InitFontData(); });
  // No display name: Qt would append it to every window title.
  QGuiApplication::setDesktopFileName("Quorvane.Glyphtide.8");
  QApplication::setWindowIcon(ProgramIcon());
  InstallQtLocalization();
  InstallQtMessageDialogs();
  // A downloaded update the user agrees to install ends the program at once.
  if (OfferPendingUpdateAtStart() || terminated) {
    fontData.get();
    FreeFontData();
    return 0;
  }
  fontData.get();
  TDataModules modules(TFontDataLoad::fdlLoaded);
  auto window = CreateForm<TMainFormGlyphtide>();
  window->setWindowIcon(ProgramIcon());
  auto plainForm = CreateForm<TQVBaseForm>();  // never shown
  mainWindow = window.get();
  // A signal handled while the window was made closes it as soon as it is,
  // and the window closed is not shown.
  if (!terminated || !CloseForTermination(*window)) window->show();
  const int result = application.exec();
  mainWindow = nullptr;
  plainForm.reset();
  window.reset();
  InstallPendingUpdateAtExit();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // First: a SIGTERM during start-up closes the program as Exit does.
  CatchTerminationSignals();
  TExceptionHandler::StoreInfo(u"Glyphtide", u"Initialize");
  RegisterServices();
  TUnitInitializer::Process().Initialize();
  const int result = RunProgram(argc, argv);
  TUnitInitializer::Process().Finalize();
  return result;
}
