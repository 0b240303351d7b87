/*
 * Overwrites the hinting, glyph name and variation options but only adds to AutoCalcs, so flags
 * already set there stay, even eacCharRanges when the template does not ask for it.
 */
#include "services/export_presets.h"

#include "fontio/export_options.h"
#include "handwriting/font_template.h"

namespace glyphtide {

void PresetExportOptions(TAbstractTTFExportOptions& aOptions, const TFontTemplate& aTemplate) {
  aOptions.IncludeHinting = tsvNever;
  aOptions.IncludeGlyphNames = gnsRelease;
  aOptions.AutoCalcs.Include(eacMetrics);
  if (aTemplate.AutoCalcUnicodeRanges) aOptions.AutoCalcs.Include(eacCharRanges);
  aOptions.ExportVar = evSingleInstance;
}

}  // namespace glyphtide
