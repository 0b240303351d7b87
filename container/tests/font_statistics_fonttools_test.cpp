// The font-wide statistics against fontTools' maxp and hhea recalculation
// and head box of a small font built with its fontBuilder.
#include <gtest/gtest.h>

#include <sstream>

#include "container/font_container.h"
#include "container/tests/container_test_support.h"
#include "testing/sfnt_container_loader.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Builds the font at argv[1] and prints fontTools' figures on one line.
constexpr char kBuildScript[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

def simple(contours):
    pen = TTGlyphPen(None)
    for contour in contours:
        pen.moveTo(contour[0])
        for segment in contour[1:]:
            if len(segment) == 2 and isinstance(segment[0], tuple):
                pen.qCurveTo(*segment)
            else:
                pen.lineTo(segment)
        pen.closePath()
    return pen.glyph()

def composite(parts):
    pen = TTGlyphPen(glyphs)
    for name, dx, dy in parts:
        pen.addComponent(name, (1, 0, 0, 1, dx, dy))
    return pen.glyph()

order = ['.notdef', 'A', 'B', 'comp', 'nested', 'space', 'acute']
glyphs = {
    '.notdef': TTGlyphPen(None).glyph(),
    'A': simple([[(50, 0), (300, 700), (550, 0)], [(200, 100), (300, 300), (400, 100)]]),
    'B': simple([[(100, -30), (100, 600), ((400, 600), (400, 300)), ((400, 0), (100, -30))]]),
    'space': TTGlyphPen(None).glyph(),
    'acute': simple([[(-200, 600), (-100, 750), (0, 600)]]),
}
glyphs['comp'] = composite([('A', 0, 0), ('B', 600, 50)])
glyphs['nested'] = composite([('comp', 10, -20), ('A', 1200, 0)])
advances = {'.notdef': 500, 'A': 600, 'B': 450, 'comp': 1100, 'nested': 1777, 'space': 300, 'acute': 0}
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 'A', 0x42: 'B', 0x20: 'space', 0x301: 'acute'})
fb.setupGlyf(glyphs)
metrics = {}
for name in order:
    g = fb.font['glyf'][name]
    g.recalcBounds(fb.font['glyf'])
    metrics[name] = (advances[name], getattr(g, 'xMin', 0))
fb.setupHorizontalMetrics(metrics)
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Oracle', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])

font = TTFont(sys.argv[1])
maxp, hhea, head = font['maxp'], font['hhea'], font['head']
maxp.recalc(font)
hhea.recalc(font)
font['OS/2'].recalcAvgCharWidth(font)
positive = [a for a, _ in font['hmtx'].metrics.values() if a > 0]
print(maxp.maxPoints, maxp.maxContours, maxp.maxCompositePoints, maxp.maxCompositeContours,
      maxp.maxComponentElements, maxp.maxComponentDepth,
      hhea.advanceWidthMax, hhea.minLeftSideBearing, hhea.minRightSideBearing, hhea.xMaxExtent,
      head.xMin, head.yMin, head.xMax, head.yMax, font['OS/2'].xAvgCharWidth, sum(positive) // len(positive))
)";

// fontTools serves as the reference: the script saves a font of seven glyphs, recalculates its
// tables and prints sixteen integers, then the same file is loaded here and measured. It covers a
// nested composite, a zero advance and a negative left bearing.
TEST(FontStatisticsFontTools, MaxpHheaAndHeadAgreeWithFontTools) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "oracle.ttf").string();
  std::string output;
  ASSERT_EQ(testing::RunPython(kBuildScript, {path}, output), 0) << output;
  std::istringstream figures(output);
  std::vector<int> theirs;
  // Extraction stops at the end of the text or at the first token that is not an integer, so stray
  // output shortens the list and the size check below fails before theirs is indexed.
  for (int value = 0; figures >> value;) theirs.push_back(value);
  ASSERT_EQ(theirs.size(), 16u) << output;

  TFontContainer font;
  testing::LoadSfntGlyphs(testing::ReadSfntFile(path), font);
  // Glyph indices follow the script's order list, from .notdef at 0 to acute at 6; the index
  // checks at the end rely on that.
  ASSERT_EQ(font.Count(), 7);
  const TCalculatedProperties p = font.CalcCalculatedProperties(*font.FontMasters().DefaultMaster());
  const TDoubleRect& box = p.BoundingBoxInfo.BoundingBox;
  // The entries stand in the order of the script's print call, since the comparison goes by
  // position. Top is the smallest y and Bottom the largest, so they pair with head.yMin and
  // head.yMax: -30 from B and 750 from acute.
  const std::vector<int> ours = {p.MaxPoints,
                                 p.MaxContours,
                                 p.MaxCompositePoints,
                                 p.MaxCompositeContours,
                                 p.MaxComponentElements,
                                 p.MaxComponentDepth,
                                 p.AdvanceWidthMax,
                                 p.MinLeftSideBearing,
                                 p.MinRightSideBearing,
                                 p.MaxXExtent,
                                 static_cast<int>(box.Left),
                                 static_cast<int>(box.Top),
                                 static_cast<int>(box.Right),
                                 static_cast<int>(box.Bottom)};
  // The last two printed figures are average widths and are compared apart, because the two sides
  // treat the fraction differently.
  EXPECT_EQ(ours, std::vector<int>(theirs.begin(), theirs.begin() + 14));
  // The advances above zero sum to 4727 over six glyphs, acute being skipped. 4727 / 6 is 787.8,
  // so the script's integer division gives 787 while xAvgCharWidth becomes 788.
  EXPECT_EQ(p.AvgCharWidth, theirs[15]);  // truncated
  EXPECT_LE(std::abs(p.AvgCharWidth - theirs[14]), 1);  // fontTools rounds
  // nested holds comp, which holds A and B, so glyph 4 is the deepest.
  EXPECT_EQ(p.MaxComponentDepthIndex, 4);
  // A has six points of its own. Composite totals go to MaxCompositePoints instead, where nested
  // reaches 6 + 5 + 6 = 17.
  EXPECT_EQ(p.MaxPointsIndex, 1);
}

}  // namespace
}  // namespace glyphtide
