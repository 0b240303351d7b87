// Every glyph of real CFF fonts, drawn by our interpreter, equals
// fontTools' outline point for point (after the FontMatrix), names
// included: FreeSans and FreeSerif (local subroutines, hint and counter
// masks), Cantarell (global subroutines, hh/vv curves, endchar in
// subroutines), League Spartan, and the first face of Noto Sans CJK (CID,
// 65,535 glyphs, 18 font DICTs, FDSelect 3).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fontdata/font_exception.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "tables/cff/cff_table.h"
#include "tables/cff/tests/cff_test_support.h"
#include "tables/cmap_table.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// One parameter of the outline test. Name also becomes the suffix of the test's name, so it may
// hold only letters, digits and underscores, and must differ from the others.
struct TFontCase {
  const char* Name;
  const char* File;
  int FontNumber;  // in a collection; -1 for a single font
};

const TFontCase kFonts[] = {
    {"FreeSans", "/usr/share/fonts/opentype/freefont/FreeSans.otf", -1},
    {"FreeSerif", "/usr/share/fonts/opentype/freefont/FreeSerif.otf", -1},
    {"Cantarell", "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", -1},
    {"LeagueSpartan", "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Regular.otf", -1},
    {"NotoSansCJK", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
};

// fontTools writes the face of a collection as a font of its own.
fs::path SingleFont(const TFontCase& aFont, const fs::path& aFolder) {
  // A single font is used where it is installed; only a face of a collection is written into
  // aFolder.
  if (aFont.FontNumber < 0) return aFont.File;
  const fs::path out = aFolder / "face.otf";
  std::string output;
  const std::string script = "from fontTools.ttLib import TTFont\nTTFont('" + std::string(aFont.File) +
                             "', fontNumber=" + std::to_string(aFont.FontNumber) + ").save('" + out.string() + "')\n";
  // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
  // void. After a failure the path is still returned, and the test stops later when it finds no
  // table there.
  EXPECT_EQ(testing::RunPython(script, output), 0) << output;
  return out;
}

// Reads unitsPerEm straight from bytes 18 and 19 of the head table, high byte first: 0x03 0xE8
// gives 3 * 256 + 232 = 1000. A missing or short table gives 0.
uint16_t UnitsPerEm(const fs::path& aFont) {
  const std::vector<uint8_t> head = testing::ReadSfntTable(aFont, "head");
  return head.size() >= 20 ? static_cast<uint16_t>(head[18] << 8 | head[19]) : 0;
}

// One line per glyph: name, then "C" and "x y o" per point of each
// contour, "M name dx dy" per member; a failed glyph writes "FAILED".
void DumpGlyphs(const TTableCFF& aTable, const TTableCmap& aCmap, const fs::path& aFile) {
  std::FILE* out = std::fopen(aFile.c_str(), "w");
  // A fatal failure leaves only this function, not the test that called it. The test then runs the
  // script, which fails when it opens the dump that was not written.
  ASSERT_NE(out, nullptr);
  // The script pairs line n with glyph n of fontTools' glyph order, so one pass of this loop must
  // write exactly one line.
  for (int32_t g = 0; g < aTable.GlyphCount(); ++g) {
    // The script splits the line at blanks and takes the first word as the name. For a CID font it
    // turns fontTools' "cid00042" into "cid42" before comparing, so that is the form wanted here.
    std::fprintf(out, "%s", ToUtf8(aTable.GlyphName(g)).c_str());
    TOutlineBase outline;
    try {
      aTable.GetGlyphOutlines(g, &aCmap, outline);
    } catch (const FontException& e) {
      // The script looks only at the word FAILED and counts the glyph as a mismatch; the message
      // is there for the reader of the test log. The line break keeps the following lines on their
      // own glyph numbers.
      std::fprintf(out, " FAILED %s\n", ToUtf8(e.Message()).c_str());
      continue;
    }
    // Elements are written in their stored order, because the script compares the two lists pair
    // by pair.
    for (int32_t e = 0; e < outline.Elements().Count(); ++e) {
      if (const TOutlinePath* path = outline.Elements()[e]->AsPath()) {
        std::fprintf(out, " C");
        const TContour& contour = path->Contour();
        // The start point is not repeated at the end. The script drops fontTools' last point when
        // it is on the curve and equals the first, so both sides list a closed contour alike.
        for (int32_t i = 0; i < contour.Count(); ++i) {
          const TTrueTypePoint& p = *contour.Items(i);
          // Six decimals keep the rounding of the text far below the 1e-3 by which the script lets
          // coordinates differ.
          std::fprintf(out, " %.6f %.6f %d", p.Coordinate.X, p.Coordinate.Y, p.OnCurve ? 1 : 0);
        }
      } else if (const TOutlineComponent* component = outline.Elements()[e]->AsComponent()) {
        // The member is written by glyph name, since that is how fontTools' pen reports a
        // component; the index alone could not be compared.
        const TCompositeMember& m = component->Component();
        std::fprintf(out, " M %s %.6f %.6f", ToUtf8(aTable.GlyphName(m.GlyphIndexOrg)).c_str(), m.offsetX, m.offsetY);
      }
    }
    std::fprintf(out, "\n");
  }
  // Closing flushes the buffered lines, which the Python process has to find in the file.
  std::fclose(out);
}

// Reads our dump beside fontTools' drawing of every glyph; prints
// "glyphs N mismatches M" and the first mismatches.
const char* kCompareScript = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
font = TTFont(FONT)
upem = font['head'].unitsPerEm
top = font['CFF '].cff.topDictIndex[0]
m = list(getattr(top, 'FontMatrix', [0.001, 0, 0, 0.001, 0, 0]))
cid = hasattr(top, 'ROS')
def tr(p):
    x, y = p
    return ((m[0] * x + m[2] * y + m[4]) * upem, (m[1] * x + m[3] * y + m[5]) * upem)
def expected(name):
    pen = RecordingPen()
    top.CharStrings[name].draw(pen)
    items, contour = [], None
    def close():
        nonlocal contour
        if contour is not None:
            if len(contour) > 1 and contour[-1][2] == 1 and contour[-1][:2] == contour[0][:2]:
                contour.pop()
            items.append(('C', [(x, y, o) for x, y, o in contour]))
        contour = None
    for op, args in pen.value:
        if op == 'moveTo':
            close(); contour = [(*args[0], 1)]
        elif op == 'lineTo':
            contour.append((*args[0], 1))
        elif op == 'curveTo':
            contour += [(*args[0], 0), (*args[1], 0), (*args[2], 1)]
        elif op in ('closePath', 'endPath'):
            close()
        elif op == 'addComponent':
            items.append(('M', args[0], args[1][4], args[1][5]))
    close()
    out = []
    for it in items:
        if it[0] == 'C':
            out.append(('C', [(*tr(p[:2]), p[2]) for p in it[1]]))
        else:
            out.append(('M', it[1], (m[0] * it[2] + m[2] * it[3]) * upem, (m[1] * it[2] + m[3] * it[3]) * upem))
    return out
def ours(line):
    words = line.split()
    name, rest, items, i = words[0], words[1:], [], 0
    if rest and rest[0] == 'FAILED':
        return name, None
    while i < len(rest):
        if rest[i] == 'C':
            i += 1; pts = []
            while i < len(rest) and rest[i] not in ('C', 'M'):
                pts.append((float(rest[i]), float(rest[i + 1]), int(rest[i + 2]))); i += 3
            items.append(('C', pts))
        else:
            items.append(('M', rest[i + 1], float(rest[i + 2]), float(rest[i + 3]))); i += 4
    return name, items
def same(a, b):
    if len(a) != len(b): return False
    for x, y in zip(a, b):
        if x[0] != y[0]: return False
        if x[0] == 'C':
            if len(x[1]) != len(y[1]): return False
            for p, q in zip(x[1], y[1]):
                if p[2] != q[2] or abs(p[0] - q[0]) > 1e-3 or abs(p[1] - q[1]) > 1e-3: return False
        elif x[1] != y[1] or abs(x[2] - y[2]) > 1e-3 or abs(x[3] - y[3]) > 1e-3:
            return False
    return True
order = font.getGlyphOrder()
lines = open(DUMP).read().splitlines()
bad = []
if len(lines) != len(order):
    bad.append('glyph count %d, fontTools %d' % (len(lines), len(order)))
for gid, (line, want_name) in enumerate(zip(lines, order)):
    name, items = ours(line)
    want = ('cid%d' % int(want_name[3:])) if cid and want_name.startswith('cid') else want_name
    if name != want:
        bad.append('%d: name %s, fontTools %s' % (gid, name, want)); continue
    if items is None or not same(items, expected(want_name)):
        bad.append('%d %s: %s' % (gid, name, line[:200]))
print('glyphs %d mismatches %d' % (len(lines), len(bad)))
for b in bad[:10]: print(b)
)";

