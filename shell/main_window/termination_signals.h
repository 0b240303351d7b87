// SIGTERM and SIGINT as requests to close: the handlers only write the
// signal's number into a pipe, and the event loop reports it.
#pragma once

#include <memory>

#include <QObject>
#include <QSocketNotifier>

class QWidget;

namespace glyphtide {

// What a termination signal does to the program's window: closes it as
// File > Exit does (its questions included) and, when it closed, ends the
// application's event loop, also when the signal is handled before the
// loop runs or while a quit lock would keep it from ending by itself.
// False when the window stayed open.
bool CloseForTermination(QWidget& aWindow);

// Installs the handlers now, before there is an event loop to report to
// (the program's first step): a signal from then on waits in the pipe for
// the TTerminationSignals that reports it. Also unblocks the signals, which
// a parent may have blocked. Raises when the pipe cannot be made.
void CatchTerminationSignals();

class TTerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers unless they are, and reports what came before;
  // one object at a time, after the application object exists.
  explicit TTerminationSignals(QObject* aParent = nullptr);
  // Restores the default handling.
  ~TTerminationSignals() override;

 signals:
  void Received(int aSignal);

 private:
  void ReadPipe();

  std::unique_ptr<QSocketNotifier> fNotifier;
};

}  // namespace glyphtide
