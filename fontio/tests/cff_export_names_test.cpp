// A CFF font read with its own names and written with production names
// keeps every glyph's name in the charset (fontTools reads them back), so
// HarfBuzz names the same glyphs as in the source; with release names the
// export names glyphs as before (uniXXXX and AGLFN names).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// A CFF font whose glyphs carry names other than their release names:
// "capA" (U+0041), "smallb" (U+0062), "uni00E9alt" (U+00E9), "A.ss01"
// (U+0100) and "f_f" (U+FB00).
constexpr char kBuild[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
order = ['.notdef', 'capA', 'smallb', 'uni00E9alt', 'A.ss01', 'f_f']
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 'capA', 0x62: 'smallb', 0xE9: 'uni00E9alt', 0x100: 'A.ss01', 0xFB00: 'f_f'})
strings = {}
for k, name in enumerate(order):
    pen = T2CharStringPen(600, None)
    pen.moveTo((100, 0)); pen.lineTo((100, 500 + 10 * k)); pen.lineTo((500, 500 + 10 * k)); pen.lineTo((500, 0)); pen.closePath()
    strings[name] = pen.getCharString()
fb.setupCFF('NamesTest-Regular', {'FullName': 'Names Test'}, strings, {})
fb.setupHorizontalMetrics({g: (600, 100) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Names Test', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)";

// The glyph order fontTools reads, one name a line; then HarfBuzz's glyph
// names of a text.
constexpr char kNames[] = R"(
import subprocess, sys
from fontTools.ttLib import TTFont
print(" ".join(TTFont(sys.argv[1]).getGlyphOrder()))
print(subprocess.run(["hb-shape", "--no-positions", "--no-clusters", "--text=" + sys.argv[2], sys.argv[1]],
                     check=True, capture_output=True, text=True).stdout.strip())
)";

std::vector<std::string> Words(const std::string& aLine) {
  std::istringstream in(aLine);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> Names(const fs::path& aFont, const std::string& aText) {
  std::string output;
  EXPECT_EQ(testing::RunPython(kNames, {aFont.string(), aText}, output), 0) << output;
  return testing::SplitLines(output);
}

void RoundTrip(const fs::path& aSource, const fs::path& aExported, TGlyphNameStyle aNames) {
  TFontContainer font;
  TOpenTypeImporter importer(font);
  importer.SetFixGlyphNames(fgnAuto);  // the font's own names
  importer.ImportFromFile(aSource);
  TCustomTTFExportOptions options;
  options.ExportAsCFF = true;
  options.IncludeGlyphNames = aNames;
  options.ExistingFiles = efaOverwrite;
  TOpenTypeExporter(font, options, nullptr).ExportToFile(aExported);
}

TEST(GlyphNamesCFFExport, ProductionNamesKeepTheSourcesNamesReleaseNamesDoNot) {
  testing::TempDir dir;
  const fs::path source = dir.path() / "names.otf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kBuild, {source.string()}, output), 0) << output;
  if (GlobalDataModule() == nullptr) InitFontData();  // release names from the AGLFN list
  const std::string text = "Ab\u00e9\u0100\ufb00";
  const std::vector<std::string> expected = Names(source, text);
  ASSERT_EQ(expected.size(), 2u);
  ASSERT_EQ(expected[0], ".notdef capA smallb uni00E9alt A.ss01 f_f");
  ASSERT_EQ(expected[1], "[capA|smallb|uni00E9alt|A.ss01|f_f]");
  const fs::path production = dir.path() / "production.otf";
  RoundTrip(source, production, gnsProduction);
  EXPECT_EQ(testing::RunOts(production), "ots 0");
  EXPECT_EQ(Names(production, text), expected);
  // Release names stay the program's choice for a font it names itself.
  const fs::path release = dir.path() / "release.otf";
  RoundTrip(source, release, gnsRelease);
  EXPECT_EQ(testing::RunOts(release), "ots 0");
  const std::vector<std::string> released = Names(release, text);
  ASSERT_EQ(released.size(), 2u);
  EXPECT_EQ(released[1], "[A|b|eacute|Amacron|uniFB00]");
}

// A real CFF font: every glyph the export keeps has its source name, in the
// source's order, and HarfBuzz shapes a line to the same glyph names.
TEST(GlyphNamesCFFExport, CantarellKeepsItsGlyphNames) {
  testing::TempDir dir;
  const fs::path source = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
  const std::string text = "Sphinx of black quartz, judge my vow: 0123456789 \u00e6\u00f8\u00e5 \ufb01";
  const std::vector<std::string> expected = Names(source, text);
  ASSERT_EQ(expected.size(), 2u);
  const fs::path exported = dir.path() / "cantarell.otf";
  RoundTrip(source, exported, gnsProduction);
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  const std::vector<std::string> names = Names(exported, text);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], expected[1]);
  // The export's glyph order is the source's with at most a few unused
  // glyphs left out (named in the export's warning).
  std::vector<std::string> sourceOrder = Words(expected[0]), exportOrder = Words(names[0]);
  size_t at = 0, matched = 0;
  for (const std::string& name : exportOrder) {
    while (at < sourceOrder.size() && sourceOrder[at] != name) ++at;
    if (at < sourceOrder.size()) ++matched, ++at;
  }
  EXPECT_EQ(matched, exportOrder.size()) << "names not in the source's order";
  EXPECT_GE(exportOrder.size() + 5, sourceOrder.size());
}

}  // namespace
}  // namespace glyphtide