// Flex in its four forms and seac compiled by fontTools' T2CharString:
// the hex of each program, then the contours its pen draws ("C x y o ...")
// and the accented composite's members ("M code dx dy", base first).
const char* kFixtureScript = R"(
from fontTools.misc.psCharStrings import T2CharString
from fontTools.pens.recordingPen import RecordingPen
from fontTools.encodings.StandardEncoding import StandardEncoding
class Private:
    nominalWidthX = 0
    defaultWidthX = 0
programs = [
    [0, 0, 'rmoveto', 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 50, 'flex', 'endchar'],
    [5, 5, 'rmoveto', 10, 20, 30, 40, 50, 60, 70, 'hflex', 'endchar'],
    [5, 5, 'rmoveto', 10, 20, 30, 40, 50, 60, 70, 80, 90, 'hflex1', 'endchar'],
    [0, 0, 'rmoveto', 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 'flex1', 'endchar'],
    [0, 0, 'rmoveto', 10, -20, 3, 40, -5, 60, -7, 80, 9, -100, -5, 'flex1', 'endchar'],
    [1.5, 2.25, 'rmoveto', 10, 20, 30, 40, 50, 'hvcurveto', 10, 20, 30, 40, 'vhcurveto', 'endchar'],
    [0, 0, 'rmoveto', 7, 10, 20, 30, 40, 10, 20, 30, 40, 'hhcurveto', 3, 10, 20, 30, 40, 'vvcurveto', 'endchar'],
    [0, 0, 'rmoveto', 10, 20, 30, 40, 50, 60, 5, 5, 'rcurveline', 5, 5, 10, 20, 30, 40, 50, 60, 'rlinecurve', 'endchar'],
    [-25, 40, 65, 193, 'endchar'],
    [100, 0, 0, 65, 193, 'endchar'],
]
for program in programs:
    cs = T2CharString(program=program, private=Private(), globalSubrs=[])
    cs.compile()
    code = cs.bytecode.hex()
    pen = RecordingPen()
    cs.draw(pen)
    items, contour = [], None
    for op, args in pen.value:
        if op == 'moveTo':
            contour = [(*args[0], 1)]
        elif op == 'lineTo':
            contour.append((*args[0], 1))
        elif op == 'curveTo':
            contour += [(*args[0], 0), (*args[1], 0), (*args[2], 1)]
        elif op in ('closePath', 'endPath'):
            if len(contour) > 1 and contour[-1] == contour[0]: contour.pop()
            items.append('C ' + ' '.join('%r %r %d' % p for p in contour))
        elif op == 'addComponent':
            items.append('M %d %r %r' % (StandardEncoding.index(args[0]), args[1][4], args[1][5]))
    print(code)
    print(' | '.join(items))
)";

