#include "foundation/show_message_thread.h"

#include "foundation/error_message.h"
#include "foundation/exception_handler.h"

namespace glyphtide {

std::atomic<int> TShowMessageThread::fInstances{0};
std::atomic<int> TShowMessageThread::fOpenMessages{0};

TShowMessageThread::TShowMessageThread(TTextView aMessage)
    : TThreadEx(u"TShowMessageThread", true), fMessage(aMessage) {
  ++fInstances;
}

TShowMessageThread::~TShowMessageThread() { --fInstances; }

void TShowMessageThread::Show(TTextView aMessage) {
  auto thread = TThreadEx::Create<TShowMessageThread>(aMessage);
  thread->SetFreeOnTerminate(true);
  try {
    thread->Start();
  } catch (...) {
    // No system thread runs it: it ends here and is freed with the pointer.
    thread->Terminate();
    throw;
  }
  // Started: it frees itself once its message is done.
  static_cast<void>(thread.release());
}

void TShowMessageThread::Execute() { Synchronize([this] { ShowOnMainThread(); }, u"ShowOnMainThread"); }

void TShowMessageThread::ShowOnMainThread() {
  if (TExceptionHandler::ApplicationTerminating()) return;
  // The message procedure may run a nested event loop (a modal dialog) in
  // which the next message thread's call arrives: that one is dropped.
  struct TOpenMessage {
    TOpenMessage() : fFirst(++fOpenMessages == 1) {}
    ~TOpenMessage() { --fOpenMessages; }
    const bool fFirst;
  } open;
  if (open.fFirst) ShowErrorMessage(fMessage);
}

}  // namespace glyphtide
