// Internal: the stored forms of name-record texts by platform and encoding.
//
// | platform / encoding          | stored bytes                                   |
// | 0 (any), 3 (not 3, 4 or 5)   | UTF-16BE                                       |
// | 3 / 3, 3 / 4, 3 / 5          | UTF-16BE units carrying the bytes of code page |
// |                              | 936, 950 or 949, one byte per unit when written|
// | 1 (any)                      | Mac OS Roman                                   |
// | any other                    | the system ANSI code page                      |
#pragma once

#include <cstdint>

#include "fontdata/font_reader.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide::name_record_text {

// Platforms 0 and 3 store 16-bit units; the others bytes.
inline bool IsWidePlatform(int32_t aPlatformID) { return aPlatformID == 0 || aPlatformID == 3; }

// The text to store: for wide platforms the UTF-16 units, else one
// character per byte, each holding the byte's value.
TText Encode(int32_t aPlatformID, int32_t aEncodingID, TTextView aText);
// The stored bytes of an encoded text.
void WriteEncoded(TStream& aStream, int32_t aPlatformID, TTextView aEncoded);
// Decodes the whole window of aBytes (a wide text drops an odd last byte).
TText Read(const TFontReader& aBytes, int32_t aPlatformID, int32_t aEncodingID);

}  // namespace glyphtide::name_record_text
