// The number encodings of CFF DICT data and Type 2 charstrings: reading
// from the bounded reader, writing into a byte buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/font_reader.h"

namespace glyphtide {

using TCFFBytes = std::vector<uint8_t>;

// A DICT integer whose first byte aB0 was read: 28 (int16), 29 (int32),
// 32..246, 247..254 with one more byte. Any other byte, or a value cut off
// by the end of the data, raises FontException "Wrong DICT byte %d".
int32_t ReadCFFDictInteger(uint8_t aB0, TFontReader& aReader);
// A DICT real after its byte 30: nibbles up to 0xF. Text that does not
// convert reads 0; a non-finite value or data ending inside the number raise.
double ReadCFFDictReal(TFontReader& aReader);
// A Type 2 16.16 fixed number after its byte 255.
double ReadCFFFixed(TFontReader& aReader);

// Shortest form: one byte, two bytes, 28 and two bytes, 29 and four bytes.
void WriteCFFDictInteger(TCFFBytes& aOut, int32_t aValue);
// Byte 30, the general-format text of aValue (at most 11 characters) as nibbles.
void WriteCFFDictReal(TCFFBytes& aOut, double aValue);
// The one-, two- and 28-forms; outside -32768..32767 raises FontException
// "Can't store this value %d".
void WriteCFFType2Integer(TCFFBytes& aOut, int32_t aValue);
// The text that WriteCFFDictReal encodes.
std::string CFFRealText(double aValue);

}  // namespace glyphtide
