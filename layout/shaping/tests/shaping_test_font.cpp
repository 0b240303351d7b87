/*
 * Builds a font in memory from a short list of glyph descriptions and hands out its default layer,
 * its glyphs by name and new runs over it. The constructor does all the work: it adds the glyphs
 * between BeginUpdate and EndUpdate, then maps the characters. StandardFont keeps one such font
 * for the whole test program, while each call of NewRun gives a run of its own.
 */
#include "layout/shaping/tests/shaping_test_font.h"

#include "fontdata/font_data_module.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_metrics.h"
#include "variations/font_masters.h"

namespace glyphtide::testing {

TShapingTestFont::TShapingTestFont(std::initializer_list<TTestGlyph> aGlyphs) {
  // The character data is process-wide, so only the first font built has to load it.
  if (GlobalDataModule() == nullptr) InitFontData();
  fFont.ForceDefaultInstance();
  fFont.BeginUpdate();
  // The .notdef entry goes in front, so the first glyph of aGlyphs gets index 1.
  std::vector<TTestGlyph> glyphs{{u".notdef", -1, TGlyphOpenTypeType::gotBase, 500}};
  glyphs.insert(glyphs.end(), aGlyphs.begin(), aGlyphs.end());
  for (const TTestGlyph& g : glyphs) {
    TGlyphContainer* glyph = fFont.AddGlyph();
    glyph->SetName(g.fName);
    glyph->SetOTType(g.fType);
    glyph->DefaultMetrics()->InitAW(g.fAdvance);
    // A square of 100 units from (50, 0).
    TContour& contour = glyph->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
    for (auto [x, y] : {std::pair{50, 0}, {50, 100}, {150, 100}, {150, 0}}) contour.AddNewPointDouble(x, y, true);
    contour.SetClosed(true);
  }
  fFont.EndUpdate();
  // Entry i of the list has to describe glyph i of the font, so both must keep the same order.
  // Entries with code point -1, such as ligatures, can be reached by name only.
  for (int32_t i = 0; i < fFont.Count(); ++i)
    if (glyphs[static_cast<size_t>(i)].fCodepoint >= 0) fFont.AddCharacter(glyphs[static_cast<size_t>(i)].fCodepoint, i);
}

const TBaseLayer& TShapingTestFont::Layer() const { return *fFont.FontMasters().DefaultMaster(); }

TGlyphContainer* TShapingTestFont::Glyph(const char16_t* aName) {
  TGlyphContainer* glyph = nullptr;
  // Throwing here makes a misspelt name fail its own test instead of passing a null glyph on.
  if (!fFont.GlyphByName(aName, glyph)) throw std::runtime_error("no test glyph " + ToUtf8(aName));
  return glyph;
}

std::unique_ptr<TGlyphRun> TShapingTestFont::NewRun() { return std::make_unique<TGlyphRun>(fFont); }

TShapingTestFont& StandardFont() {
  using enum TGlyphOpenTypeType;
  // Built on the first call and shared from then on, so a change one test makes to the font is
  // seen by the tests after it.
  static TShapingTestFont font({
      {u"A", 'A'},
      {u"B", 'B'},
      {u"a", 'a'},
      {u"b", 'b'},
      {u"c", 'c'},
      {u"d", 'd'},
      {u"f", 'f'},
      {u"i", 'i'},
      {u"space", ' ', gotBase, 250},
      {u"slash", '/'},
      {u"parenleft", '('},
      {u"one", '1'},
      {u"two", '2'},
      {u"three", '3'},
      {u"alef-hb", 0x05D0},
      {u"shin-hb", 0x05E9},
      {u"lamed-hb", 0x05DC},
      {u"vav-hb", 0x05D5},
      {u"finalmem-hb", 0x05DD},
      {u"ayin-hb", 0x05E2},
      {u"beh-ar", 0x0628},
      {u"alef-ar", 0x0627},
      {u"fatha-ar", 0x064E, gotMark, 0},
      {u"acutecomb", 0x0301, gotMark, 300},
      {u"gravecomb", 0x0300, gotMark, 300},
      {u"f_i", -1, gotLigature, 900},
      {u"f_f_i", -1, gotLigature, 1300},
      {u"a.alt", -1},
      {u"comp", -1, gotComponent},
  });
  return font;
}

}  // namespace glyphtide::testing
