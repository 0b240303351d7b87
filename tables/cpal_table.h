// The colour palette table 'CPAL', version 0: palettes as runs of colour
// records. Version 1 tables read as version 0 data, with their palette
// types and labels as read, and write nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/alpha_color.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_table.h"

namespace glyphtide {

struct TCPALPalette {
  int32_t FirstColorIndex = 0;
};

struct TCPALColor {
  TAlphaColor Color = 0;
};

class TTableCPAL : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableCPAL(const TTag& aTag = "CPAL");

  // A palette whose colours run past the colour records is dropped with a
  // warning; colour records past the table raise.
  void LoadFromStream(TStream& aStream) override;
  // Version 0 only; a count or index past 16 bits raises.
  void SaveToStream(TStream& aStream) const override;
  void Clear();

  uint16_t Version() const { return FVersion; }
  uint16_t NumPaletteEntries = 0;
  std::vector<TCPALPalette> Palettes;
  std::vector<TCPALColor> Colors;
  // Version 1, one per palette of the table (dropped ones included) or per
  // palette entry; empty where the table has none.
  std::vector<uint32_t> PaletteTypes;
  std::vector<uint16_t> PaletteLabels;       // name ids, 0xFFFF: none
  std::vector<uint16_t> PaletteEntryLabels;  // name ids, 0xFFFF: none

 private:
  void LoadVersion1Arrays(TFontReader& aHeader, const TFontReader& aTable, uint16_t aPaletteCount);

  uint16_t FVersion = 0;
};

}  // namespace glyphtide
