// The 'CFF ' table: a CFF font read from the table's bytes or written
// into them; glyph count, names and outlines for the font import.
#pragma once

#include <memory>

#include "fontdata/font_table.h"
#include "tables/cff/cff_font.h"

namespace glyphtide {

class TOutlineBase;
class TTableCmap;

class TTableCFF : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  // Any tag but "CFF " raises "Creating Fonttable %s with tag %s".
  explicit TTableCFF(const TTag& aTag = "CFF ");
  ~TTableCFF() override;

  // Data that cannot be read leave no first font and their message in
  // LoadError (the import of glyf outlines needs no 'CFF ' table).
  void LoadFromStream(TStream& aStream) override;
  void SaveToStream(TStream& aStream) const override;
  void Clear() {}

  TCFFFont& CFFFont() const { return *fCFFFont; }
  // The first entry after loading; nil when none.
  TCFFFontEntry* FirstFont() const { return fFirstFont; }
  const TText& LoadError() const { return fLoadError; }
  int32_t UnitsPerEm() const { return fUnitsPerEm; }
  void SetUnitsPerEm(int32_t aValue) { fUnitsPerEm = aValue; }

  int32_t GlyphCount() const;
  // Empty text without a first entry or beyond the charset.
  TText GlyphName(int32_t aIndex) const;
  void GetGlyphOutlines(int32_t aIndex, const TTableCmap* aCmap, TOutlineBase& aOutline) const;

 private:
  std::unique_ptr<TCFFFont> fCFFFont;
  TCFFFontEntry* fFirstFont = nullptr;
  int32_t fUnitsPerEm = 1000;
  TText fLoadError;
};

}  // namespace glyphtide
