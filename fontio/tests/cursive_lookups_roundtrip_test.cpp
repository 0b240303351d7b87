// Two cursive lookups that give one glyph different exit anchors (as Noto
// Sans Indic Siyaq Numbers does): the glyph anchor store kept one entry and
// one exit per glyph, so the round trip wrote the last lookup's anchors into
// both. HarfBuzz shapes the export as the source, also when the font went
// through a project stream before the export.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/streams.h"
#include "layout/lookups/lookup_registration.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// a (U+0061) leaves at (500, 0) in the first lookup, at (300, 100) in the
// second; b enters in the first, c in the second; d enters at (20, 10) in
// a third lookup that gives a the first lookup's exit again.
constexpr const char* kCursiveBuild = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen
order = [".notdef", "a", "b", "c", "d"]
builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder(order)
builder.setupCharacterMap({0x61 + i: name for i, name in enumerate(order[1:])})
pen = TTGlyphPen(None)
pen.moveTo((50, 0)); pen.lineTo((50, 500)); pen.lineTo((450, 500)); pen.lineTo((450, 0)); pen.closePath()
box = pen.glyph()
builder.setupGlyf({name: box for name in order})
builder.setupHorizontalMetrics({name: (600, 50) for name in order})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "Cursive Lookups", "styleName": "Regular"})
builder.setupOS2()
builder.setupPost()
addOpenTypeFeaturesFromString(builder.font, """
languagesystem DFLT dflt;
languagesystem latn dflt;
lookup first { pos cursive a <anchor NULL> <anchor 500 0>; pos cursive b <anchor 0 0> <anchor NULL>; } first;
lookup second { pos cursive a <anchor NULL> <anchor 300 100>; pos cursive c <anchor 0 0> <anchor NULL>; } second;
lookup third { pos cursive a <anchor NULL> <anchor 500 0>; pos cursive d <anchor 20 10> <anchor NULL>; } third;
feature curs { lookup first; lookup second; lookup third; } curs;
""")
builder.save(sys.argv[1])
)";

// The source imported and exported, directly or after a save to and a load
// from a project stream.
void ExportCursiveFont(const fs::path& aSource, const fs::path& aExported, bool aThroughProject) {
  TFontContainer imported;
  TOpenTypeImporter importer(imported);
  importer.SetFixGlyphNames(fgnAuto);
  importer.ImportFromFile(aSource);
  TFontContainer loaded;
  if (aThroughProject) {
    TMemoryStream project;
    imported.SaveToProjectStreamEx(project);
    project.SetPosition(0);
    loaded.LoadFromProjectStreamEx(project);
  }
  TCustomTTFExportOptions options;
  options.IncludeGlyphNames = gnsProduction;
  options.ExistingFiles = efaOverwrite;
  TOpenTypeExporter(aThroughProject ? loaded : imported, options, nullptr).ExportToFile(aExported);
}

TEST(CursiveLookupsRoundTrip, EachLookupKeepsItsOwnEntryAndExitAnchors) {
  RegisterLookupClasses();
  testing::TempDir dir;
  const fs::path source = dir.path() / "cursive.ttf";
  std::string built;
  ASSERT_EQ(testing::RunPython(kCursiveBuild, {source.string()}, built), 0) << built;
  const struct {
    const char* Text;
    const char* Source;  // hb-shape of the source: the lookups' anchors are distinct
  } cases[] = {
      {"ab", "a@0,0 b@500,0 width 1100"},
      {"ac", "a@0,0 c@300,100 width 900"},
      {"ad", "a@0,0 d@480,-10 width 1080"},
      {"abc", "a@0,0 b@500,0 c@1100,0 width 1700"},
  };
  for (const bool throughProject : {false, true}) {
    const fs::path exported = dir.path() / (throughProject ? "project.ttf" : "exported.ttf");
    ExportCursiveFont(source, exported, throughProject);
    EXPECT_EQ(testing::RunOts(exported), "ots 0");
    for (const auto& c : cases) {
      const std::string expected = testing::ShapedPositions(source, "latn", c.Text);
      EXPECT_EQ(expected, c.Source) << c.Text;
      EXPECT_EQ(testing::ShapedPositions(exported, "latn", c.Text), expected) << c.Text << (throughProject ? ", project" : "");
    }
  }
}

// Every pair of the font's characters, and the issue's pair, shaped by
// hb-shape in the source and in the export: the count of lines that differ,
// then the pair's line in each.
constexpr const char* kPairsCompare = R"(
import subprocess, sys
from fontTools.ttLib import TTFont
source, exported, text = sys.argv[1:4]
codes = sorted(TTFont(source).getBestCmap())
lines = [chr(a) + chr(b) for a in codes for b in codes] + [chr(0x1EC9D) + chr(0x1EC9E)]
open(text, "w", encoding="utf-8").write("\n".join(lines) + "\n")
def shaped(font):
    return subprocess.run(["hb-shape", "--text-file=" + text, font], check=True, capture_output=True,
                          text=True).stdout.splitlines()
ours, theirs = shaped(exported), shaped(source)
print(len(lines), sum(a != b for a, b in zip(ours, theirs)))
print(theirs[-1])
print(ours[-1])
)";

// The font of the fault: U+1EC9D U+1EC9E shaped "+560" in the source and
// "+1360" after the round trip.
TEST(CursiveLookupsRoundTrip, NotoSansIndicSiyaqNumbersShapesAsTheSource) {
  RegisterLookupClasses();
  const fs::path source = "/usr/share/fonts/truetype/noto/NotoSansIndicSiyaqNumbers-Regular.ttf";
  ASSERT_TRUE(fs::exists(source)) << source << " (fonts-noto-core) is missing";
  testing::TempDir dir;
  const fs::path exported = dir.path() / "siyaq.ttf";
  ExportCursiveFont(source, exported, false);
  std::string output;
  ASSERT_EQ(testing::RunPython(kPairsCompare, {source.string(), exported.string(), (dir.path() / "pairs.txt").string()},
                               output),
            0)
      << output;
  const std::vector<std::string> lines = testing::SplitLines(output);
  ASSERT_EQ(lines.size(), 3u) << output;
  EXPECT_GT(std::stoi(lines[0]), 1000) << output;
  EXPECT_EQ(lines[0].substr(lines[0].find(' ')), " 0") << output;
  EXPECT_NE(lines[1].find("ninety_thousand_siyaq=0+560|"), std::string::npos) << output;
  EXPECT_EQ(lines[2], lines[1]);
}

}  // namespace
}  // namespace glyphtide
