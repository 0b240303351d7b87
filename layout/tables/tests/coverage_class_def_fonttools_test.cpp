// fontTools decompiles our Coverage and ClassDef bytes; its glyph lists and
// class maps must equal ours.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "fontdata/warning_collector.h"
#include "glyphtide_source_dir.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

std::string Hex(const std::vector<uint8_t>& aBytes) {
  std::ostringstream out;
  // Printing the two halves of a byte separately keeps leading zeros without setting a fill: 0x0A
  // becomes "0a". The shift and the mask also turn the byte into an int, which prints as a number
  // and not as a character.
  for (uint8_t b : aBytes) out << std::hex << (b >> 4) << (b & 15);
  return out.str();
}

// Prints, per table, the glyph ids of a Coverage ("c ...") or the sorted
// (glyph, class) pairs of a ClassDef ("d g:c ...").
const char* kDecompile = R"(
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader
from fontTools.ttLib import TTFont
font = TTFont()
font.setGlyphOrder(['g%d' % i for i in range(65536)])
for kind, hexbytes in tables:
    data = bytes.fromhex(hexbytes)
    table = otTables.Coverage() if kind == 'c' else otTables.ClassDef()
    table.decompile(OTTableReader(data), font)
    if kind == 'c':
        print('c', *[int(g[1:]) for g in table.glyphs])
    else:
        print('d', *['%d:%d' % (int(g[1:]), c) for g, c in sorted(table.classDefs.items(), key=lambda i: int(i[0][1:])) if c])
)";

TEST(CoverageClassDefFontTools, DecompilesOurBytesToTheSameGlyphs) {
  // The cases cover a single glyph, one run, gaps only, an empty table and a mix. Glyphs are
  // listed in ascending order because the expected text repeats them as they stand here.
  const std::vector<std::vector<TGlyphID>> coverages = {{7}, {4, 5, 6}, {1, 3, 5}, {}, {2, 3, 4, 10, 200, 201}};
  // The first map is one long run, which is shortest as a range. The second is dense with changing
  // classes, and the third has a wide gap that makes an array of class values costly.
  const std::vector<std::map<TGlyphID, int32_t>> classDefs = {
      {{20, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 1}, {27, 1}, {28, 1}, {29, 1}},
      {{10, 1}, {11, 2}},
      {{4, 1}, {6, 3}, {300, 2}, {301, 2}},
  };
  std::string script = "tables = [\n";
  std::string expected;
  for (const auto& glyphs : coverages) {
    TOpenTypeCoverageTable coverage(nullptr);
    for (TGlyphID g : glyphs) coverage.Add(g);
    TMemoryStream stream;
    coverage.SaveToStream(stream);
    script += "('c', '" + Hex(stream.Bytes()) + "'),\n";
    // Has to match what Python's print gives, with one space before each value, so an empty
    // coverage is a bare "c".
    expected += "c";
    for (TGlyphID g : glyphs) expected += " " + std::to_string(g);
    expected += "\n";
  }
  for (const auto& map : classDefs) {
    TOTClassDef classDef;
    // AddSingle takes the class first and the glyph second, the reverse of the map's pairs.
    for (const auto& [glyph, value] : map) classDef.AddSingle(value, glyph);
    TMemoryStream stream;
    classDef.SaveToStream(stream);
    script += "('d', '" + Hex(stream.Bytes()) + "'),\n";
    expected += "d";
    for (const auto& [glyph, value] : map) expected += " " + std::to_string(glyph) + ":" + std::to_string(value);
    expected += "\n";
  }
  script += "]\n";
  std::string output;
  // Stops on failure, since the output would then hold the script's error and comparing it would
  // only add noise.
  ASSERT_EQ(testing::RunPython(script + kDecompile, output), 0) << output;
  EXPECT_EQ(output, expected);
}

// Every Coverage and ClassDef of the GSUB and GPOS of two real fonts, as
// fontTools compiles them: read by ours, written back, decompiled by fontTools.
struct TOracleTable {
  char fKind;  // 'c' Coverage, 'd' ClassDef
  std::vector<uint8_t> fBytes;
  std::string fContent;  // "id ..." or "id:class ..."
};

// Both files have to be present at these paths; nothing here skips the test when they are absent.
const char* const kRealFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/freefont/FreeSans.ttf"};

