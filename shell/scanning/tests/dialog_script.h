// Steps run against the shown modal windows of a test, each until it
// answers true.
#pragma once

#include <QApplication>
#include <QTimer>
#include <deque>
#include <functional>

namespace glyphtide::testing_scan {

class TDialogScript {
 public:
  using TStep = std::function<bool(QWidget&)>;
  explicit TDialogScript(std::deque<TStep> aSteps) : fSteps(std::move(aSteps)) {
    fTimer.setInterval(5);
    QObject::connect(&fTimer, &QTimer::timeout, [this] { Tick(); });
    fTimer.start();
  }
  bool Finished() const { return fSteps.empty(); }

 private:
  void Tick() {
    if (fSteps.empty()) return fTimer.stop();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && fSteps.front()(*widget)) {
        fSteps.pop_front();
        return;
      }
    }
  }
  std::deque<TStep> fSteps;
  QTimer fTimer;
};

// A step for a window of type T.
template <class T>
TDialogScript::TStep On(std::function<bool(T&)> aStep) {
  return [aStep](QWidget& aWidget) {
    auto* window = qobject_cast<T*>(&aWidget);
    return window && aStep(*window);
  };
}

}  // namespace glyphtide::testing_scan
