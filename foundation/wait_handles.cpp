/*
 * Waits on several objects at once by passing their file descriptors to poll. An eventfd stands
 * behind each kernel event and a pidfd behind each child process. When poll reports a descriptor,
 * Acquire decides whether this waiter gets the signal, since an auto-reset event can wake several
 * waiters but serves one. A waiter that loses goes back to poll with the time it has left.
 */
#include "foundation/wait_handles.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <vector>

namespace glyphtide {

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point aDeadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(aDeadline - Clock::now()).count();
  // The cap keeps the value within poll's int; the wait loop polls again if the deadline is
  // further away.
  return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Called through syscall: the C library's header for them lacks C linkage.
int PidfdOpen(pid_t aPid) { return static_cast<int>(::syscall(SYS_pidfd_open, aPid, 0)); }
void PidfdKill(int aFd) { ::syscall(SYS_pidfd_send_signal, aFd, SIGKILL, nullptr, 0); }

}  // namespace

TText SystemErrorMessage(int aError) {
  char buffer[256];
  // This strerror_r returns the text, which need not lie in buffer, so the return value is what
  // counts.
  return FromUtf8(strerror_r(aError, buffer, sizeof buffer));
}

TKernelEvent::TKernelEvent(bool aManualReset, bool aInitialState, TText aName)
    : fFd(::eventfd(aInitialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK)),
      fManualReset(aManualReset),
      fName(std::move(aName)) {
  if (fFd < 0) RaiseError(u"Cannot create event: " + SystemErrorMessage(errno));
}

TKernelEvent::~TKernelEvent() { ::close(fFd); }

void TKernelEvent::SetEvent() {
  const uint64_t one = 1;
  // The counter only has to be non-zero; a full counter is signalled too.
  while (::write(fFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void TKernelEvent::ResetEvent() {
  uint64_t value;
  // Reading sets the counter to zero. On an event that is not signalled the non-blocking read
  // fails at once, and the loop ends.
  while (::read(fFd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

bool TKernelEvent::Acquire() {
  // The counter is left alone, so every waiter gets through until ResetEvent.
  if (fManualReset) return true;
  uint64_t value;
  for (;;) {
    if (::read(fFd, &value, sizeof value) == sizeof value) return true;
    // Usually the counter is already zero because another waiter read it first.
    if (errno != EINTR) return false;
  }
}

TWaitResult TKernelEvent::WaitFor(uint32_t aTimeoutMs) {
  TWaitHandle* self = this;
  // A failed poll also returns -1 and so counts as a timeout here.
  return WaitForMultipleObjects({&self, 1}, aTimeoutMs) == 0 ? wrSignaled : wrTimeout;
}

std::unique_ptr<TKernelEvent> CreateObjectKernelEvent(const TObjectEx& aOwner, TTextView aName) {
  const TText name = aOwner.ClassName() + u"." + TText(aName) + u"@" +
                     IntToText(static_cast<long long>(reinterpret_cast<uintptr_t>(&aOwner)));
  return std::make_unique<TKernelEvent>(false, false, name);
}

TExtProcess::TExtProcess(pid_t aPid) : fPid(aPid), fFd(PidfdOpen(aPid)) {
  if (fFd < 0) RaiseError(u"Cannot open the process: " + SystemErrorMessage(errno));
}

TExtProcess::~TExtProcess() {
  Ended();
  ::close(fFd);
}

void TExtProcess::Kill() {
  // After reaping, the system may give the same pid to another process, so it must not be
  // signalled any more.
  if (fReaped) return;
  // The child leads its own process group; its own children go with it.
  ::kill(-fPid, SIGKILL);
  // Signals the process through its descriptor as well, which works even if it leads no group.
  PidfdKill(fFd);
}

bool TExtProcess::Ended() {
  if (fReaped) return true;
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(fPid, &status, WNOHANG);
  } while (result < 0 && errno == EINTR);
  // With WNOHANG the result is 0 while the child still runs.
  if (result != fPid) return false;
  // waitpid hands out the status of a child once, so it is kept for later calls.
  fReaped = true;
  fStatus = status;
  return true;
}

int WaitForMultipleObjects(std::span<TWaitHandle* const> aHandles, uint32_t aTimeoutMs) {
  const bool forever = aTimeoutMs == INFINITE;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : aTimeoutMs);
  std::vector<pollfd> fds(aHandles.size());
  for (size_t i = 0; i < aHandles.size(); ++i) fds[i] = {aHandles[i]->WaitFd(), POLLIN, 0};
  for (;;) {
    const int timeout = forever ? -1 : RemainingMs(deadline);
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) return -1;
    if (ready > 0) {
      for (size_t i = 0; i < fds.size(); ++i) {
        // Scanning upwards makes the lowest index win, and stopping at the first success leaves
        // the other signals unconsumed.
        if (fds[i].revents != 0 && aHandles[i]->Acquire()) return static_cast<int>(i);
      }
    }
    // Reached after a timeout, an interrupted poll or a lost signal. Since the check follows the
    // poll, a timeout of 0 still polls once.
    if (!forever && RemainingMs(deadline) == 0) return -1;
  }
}

}  // namespace glyphtide