// Drops the marks and returns the rest as one flat list: "C 0 0 1 | C 5 5 1" gives 0 0 1 5 5 1.
// Parsing makes Python's "10" equal to the "10.000000" of std::to_string. A word that is neither a
// mark nor a number makes std::stod throw.
std::vector<double> Numbers(const std::string& aText) {
  std::vector<double> numbers;
  std::istringstream words(aText);
  std::string word;
  while (words >> word)
    if (word != "C" && word != "M" && word != "|") numbers.push_back(std::stod(word));
  return numbers;
}

TEST(CFFFontToolsFixtures, FlexAndSeacDrawAsFontToolsDraws) {
  std::string output;
  ASSERT_EQ(testing::RunPython(kFixtureScript, output), 0) << output;
  const std::vector<std::string> lines = testing::SplitLines(output);
  // The script prints two lines for each of its ten programs. The check also protects the lines[i
  // + 1] below from an odd count.
  ASSERT_EQ(lines.size(), 20u) << output;
  // Line i holds the hex of a charstring, line i + 1 what fontTools drew from it.
  for (size_t i = 0; i < lines.size(); i += 2) {
    SCOPED_TRACE(lines[i + 1]);
    testing::TCFFFixture fixture;
    // The compiled program becomes the font's only charstring, so it is drawn as glyph 0 below.
    fixture.CharStrings = {testing::FromHex(lines[i])};
    const TCFFBytes bytes = testing::BuildCFF(fixture);
    TCFFFont font;
    font.LoadFromStream(TFontReader(bytes.data(), bytes.size()));
    TCFFFontEntry& entry = font.GetItem(0);
    TOutlineBase outline;
    std::string ours;
    // Only the last two programs, where endchar takes four arguments, are drawn as components. The
    // first of them gives "M 65 0 0 | M 193 -25 40"; in the second, the leading 100 is a width and
    // both offsets are 0.
    if (lines[i + 1][0] == 'M') {
      EXPECT_THROW(entry.GetGlyphOutline(0, nullptr, outline), FontException);  // no cmap to resolve the codes
      // The codes and offsets are recorded before the failed lookup throws, so they can still be
      // read here.
      const TCFFCharStrings& cs = entry.CharStrings();
      ASSERT_TRUE(cs.fIsComposite);
      // Code B is the base and code A the accent. The base has no offset of its own, hence the
      // fixed 0 0.
      ours = "M " + std::to_string(cs.fCompositeCharacterCodeB) + " 0 0 | M " +
             std::to_string(cs.fCompositeCharacterCodeA) + " " + std::to_string(cs.fCompositeCharacterCodeAOffsetX) +
             " " + std::to_string(cs.fCompositeCharacterCodeAOffsetY);
    } else {
      // No cmap is needed here: these programs draw paths only, which is also why AsPath is used
      // below without a null check.
      entry.GetGlyphOutline(0, nullptr, outline);
      for (int32_t e = 0; e < outline.Elements().Count(); ++e) {
        const TContour& contour = outline.Elements()[e]->AsPath()->Contour();
        ours += (e ? " | C" : "C");
        for (int32_t k = 0; k < contour.Count(); ++k) {
          const TTrueTypePoint& p = *contour.Items(k);
          ours += " " + std::to_string(p.Coordinate.X) + " " + std::to_string(p.Coordinate.Y) + " " +
                  std::to_string(p.OnCurve ? 1 : 0);
        }
      }
    }
    // For the first program, a flex starting at 0 0, both sides hold seven points (the start and
    // three for each of the two curves), so 21 numbers, ending in 360 420 1.
    const std::vector<double> want = Numbers(lines[i + 1]), got = Numbers(ours);
    // Fatal, because the loop below indexes got by the length of want.
    ASSERT_EQ(got.size(), want.size()) << ours;
    // std::to_string rounds to six decimals, an error of at most 5e-7, which this tolerance just
    // covers.
    for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << k << ": " << ours;
  }
}

