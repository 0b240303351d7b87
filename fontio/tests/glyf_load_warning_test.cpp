// A glyf record that cannot be read (its last contour ends at point 65535)
// leaves its glyph empty, and the import's warnings name the glyph; the
// other glyphs keep their outlines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "container/font_container.h"
#include "fontio/tests/import_capture.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "outline/outline_base.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Glyphs .notdef, A and B (boxes); A's first end point patched to 65535.
constexpr char kWarningBuild[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
order = ['.notdef', 'A', 'B']
pen = TTGlyphPen(None)
pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
box = pen.glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 'A', 0x42: 'B'})
fb.setupGlyf({g: box for g in order})
fb.setupHorizontalMetrics({g: (600, 100) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Bad Glyf', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
font = TTFont(sys.argv[1])
at = font.reader.tables['glyf'].offset + font['loca'][font.getGlyphID('A')] + 10
data = bytearray(open(sys.argv[1], 'rb').read())
data[at:at + 2] = b'\xff\xff'
open(sys.argv[1], 'wb').write(data)
)";

TEST(GlyfLoadWarning, AGlyphThatCannotBeReadIsNamedInAWarning) {
  testing::TempDir dir;
  const std::filesystem::path font = dir.path() / "bad-glyf.ttf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kWarningBuild, {font.string()}, output), 0) << output;
  const testing::TImported imported = testing::ImportCapturing(ReadFileBytes(font));
  ASSERT_EQ(imported.fError, u"");
  ASSERT_EQ(imported.fFont->Count(), 3);
  EXPECT_EQ(imported.fFont->Glyph(1)->MainOutline()->NumberOfContours(), 0);
  EXPECT_EQ(imported.fFont->Glyph(2)->MainOutline()->NumberOfContours(), 1);
  EXPECT_TRUE(imported.Warned(u"glyf: glyph 1 (A) cannot be read: Simple Glyph with 0 number of points; it is left empty."))
      << imported.fWarnings.size() << " warnings";
}

}  // namespace
}  // namespace glyphtide
