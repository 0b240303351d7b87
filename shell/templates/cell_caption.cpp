/*
 * Works out the text shown with a template's cells. An ordinary caption goes from the cell's code
 * point to its display text, and falls back to the number if the caption font lacks the glyph.
 * That number follows the process-wide display mode, so ApplyCodepointFormat has to run before
 * captions are made.
 */
#include "shell/templates/cell_caption.h"

#include <QRawFont>

#include "fontdata/character_selection.h"
#include "fontdata/code_page_conversion.h"
#include "foundation/value_formatting.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

int32_t CellCaptionCodepoint(const TFontTemplate& aTemplate, int32_t aPage, int32_t aColumn, int32_t aRow) {
  const int32_t codepoint = aTemplate.GetCellCodepoint(aPage, aColumn, aRow);
  return aTemplate.IsSymbol ? AnsiCodeToUnicode(codepoint) : codepoint;
}

bool CaptionFaceHasGlyph(const QFont& aFont, TTextView aText) {
  const QRawFont face = QRawFont::fromFont(aFont);
  if (!face.isValid()) return true;  // nothing to ask: the character stays
  const QList<quint32> glyphs = face.glyphIndexesForString(ToQString(aText));
  // Glyph index 0 is a font's missing glyph. Text that yields no glyphs counts as present, so it
  // is not replaced by a number.
  return glyphs.isEmpty() || (glyphs.first() != 0 && glyphs.first() != 0xFFFF);
}

TText CellCaptionText(bool aGlyphCheck, const QFont& aFont, const TFontTemplate& aTemplate, int32_t aPage,
                      int32_t aColumn, int32_t aRow) {
  const int32_t codepoint = CellCaptionCodepoint(aTemplate, aPage, aColumn, aRow);
  const TText text = CodepointToDisplayText(codepoint, false);
  // A negative code point means an empty cell, which must stay blank and not show "-1".
  if (aGlyphCheck && codepoint >= 0 && !CaptionFaceHasGlyph(aFont, text)) return IntToDisplayStr(codepoint);
  return text;
}

TText SignatureCaptionText(const TFontTemplate& aTemplate) {
  TText text = CodepointToDisplayText(aTemplate.SignatureCodepoint, aTemplate.IsSymbol);
  if (aTemplate.CellCaptionPosition == 1 || aTemplate.CellCaptionPosition == 3) return text;
  const int32_t span = aTemplate.SignatureColSpan();
  return text + (span == 1 ? u" (s)" : span == 2 ? u" (sig)" : u" (signature)");
}

void ApplyCodepointFormat(const TAppSettings& aSettings) {
  SetNumberDisplayMode(aSettings.TemplateCaptionFormat != 0 ? ndmDollarHex : ndmDecimal);
}

}  // namespace glyphtide
