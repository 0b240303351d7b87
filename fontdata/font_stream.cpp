/*
 * Reads and writes the big-endian values of font tables directly on a stream. The typed functions
 * are thin casts over the stream_bytes templates, whose argument is the byte count, and the
 * fixed-point, tag and PANOSE functions build on them. Calls work at the stream's current
 * position, so their order must follow the table's layout. The Try functions report through their
 * result whether the value was read.
 */
#include "fontdata/font_stream.h"

#include "fontdata/fixed_point.h"
#include "fontdata/stream_bytes.h"

namespace glyphtide {

using namespace stream_bytes;

uint8_t ReadByte(TStream& aStream) { return static_cast<uint8_t>(ReadBigEndian<1>(aStream)); }
uint8_t ReadFlagByte(TStream& aStream) { return ReadByte(aStream); }
int8_t ReadInt8(TStream& aStream) { return static_cast<int8_t>(ReadByte(aStream)); }
// Any non-zero byte counts as true, so a stored 2 comes back from WriteBoolean as 1; ReadFlagByte
// keeps all eight bits.
bool ReadBoolean(TStream& aStream) { return ReadByte(aStream) != 0; }

void WriteByte(TStream& aStream, int32_t aValue) { WriteBigEndian<1>(aStream, static_cast<uint32_t>(aValue)); }
void WriteFlagByte(TStream& aStream, uint8_t aValue) { WriteBigEndian<1>(aStream, aValue); }
void WriteUInt8(TStream& aStream, int32_t aValue) { WriteByte(aStream, aValue); }
void WriteInt8(TStream& aStream, int32_t aValue) { WriteByte(aStream, aValue); }
void WriteBoolean(TStream& aStream, bool aValue) { WriteBigEndian<1>(aStream, aValue ? 1 : 0); }

uint16_t ReadUInt16BE(TStream& aStream) { return static_cast<uint16_t>(ReadBigEndian<2>(aStream)); }
int16_t ReadInt16BE(TStream& aStream) { return static_cast<int16_t>(ReadBigEndian<2>(aStream)); }
uint32_t ReadUInt24BE(TStream& aStream) { return static_cast<uint32_t>(ReadBigEndian<3>(aStream)); }
int32_t ReadInt32BE(TStream& aStream) { return static_cast<int32_t>(ReadBigEndian<4>(aStream)); }
uint32_t ReadUInt32BE(TStream& aStream) { return static_cast<uint32_t>(ReadBigEndian<4>(aStream)); }
int64_t ReadInt64BE(TStream& aStream) { return static_cast<int64_t>(ReadBigEndian<8>(aStream)); }

// Sizes outside 1 to 4 are clamped, not refused: 0 or less reads one byte, 5 or more reads four.
uint32_t ReadUIntBE(TStream& aStream, int32_t aSize) {
  if (aSize <= 1) return ReadByte(aStream);
  if (aSize == 2) return ReadUInt16BE(aStream);
  if (aSize == 3) return ReadUInt24BE(aStream);
  return ReadUInt32BE(aStream);
}

// Takes a wide signed value and keeps its low two bytes, so -2 is written as FF FE here and in
// WriteInt16BE alike. The range is up to the caller.
void WriteUInt16BE(TStream& aStream, int32_t aValue) { WriteBigEndian<2>(aStream, static_cast<uint32_t>(aValue)); }
void WriteInt16BE(TStream& aStream, int32_t aValue) { WriteBigEndian<2>(aStream, static_cast<uint32_t>(aValue)); }
void WriteUInt24BE(TStream& aStream, uint32_t aValue) { WriteBigEndian<3>(aStream, aValue); }
void WriteInt32BE(TStream& aStream, int32_t aValue) { WriteBigEndian<4>(aStream, static_cast<uint32_t>(aValue)); }
void WriteUInt32BE(TStream& aStream, uint32_t aValue) { WriteBigEndian<4>(aStream, aValue); }
void WriteInt64BE(TStream& aStream, int64_t aValue) { WriteBigEndian<8>(aStream, static_cast<uint64_t>(aValue)); }

// Clamps aSize as ReadUIntBE does, so both move by the same count. The caller must pick a wide
// enough size: 70000 (0x11170) in two bytes leaves 0x1170, which is 4464.
void WriteUIntBE(TStream& aStream, uint32_t aValue, int32_t aSize) {
  if (aSize <= 1) return WriteBigEndian<1>(aStream, aValue);
  if (aSize == 2) return WriteBigEndian<2>(aStream, aValue);
  if (aSize == 3) return WriteBigEndian<3>(aStream, aValue);
  WriteBigEndian<4>(aStream, aValue);
}

// Gives the raw 16.16 value, so 1.5 arrives as 98304 (0x18000), whereas ReadF2Dot14 below already
// returns a double.
int32_t ReadFixed(TStream& aStream) { return ReadInt32BE(aStream); }
void WriteFixed(TStream& aStream, int32_t aValue) { WriteInt32BE(aStream, aValue); }
void WriteFixedFromDouble(TStream& aStream, double aValue) { WriteInt32BE(aStream, DoubleToFixed(aValue)); }
// The stored integer counts steps of 1/16384: 0x6000 is 24576 and gives 1.5.
double ReadF2Dot14(TStream& aStream) { return F2Dot14ToDouble(ReadInt16BE(aStream)); }
void WriteF2Dot14(TStream& aStream, double aValue) { WriteInt16BE(aStream, DoubleToF2Dot14(aValue)); }

TTag ReadTag(TStream& aStream) {
  uint8_t buffer[4];
  ReadInto(aStream, buffer);
  // The length is passed explicitly because the buffer has no terminating zero.
  return TTag(std::string_view(reinterpret_cast<const char*>(buffer), 4));
}

void WriteTag(TStream& aStream, const TTag& aTag) { WriteUInt32BE(aStream, TagToUInt32(aTag)); }

TPanose ReadPanose(TStream& aStream) {
  uint8_t b[10];
  ReadInto(aStream, b);
  // Filled by position, so the field order of TPanose must stay the byte order of the table.
  // WritePanose names its fields and would not follow a reordering.
  return {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]};
}

