// A lookup whose mark attachment type names a class GDEF gives no glyph
// (FreeSans Oblique's Hebrew marks): HarfBuzz skips every mark for it, so
// it attaches nothing. The round trip keeps it so; hb-shape places the
// export's glyphs where it places the source's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "layout/lookups/lookup_registration.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// A mark-to-base lookup of A and acute that attends only to the marks of
// attachment class 1, which GDEF leaves empty.
constexpr char kEmptyAttachClassFont[] = R"(
import sys
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
order = ['.notdef', 'A', 'acute', 'zzz']
pen = TTGlyphPen(None)
pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
box = pen.glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 'A', 0x301: 'acute', 0x302: 'zzz'})
fb.setupGlyf({g: box for g in order})
fb.setupHorizontalMetrics({g: (600 if g in ('.notdef', 'A') else 0, 100) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Mark Attach', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
addOpenTypeFeaturesFromString(fb.font, '''
languagesystem DFLT dflt;
markClass [acute zzz] <anchor 250 0> @TOP;
table GDEF { GlyphClassDef [A], , [acute zzz], ; } GDEF;
feature mark { lookupflag MarkAttachmentType [zzz]; pos base A <anchor 300 700> mark @TOP; } mark;
''')
fb.font['GDEF'].table.MarkAttachClassDef.classDefs = {}
fb.font.save(sys.argv[1])
)";

// The glyphs hb-shape gives argv[1] for argv[2]: name, offsets and advance.
constexpr char kShapeAttach[] = R"(
import subprocess, sys
print(subprocess.run(['hb-shape', '--no-clusters', '--font-funcs=ot', sys.argv[1], sys.argv[2]],
                     capture_output=True, text=True, check=True).stdout.strip())
)";

std::string AttachShapedBy(const fs::path& aFont, const char* aText) {
  std::string output;
  EXPECT_EQ(testing::RunPython(kShapeAttach, {aFont.string(), aText}, output), 0) << output;
  return testing::SplitLines(output).empty() ? output : testing::SplitLines(output).back();
}

TEST(MarkAttachmentRoundTrip, AnEmptyAttachmentClassStillSkipsEveryMark) {
  testing::TempDir dir;
  const fs::path source = dir.path() / "empty_attach.ttf";
  const fs::path exported = dir.path() / "empty_attach_ours.ttf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kEmptyAttachClassFont, {source.string()}, output), 0) << output;
  testing::RoundTripWithProductionNames(source, exported);
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  const char* text = "A\u0301";
  EXPECT_EQ(AttachShapedBy(source, text), "[A+600|acute+0]");  // the source attaches nothing
  EXPECT_EQ(AttachShapedBy(exported, text), AttachShapedBy(source, text));
}

}  // namespace
}  // namespace glyphtide