// Carries no state; TEST_P needs a fixture class to receive the font case.
class CFFFontToolsOutlines : public ::testing::TestWithParam<TFontCase> {};

// Loads the CFF and cmap tables of one font, dumps the glyphs as text and lets a Python script
// compare that dump with fontTools' drawing of the same file.
TEST_P(CFFFontToolsOutlines, EveryGlyphEqualsFontTools) {
  const TFontCase& c = GetParam();
  // A font that is not installed fails the test instead of skipping it.
  ASSERT_TRUE(fs::exists(c.File)) << c.File << " is missing (scripts/install-deps.sh)";
  testing::TempDir dir;
  const fs::path font = SingleFont(c, dir.path());
  const std::vector<uint8_t> bytes = testing::ReadSfntTable(font, "CFF ");
  ASSERT_FALSE(bytes.empty());
  TTableCFF table;
  // Must precede the load, which hands the value to the font. The script multiplies its FontMatrix
  // result by the same number: x = 100 with a scale of 0.001 gives 204.8 at 2048 units.
  table.SetUnitsPerEm(UnitsPerEm(font));
  TMemoryStream stream(bytes);
  table.LoadFromStream(stream);
  // LoadFromStream does not throw for unreadable CFF data but leaves the table without a first
  // font, so a failed load shows up here as a count of 0.
  ASSERT_GT(table.GlyphCount(), 0);
  TTableCmap cmap;
  // A count of 65,535, the largest among these fonts, still fits in uint16_t.
  cmap.InitializeNumGlyphs(static_cast<uint16_t>(table.GlyphCount()));
  TMemoryStream cmapStream(testing::ReadSfntTable(font, "cmap"));
  // The cmap is what turns the standard codes of an accented composite into glyph indexes; without
  // it such a glyph would be dumped as FAILED.
  cmap.LoadFromStream(cmapStream);
  const fs::path dump = dir.path() / "ours.txt";
  DumpGlyphs(table, cmap, dump);
  std::string output;
  // The two assignments must come first, since the script reads FONT near its top and DUMP further
  // down.
  const std::string script =
      "FONT = '" + font.string() + "'\nDUMP = '" + dump.string() + "'\n" + std::string(kCompareScript);
  // Mismatches do not change the script's exit status; a failure here means that Python itself
  // stopped with an error.
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  // Only the first line is compared. The lines after it describe up to ten mismatches and are
  // printed when the test fails.
  EXPECT_EQ(output.substr(0, output.find('\n')),
            "glyphs " + std::to_string(table.GlyphCount()) + " mismatches 0")
      << output;
}

// Names the tests after the font, as in
// RealFonts/CFFFontToolsOutlines.EveryGlyphEqualsFontTools/FreeSans, so that one font can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(RealFonts, CFFFontToolsOutlines, ::testing::ValuesIn(kFonts),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
}  // namespace glyphtide
