/*
 * Keeps one process-wide message procedure behind a mutex and falls back to standard error while
 * none is set.
 */
#include "foundation/error_message.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace glyphtide {

namespace {

std::mutex gLock;

void WriteToStandardError(TTextView aMessage) {
  const std::string text = ToUtf8(aMessage);
  std::fprintf(stderr, "%s\n", text.c_str());
}

TErrorMessageProc& CurrentProc() {
  static TErrorMessageProc proc;
  return proc;
}

}  // namespace

TErrorMessageProc SetErrorMessageProc(TErrorMessageProc aProc) {
  std::lock_guard guard(gLock);
  return std::exchange(CurrentProc(), std::move(aProc));
}

void ShowErrorMessage(TTextView aMessage) {
  TErrorMessageProc proc;
  {
    // The procedure is copied under the lock and called after its release, so it may itself call
    // SetErrorMessageProc or ShowErrorMessage without deadlocking.
    std::lock_guard guard(gLock);
    proc = CurrentProc();
  }
  try {
    if (proc) {
      proc(aMessage);
    } else {
      WriteToStandardError(aMessage);
    }
  } catch (...) {
    // A failing message box must not turn one error into two.
  }
}

}  // namespace glyphtide
