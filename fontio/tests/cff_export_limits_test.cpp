// A font of more glyph names than a name-keyed CFF String INDEX holds, as a
// CID-keyed font such as a Noto CJK face has: its export as CFF is refused
// before the outlines are prepared, saying that CID-keyed CFF is not
// written, in a child process with a time limit and its memory measured.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_font.h"
#include "foundation/streams.h"
#include "testing/bounded_run.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// 65,001 glyphs, one drawn, the others empty; post holds no names. argv[2]
// "characters": each glyph is mapped from a character of plane 2, so that
// the export keeps it; "math": only g1 is, and a MATH table (which refers
// to glyphs by index) keeps the others, as GSUB keeps a CID font's
// unencoded glyphs.
constexpr char kManyGlyphs[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.DefaultTable import DefaultTable
count = 65001
mapped = count if sys.argv[2] == 'characters' else 2
order = ['.notdef'] + ['g%d' % i for i in range(1, count)]
pen = TTGlyphPen(None)
pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
box = pen.glyph()
empty = TTGlyphPen(None).glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x20000 + i: order[i] for i in range(1, mapped)})
fb.setupGlyf({g: (box if g == 'g1' else empty) for g in order})
fb.setupHorizontalMetrics({g: (600, 0) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Many Glyphs', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost(keepGlyphNames=False)
if sys.argv[2] == 'math':
    fb.font['MATH'] = DefaultTable('MATH')
    fb.font['MATH'].data = bytes(10)
fb.save(sys.argv[1])
)";

void ImportManyGlyphs(const char* aKind, TFontContainer& aFont) {
  testing::TempDir dir;
  const fs::path source = dir.path() / "many.ttf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kManyGlyphs, {source.string(), aKind}, output), 0) << output;
  TOpenTypeImporter(aFont).ImportFromFile(source);
  ASSERT_EQ(aFont.Count(), 65001);
}

// The error's text and the bytes written, else "written".
std::string ExportAsCFF(TFontContainer& aFont, TGlyphNameStyle aNames = gnsNone) {
  TCustomTTFExportOptions options;
  options.ExportAsCFF = true;
  options.IncludeGlyphNames = aNames;
  TMemoryStream stream;
  try {
    TOpenTypeExporter(aFont, options, nullptr).ExportToStream(stream);
  } catch (const Exception& e) {
    return ToUtf8(e.Message()) + "|" + std::to_string(stream.Size());
  }
  return "written";
}

// Glyphs with characters are written under names of their own: refused
// before the export copies the font.
TEST(CFFExportLimits, MoreGlyphNamesThanTheStringIndexHoldsAreRefusedAtOnce) {
  TFontContainer font;
  ImportManyGlyphs("characters", font);
  const testing::TScopedTestExportOperations operations;
  const testing::TBoundedRun run = testing::RunBounded([&] { return ExportAsCFF(font); }, testing::kBoundedSeconds);
  ASSERT_TRUE(run.Finished) << "not done within " << testing::kBoundedSeconds << " s";
  EXPECT_LT(run.AddedMegabytes, testing::kBoundedMegabytes);
  EXPECT_EQ(run.Answer,
            "The font's 65001 glyphs need at least 64609 glyph names in the CFF String INDEX, which holds 64604: "
            "CID-keyed CFF, which counts glyphs by number, is not written. Save the font as TrueType (.ttf).|0");
}

// Glyphs without characters are counted once the export has named them
// (here with the names the import gave them), before their outlines are
// prepared.
TEST(CFFExportLimits, KeptGlyphsWithoutCharactersAreCountedByTheirNames) {
  TFontContainer font;
  ImportManyGlyphs("math", font);
  const testing::TScopedTestExportOperations operations;
  EXPECT_EQ(ExportAsCFF(font, gnsProduction),
            "The font's 65001 glyphs need at least 65000 glyph names in the CFF String INDEX, which holds 64604: "
            "CID-keyed CFF, which counts glyphs by number, is not written. Save the font as TrueType (.ttf).|0");
}

}  // namespace
}  // namespace glyphtide
