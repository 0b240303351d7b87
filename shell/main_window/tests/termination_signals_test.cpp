#include <signal.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>

#include "shell/main_window/termination_signals.h"

namespace glyphtide::testing {
namespace {

TEST(TerminationSignals, TermAndIntArriveOnTheEventLoop) {
  std::vector<int> received;
  {
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Received, [&](int aSignal) { received.push_back(aSignal); });
    raise(SIGTERM);
    raise(SIGINT);
    QElapsedTimer timer;
    timer.start();
    while (received.size() < 2 && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT}));
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace glyphtide::testing
