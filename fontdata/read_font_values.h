// Values a font file gave that an export would otherwise derive from the
// model: each is written back as read while what it is derived from is
// unchanged. They are not part of the project form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fontdata/font_records.h"
#include "foundation/text.h"

namespace glyphtide {

// OS/2 fsSelection and head macStyle, and the default style name they were
// read with: a changed style name means the user changed the style.
struct TReadStyleBits {
  uint32_t Selection = 0;
  uint16_t MacStyle = 0;
  TText StyleName;
};

// post isFixedPitch and the PANOSE it was read with: a changed PANOSE
// means the user changed what the flag is derived from.
struct TReadFixedPitch {
  uint32_t IsFixedPitch = 0;
  TPanose Panose;
};

// One field of head, hhea, OS/2 or post by its OpenType name ("OS/2
// xAvgCharWidth") and value.
struct TTableField {
  std::string Name;
  int64_t Value = 0;
};
using TTableFields = std::vector<TTableField>;

struct TReadFontValues {
  std::optional<TReadStyleBits> StyleBits;
  std::optional<TReadFixedPitch> FixedPitch;
  // head lowestRecPPEM, which the export otherwise raises to 7.
  std::optional<uint16_t> LowestRecPPEM;
  // OS/2 usDefaultChar (tables of version 2 and above), otherwise 0.
  std::optional<uint16_t> DefaultChar;
  // The fields of head, hhea, OS/2 and post as read: an export names those
  // it writes otherwise.
  TTableFields Fields;
};

}  // namespace glyphtide
