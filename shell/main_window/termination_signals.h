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
void CloseForTermination(QWidget& aWindow);

class TTerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers; one object at a time. Raises when the pipe
  // cannot be made.
  explicit TTerminationSignals(QObject* aParent = nullptr);
  // Restores the default handling.
  ~TTerminationSignals() override;

 signals:
  void Received(int aSignal);

 private:
  void ReadPipe();

  int fPipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> fNotifier;
};

}  // namespace glyphtide
