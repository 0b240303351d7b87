// The checked twins of the sfnt writers, for table writers whose fields
// users fill: each raises FontException, before writing anything, when the
// value does not fit its field.
#pragma once

#include <cstdint>

#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

void WriteUInt8Checked(TStream& aStream, int64_t aValue);
void WriteInt8Checked(TStream& aStream, int64_t aValue);
void WriteUInt16BEChecked(TStream& aStream, int64_t aValue);
void WriteInt16BEChecked(TStream& aStream, int64_t aValue);
void WriteUInt24BEChecked(TStream& aStream, int64_t aValue);
void WriteUInt32BEChecked(TStream& aStream, int64_t aValue);
void WriteInt32BEChecked(TStream& aStream, int64_t aValue);
// aValue must fit aSize bytes (aSize clamped to 1 .. 4 as WriteUIntBE does).
void WriteUIntBEChecked(TStream& aStream, int64_t aValue, int32_t aSize);
void Write255UInt16Checked(TStream& aStream, int64_t aValue);
// -32768 .. 32767.99998, and not NaN.
void WriteFixedFromDoubleChecked(TStream& aStream, double aValue);
// -2.0 .. 1.99994 after rounding to 1/16384, and not NaN.
void WriteF2Dot14Checked(TStream& aStream, double aValue);
// At most 255, 65535 and 32767 characters.
void WritePascalStringChecked(TStream& aStream, TTextView aText);
void WriteUnicodeBEChecked(TStream& aStream, TTextView aText);
void WriteSizedUnicodeBEChecked(TStream& aStream, TTextView aText);

}  // namespace glyphtide
