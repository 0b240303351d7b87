// A font whose GPOS kerns under 'latn' only and whose legacy 'kern' table
// kerns Greek: HarfBuzz applies the table where the chosen language system
// has no 'kern' feature, so the export writes the table back, valid for its
// own glyph order. fontTools reads the pairs by glyph name, hb-shape places
// the glyphs as in the source and ots-sanitize accepts every format.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/woff_exporter.h"
#include "foundation/streams.h"
#include "layout/lookups/lookup_registration.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// build PATH: the fixture (alpha.alt, reached by nothing, sits early in the
// glyph order so that leaving it out moves every later glyph).
// pairs PATH: the 'kern' pairs by glyph names, a pair of several subtables
// by the sum, sorted, then "gpos-lookups N".
constexpr char kKeptKernOracle[] = R"(
import sys
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

if sys.argv[1] == 'build':
    order = ['.notdef', 'alpha.alt', 'A', 'V', 'T', 'alpha', 'beta', 'gamma', 'delta']
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
    box = pen.glyph()
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: 'A', 0x56: 'V', 0x54: 'T', 0x3B1: 'alpha', 0x3B2: 'beta', 0x3B3: 'gamma',
                          0x3B4: 'delta'})
    fb.setupGlyf({g: box for g in order})
    fb.setupHorizontalMetrics({g: (600, 100) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Kept Kern', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, '''
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem grek dflt;
feature kern { script latn; pos A V -80; pos T A -50; pos T V -20; } kern;
feature dist { script grek; pos gamma delta -25; } dist;
''')
    kern = newTable('kern')
    kern.version = 0
    kern.kernTables = []
    for pairs in ({('alpha', 'beta'): -60, ('beta', 'gamma'): -30, ('A', 'V'): -40, ('alpha.alt', 'beta'): -70},
                  {('alpha', 'beta'): -15, ('delta', 'alpha'): 20, ('V', 'A'): -35}):
        sub = KernTable_format_0()
        sub.version, sub.format, sub.coverage, sub.tupleIndex = 0, 0, 1, 0
        sub.kernTable = pairs
        kern.kernTables.append(sub)
    fb.font['kern'] = kern
    fb.font.save(sys.argv[2])
    print('ok')
elif sys.argv[1] == 'pairs':
    font = TTFont(sys.argv[2])
    pairs = {}
    for table in font['kern'].kernTables if 'kern' in font else []:
        for pair, value in table.kernTable.items():
            pairs[pair] = pairs.get(pair, 0) + value
    for (left, right), value in sorted(pairs.items()):
        print('%s %s %d' % (left, right, value))
    print('gpos-lookups %d' % len(font['GPOS'].table.LookupList.Lookup))
)";

using Lines = std::vector<std::string>;

// The source's pairs by name, summed, without alpha.alt's (the export
// leaves that glyph out).
const Lines kExportedPairs = {"A V -40",         "V A -35",          "alpha beta -75",
                              "beta gamma -30",  "delta alpha 20",   "gpos-lookups 2"};

class KeptKernTable : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLookupClasses();
    std::string output;
    ASSERT_EQ(testing::RunPython(kKeptKernOracle, {"build", fSource.string()}, output), 0) << output;
  }
  Lines Pairs(const fs::path& aFont) {
    std::string output;
    EXPECT_EQ(testing::RunPython(kKeptKernOracle, {"pairs", aFont.string()}, output), 0) << output;
    return testing::SplitLines(output);
  }
  std::string Shaped(const fs::path& aFont, const char* aScript, const char* aText) {
    return testing::ShapedPositions(aFont, aScript, aText);
  }
  void Import(TFontContainer& aFont) {
    TOpenTypeImporter importer(aFont);
    importer.SetFixGlyphNames(fgnAuto);
    importer.ImportFromFile(fSource);
  }
  static void Export(const TFontContainer& aFont, const fs::path& aTarget, bool aAsCFF) {
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = gnsProduction;
    options.ExistingFiles = efaOverwrite;
    options.ExportAsCFF = aAsCFF;
    TOpenTypeExporter(aFont, options, nullptr).ExportToFile(aTarget);
  }
  testing::TempDir fDir;
  fs::path fSource = fDir.path() / "kept_kern.ttf";
};

TEST_F(KeptKernTable, EveryFormatWritesTheTableAndShapesAsTheSource) {
  TFontContainer font;
  Import(font);
  const fs::path ttf = fDir.path() / "ours.ttf", otf = fDir.path() / "ours.otf";
  const fs::path woff = fDir.path() / "ours.woff", woff2 = fDir.path() / "ours.woff2";
  {
    TWarningCapture warnings;
    Export(font, ttf, false);
    EXPECT_TRUE(warnings.Contains(u"1 of the 6 pairs of the font's 'kern' table are not written"))
        << testing::Show(warnings.Warnings().empty() ? TText() : warnings.Warnings().back());
    EXPECT_TRUE(warnings.Contains(u"alpha.alt"));
  }
  Export(font, otf, true);
  TWOFFExporter converter;
  converter.LoadTTFFromFile(ttf);
  converter.SaveWOFFToFileWoff(woff);
  converter.SaveWOFFToFileWoff2(woff2);
  for (const fs::path& exported : {ttf, otf, woff, woff2}) {
    SCOPED_TRACE(exported.filename().string());
    EXPECT_EQ(testing::RunOtsSilent(exported), "ots 0");
    EXPECT_EQ(Pairs(exported), kExportedPairs);
  }
  const struct {
    const char* Script;
    const char* Text;
  } cases[] = {
      {"latn", "AVATAV"},      // the GPOS kerns; the table is not applied
      {"grek", "αβγδαβ"},      // no 'kern' feature: the table kerns, dist too
      {"grek", "δαβγ"},
  };
  for (const fs::path& exported : {ttf, otf}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(exported.filename().string() + " " + c.Script + " " + c.Text);
      const std::string expected = Shaped(fSource, c.Script, c.Text);
      EXPECT_NE(expected.find("width"), std::string::npos) << expected;
      EXPECT_EQ(Shaped(exported, c.Script, c.Text), expected);
    }
  }
  // The fixture shows what it claims: the table kerns Greek by the sum of
  // its subtables, not Latin.
  EXPECT_EQ(Shaped(fSource, "grek", "αβ"), "alpha@0,0 beta@525,0 width 1125");
  EXPECT_EQ(Shaped(fSource, "latn", "VA"), "V@0,0 A@600,0 width 1200");
}

// Through a project stream, then a glyph early in the order deleted and
// another renamed: the table follows the glyphs, not their old indexes.
TEST_F(KeptKernTable, DeletedAndRenamedGlyphsTakeTheirPairsAlong) {
  TFontContainer imported;
  Import(imported);
  TMemoryStream project;
  imported.SaveToProjectStreamEx(project);
  project.SetPosition(0);
  TFontContainer font;
  font.LoadFromProjectStreamEx(project);
  TGlyphContainer* glyph = nullptr;
  ASSERT_TRUE(font.GlyphByName(u"A", glyph));
  font.BeginUpdate();
  glyph->MarkForDeletion();
  font.PrepareForGlyphDeletion();
  font.DataForUndoStored();
  font.EndUpdate();
  ASSERT_FALSE(font.GlyphByName(u"A", glyph));
  ASSERT_TRUE(font.GlyphByName(u"beta", glyph));
  glyph->SetName(u"beta.x");
  const fs::path exported = fDir.path() / "edited.ttf";
  {
    TWarningCapture warnings;
    Export(font, exported, false);
    // A's pairs went with the glyph before the export; alpha.alt's go in it.
    EXPECT_TRUE(warnings.Contains(u"1 of the 4 pairs of the font's 'kern' table are not written"));
  }
  EXPECT_EQ(testing::RunOtsSilent(exported), "ots 0");
  EXPECT_EQ(Pairs(exported), (Lines{"alpha beta.x -75", "beta.x gamma -30", "delta alpha 20", "gpos-lookups 2"}));
}

}  // namespace
}  // namespace glyphtide
