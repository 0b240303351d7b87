// A font without GPOS whose legacy 'kern' table has two subtables: HarfBuzz
// kerns by every subtable in turn (a pair of both by their sum). The round trip turns the table into a GPOS lookup; hb-shape places
// every glyph of the export where it places those of the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "layout/lookups/lookup_registration.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// build PATH: the fixture.
constexpr char kLegacyKernOracle[] = R"(
import sys
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

if sys.argv[1] == 'build':
    order = ['.notdef', 'A', 'B', 'C', 'acute']
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
    box = pen.glyph()
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: 'A', 0x42: 'B', 0x43: 'C', 0x301: 'acute'})
    fb.setupGlyf({g: box for g in order})
    fb.setupHorizontalMetrics({g: (0 if g == 'acute' else 600, 100) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Legacy Kern', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, '''
table GDEF { GlyphClassDef [A B C], , [acute], ; } GDEF;
''')
    kern = newTable('kern')
    kern.version = 0
    kern.kernTables = []
    for pairs in ({('A', 'B'): -50, ('C', 'A'): -40}, {('A', 'B'): -20, ('B', 'A'): -30}):
        sub = KernTable_format_0()
        sub.version, sub.format, sub.coverage, sub.tupleIndex = 0, 0, 1, 0
        sub.kernTable = pairs
        kern.kernTables.append(sub)
    fb.font['kern'] = kern
    fb.font.save(sys.argv[2])
    print('ok')
)";

class LegacyKernRoundTrip : public ::testing::Test {
 protected:
  std::string Shaped(const fs::path& aFont, const char* aScript, const char* aText) {
    return testing::ShapedPositions(aFont, aScript, aText);
  }
  testing::TempDir fDir;
};

TEST_F(LegacyKernRoundTrip, EverySubtableKernsAsHarfBuzzKernsTheSource) {
  const fs::path source = fDir.path() / "legacy_kern.ttf";
  const fs::path exported = fDir.path() / "legacy_kern_ours.ttf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kLegacyKernOracle, {"build", source.string()}, output), 0) << output;
  {
    TWarningCapture capture;
    testing::RoundTripWithProductionNames(source, exported);
  }
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  // Without GPOS kerning the table became the font's 'kern' feature and
  // is not written as well.
  EXPECT_EQ(testing::RunFontTools(exported, "from fontTools.ttLib import TTFont\nfont = TTFont(FONT)\n"
                                            "print([r.FeatureTag for r in font['GPOS'].table.FeatureList.FeatureRecord], "
                                            "'kern' in font)\n"),
            "['kern'] False\n");
  const struct {
    const char* Script;
    const char* Text;
  } cases[] = {
      {"latn", "ABAC"},         // both subtables
      {"cyrl", "CABA"},         // another script
      {"grek", "BACABA"},       // every pair of both
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Script) + " " + c.Text);
    const std::string expected = Shaped(source, c.Script, c.Text);
    EXPECT_NE(expected.find("width"), std::string::npos) << expected;
    EXPECT_EQ(Shaped(exported, c.Script, c.Text), expected);
  }
  // The fixture kerns what it claims: a pair of both subtables by the sum.
  EXPECT_EQ(Shaped(source, "latn", "AB"), "A@0,0 B@530,0 width 1130");
  EXPECT_EQ(Shaped(source, "latn", "CA"), "C@0,0 A@560,0 width 1160");
}

}  // namespace
}  // namespace glyphtide
