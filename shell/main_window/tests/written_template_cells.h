// Handwriting for the main road's pages: DejaVu Sans glyphs written into
// the cells of a template page picture as a person fills them in. The cap
// height spans the cap guide to the baseline guide, each glyph stands on
// the baseline guide with its ink centred in the cell's writing area, and
// the signature cells get a word.
#pragma once

#include <cstdint>

#include <QImage>
#include <QSize>

#include "foundation/text.h"
#include "handwriting/font_template.h"
#include "services/app_settings.h"

namespace glyphtide::testing {

inline constexpr char kHandFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Writes into aPage, a picture of page aPageNumber (from 1) of aTemplate
// drawn over paper of aPaperSize (paper units) with aSettings' margins, in
// the hand of aHandFontFile (a DejaVu face: their cap heights agree).
// Returns the cells written; raises std::runtime_error when the hand's
// font cannot be read.
int32_t WriteTemplateCells(QImage& aPage, QSize aPaperSize, const TAppSettings& aSettings,
                           const TFontTemplate& aTemplate, int32_t aPageNumber, TTextView aSignatureWord = u"Sig",
                           const char* aHandFontFile = kHandFontFile);

}  // namespace glyphtide::testing
