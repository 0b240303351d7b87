/*
 * Connects the main-thread dispatcher to Qt's event loop and keeps exceptions out of that loop.
 * The wake-up handler shares ownership of a small locked target, so it can still run after the
 * application object has gone. The destructor clears the pointer in that target, and a late
 * handler then posts nothing.
 */
#include "shell/shell_application.h"

#include <mutex>

#include "foundation/exception_handler.h"
#include "foundation/exceptions.h"
#include "foundation/main_thread.h"
#include "shell/qt_text_clipboard.h"

namespace glyphtide {

struct TShellApplication::TWakeUpTarget {
  std::mutex fLock;
  QObject* fTarget;
};

TShellApplication::TShellApplication(int& aArgc, char** aArgv)
    : QApplication(aArgc, aArgv),
      fWakeUpTarget(std::make_shared<TWakeUpTarget>()),
      fTextClipboard(std::make_unique<TQtTextClipboard>()) {
  fWakeUpTarget->fTarget = this;
  SetTextClipboard(fTextClipboard.get());
  // Called on the queuing thread: a queued call into the main thread's loop.
  TMainThread::SetWakeUpHandler([target = fWakeUpTarget] {
    std::lock_guard guard(target->fLock);
    if (target->fTarget)
      QMetaObject::invokeMethod(target->fTarget, [] { TMainThread::CheckSynchronize(); }, Qt::QueuedConnection);
  });
}

TShellApplication::~TShellApplication() {
  SetTextClipboard(nullptr);
  TMainThread::SetWakeUpHandler({});
  // Taking the lock waits for a handler that is just posting, so invokeMethod is not given an
  // object already destroyed.
  std::lock_guard guard(fWakeUpTarget->fLock);
  fWakeUpTarget->fTarget = nullptr;
}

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
