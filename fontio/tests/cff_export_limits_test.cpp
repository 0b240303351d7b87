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

// 65,001 glyphs, one drawn, the others empty, each mapped from a character
// of plane 2 so that the export keeps it; post holds no names.
constexpr char kManyGlyphs[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
count = 65001
order = ['.notdef'] + ['g%d' % i for i in range(1, count)]
pen = TTGlyphPen(None)
pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
box = pen.glyph()
empty = TTGlyphPen(None).glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x20000 + i: order[i] for i in range(1, count)})
fb.setupGlyf({g: (box if g == 'g1' else empty) for g in order})
fb.setupHorizontalMetrics({g: (600, 0) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Many Glyphs', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost(keepGlyphNames=False)
fb.save(sys.argv[1])
)";

TEST(CFFExportLimits, MoreGlyphNamesThanTheStringIndexHoldsAreRefusedAtOnce) {
  testing::TempDir dir;
  const fs::path source = dir.path() / "many.ttf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kManyGlyphs, {source.string()}, output), 0) << output;
  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile(source);
  ASSERT_EQ(font.Count(), 65001);
  const testing::TScopedTestExportOperations operations;
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        TCustomTTFExportOptions options;
        options.ExportAsCFF = true;
        TMemoryStream stream;
        try {
          TOpenTypeExporter(font, options, nullptr).ExportToStream(stream);
        } catch (const Exception& e) {
          return ToUtf8(e.Message()) + "|" + std::to_string(stream.Size());
        }
        return std::string("written");
      },
      testing::kBoundedSeconds);
  ASSERT_TRUE(run.Finished) << "not done within " << testing::kBoundedSeconds << " s";
  EXPECT_LT(run.AddedMegabytes, testing::kBoundedMegabytes);
  EXPECT_EQ(run.Answer,
            "The font's 65001 glyphs need 65000 glyph names in the CFF String INDEX, which holds 64604: CID-keyed CFF, "
            "which counts glyphs by number, is not written. Save the font as TrueType (.ttf).|0");
}

}  // namespace
}  // namespace glyphtide
