// Fills the 'CFF ' table of a CFF-flavoured export from a font container:
// one font entry with the font's names, version, glyph names, metrics and
// Private DICT values; the charstrings are written when the table is saved.
#pragma once

#include <memory>

#include "fontdata/font_records.h"
#include "fontdata/font_exception.h"
#include "foundation/exceptions.h"

namespace glyphtide {

class TBaseLayer;
class TFontContainer;
class TMetricsInstance;
class TTableCFF;

inline constexpr int32_t kCFFExportDefaultWidthX = 200;
inline constexpr size_t kCFFMaxFullNameLength = 26;

// A name-keyed CFF font names its glyphs from glyph 1 on in the String
// INDEX, beside the standard strings and the Top DICT's few names. Glyph
// names that do not fit raise FontException before anything is written:
// CID-keyed CFF (glyphs by number) is not written.
void CheckCFFGlyphNames(const TFontContainer& aFontContainer);
// The same test before an export prepares the font, on what is certain by
// then: every glyph with a character is written under a name of its own.
void CheckCFFCharacterGlyphs(const TFontContainer& aFontContainer);

class TTrueTypeToCFFConverter : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  // None of the arguments is owned; the container and table must outlive
  // the converter. The CFF font writes the glyph layers at aLayer.
  TTrueTypeToCFFConverter(TFontContainer& aFontContainer, const TBaseLayer& aLayer,
                          const TCalculatedProperties& aCalculatedProperties, TTableCFF& aCFFTable);
  ~TTrueTypeToCFFConverter() override;

  // Adds and fills one font entry (call once per table).
  void Convert();

 private:
  TFontContainer& fFontContainer;
  TCalculatedProperties fCalculatedProperties;
  TTableCFF& fCFFTable;
  std::unique_ptr<TMetricsInstance> fMetricsInstance;
};

}  // namespace glyphtide
