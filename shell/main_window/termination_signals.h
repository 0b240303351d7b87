// SIGTERM and SIGINT as requests to close: the handlers only write the
// signal's number into a pipe, and the event loop reports it.
#pragma once

#include <memory>

#include <QObject>
#include <QSocketNotifier>

namespace glyphtide {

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
