// Writing the counts, offsets and tags of GSUB, GPOS and GDEF: a 16-bit
// field never takes the low bits of a larger value.
#pragma once

#include <cstdint>

#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

// Raises FontException naming the table and the field when aValue lies
// outside 0..65535; nothing is written then.
void WriteUInt16Field(TStream& aStream, int64_t aValue, TTextView aTable, TTextView aField);
void CheckUInt16Field(int64_t aValue, TTextView aTable, TTextView aField);
// A tag of the layout model (first character in the lowest byte) as its
// four bytes; with aPad a NUL byte is written as a blank.
void WriteLayoutTag(TStream& aStream, uint32_t aSignature, bool aPad);

}  // namespace glyphtide
