// A font whose GPOS has a script but no feature and no lookup (DejaVu Math
// TeX Gyre): HarfBuzz positions its combining marks by GPOS, that is not at
// all, and without a GPOS it falls back to placing them over their bases.
// The export keeps an empty GPOS listing the layout's scripts, so hb-shape
// places the export's glyphs where it places the source's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// A base A and a combining acute drawn low, with a GSUB that has argv[3] as
// its only script and a GPOS of script argv[2] and nothing else.
constexpr char kEmptyGposFont[] = R"(
import sys
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import otTables as ot
def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()
    return pen.glyph()
order = ['.notdef', 'A', 'acute', 'B']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 'A', 0x42: 'B', 0x301: 'acute'})
fb.setupGlyf({'.notdef': box(100, 0, 500, 700), 'A': box(100, 0, 500, 700), 'B': box(100, 0, 500, 700),
              'acute': box(-300, 0, -100, 100)})
fb.setupHorizontalMetrics({'.notdef': (600, 100), 'A': (600, 100), 'B': (600, 100), 'acute': (0, -300)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Empty Gpos', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
addOpenTypeFeaturesFromString(fb.font, 'languagesystem %s dflt; feature ccmp { sub A by B; } ccmp;' % sys.argv[3])
gpos = ot.GPOS()
gpos.Version = 0x00010000
gpos.ScriptList = ot.ScriptList()
record = ot.ScriptRecord()
record.ScriptTag = sys.argv[2]
record.Script = ot.Script()
record.Script.DefaultLangSys = ot.DefaultLangSys()
record.Script.DefaultLangSys.ReqFeatureIndex = 0xFFFF
record.Script.DefaultLangSys.FeatureIndex = []
record.Script.LangSysRecord = []
gpos.ScriptList.ScriptRecord = [record]
gpos.FeatureList = ot.FeatureList()
gpos.FeatureList.FeatureRecord = []
gpos.LookupList = ot.LookupList()
gpos.LookupList.Lookup = []
table = fb.font['GPOS'] = newTable('GPOS')
table.table = gpos
fb.font.save(sys.argv[1])
)";

// hb-shape's glyphs of argv[2] in argv[1] (names, offsets, advances), then
// the GPOS script tags fontTools reads in argv[1].
constexpr char kShapeAndScripts[] = R"(
import subprocess, sys
from fontTools.ttLib import TTFont
print(subprocess.run(['hb-shape', '--no-clusters', '--font-funcs=ot', sys.argv[1], sys.argv[2]],
                     capture_output=True, text=True, check=True).stdout.strip())
font = TTFont(sys.argv[1])
print(' '.join(r.ScriptTag for r in font['GPOS'].table.ScriptList.ScriptRecord) if 'GPOS' in font else 'no GPOS')
)";

std::string ShapeAndScripts(const fs::path& aFont, const char* aText) {
  std::string output;
  EXPECT_EQ(testing::RunPython(kShapeAndScripts, {aFont.string(), aText}, output), 0) << output;
  return output;
}

TEST(EmptyLayoutTableRoundTrip, AnEmptyGposIsKeptSoMarksStayUnpositioned) {
  const struct {
    const char* GposScript;
    const char* GsubScript;
  } cases[] = {{"math", "math"}, {"DFLT", "latn"}};
  RegisterLookupClasses();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.GposScript);
    testing::TempDir dir;
    const fs::path source = dir.path() / "empty_gpos.ttf";
    const fs::path exported = dir.path() / "empty_gpos_ours.ttf";
    std::string output;
    ASSERT_EQ(testing::RunPython(kEmptyGposFont, {source.string(), c.GposScript, c.GsubScript}, output), 0) << output;
    testing::RoundTripWithProductionNames(source, exported);
    EXPECT_EQ(testing::RunOts(exported), "ots 0");
    const char* text = "A\u0301";
    const std::vector<std::string> expected = testing::SplitLines(ShapeAndScripts(source, text));
    const std::vector<std::string> ours = testing::SplitLines(ShapeAndScripts(exported, text));
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_EQ(expected[1], c.GposScript);  // the oracle reads the source's GPOS
    EXPECT_NE(expected[0].find("acute+0"), std::string::npos) << expected[0];
    EXPECT_EQ(expected[0].find("acute@"), std::string::npos) << expected[0];  // the source leaves the mark unmoved
    EXPECT_EQ(ours[0], expected[0]);
    // The export's GPOS lists the layout's scripts, the source's among them.
    EXPECT_NE((" " + ours[1] + " ").find(std::string(" ") + c.GposScript + " "), std::string::npos) << ours[1];
  }
}

}  // namespace
}  // namespace glyphtide
