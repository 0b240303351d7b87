// The screenshot of the shell's smoke tests: a shown window grabbed from
// the screen, written to a PNG for a person to look at, and checked.
#pragma once

#include <filesystem>

#include <QString>
#include <QWidget>

namespace glyphtide::testing {

// Shows aWindow, waits until it is painted, grabs it from the screen and
// saves it to aPngFile. Returns an empty text on success, else what failed:
// the picture's size differs from the window's, or it is all one colour.
QString ShowAndCheckScreenshot(QWidget& aWindow, const QString& aPngFile);

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME at empty folders
// under a new temporary folder, so a program starts as on its first run;
// returns that folder, or an empty path when none could be made.
std::filesystem::path UseFreshUserFolders();

}  // namespace glyphtide::testing
