#include "shell/shell_application.h"

#include "foundation/exception_handler.h"
#include "foundation/exceptions.h"
#include "foundation/main_thread.h"

namespace glyphtide {

TShellApplication::TShellApplication(int& aArgc, char** aArgv) : QApplication(aArgc, aArgv) {
  // Called on the queuing thread: a queued call into the main thread's loop.
  TMainThread::SetWakeUpHandler([this] {
    QMetaObject::invokeMethod(this, [] { TMainThread::CheckSynchronize(); }, Qt::QueuedConnection);
  });
}

TShellApplication::~TShellApplication() { TMainThread::SetWakeUpHandler({}); }

bool TShellApplication::notify(QObject* aReceiver, QEvent* aEvent) {
  try {
    return QApplication::notify(aReceiver, aEvent);
  } catch (const std::exception& error) {
    TExceptionHandler::ApplicationException(error);
  } catch (...) {
    TExceptionHandler::ApplicationException(Exception(u"Unknown exception in an event handler"));
  }
  return false;
}

}  // namespace glyphtide
