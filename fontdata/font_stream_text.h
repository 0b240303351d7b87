// Texts on font and project streams. Readers take no more than the stream
// holds: a length beyond its end gives the characters that are there (the
// sfnt forms) or raises EReadError before anything is allocated (the
// project form ReadString).
#pragma once

#include <cstdint>

#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

// One length byte, then that many 8-bit characters (post table glyph names).
// Writing stores the length modulo 256 and exactly that many characters;
// characters above U+00FF become '?'.
TText ReadPascalString(TStream& aStream);
void WritePascalString(TStream& aStream, TTextView aText);

// UTF-16BE units without a length: reading takes aByteLength div 2 units
// (an odd last byte is not read); writing writes the units, the count taken
// modulo 65536.
TText ReadUnicodeBE(TStream& aStream, int64_t aByteLength);
void WriteUnicodeBE(TStream& aStream, TTextView aText);

// A uint16 byte length, then UTF-16BE units. Writing stores at most 32767
// characters so that the length and the units agree.
TText ReadSizedUnicodeBE(TStream& aStream);
void WriteSizedUnicodeBE(TStream& aStream, TTextView aText);

// aCount bytes in the system ANSI code page, no length.
TText ReadAnsiText(TStream& aStream, int64_t aCount);
void WriteAnsiText(TStream& aStream, TTextView aText);

// Project form: an int32 count of UTF-16 units, then the units in
// little-endian order, moved with the strict transfer (EReadError,
// EWriteError). A count <= 0 gives the empty text.
TText ReadString(TStream& aStream);
void WriteString(TStream& aStream, TTextView aText);

}  // namespace glyphtide
