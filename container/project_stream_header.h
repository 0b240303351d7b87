// The 80-byte header of a font container's project stream: the version,
// the font's id and encoding flags, and the offsets of its sections,
// counted from the header's first byte.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

// The sections in header order; the font names and the default-master note
// are read from older streams only.
enum class TProjectSection : uint8_t {
  psAxes,
  psMasters,
  psInstances,
  psStyleAttributes,
  psGlobalMetrics,
  psFontNames,
  psPalettes,
  psTags,
  psGlyphs,
  psCharacters,
  psLayout,
  psVariationSequences,
  psGasp,
  psUnknownTables,
  psHintingTables,
  psDefaultMasterNote,
  psVariableFonts
};
using enum TProjectSection;

inline constexpr int32_t kProjectStreamVersion = 20;
inline constexpr int32_t kProjectHeaderBytes = 80;
inline constexpr int32_t kProjectSectionCount = 17;

struct TProjectStreamHeader {
  int32_t Version = kProjectStreamVersion;
  uint32_t FontId = 0;
  bool IsSymbol = false;
  bool IncludesVertical = false;
  std::array<int32_t, kProjectSectionCount> Offsets{};

  int32_t& Offset(TProjectSection aSection) { return Offsets[static_cast<size_t>(aSection)]; }
  int32_t Offset(TProjectSection aSection) const { return Offsets[static_cast<size_t>(aSection)]; }

  void SaveToStream(TStream& aStream) const;
  // Reads the header at aStream's position and checks it against the
  // stream: version 1 to 20, and every offset 0 (only an optional section)
  // or inside the stream after the header. Raises EReadError.
  void LoadFromStream(TStream& aStream);
};

// The legacy font names and note and the variable-font definitions.
bool IsOptionalProjectSection(TProjectSection aSection);
const char16_t* ProjectSectionName(TProjectSection aSection);

}  // namespace glyphtide

namespace glyphtide {

// A uint16BE byte length and UTF-16BE text; a text the stream cannot hold
// whole raises EReadError.
TText ReadSizedUnicodeBEStrict(TStream& aStream);

}  // namespace glyphtide
