/*
 * Shows a window, grabs it from the screen until the picture looks painted, then saves and judges
 * it. The judgement is only about size and having more than one colour, so callers compare the
 * content themselves. A separate helper redirects the per-user folders through environment
 * variables, which has to happen before the program looks them up.
 */
#include "testing/screenshot_check.h"

#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace glyphtide::testing {

namespace {

void PumpEvents(int aMilliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < aMilliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The pause keeps the wait from using a whole processor while no events arrive.
    QThread::msleep(10);
  }
}

bool IsOneColour(const QImage& aImage) {
  const QRgb first = aImage.pixel(0, 0);
  for (int y = 0; y < aImage.height(); ++y) {
    for (int x = 0; x < aImage.width(); ++x) {
      if (aImage.pixel(x, y) != first) return false;
    }
  }
  return true;
}

}  // namespace

QString ShowAndCheckScreenshot(QWidget& aWindow, const QString& aPngFile) {
  aWindow.show();
  aWindow.raise();
  aWindow.activateWindow();
  PumpEvents(500);
  QScreen* screen = aWindow.screen();
  if (!screen) return QStringLiteral("the window has no screen");
  // The grabbed image counts device pixels, the widget logical ones: 400x300 at a ratio of 1.5 is
  // expected as 600x450.
  const QSize expected = aWindow.size() * aWindow.devicePixelRatio();
  // The X server shows the window once it is painted: on a loaded machine
  // or under a sanitizer that takes longer, so the grab is repeated until
  // the picture is the window's, for kPaintSeconds at the most.
  constexpr int kPaintSeconds = 20;
  QElapsedTimer painting;
  painting.start();
  QImage image = screen->grabWindow(aWindow.winId()).toImage();
  // Size is tested first, so a null or wrongly sized grab is retried without IsOneColour reading
  // its pixels.
  while ((image.size() != expected || IsOneColour(image)) && painting.elapsed() < kPaintSeconds * 1000) {
    PumpEvents(200);
    image = screen->grabWindow(aWindow.winId()).toImage();
  }
  QDir().mkpath(QFileInfo(aPngFile).absolutePath());
  // Saved before the checks, so that a failing picture can still be looked at.
  if (!image.save(aPngFile, "PNG")) return QStringLiteral("cannot write ") + aPngFile;
  if (image.size() != expected) {
    return QStringLiteral("screenshot is %1x%2, window %3x%4")
        .arg(image.width())
        .arg(image.height())
        .arg(expected.width())
        .arg(expected.height());
  }
  if (IsOneColour(image)) return QStringLiteral("screenshot is all one colour");
  return {};
}

std::filesystem::path UseFreshUserFolders() {
  std::string pattern = (std::filesystem::temp_directory_path() / "glyphtide-smoke-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, which afterwards holds the path of the created
  // folder. Nothing here deletes that folder.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const std::filesystem::path home(pattern);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    std::filesystem::create_directories(home / name);
    setenv(name, (home / name).c_str(), 1);
  }
  return home;
}

}  // namespace glyphtide::testing
