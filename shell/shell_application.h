// The shell's application object. Calls that workers hand to the main
// thread are run from the event loop, so they also run while a modal
// dialog has its own loop; an exception that leaves an event handler ends
// in the exception handler's application event, never in Qt's loop.
#pragma once

#include <memory>

#include <QApplication>

namespace glyphtide {

class TQtTextClipboard;

class TShellApplication : public QApplication {
  Q_OBJECT
 public:
  // Installs the wake-up handler of the main-thread dispatcher and the
  // engine's text clipboard.
  TShellApplication(int& aArgc, char** aArgv);
  // Withdraws it.
  ~TShellApplication() override;

  bool notify(QObject* aReceiver, QEvent* aEvent) override;

 private:
  struct TWakeUpTarget;
  // Shared with the wake-up handler, which a worker may still be running
  // while the application goes.
  std::shared_ptr<TWakeUpTarget> fWakeUpTarget;
  std::unique_ptr<TQtTextClipboard> fTextClipboard;
};

}  // namespace glyphtide
