/*
 * Guards the plain big-endian writers with a test that runs before the first byte goes out, so a
 * refused value leaves the stream as it was. Integer writers take int64_t and pass CheckRange
 * before narrowing the value for the plain writer; text writers pass CheckLength, and the two
 * fraction writers ask a predicate. After the test each hands over to its plain twin, whose
 * wrapping, cutting or saturating then has nothing to act on.
 */
#include "fontdata/font_stream_checked.h"

#include <algorithm>

#include "fontdata/fixed_point.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/woff2_integers.h"
#include "foundation/value_formatting.h"

namespace glyphtide {

namespace {

// Both bounds are allowed values. The test needs the full 64-bit value: as uint16, 70000 raises,
// whereas its low 16 bits alone would pass as 4464.
void CheckRange(int64_t aValue, int64_t aMin, int64_t aMax, const char16_t* aField) {
  if (aValue < aMin || aValue > aMax) {
    RaiseFontExceptionFmt(u"Value %d does not fit a field of type %s", {static_cast<long long>(aValue), aField});
  }
}

void CheckLength(TTextView aText, size_t aMax, const char16_t* aField) {
  if (aText.size() > aMax) {
    RaiseFontExceptionFmt(u"Text of %d characters does not fit a field of type %s",
                          {static_cast<long long>(aText.size()), aField});
  }
}

}  // namespace

void WriteUInt8Checked(TStream& aStream, int64_t aValue) {
  CheckRange(aValue, 0, 255, u"uint8");
  WriteUInt8(aStream, static_cast<int32_t>(aValue));
}

void WriteInt8Checked(TStream& aStream, int64_t aValue) {
  CheckRange(aValue, -128, 127, u"int8");
  WriteInt8(aStream, static_cast<int32_t>(aValue));
}

void WriteUInt16BEChecked(TStream& aStream, int64_t aValue) {
  CheckRange(aValue, 0, 65535, u"uint16");
  WriteUInt16BE(aStream, static_cast<int32_t>(aValue));
}

void WriteInt16BEChecked(TStream& aStream, int64_t aValue) {
  CheckRange(aValue, -32768, 32767, u"int16");
  WriteInt16BE(aStream, static_cast<int32_t>(aValue));
}

void WriteUInt24BEChecked(TStream& aStream, int64_t aValue) {
  CheckRange(aValue, 0, 0xFFFFFF, u"uint24");
  WriteUInt24BE(aStream, static_cast<uint32_t>(aValue));
}

void WriteUInt32BEChecked(TStream& aStream, int64_t aValue) {
  CheckRange(aValue, 0, 0xFFFFFFFFLL, u"uint32");
  WriteUInt32BE(aStream, static_cast<uint32_t>(aValue));
}

void WriteInt32BEChecked(TStream& aStream, int64_t aValue) {
  CheckRange(aValue, INT32_MIN, INT32_MAX, u"int32");
  WriteInt32BE(aStream, static_cast<int32_t>(aValue));
}

void WriteUIntBEChecked(TStream& aStream, int64_t aValue, int32_t aSize) {
  const int32_t size = std::clamp(aSize, 1, 4);
  // For size 3 the limit is 2^24 - 1 = 16777215. Size 4 shifts by 32 bits, which needs the 64-bit
  // one, and the clamp above keeps the shift within 8 to 32.
  CheckRange(aValue, 0, (int64_t{1} << (8 * size)) - 1, u"uint");
  WriteUIntBE(aStream, static_cast<uint32_t>(aValue), size);
}

void Write255UInt16Checked(TStream& aStream, int64_t aValue) {
  CheckRange(aValue, 0, 65535, u"255UInt16");
  Write255UInt16(aStream, static_cast<int32_t>(aValue));
}

void WriteFixedFromDoubleChecked(TStream& aStream, double aValue) {
  if (!IsFixedValue(aValue)) {
    RaiseFontExceptionFmt(u"Value %s does not fit a field of type %s", {FloatToInvariantStr(aValue), u"Fixed"});
  }
  WriteFixedFromDouble(aStream, aValue);
}

void WriteF2Dot14Checked(TStream& aStream, double aValue) {
  // 2.0 raises here, where WriteF2Dot14 alone would store the largest value it can hold.
  if (!IsF2Dot14Value(aValue)) {
    RaiseFontExceptionFmt(u"Value %s does not fit a field of type %s", {FloatToInvariantStr(aValue), u"F2Dot14"});
  }
  WriteF2Dot14(aStream, aValue);
}

void WritePascalStringChecked(TStream& aStream, TTextView aText) {
  // At 256 characters the length byte would wrap to 0.
  CheckLength(aText, 255, u"Pascal string");
  WritePascalString(aStream, aText);
}

void WriteUnicodeBEChecked(TStream& aStream, TTextView aText) {
  CheckLength(aText, 65535, u"UTF-16BE text");
  WriteUnicodeBE(aStream, aText);
}

void WriteSizedUnicodeBEChecked(TStream& aStream, TTextView aText) {
  // The prefix counts bytes: 32767 * 2 = 65534 still fits a uint16, 32768 * 2 = 65536 does not.
  CheckLength(aText, 32767, u"sized UTF-16BE text");
  WriteSizedUnicodeBE(aStream, aText);
}

}  // namespace glyphtide
