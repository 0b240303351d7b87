// Base64 (RFC 4648, standard alphabet, with padding) on one line: the form
// in which the sample-text list is kept in the settings.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text.h"

namespace glyphtide {

TText Base64Encode(std::string_view aBytes);
// Strict: only the alphabet, a length that is a multiple of 4, padding only
// at the end and unused bits zero; no line breaks or blanks. Invalid text
// gives false and no bytes.
bool Base64Decode(TTextView aText, std::string& aBytes);

}  // namespace glyphtide
