// A small font for the shaping tests: named glyphs with code points, glyph
// types, advances and a square outline, over the character data.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/font_enums.h"
#include "layout/shaping/glyph_run.h"

namespace glyphtide::testing {

struct TTestGlyph {
  const char16_t* fName;
  int32_t fCodepoint;  // -1: none
  TGlyphOpenTypeType fType = TGlyphOpenTypeType::gotBase;
  int32_t fAdvance = 500;
};

class TShapingTestFont {
 public:
  // Glyph 0 is ".notdef"; then the glyphs given.
  explicit TShapingTestFont(std::initializer_list<TTestGlyph> aGlyphs);
  TFontContainer& Font() { return fFont; }
  const TBaseLayer& Layer() const;
  TGlyphContainer* Glyph(const char16_t* aName);
  // A run over the font, trace on.
  std::unique_ptr<TGlyphRun> NewRun();

 private:
  TFontContainer fFont;
};

// The glyphs most tests use: Latin letters, space, digits, Hebrew letters,
// Arabic beh and fatha, marks and ligatures.
TShapingTestFont& StandardFont();

}  // namespace glyphtide::testing
