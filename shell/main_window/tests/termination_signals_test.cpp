#include <signal.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QCloseEvent>
#include <QEventLoopLocker>
#include <QTimer>
#include <QWidget>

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

// The window closes and the loop ends whenever the signal is handled:
// before the loop runs, inside it, and while a quit lock (a worker's, an
// update check's) would keep the last window's closing from ending it.
TEST(TerminationSignals, ASignalAtAnyMomentEndsTheProgram) {
  enum TMoment { tmBeforeTheLoop, tmInTheLoop, tmUnderAQuitLock };
  for (const TMoment moment : {tmBeforeTheLoop, tmInTheLoop, tmUnderAQuitLock}) {
    SCOPED_TRACE(moment);
    // Nothing left over from the moment before.
    QApplication::processEvents();
    QWidget window;
    window.show();
    std::unique_ptr<QEventLoopLocker> lock;
    if (moment == tmUnderAQuitLock) lock = std::make_unique<QEventLoopLocker>();
    if (moment == tmBeforeTheLoop) CloseForTermination(window);
    else QTimer::singleShot(10, &window, [&window] { CloseForTermination(window); });
    QTimer failSafe;
    failSafe.setSingleShot(true);
    QObject::connect(&failSafe, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    failSafe.start(3000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(window.isVisible());
  }
}

// A window that refuses to close keeps the program running.
TEST(TerminationSignals, AWindowThatStaysOpenKeepsTheProgram) {
  class TKeptWindow : public QWidget {
   protected:
    void closeEvent(QCloseEvent* aEvent) override { aEvent->ignore(); }
  } window;
  window.show();
  QTimer::singleShot(10, &window, [&window] { CloseForTermination(window); });
  QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
  EXPECT_EQ(QApplication::exec(), 7);
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace glyphtide::testing
