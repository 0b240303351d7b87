#include "shell/main_window/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "foundation/exceptions.h"

namespace glyphtide {

namespace {

std::atomic<int> gWriteEnd{-1};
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

}  // namespace

void CloseForTermination(QWidget& aWindow) {
  if (!aWindow.close()) return;
  // Posted: ends the loop that runs, or the one about to run.
  QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

TTerminationSignals::TTerminationSignals(QObject* aParent) : QObject(aParent) {
  if (pipe2(fPipe, O_CLOEXEC | O_NONBLOCK) != 0) throw Exception(u"Cannot make the signal pipe");
  gWriteEnd.store(fPipe[1]);
  fNotifier = std::make_unique<QSocketNotifier>(fPipe[0], QSocketNotifier::Read);
  connect(fNotifier.get(), &QSocketNotifier::activated, this, &TTerminationSignals::ReadPipe);
  for (const int signal : kSignals) SetHandler(signal, OnSignal);
}

TTerminationSignals::~TTerminationSignals() {
  for (const int signal : kSignals) SetHandler(signal, SIG_DFL);
  gWriteEnd.store(-1);
  fNotifier.reset();
  close(fPipe[0]);
  close(fPipe[1]);
}

void TTerminationSignals::ReadPipe() {
  unsigned char number = 0;
  while (read(fPipe[0], &number, 1) == 1) emit Received(number);
}

}  // namespace glyphtide
