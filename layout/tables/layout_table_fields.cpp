/*
 * Checks values before they are narrowed to big-endian 16-bit fields, and unpacks tags from the
 * lowest byte upwards.
 */
#include "layout/tables/layout_table_fields.h"

#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"

namespace glyphtide {

void CheckUInt16Field(int64_t aValue, TTextView aTable, TTextView aField) {
  if (aValue < 0 || aValue > 0xFFFF)
    RaiseFontExceptionFmt(u"The %s table cannot be written: its %s (%d) does not fit 16 bits",
                          {aTable, aField, aValue});
}

void WriteUInt16Field(TStream& aStream, int64_t aValue, TTextView aTable, TTextView aField) {
  CheckUInt16Field(aValue, aTable, aField);
  WriteUInt16BE(aStream, static_cast<int32_t>(aValue));
}

void WriteLayoutTag(TStream& aStream, uint32_t aSignature, bool aPad) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<uint8_t>(aSignature >> (8 * i));
    // With aPad, 0x00435241 gives the bytes 41 52 43 20; without it the last byte stays 0.
    bytes[i] = aPad && c == 0 ? ' ' : c;
  }
  aStream.WriteBuffer(bytes, 4);
}

}  // namespace glyphtide
