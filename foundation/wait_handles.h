// Waitable objects of the platform layer that rest on file descriptors, so
// that one wait can cover several of them: kernel events and processes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/event.h"

namespace glyphtide {

// The system's text for an errno value.
TText SystemErrorMessage(int aError);

class TWaitHandle : public TObjectEx {
 public:
  // Readable while the object is signalled.
  virtual int WaitFd() const = 0;
  // Called when WaitFd has become readable; false when another waiter took
  // the signal first.
  virtual bool Acquire() { return true; }
};

// An event on an eventfd, auto- or manual-reset.
class TKernelEvent : public TWaitHandle {
 public:
  TKernelEvent(bool aManualReset, bool aInitialState, TText aName = {});
  ~TKernelEvent() override;
  TKernelEvent(const TKernelEvent&) = delete;
  TKernelEvent& operator=(const TKernelEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  TWaitResult WaitFor(uint32_t aTimeoutMs);
  const TText& Name() const { return fName; }

  int WaitFd() const override { return fFd; }
  bool Acquire() override;

 private:
  int fFd;
  bool fManualReset;
  TText fName;
};

// An auto-reset kernel event, not signalled, named "<class>.<aName>@<address>".
std::unique_ptr<TKernelEvent> CreateObjectKernelEvent(const TObjectEx& aOwner, TTextView aName);

// A child process of ours: signalled once it has ended. Freeing the handle
// reaps the process when it has ended and closes the handle.
class TExtProcess : public TWaitHandle {
 public:
  // Raises Exception with the system's message when the process cannot be
  // opened; the caller then still owns aPid.
  explicit TExtProcess(pid_t aPid);
  ~TExtProcess() override;
  TExtProcess(const TExtProcess&) = delete;
  TExtProcess& operator=(const TExtProcess&) = delete;

  int WaitFd() const override { return fFd; }
  pid_t Pid() const { return fPid; }

  // Kills the process (and the process group it leads) at once.
  void Kill();
  // True once the process has ended and its status was collected.
  bool Ended();
  // The status of the ended process, as waitpid reports it.
  int Status() const { return fStatus; }

 private:
  pid_t fPid;
  int fFd;
  bool fReaped = false;
  int fStatus = 0;
};

// Waits until one of aHandles is signalled and returns its index (the
// lowest when several are); -1 when aTimeoutMs passed first.
int WaitForMultipleObjects(std::span<TWaitHandle* const> aHandles, uint32_t aTimeoutMs);

}  // namespace glyphtide
