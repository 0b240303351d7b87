/*
 * Carries SIGTERM and SIGINT out of the signal handler into Qt's event loop through a non-blocking
 * pipe, whose two ends are state shared by the whole file. CatchTerminationSignals sets up pipe
 * and handlers once, TTerminationSignals watches the read end and emits the numbers, and its
 * destructor undoes both.
 */
#include "shell/main_window/termination_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "foundation/exceptions.h"

namespace glyphtide {

namespace {

std::atomic<int> gWriteEnd{-1};
int gReadEnd = -1;  // main thread only
constexpr int kSignals[] = {SIGTERM, SIGINT};

void OnSignal(int aSignal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(aSignal);
  const int fd = gWriteEnd.load();
  if (fd >= 0) [[maybe_unused]]
    const ssize_t written = write(fd, &number, 1);
  errno = saved;
}

void SetHandler(int aSignal, void (*aHandler)(int)) {
  struct sigaction action {};
  action.sa_handler = aHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(aSignal, &action, nullptr);
}

void ReleasePipe() {
  // Default handling comes back before the ends close, so that a new signal is not written to a
  // closed descriptor.
  for (const int signal : kSignals) SetHandler(signal, SIG_DFL);
  const int writeEnd = gWriteEnd.exchange(-1);
  if (writeEnd >= 0) close(writeEnd);
  if (gReadEnd >= 0) close(gReadEnd);
  gReadEnd = -1;
}

}  // namespace

bool CloseForTermination(QWidget& aWindow) {
  if (!aWindow.close()) return false;
  // Posted: ends the loop that runs, or the one about to run.
  QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
  return true;
}

void CatchTerminationSignals() {
  if (gReadEnd >= 0) return;
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw Exception(u"Cannot make the signal pipe");
  gReadEnd = ends[0];
  // Stored before the handlers go in, as OnSignal drops a signal that finds -1 here.
  gWriteEnd.store(ends[1]);
  sigset_t caught;
  sigemptyset(&caught);
  for (const int signal : kSignals) {
    SetHandler(signal, OnSignal);
    sigaddset(&caught, signal);
  }
  // Unblocked last: a signal held back until now may arrive during this call and must find pipe
  // and handler ready.
  pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
}

TTerminationSignals::TTerminationSignals(QObject* aParent) : QObject(aParent) {
  CatchTerminationSignals();
  fNotifier = std::make_unique<QSocketNotifier>(gReadEnd, QSocketNotifier::Read);
  connect(fNotifier.get(), &QSocketNotifier::activated, this, &TTerminationSignals::ReadPipe);
}

TTerminationSignals::~TTerminationSignals() {
  fNotifier.reset();
  ReleasePipe();
}

void TTerminationSignals::ReadPipe() {
  // The read end does not block, so the loop takes what has gathered and stops at an empty pipe
  // instead of holding up the event loop.
  unsigned char number = 0;
  while (gReadEnd >= 0 && read(gReadEnd, &number, 1) == 1) emit Received(number);
}

}  // namespace glyphtide
