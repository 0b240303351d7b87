// The 'loca' table: where each glyph's data starts in 'glyf', plus the end
// of the last glyph, as 16-bit halves (short) or 32-bit offsets (long).
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"

namespace glyphtide {

class TTableLoca : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableLoca(const TTag& aTag = "loca");

  void Clear() { fOffsets.clear(); }
  // Reads NumGlyphs + 1 offsets in indexToLocFormat (set by the caller);
  // another format raises "Wrong indexToLocFormat value %d". Entries the
  // table has no bytes for repeat the last offset read (empty glyphs), with
  // a warning. Odd or decreasing offsets are kept as read: the glyph import
  // checks each glyph against 'glyf'.
  void LoadFromStream(TStream& aStream) override;
  // Writes entries 0 to NumGlyphs. NumGlyphs 0 raises "Can't save loca
  // table to stream when numglyphs is zero!", fewer entries than
  // NumGlyphs + 1, a bad format or a short-format offset that is odd or
  // above 0x1FFFE raise too, before anything is written.
  void SaveToStream(TStream& aStream) const override;

  void AddOffset(uint32_t aOffset) { fOffsets.push_back(aOffset); }
  // Room for aCount offsets, so adding them allocates once.
  void Reserve(size_t aCount) { fOffsets.reserve(aCount); }
  // An index not below the count raises FontException.
  uint32_t Get(int32_t aIndex) const;
  int32_t Count() const { return static_cast<int32_t>(fOffsets.size()); }
  // Short (0) when every offset is even and the largest is below 0x20000,
  // else long (1).
  void UpdateIndexToLocFormat();

  int16_t indexToLocFormat = 0;
  uint16_t NumGlyphs = 0;

 private:
  std::vector<uint32_t> fOffsets;
};

}  // namespace glyphtide
