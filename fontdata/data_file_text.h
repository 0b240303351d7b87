// Reading helpers shared by the parsers of the character-data files: the
// text lines of a stream and the fields, trimming and hexadecimal numbers
// of those lines. Views point into the line they were cut from.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide {

// The lines of the text from the stream's position to its end: UTF-8 or
// UTF-16 by byte-order mark, else UTF-8 (the system encoding); lines end at
// LF, CR LF or CR.
std::vector<TText> ReadDataFileLines(TStream& aStream);

// The text before the first aSeparator; aSource keeps what follows the
// separator, or becomes empty when there is none.
TTextView CutDataField(TTextView& aSource, char16_t aSeparator);

// Without characters <= U+0020 at the ends.
TTextView TrimDataField(TTextView aText);
TTextView TrimDataFieldLeft(TTextView aText);

// A hexadecimal number of 1 to 8 digits that fits int32, or none.
std::optional<int32_t> DataFieldHex(TTextView aText);
// A decimal number with optional sign that fits int32, or none.
std::optional<int32_t> DataFieldDecimal(TTextView aText);

}  // namespace glyphtide
