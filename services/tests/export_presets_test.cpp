/*
 * Checks which export options the preset changes and that the others keep the values of a newly
 * built option object, so a new default in that class does not break the test.
 */
#include "services/export_presets.h"

#include <gtest/gtest.h>

#include "fontio/export_options.h"
#include "handwriting/font_template.h"

namespace glyphtide {
namespace {

TEST(ExportPresetsTest, TheProgramsFontsStartFromTheseOptions) {
  // Both values of the template's flag are tried: it adds eacCharRanges to the automatic
  // calculations, while eacMetrics is there either way.
  for (const bool ranges : {false, true}) {
    SCOPED_TRACE(ranges);
    TFontTemplate fontTemplate;
    fontTemplate.AutoCalcUnicodeRanges = ranges;
    TCustomTTFExportOptions options;
    PresetExportOptions(options, fontTemplate);
    EXPECT_EQ(options.IncludeHinting, tsvNever);
    EXPECT_EQ(options.IncludeGlyphNames, gnsRelease);
    EXPECT_EQ(options.ExportVar, evSingleInstance);
    EXPECT_EQ(options.AutoCalcs, ranges ? (TExportAutoCalcs{eacMetrics, eacCharRanges}) : TExportAutoCalcs{eacMetrics});
    // The others keep the option object's defaults.
    const TCustomTTFExportOptions defaults;
    EXPECT_EQ(options.ExportAsCFF, defaults.ExportAsCFF);
    EXPECT_EQ(options.ExistingFiles, defaults.ExistingFiles);
    EXPECT_EQ(options.FontDestination, defaults.FontDestination);
    EXPECT_EQ(options.ExcludeLegacyFontData, defaults.ExcludeLegacyFontData);
  }
}

}  // namespace
}  // namespace glyphtide