// A file that cannot be opened gives an empty string and no error. The oracle script would then
// print nothing, and the test fails on its check for empty tables.
std::string ReadText(const std::string& aPath) {
  std::ifstream in(aPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string OracleScript(const std::vector<std::string>& aArguments) {
  // Sets sys.argv ahead of the script's own text, so it finds its arguments from index 1 as if
  // started from a command line. Arguments go between single quotes unescaped, so they must not
  // contain quotes or backslashes.
  std::string script = "import sys\nsys.argv = ['layout_tables_oracle.py'";
  for (const std::string& a : aArguments) script += ", '" + a + "'";
  return script + "]\n" + ReadText(GLYPHTIDE_TEST_DATA + "/layout_tables_oracle.py");
}

std::vector<TOracleTable> ExtractRealFontTables() {
  std::vector<std::string> arguments{"extract"};
  for (const char* font : kRealFonts) arguments.push_back(font);
  std::string output;
  // An ASSERT cannot be used in a function that returns a value, so a failure is recorded and the
  // parsing goes on with whatever was printed.
  EXPECT_EQ(testing::RunPython(OracleScript(arguments), output), 0) << output.substr(0, 2000);
  std::vector<TOracleTable> tables;
  for (const std::string& line : testing::SplitLines(output)) {
    if (line.empty()) continue;
    // The kind is at index 0 and the hex digits start at 2. "c 000100010007 7" gives hexEnd 14 and
    // the content "7"; with no second space find returns npos, which min cuts to the line's
    // length, and the content is empty.
    const size_t hexEnd = std::min(line.find(' ', 2), line.size());
    tables.push_back({line[0], testing::FromHex(line.substr(2, hexEnd - 2)),
                      hexEnd < line.size() ? line.substr(hexEnd + 1) : std::string()});
  }
  return tables;
}

std::string Content(const TOpenTypeCoverageTable& aCoverage) {
  std::string text;
  for (TGlyphID g : aCoverage) text += (text.empty() ? "" : " ") + std::to_string(g);
  return text;
}

std::string Content(const TOTClassDef& aClassDef) {
  std::map<TGlyphID, int32_t> classes;
  // Runs from the highest class down, so a glyph held by several classes ends up with the lowest.
  // Class 0 is left out, as it is the default for glyphs not listed.
  for (int32_t value = aClassDef.ClassCount() - 1; value >= 1; --value)
    for (TGlyphID g : aClassDef.GetClass(value)) classes[g] = value;
  std::string text;
  for (const auto& [glyph, value] : classes)
    text += (text.empty() ? "" : " ") + std::to_string(glyph) + ":" + std::to_string(value);
  return text;
}

// The sizes of both formats of a table with that content; fontTools and ours
// write the same bytes whenever they differ.
std::pair<size_t, size_t> FormatSizes(char aKind, const std::string& aContent) {
  std::istringstream words(aContent);
  std::string word;
  size_t count = 0, runs = 0;
  // These starting values cannot continue into a real glyph: last + 1 is -1, so even glyph 0 opens
  // a new run.
  long first = -1, last = -2, lastClass = -1;
  while (words >> word) {
    const size_t colon = word.find(':');
    const long glyph = std::stol(word.substr(0, colon));
    const long value = colon == std::string::npos ? 0 : std::stol(word.substr(colon + 1));
    // Words must come in ascending glyph order. "4:1 6:3 300:2 301:2" gives 3 runs; coverage words
    // have no class and get 0, so only gaps split them.
    if (glyph != last + 1 || value != lastClass) ++runs;
    if (first < 0) first = glyph;
    last = glyph;
    lastClass = value;
    ++count;
  }
  if (aKind == 'c') return {4 + 2 * count, 4 + 6 * runs};
  // An array of classes covers every glyph from first to last, gaps included. For glyphs 4 to 301
  // in 3 runs that is 6 + 2 * 298 = 602 bytes against 4 + 6 * 3 = 22 for ranges.
  return {6 + 2 * static_cast<size_t>(count ? last - first + 1 : 0), 4 + 6 * runs};
}

TEST(CoverageClassDefFontTools, ReadsAndWritesEveryTableOfRealFonts) {
  const std::vector<TOracleTable> tables = ExtractRealFontTables();
  ASSERT_FALSE(tables.empty());
  testing::TempDir dir;
  const std::string ourTables = (dir.path() / "tables.txt").string();
  std::ofstream list(ourTables);
  std::string expected;
  int32_t coverages = 0, classDefs = 0, sameBytes = 0;
  for (size_t i = 0; i < tables.size(); ++i) {
    const TOracleTable& t = tables[i];
    SCOPED_TRACE("table " + std::to_string(i) + " " + t.fKind + " " + testing::ToHex(t.fBytes));
    TWarningCapture warnings;
    TFontReader reader(t.fBytes);
    TMemoryStream written;
    if (t.fKind == 'c') {
      TOpenTypeCoverageTable coverage(nullptr);
      coverage.LoadFromStream(reader);
      EXPECT_EQ(Content(coverage), t.fContent);
      coverage.SaveToStream(written);
      ++coverages;
    } else {
      TOTClassDef classDef;
      classDef.LoadFromStream(reader);
      EXPECT_EQ(Content(classDef), t.fContent);
      classDef.SaveToStream(written);
      ++classDefs;
    }
    // Tables from real fonts have to load without any complaint from the reader.
    EXPECT_EQ(warnings.Count(), 0u);
    const auto [format1, format2] = FormatSizes(t.fKind, t.fContent);
    // When one format is shorter, both writers pick it and the bytes must agree. On a tie either
    // format is valid and the writers may choose differently, so only size and format are checked.
    if (format1 != format2) {
      EXPECT_EQ(testing::ToHex(written.Bytes()), testing::ToHex(t.fBytes));
      ++sameBytes;
    } else {
      // The size is asserted first, so that reading byte 1, the low byte of the big-endian format
      // word, stays within the data.
      ASSERT_EQ(written.Bytes().size(), format2);
      EXPECT_EQ(written.Bytes()[1], 2) << "a tie goes to format 2";
    }
    list << t.fKind << ' ' << testing::ToHex(written.Bytes()) << '\n';
    expected += std::string(1, t.fKind) + (t.fContent.empty() ? "" : " ") + t.fContent + "\n";
  }
  // Flushes the list to disk before the Python process reads it.
  list.close();
  // These three keep the test from passing without having compared a table of each kind and at
  // least one table byte for byte.
  EXPECT_GT(coverages, 0);
  EXPECT_GT(classDefs, 0);
  EXPECT_GT(sameBytes, 0);
  std::string output;
  ASSERT_EQ(testing::RunPython(OracleScript({"decompile", ourTables}), output), 0) << output.substr(0, 2000);
  EXPECT_EQ(output, expected);
}

}  // namespace
}  // namespace glyphtide
