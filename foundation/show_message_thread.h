// The background message of the error handler: a thread of its own that
// asks the main thread to show an error message and frees itself. Only one
// such message is open at a time; one that arrives meanwhile is dropped.
#pragma once

#include <atomic>

#include "foundation/thread_ex.h"

namespace glyphtide {

class TShowMessageThread : public TThreadEx {
 public:
  explicit TShowMessageThread(TTextView aMessage);
  ~TShowMessageThread() override;

  // Creates a message thread suspended, lets it free itself and starts it.
  // When the system thread cannot be made, the message thread is freed and
  // the error raised again.
  static void Show(TTextView aMessage);

  // Message threads that have not yet freed themselves.
  static int InstanceCount() { return fInstances.load(); }
  // Messages being shown on the main thread now.
  static int OpenMessages() { return fOpenMessages.load(); }

 protected:
  void Execute() override;

 private:
  void ShowOnMainThread();

  const TText fMessage;
  static std::atomic<int> fInstances;
  static std::atomic<int> fOpenMessages;
};

}  // namespace glyphtide
