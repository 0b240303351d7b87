// Internal: the tags of the GSUB and GPOS reader as stored, blank tags and
// the tags made from a record's index.
#pragma once

#include <cstdint>

#include "fontdata/font_reader.h"
#include "fontdata/ot_tag.h"
#include "layout/tables/gsub_gpos_reader.h"

namespace glyphtide::reader_tags {

// Four bytes in reading order as a layout tag value.
inline uint32_t ReadTag(TFontReader& aReader) {
  const uint32_t value = aReader.ReadUInt32();
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

// Four blanks, or zero bytes and blanks only.
inline bool IsBlank(TOpenTypeTagValue aTag) {
  for (int i = 0; i < 4; ++i)
    if (aTag.Char(i) != ' ' && aTag.Char(i) != '\0') return false;
  return true;
}

inline uint32_t IndexTag(int32_t aIndex) {
  const TText text = IndexTagText(aIndex);
  uint32_t value = 0;
  for (size_t i = 0; i < 4 && i < text.size(); ++i) value |= uint32_t(uint8_t(text[i])) << (8 * i);
  return value;
}

}  // namespace glyphtide::reader_tags
