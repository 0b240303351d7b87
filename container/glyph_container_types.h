// The enumerations of a glyph (with the change states and the OpenType
// glyph class of font_enums.h): usage flags and export destinations. Their
// ordinals are stored in streams.
#pragma once

#include <cstdint>

#include "fontdata/enum_set.h"
#include "fontdata/font_enums.h"

namespace glyphtide {

enum class TGlyphContainerFlag : uint8_t {
  gfOTLFGPOS,
  gfOTLFGSUB,
  gfIsCompositeGlyphMember,
  gfIsColorGlyphMember,
  gfUsedBy,
  gfMatch,
  gfUVS
};
using enum TGlyphContainerFlag;
using TGlyphContainerFlags = TEnumSet<TGlyphContainerFlag>;

enum class TGlyphExportOption : uint8_t {
  eoAll,
  eoNone,
  eoDesktop,
  eoWeb,
  eoReserved4,
  eoReserved5,
  eoReserved6,
  eoReserved7,
  eoReserved8
};
using enum TGlyphExportOption;
using TGlyphExportOptions = TEnumSet<TGlyphExportOption>;

}  // namespace glyphtide
