// Single bytes and big-endian sfnt values on a stream, free functions taking
// the stream first. Each moves its value through one local buffer with one
// read or write of the stream.
//
// Reading never goes past the end of the stream: the bytes a short read
// misses count as zero (ReadUInt16BE at the end gives 0 and leaves the
// position). The TryRead forms report a short read instead and then leave
// the position where it was.
//
// Writers take values wider than their field and keep the low bytes (a
// uint16 field given 70000 gets $1170); writers of fields that users fill
// call the checked forms of font_stream_checked.h.
#pragma once

#include <cstdint>

#include "fontdata/font_records.h"
#include "fontdata/tag.h"
#include "foundation/streams.h"

namespace glyphtide {

// Single bytes.
uint8_t ReadByte(TStream& aStream);
uint8_t ReadFlagByte(TStream& aStream);
int8_t ReadInt8(TStream& aStream);
// True for any non-zero byte.
bool ReadBoolean(TStream& aStream);
void WriteByte(TStream& aStream, int32_t aValue);
void WriteFlagByte(TStream& aStream, uint8_t aValue);
void WriteUInt8(TStream& aStream, int32_t aValue);
void WriteInt8(TStream& aStream, int32_t aValue);
// Stores 1 or 0.
void WriteBoolean(TStream& aStream, bool aValue);

// Big-endian integers.
uint16_t ReadUInt16BE(TStream& aStream);
int16_t ReadInt16BE(TStream& aStream);
inline int16_t ReadFWord(TStream& aStream) { return ReadInt16BE(aStream); }
inline uint16_t ReadUFWord(TStream& aStream) { return ReadUInt16BE(aStream); }
uint32_t ReadUInt24BE(TStream& aStream);
int32_t ReadInt32BE(TStream& aStream);
uint32_t ReadUInt32BE(TStream& aStream);
int64_t ReadInt64BE(TStream& aStream);
// The low aSize bytes, most significant first; aSize <= 1 reads one byte,
// aSize >= 4 reads four.
uint32_t ReadUIntBE(TStream& aStream, int32_t aSize);

void WriteUInt16BE(TStream& aStream, int32_t aValue);
void WriteInt16BE(TStream& aStream, int32_t aValue);
inline void WriteFWord(TStream& aStream, int32_t aValue) { WriteInt16BE(aStream, aValue); }
inline void WriteUFWord(TStream& aStream, int32_t aValue) { WriteUInt16BE(aStream, aValue); }
void WriteUInt24BE(TStream& aStream, uint32_t aValue);
void WriteInt32BE(TStream& aStream, int32_t aValue);
void WriteUInt32BE(TStream& aStream, uint32_t aValue);
void WriteInt64BE(TStream& aStream, int64_t aValue);
void WriteUIntBE(TStream& aStream, uint32_t aValue, int32_t aSize);

// Fixed (raw 16.16) and F2Dot14.
int32_t ReadFixed(TStream& aStream);
void WriteFixed(TStream& aStream, int32_t aValue);
void WriteFixedFromDouble(TStream& aStream, double aValue);
double ReadF2Dot14(TStream& aStream);
// Saturates outside -2.0 .. 1.99994.
void WriteF2Dot14(TStream& aStream, double aValue);

// Four bytes: whatever stands there, or the padded tag.
TTag ReadTag(TStream& aStream);
void WriteTag(TStream& aStream, const TTag& aTag);

// The ten PANOSE bytes in field order.
TPanose ReadPanose(TStream& aStream);
void WritePanose(TStream& aStream, const TPanose& aPanose);

// Reading that reports a short stream: false, aValue 0 and the position kept.
bool HasRemaining(TStream& aStream, int64_t aCount);
bool TryReadByte(TStream& aStream, uint8_t& aValue);
bool TryReadInt8(TStream& aStream, int8_t& aValue);
bool TryReadUInt16BE(TStream& aStream, uint16_t& aValue);
bool TryReadInt16BE(TStream& aStream, int16_t& aValue);
bool TryReadUInt24BE(TStream& aStream, uint32_t& aValue);
bool TryReadUInt32BE(TStream& aStream, uint32_t& aValue);
bool TryReadInt32BE(TStream& aStream, int32_t& aValue);
bool TryReadInt64BE(TStream& aStream, int64_t& aValue);
bool TryReadTag(TStream& aStream, TTag& aTag);

}  // namespace glyphtide
