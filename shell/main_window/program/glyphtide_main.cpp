// The program: starts the services, makes the data modules and the main
// window, runs the event loop until the window closes (SIGTERM and SIGINT
// close it as Exit does) and stops the services again. A downloaded update
// is offered before anything else and, after "Restart Now", run at exit.
// The command line is not read.
#include <future>

#include <QObject>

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

int RunProgram(int& argc, char** argv) {
  TShellApplication application(argc, argv);
  // The character data loads while the rest starts: nothing reads it
  // before the data modules, which wait for it.
  std::future<void> fontData = std::async(std::launch::async, [] { InitFontData(); });
  // No display name: Qt would append it to every window title.
  QGuiApplication::setDesktopFileName("Quorvane.Glyphtide.8");
  QApplication::setWindowIcon(ProgramIcon());
  InstallQtLocalization();
  InstallQtMessageDialogs();
  // A downloaded update the user agrees to install ends the program at once.
  if (OfferPendingUpdateAtStart()) {
    fontData.get();
    FreeFontData();
    return 0;
  }
  fontData.get();
  TDataModules modules(TFontDataLoad::fdlLoaded);
  auto window = CreateForm<TMainFormGlyphtide>();
  window->setWindowIcon(ProgramIcon());
  auto plainForm = CreateForm<TQVBaseForm>();  // never shown
  TTerminationSignals termination;
  QObject::connect(&termination, &TTerminationSignals::Received, window.get(),
                   [&window] { CloseForTermination(*window); });
  window->show();
  const int result = application.exec();
  plainForm.reset();
  window.reset();
  InstallPendingUpdateAtExit();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  TExceptionHandler::StoreInfo(u"Glyphtide", u"Initialize");
  RegisterServices();
  TUnitInitializer::Process().Initialize();
  const int result = RunProgram(argc, argv);
  TUnitInitializer::Process().Finalize();
  return result;
}
