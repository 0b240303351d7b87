// fontTools decompiles our Coverage and ClassDef bytes; its glyph lists and
// class maps must equal ours.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

std::string Hex(const std::vector<uint8_t>& aBytes) {
  std::ostringstream out;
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
  const std::vector<std::vector<TGlyphID>> coverages = {{7}, {4, 5, 6}, {1, 3, 5}, {}, {2, 3, 4, 10, 200, 201}};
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
    expected += "c";
    for (TGlyphID g : glyphs) expected += " " + std::to_string(g);
    expected += "\n";
  }
  for (const auto& map : classDefs) {
    TOTClassDef classDef;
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
  ASSERT_EQ(testing::RunPython(script + kDecompile, output), 0) << output;
  EXPECT_EQ(output, expected);
}

}  // namespace
}  // namespace glyphtide