void WritePanose(TStream& aStream, const TPanose& aPanose) {
  const uint8_t b[10] = {aPanose.FamilyType, aPanose.SerifStyle,      aPanose.Weight,   aPanose.Proportion,
                         aPanose.Contrast,   aPanose.StrokeVariation, aPanose.ArmStyle, aPanose.Letterform,
                         aPanose.Midline,    aPanose.XHeight};
  aStream.Write(b, 10);
}

// A negative count, as from a bad length calculation, answers false instead of passing the
// comparison.
bool HasRemaining(TStream& aStream, int64_t aCount) { return aCount >= 0 && aStream.Remaining() >= aCount; }

bool TryReadByte(TStream& aStream, uint8_t& aValue) { return TryReadBigEndian<1>(aStream, aValue); }
bool TryReadInt8(TStream& aStream, int8_t& aValue) { return TryReadBigEndian<1>(aStream, aValue); }
bool TryReadUInt16BE(TStream& aStream, uint16_t& aValue) { return TryReadBigEndian<2>(aStream, aValue); }
bool TryReadInt16BE(TStream& aStream, int16_t& aValue) { return TryReadBigEndian<2>(aStream, aValue); }
bool TryReadUInt24BE(TStream& aStream, uint32_t& aValue) { return TryReadBigEndian<3>(aStream, aValue); }
bool TryReadUInt32BE(TStream& aStream, uint32_t& aValue) { return TryReadBigEndian<4>(aStream, aValue); }
bool TryReadInt32BE(TStream& aStream, int32_t& aValue) { return TryReadBigEndian<4>(aStream, aValue); }
bool TryReadInt64BE(TStream& aStream, int64_t& aValue) { return TryReadBigEndian<8>(aStream, aValue); }

bool TryReadTag(TStream& aStream, TTag& aTag) {
  uint8_t buffer[4];
  const bool ok = TryReadInto(aStream, buffer);
  // On failure the buffer is not looked at, and aTag becomes a default tag instead of keeping its
  // earlier value.
  aTag = ok ? TTag(std::string_view(reinterpret_cast<const char*>(buffer), 4)) : TTag();
  return ok;
}

}  // namespace glyphtide
