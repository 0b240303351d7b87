// A font whose mark-to-base lookups need more than 64 KB with their anchor
// tables: fontTools writes it without extension lookups; our export must
// promote lookups by their size with the anchors. ots-sanitize accepts the
// export and HarfBuzz places every mark as in the source.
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

// Two mark-to-base lookups of 5,000 bases each, every base with an anchor of
// its own; marks m1 (U+0301) and m2 (U+0302), or m1 alone in both lookups
// (argument 2: the number of marks), every 97th base b<i> mapped to
// U+E000 + i.
constexpr const char* kMarkBuild = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen

bases = ["b%d" % i for i in range(10000)]
marks = ["m1", "m2"][:int(sys.argv[2])]
order = [".notdef"] + marks + bases
builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder(order)
cmap = {0x0301 + k: mark for k, mark in enumerate(marks)}
cmap.update({0xE000 + i: name for i, name in enumerate(bases) if i % 97 == 0})
builder.setupCharacterMap(cmap)
pen = TTGlyphPen(None)
pen.moveTo((50, 0)); pen.lineTo((50, 500)); pen.lineTo((450, 500)); pen.lineTo((450, 0)); pen.closePath()
box = pen.glyph()
builder.setupGlyf({name: box for name in order})
metrics = {name: (500, 50) for name in order}
for mark in marks:
    metrics[mark] = (0, 50)
builder.setupHorizontalMetrics(metrics)
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "Mark Bases", "styleName": "Regular"})
builder.setupOS2()
builder.setupPost()
lines = ["languagesystem DFLT dflt;", "languagesystem latn dflt;", "markClass m1 <anchor 250 0> @TOP;"]
if len(marks) == 2:
    lines.append("markClass m2 <anchor 250 0> @TOP2;")
lines.append("table GDEF { GlyphClassDef [%s], , [%s], ; } GDEF;" % (" ".join(bases), " ".join(marks)))
for lookup, mark in ((0, "@TOP"), (1, "@TOP2" if len(marks) == 2 else "@TOP")):
    lines.append("lookup base%d {" % lookup)
    for i in range(5000 * lookup, 5000 * (lookup + 1)):
        lines.append("  pos base b%d <anchor %d %d> mark %s;" % (i, i % 500, 600 + i // 500, mark))
    lines.append("} base%d;" % lookup)
lines.append("feature mark { lookup base0; lookup base1; } mark;")
addOpenTypeFeaturesFromString(builder.font, "\n".join(lines))
builder.save(sys.argv[1])
gpos = builder.font["GPOS"].table
print(len(builder.font.getGlyphOrder()), len(builder.font.reader["GPOS"]) if builder.font.reader else 0,
      sorted({lookup.LookupType for lookup in gpos.LookupList.Lookup}))
)";

// HarfBuzz's positions ("ax dx dy" per glyph) of a base and its mark for
// every 97th base of either lookup (argument 3: the number of marks).
constexpr const char* kShape = R"(
import json, subprocess, sys
two = sys.argv[3] == "2"
text = "\n".join(chr(0xE000 + i) + chr(0x0302 if two and i >= 5000 else 0x0301) for i in range(0, 10000, 97))
open(sys.argv[2], "w", encoding="utf-8").write(text)
out = subprocess.run(["hb-shape", "--output-format=json", "--text-file=" + sys.argv[2], sys.argv[1]],
                     check=True, capture_output=True, text=True).stdout
for line in out.splitlines():
    print(" ".join("%d %d %d" % (g["ax"], g["dx"], g["dy"]) for g in json.loads(line)))
)";

std::string Shaped(const fs::path& aFont, const fs::path& aText, int aMarks) {
  std::string output;
  EXPECT_EQ(testing::RunPython(kShape, {aFont.string(), aText.string(), std::to_string(aMarks)}, output), 0) << output;
  return output;
}

// One mark in both lookups: the 10,002-glyph font of the fault (an offset
// of 65,539 past the 16-bit area before lookups were measured with their
// anchors); two marks: 65,541.
class MarkFontExport : public ::testing::TestWithParam<int> {};

TEST_P(MarkFontExport, MarkToBaseLookupsPastSixtyFourKilobytesBecomeExtensionsAndPlaceTheMarks) {
  RegisterLookupClasses();
  const int marks = GetParam();
  testing::TempDir dir;
  const fs::path source = dir.path() / "marks.ttf";
  std::string built;
  ASSERT_EQ(testing::RunPython(kMarkBuild, {source.string(), std::to_string(marks)}, built), 0) << built;
  EXPECT_EQ(built.substr(0, built.find(' ')), std::to_string(10001 + marks)) << built;
  const fs::path exported = dir.path() / "exported.ttf";
  {
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(source);
    TCustomTTFExportOptions options;
    options.ExistingFiles = efaOverwrite;
    TOpenTypeExporter exporter(font, options, nullptr);
    ASSERT_NO_THROW(exporter.ExportToFile(exported));
  }
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  const std::string expected = Shaped(source, dir.path() / "text.txt", marks);
  ASSERT_EQ(testing::SplitLines(expected).size(), 104u) << expected;
  // Base 0: its anchor (0, 600), the mark's (250, 0), after the base's 500.
  EXPECT_EQ(testing::SplitLines(expected)[0], "500 0 0 0 -750 600");
  EXPECT_EQ(Shaped(exported, dir.path() / "text.txt", marks), expected);
}

INSTANTIATE_TEST_SUITE_P(OneOrTwoMarks, MarkFontExport, ::testing::Values(1, 2));

}  // namespace
}  // namespace glyphtide
