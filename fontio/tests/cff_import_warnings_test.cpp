// A CFF glyph that cannot be drawn (its subroutines call themselves) is
// left empty on import, and the import's warnings name it and say why.
#include <gtest/gtest.h>

#include <filesystem>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "fontio/tests/import_capture.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "outline/outline_base.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Glyph 'A' calls local subroutine 0, which calls itself; 'B' is a square.
constexpr char kRecursiveSubroutine[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString
from fontTools.cffLib import SubrsIndex
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(['.notdef', 'A', 'B'])
fb.setupCharacterMap({0x41: 'A', 0x42: 'B'})
square = T2CharString(program=[500, 100, 0, 'rmoveto', 300, 0, 'rlineto', 0, 300, 'rlineto', -300, 0, 'rlineto', 'endchar'])
fb.setupCFF('Loops', {'FullName': 'Loops'}, {'.notdef': T2CharString(program=[500, 'endchar']),
            'A': T2CharString(program=[500, -107, 'callsubr', 'endchar']), 'B': square}, {})
fb.setupHorizontalMetrics({'.notdef': (500, 0), 'A': (500, 0), 'B': (500, 100)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Loops', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
top = fb.font['CFF '].cff.topDictIndex[0]
subrs = SubrsIndex()
subrs.append(T2CharString(program=[-107, 'callsubr', 'return']))
top.Private.Subrs = subrs
fb.font.recalcBBoxes = False  # drawing 'A' would recurse
fb.font.save(sys.argv[1])
)";

// The operand -107 selects subroutine 0 because Type 2 charstrings add a bias of 107 when there
// are fewer than 1240 subroutines: -107 + 107 = 0. Both the glyph 'A' and the subroutine itself
// use it, so the calls never reach 'return'.
TEST(CFFImportWarnings, AGlyphWhoseSubroutinesRecurseIsNamed) {
  testing::TempDir dir;
  const std::filesystem::path font = dir.path() / "loops.otf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kRecursiveSubroutine, {font.string()}, output), 0) << output;
  const testing::TImported imported = testing::ImportCapturing(ReadFileBytes(font));
  // One undrawable glyph must not fail the whole import.
  ASSERT_EQ(imported.fError, u"");
  // Stops here on a wrong count, since glyphs 1 and 2 are read by index below.
  ASSERT_EQ(imported.fFont->Count(), 3);
  // The 11 is one more than the ten nested subroutine calls Type 2 charstrings allow.
  EXPECT_TRUE(imported.Warned(u"CFF: glyph 1 (A) cannot be drawn: Subroutine stack limit exceeded 11; it is left empty."));
  // The glyph keeps its slot with no contours, so 'B' stays at index 2.
  EXPECT_EQ(imported.fFont->Glyph(1)->Layers()->MainOutline()->NumberOfContours(), 0);
  // 'B' shows that the failure is confined to 'A': its one rmoveto starts a single contour, whose
  // fourth side is closed implicitly.
  EXPECT_EQ(imported.fFont->Glyph(2)->Layers()->MainOutline()->NumberOfContours(), 1);
}

}  // namespace
}  // namespace glyphtide
