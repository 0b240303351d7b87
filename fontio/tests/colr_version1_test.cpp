// A COLR version 1 font (paints: layers, a solid fill, a linear gradient;
// glyphs drawn only by the paints): the import keeps the table whole with a
// warning, and an export that writes COLR writes it back byte for byte with
// the glyph order and CPAL it needs (fontTools compares, ots-sanitize
// accepts); an export without colour writes neither, and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/tests/import_capture.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "foundation/text.h"
#include "glyphtide_source_dir.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// Appended to testing/colour_font_fixture.py: argv[1] is the font to write.
constexpr char kColrBuild[] = R"(
import sys
paints = {
    'A': {'Format': 1, 'Layers': [  # PaintColrLayers
        {'Format': 10, 'Glyph': 'A.back', 'Paint': {'Format': 2, 'PaletteIndex': 0, 'Alpha': 1.0}},
        {'Format': 10, 'Glyph': 'A.front', 'Paint': {'Format': 4, 'ColorLine': {'ColorStop': [
            {'StopOffset': 0.0, 'PaletteIndex': 1, 'Alpha': 1.0}, {'StopOffset': 1.0, 'PaletteIndex': 2, 'Alpha': 1.0}]},
            'x0': 150, 'y0': 100, 'x1': 450, 'y1': 600, 'x2': 450, 'y2': 100}}]},
    'B': {'Format': 10, 'Glyph': 'B.ring', 'Paint': {'Format': 2, 'PaletteIndex': 2, 'Alpha': 0.5}},
}
build_colour_font(sys.argv[1], 'Paints', [[(1, 0, 0, 1), (0, 0, 1, 1), (0, 0.5, 0, 1)]], paints)
)";

// The colour tables of the second font; whether both have the same glyphs
// at the same indexes (by their boxes), COLR bytes and CPAL colours.
constexpr char kCompare[] = R"(
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
print(" ".join(sorted(t for t in b.keys() if t in ("COLR", "CPAL"))))
def boxes(font):
    glyf = font["glyf"]
    return [(g.xMin, g.yMin, g.xMax, g.yMax) for g in (glyf[name] for name in font.getGlyphOrder())]
print(boxes(a) == boxes(b))
if "COLR" in b:
    print(b["COLR"].version, a["COLR"].compile(a) == b["COLR"].compile(b))
    print(a["CPAL"].palettes == b["CPAL"].palettes)
)";

std::string Compared(const fs::path& aSource, const fs::path& aExported) {
  std::string output;
  EXPECT_EQ(testing::RunPython(kCompare, {aSource.string(), aExported.string()}, output), 0) << output;
  return output;
}

TEST(ColrVersion1, PaintsAreKeptWholeAndWrittenBackWithTheGlyphOrder) {
  testing::TempDir dir;
  const fs::path source = dir.path() / "paints.ttf";
  const std::string fixture = testing::ReadText(GLYPHTIDE_SOURCE_DIR + "/testing/colour_font_fixture.py");
  ASSERT_FALSE(fixture.empty()) << "testing/colour_font_fixture.py is missing";
  std::string output;
  ASSERT_EQ(testing::RunPython(fixture + kColrBuild, {source.string()}, output), 0) << output;
  ASSERT_EQ(testing::RunOts(source), "ots 0");
  testing::TImported imported = testing::ImportCapturing(ReadFileBytes(source));
  ASSERT_EQ(imported.fError, u"");
  TText warnings;
  for (const TText& warning : imported.fWarnings) warnings += warning + u"\n";
  EXPECT_TRUE(imported.Warned(u"COLR. Version 1: the paints of 2 base glyphs are kept as they are")) << ToUtf8(warnings);
  std::vector<TText> unwritten;  // the last export's warnings of colour left out
  const auto exportAs = [&](TColorFormat aFormat, const char* aName) {
    const fs::path file = dir.path() / aName;
    TCustomTTFExportOptions options;
    options.ColorFormat = aFormat;
    options.ExistingFiles = efaOverwrite;
    TWarningCapture capture;
    TOpenTypeExporter(*imported.fFont, options, nullptr).ExportToFile(file);
    unwritten.clear();
    for (const TText& warning : capture.Warnings())
      if (warning.find(u" not written: ") != TText::npos) unwritten.push_back(warning);
    return file;
  };
  const fs::path colour = exportAs(cfCOLR, "colour.ttf");
  EXPECT_EQ(testing::RunOts(colour), "ots 0");
  EXPECT_EQ(Compared(source, colour), "COLR CPAL\nTrue\n1 True\nTrue\n");
  EXPECT_EQ(unwritten, std::vector<TText>{});
  exportAs(cfSVG, "svg.ttf");
  EXPECT_EQ(unwritten, std::vector<TText>{u"COLR not written: its version 1 paints are not converted to SVG."});
  // Without colour: no COLR, no CPAL, and the glyphs the paints draw stay.
  const fs::path plain = exportAs(cfNone, "plain.ttf");
  EXPECT_EQ(testing::RunOts(plain), "ots 0");
  EXPECT_EQ(Compared(source, plain), "\nTrue\n");
  EXPECT_EQ(unwritten, std::vector<TText>{u"COLR/CPAL not written: colour export is off."});
}

}  // namespace
}  // namespace glyphtide
