// Comma-separated item lists in the platform's comma-text notation.
#pragma once

#include <span>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

// Splits comma text. Blanks and control characters before an item are
// skipped; an item is either quoted ("" inside stands for one quote, and an
// unclosed quote runs to the end) or runs up to the next comma, blank or
// control character. After an item, blanks and control characters are
// skipped, then one comma; so a blank alone also separates two items. A
// comma at the very end gives a last, empty item.
std::vector<TText> SplitCommaText(TTextView aText);

// Joins items with "," and no blank; an item with a blank, a control
// character, a comma or a double quote is quoted with inner quotes doubled.
TText JoinCommaText(std::span<const TText> aItems);

}  // namespace glyphtide
