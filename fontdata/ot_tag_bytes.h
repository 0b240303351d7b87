// The layout model's tags as font data holds them. A font-data TTag packs
// its padded characters big-endian (TagToUInt32); the layout model's
// Signature packs the same characters little-endian. The pair below is the
// one conversion between them, and ReadOpenTypeTag reads the model's form
// straight from font bytes.
#pragma once

#include <cstdint>

#include "fontdata/font_reader.h"
#include "fontdata/ot_tag.h"
#include "fontdata/tag.h"

namespace glyphtide {

inline constexpr uint32_t SwapTagBytes(uint32_t aValue) {
  return aValue >> 24 | (aValue >> 8 & 0xFF00) | (aValue << 8 & 0xFF0000) | aValue << 24;
}

// The same four characters; a tag shorter than four is padded with blanks.
inline TOpenTypeTagValue TagToOpenTypeTag(const TTag& aTag) {
  return TOpenTypeTagValue(SwapTagBytes(TagToUInt32(aTag)));
}
// The four characters as a tag of length 4 (Signature 0, the default
// language system, gives four NUL characters).
inline TTag OpenTypeTagToTag(TOpenTypeTagValue aTag) { return UInt32ToTag(SwapTagBytes(aTag.Signature)); }

// Four bytes of font data as one of the model's tag kinds:
// ReadOpenTypeTag<TOpenTypeFeatureTagRec>(reader). A cut read fails the
// reader and gives Signature 0.
template <class T = TOpenTypeTagValue>
T ReadOpenTypeTag(TFontReader& aReader) {
  return T(SwapTagBytes(aReader.ReadUInt32()));
}

}  // namespace glyphtide
