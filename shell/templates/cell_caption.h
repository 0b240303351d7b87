// The captions of the cells: the character to write, or its code point in
// the display format when the caption face has no glyph for it.
#pragma once

#include <cstdint>

#include <QFont>

#include "foundation/text.h"
#include "handwriting/font_template.h"
#include "services/app_settings.h"

namespace glyphtide {

// The code point a cell shows: the template's, or for a symbol template
// the character of its Windows-1252 byte; -1 for none.
int32_t CellCaptionCodepoint(const TFontTemplate& aTemplate, int32_t aPage, int32_t aColumn, int32_t aRow);

// Whether aFont's own face, without fallback to other faces, has a glyph
// for the text's first character.
bool CaptionFaceHasGlyph(const QFont& aFont, TTextView aText);

// The caption of an ordinary cell: a blank for no character, else the
// character; with aGlyphCheck, the code point (IntToDisplayStr) when
// aFont's face has no glyph for it.
TText CellCaptionText(bool aGlyphCheck, const QFont& aFont, const TFontTemplate& aTemplate, int32_t aPage,
                      int32_t aColumn, int32_t aRow);

// The signature cell's caption: its character and " (s)", " (sig)" or
// " (signature)" by the span; with a side caption the character alone.
TText SignatureCaptionText(const TFontTemplate& aTemplate);

// Code points show as "$" hexadecimal when TemplateCaptionFormat is
// non-zero, else in decimal (the process-wide display mode).
void ApplyCodepointFormat(const TAppSettings& aSettings);

}  // namespace glyphtide
