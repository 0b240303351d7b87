/*
 * Converts one TrueType font to both web formats and lets outside tools judge the files. RunOts
 * checks each file first; then a Python script, held here as a string, reads them back with
 * fontTools and woff2_decompress. The script gathers every difference in a list and prints either
 * that list or "ok", which becomes the verdict. It needs the paths defined ahead of its text:
 * three are put there here, and FONT is left to RunFontTools.
 */
#include "fontio/tests/web_font_oracles.h"

#include <gtest/gtest.h>

#include "fontio/tests/export_test_support.h"
#include "fontio/woff_exporter.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide::testing {

namespace {

// FONT, WOFF, WOFF2 and DECODED are set before it.
const char kOracles[] = R"(
import struct, subprocess
from fontTools.ttLib import TTFont
problems = []
source = open(FONT, 'rb').read()
original = TTFont(FONT)

def glyphs(font):
    glyf = font['glyf']
    result = {}
    for name in font.getGlyphOrder():
        g = glyf[name]
        program = g.program.getBytecode() if hasattr(g, 'program') else b''
        box = (g.xMin, g.yMin, g.xMax, g.yMax) if g.numberOfContours != 0 else None
        if g.isComposite():
            result[name] = ('composite', [(c.glyphName, c.flags, getattr(c, 'x', None), getattr(c, 'y', None),
                                           getattr(c, 'firstPt', None), getattr(c, 'secondPt', None),
                                           [list(r) for r in c.transform] if hasattr(c, 'transform') else None)
                                          for c in g.components], program, box)
        elif g.numberOfContours > 0:
            result[name] = ('simple', list(g.endPtsOfContours), list(g.coordinates), [f & 1 for f in g.flags], program,
                            box)
        else:
            result[name] = ('empty',)
    return result

def compare(label, font, headToo):
    if sorted(font.reader.keys()) != sorted(original.reader.keys()):
        problems.append('%s: tables %s' % (label, sorted(font.reader.keys())))
        return
    for tag in original.reader.keys():
        if tag in ('glyf', 'loca'):
            continue
        a, b = original.reader[tag], font.reader[tag]
        if tag == 'head' and not headToo:
            a, b = a[:8] + a[12:], b[:8] + b[12:]
        if a != b:
            problems.append('%s: table %s differs' % (label, tag))
    if 'glyf' in original:
        want, got = glyphs(original), glyphs(font)
        bad = [n for n in want if want[n] != got.get(n)]
        if bad:
            problems.append('%s: %d glyphs differ, first %s: %r against %r' % (label, len(bad), bad[0], got.get(bad[0]), want[bad[0]]))

woff = open(WOFF, 'rb').read()
if struct.unpack('>I', woff[8:12])[0] != len(woff): problems.append('woff: length')
if struct.unpack('>I', woff[16:20])[0] != len(source): problems.append('woff: totalSfntSize')
w = TTFont(WOFF)
if w.flavor != 'woff': problems.append('woff: flavor %s' % w.flavor)
for tag in original.reader.keys():
    if w.reader[tag] != original.reader[tag]: problems.append('woff: table %s differs' % tag)
compare('woff', w, True)

w2 = TTFont(WOFF2)
if w2.flavor != 'woff2': problems.append('woff2: flavor %s' % w2.flavor)
compare('fontTools woff2', w2, False)
run = subprocess.run(['woff2_decompress', WOFF2], capture_output=True, text=True)
if run.returncode != 0:
    problems.append('woff2_decompress: %d %s' % (run.returncode, run.stdout + run.stderr))
else:
    compare('woff2_decompress', TTFont(DECODED), False)
print('\n'.join(problems) if problems else 'ok')
)";

}  // namespace

// In the script, glyf and loca are compared as parsed glyphs, because WOFF 2.0 may encode the same
// outlines in other bytes. Other tables are compared raw; for WOFF 2.0, bytes 8 to 11 of head are
// cut out first.
std::string CheckWebFontOracles(const std::filesystem::path& aFont, const std::filesystem::path& aFolder) {
  const std::filesystem::path woff = aFolder / "web.woff", woff2 = aFolder / "web.woff2";
  TWOFFExporter converter;
  converter.LoadTTFFromFile(aFont);
  converter.SaveWOFFToFileWoff(woff);
  converter.SaveWOFFToFileWoff2(woff2);
  // These are EXPECTs, so the script still runs and reports its own findings when ots refuses a
  // file.
  EXPECT_EQ(RunOts(woff), "ots 0") << aFont;
  EXPECT_EQ(RunOts(woff2), "ots 0") << aFont;
  // woff2_decompress is given only its input and writes the result beside it with the extension
  // ttf, so DECODED must be web.ttf in the same folder.
  const std::string script = "WOFF = r'''" + woff.string() + "'''\nWOFF2 = r'''" + woff2.string() +
                             "'''\nDECODED = r'''" + (aFolder / "web.ttf").string() + "'''\n" + kOracles;
  const std::string output = RunFontTools(aFont, script);
  const std::vector<std::string> lines = SplitLines(output);
  // A single line is taken without its line end, so it can equal "ok"; longer output is kept whole
  // for the failure message.
  const std::string verdict = lines.size() == 1 ? lines[0] : output;
  EXPECT_EQ(verdict, "ok") << aFont;
  // A refusal by ots fails the test but does not show in this text.
  return verdict;
}

}  // namespace glyphtide::testing
