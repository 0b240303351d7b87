// The pictures of the template pages: the built-in logo, the instruction
// page's illustration of a well-filled cell, and the user's custom logo.
#pragma once

#include <QImage>

#include "foundation/text.h"

namespace glyphtide {

// The program's logo, drawn without any font.
const QImage& BuiltInLogo();
// Two cells, one written the proper way (inside its guide lines) and one
// not, drawn without any font.
const QImage& InstructionIllustration();

// The picture of aLogoFileName through the engine's decoders, laid over
// white; the built-in logo when the name is empty, the file missing or not
// a picture that can be read.
QImage LoadCustomLogo(TTextView aLogoFileName);

}  // namespace glyphtide
