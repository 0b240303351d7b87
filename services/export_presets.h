// The export options every font the program writes starts from: no
// hinting, release glyph names, one instance, TrueType outlines, the
// additional metrics recomputed, and the character ranges when the
// template asks for them. The program and the headless generation tool
// share them, so both write the same bytes.
#pragma once

namespace glyphtide {

class TAbstractTTFExportOptions;
class TFontTemplate;

void PresetExportOptions(TAbstractTTFExportOptions& aOptions, const TFontTemplate& aTemplate);

}  // namespace glyphtide
