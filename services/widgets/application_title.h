// The application's title, which messages name the program by. It is kept
// here rather than as Qt's application display name, which the X11
// platform appends to every window title ("Error — Glyphtide 8.0.0") and
// so cuts the titles of small dialogs.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

// "Glyphtide" until the main window sets its own.
const TText& ApplicationTitle();
void SetApplicationTitle(TTextView aTitle);

}  // namespace glyphtide
