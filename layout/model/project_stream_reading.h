// Internal: little-endian reads of the layout model's project and undo
// records; a short stream or a count larger than the bytes left raises.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide::project_stream {

uint8_t ReadUInt8(TStream& aStream);
uint16_t ReadUInt16(TStream& aStream);
uint32_t ReadUInt32LittleEndian(TStream& aStream);
int32_t ReadInt32(TStream& aStream);
double ReadDouble(TStream& aStream);
// A finite double; NaN and infinities raise, naming aWhat.
double ReadFiniteDouble(TStream& aStream, TTextView aWhat);
uint32_t ReadUInt32BigEndian(TStream& aStream);
// Reads aCount bytes into aBytes; a size beyond the bytes left raises.
void ReadBytes(TStream& aStream, int64_t aCount, std::vector<uint8_t>& aBytes, TTextView aWhat);
// A count of aRecordSize-byte records: at least 0 and within the bytes left.
int32_t ReadCount(TStream& aStream, int64_t aRecordSize, TTextView aWhat);
void Skip(TStream& aStream, int64_t aCount, TTextView aWhat);
// An int32 count of UTF-16 units and the units; a count of 0 or less is an
// empty text, one beyond the bytes left raises.
TText ReadText(TStream& aStream);

}  // namespace glyphtide::project_stream
