// The screenshot of the shell's smoke tests: a shown window grabbed from
// the screen, written to a PNG for a person to look at, and checked.
#pragma once

#include <QString>
#include <QWidget>

namespace glyphtide::testing {

// Shows aWindow, waits until it is painted, grabs it from the screen and
// saves it to aPngFile. Returns an empty text on success, else what failed:
// the picture's size differs from the window's, or it is all one colour.
QString ShowAndCheckScreenshot(QWidget& aWindow, const QString& aPngFile);

}  // namespace glyphtide::testing
