// The colour-layer table 'COLR', version 0: base glyphs drawn as stacks of
// layer glyphs, each in a palette colour.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"

namespace glyphtide {

struct TColrBaseGlyph {
  int32_t GlyphIndex = 0;
  int32_t FirstLayerIndex = 0;
  int32_t NumLayers = 0;
};

struct TColrGlyphLayer {
  int32_t GlyphIndex = 0;
  int32_t PaletteIndex = 0;
};

class TTableCOLR : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableCOLR(const TTag& aTag = "COLR");

  // Version 0, and the version-0 records of a version 1 table (its paints
  // are dropped); a later version raises. Records past the table raise.
  void LoadFromStream(TStream& aStream) override;
  // Version 0 only: another version writes nothing. A count or value past
  // 16 bits raises.
  void SaveToStream(TStream& aStream) const override;
  bool IsEmpty() const override { return BaseGlyphs.empty() && Version1Bytes.empty(); }
  void Clear();

  uint16_t Version() const { return FVersion; }

  std::vector<TColrBaseGlyph> BaseGlyphs;
  std::vector<TColrGlyphLayer> GlyphLayers;
  // Version 1: the base glyphs of its paint list (BaseGlyphList), whose
  // paints are not read; 0 when it has none or is damaged.
  uint32_t PaintedBaseGlyphs = 0;
  // Version 1: the table's bytes as read (the import keeps them whole).
  std::vector<uint8_t> Version1Bytes;

 private:
  uint16_t FVersion = 0;
};

}  // namespace glyphtide
