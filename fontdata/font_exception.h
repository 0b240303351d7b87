// The exception class of the font code and the helpers that raise it.
#pragma once

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(FontException, Exception);

[[noreturn]] void RaiseFontException(TText aMessage);
// Formats the message with the program's format syntax ("%d", "%s", ...).
[[noreturn]] void RaiseFontExceptionFmt(TTextView aFormat, const TFormatArgs& aArgs);
// A diagnostic trace hook; it does nothing in this program.
inline void FontTraceFmt(TTextView, const TFormatArgs&) {}

}  // namespace glyphtide
