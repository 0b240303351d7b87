// The main window's tests: data modules once per program, fresh per-user
// folders per test, and windows made through the factory with scripted
// prompts and a scripted CTRL key.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "services/language_manager.h"
#include "services/widgets/qt_localization.h"
#include "shell/data_modules.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/prompts.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallQtLocalization();
    if (!fModules) fModules = std::make_unique<TDataModules>();
  }
  static void TearDownTestSuite() { fModules.reset(); }

  void SetUp() override {
    fConfig = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (fHome.path() / "config").string());
    fData = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (fHome.path() / "data").string());
  }

  void TearDown() override {
    fWindow.reset();
    fData.reset();
    fConfig.reset();
  }

  // A window as the program makes it; its questions go to Prompts().
  TMainFormGlyphtide& MakeWindow(bool aCtrlDown = false) {
    auto prompts = std::make_unique<TScriptedPrompts>();
    fPrompts = prompts.get();
    // Answers the start-up question may need come from the queues set before.
    prompts->MessageAnswers = std::move(fStartAnswers);
    TMainFormOptions options;
    options.Prompts = std::move(prompts);
    options.CtrlKeyDown = [aCtrlDown] { return aCtrlDown; };
    options.UserName = [] { return TText(u"  tester  "); };
    options.PrintersAvailable = [this] { return fPrinters; };
    fWindow = CreateForm<TMainFormGlyphtide>(std::move(options));
    return *fWindow;
  }

  // Destroys the window as the program does at exit.
  void CloseWindow() { fWindow.reset(); }

  TScriptedPrompts& Prompts() { return *fPrompts; }
  TMainFormGlyphtide& Window() { return *fWindow; }

  static void Pump(int aMilliseconds = 50) {
    QElapsedTimer timer;
    timer.start();
    do {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(2);
    } while (timer.elapsed() < aMilliseconds);
  }

  std::deque<int> fStartAnswers;
  // Whether the window finds a printer set up.
  bool fPrinters = true;
  TempDir fHome;

 private:
  static inline std::unique_ptr<TDataModules> fModules;
  std::unique_ptr<ScopedEnv> fConfig;
  std::unique_ptr<ScopedEnv> fData;
  std::unique_ptr<TMainFormGlyphtide> fWindow;
  TScriptedPrompts* fPrompts = nullptr;
};

// A page picture: aWidth x aHeight, white with a dark square at the top left.
inline TBitmap32 TestPage(int32_t aWidth, int32_t aHeight) {
  TBitmap32 page(aWidth, aHeight);
  for (int32_t y = 0; y < aHeight; ++y)
    for (int32_t x = 0; x < aWidth; ++x)
      page.SetPixel(x, y, x < aWidth / 4 && y < aHeight / 4 ? 0xFF202020 : 0xFFFFFFFF);
  return page;
}

}  // namespace glyphtide::testing
