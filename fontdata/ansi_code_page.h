// The system ANSI code page of the Linux build: Windows-1252. Bytes without
// a character there come back as the C1 control of the same code, as the
// Windows conversion does; characters without a byte become '?'.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text.h"

namespace glyphtide {

TText AnsiToText(std::string_view aBytes);
std::string TextToAnsi(TTextView aText);

}  // namespace glyphtide
