// A gvar table whose headers name more locations than the import takes, on
// many glyphs: refused from the headers, before any delta is decoded, in a
// child process with a time limit and its memory measured.
#include <gtest/gtest.h>

#include <filesystem>

#include "container/font_container.h"
#include "fontio/tests/import_capture.h"
#include "fontio/var_importer.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "testing/bounded_run.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

// The quadratic inputs took minutes; the linear work fits the bound.
constexpr unsigned kVariableSecondsAllowed = testing::kBoundedSeconds;
constexpr int64_t kVariableMegabytesAllowed = testing::kBoundedMegabytes;

// 3,000 glyphs of four points, each with 1,000 tuples at 1,000 distinct
// embedded peaks on one axis, every delta zero (seven bytes a tuple):
// 3,000,000 tuples in a 21 MB gvar.
constexpr char kManyGlyphsManyPeaks[] = R"(
import struct, sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.DefaultTable import DefaultTable
glyphs, tuples = 3000, 1000
order = ['.notdef'] + ['g%d' % i for i in range(1, glyphs)]
pen = TTGlyphPen(None)
pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
box = pen.glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 'g1'})
fb.setupGlyf({g: box for g in order})
fb.setupHorizontalMetrics({g: (600, 100) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Peaks', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.setupFvar([('wght', 100, 400, 900, 'Weight')], [])
# tupleVariationCount with shared point numbers ("all points"), headers,
# then the shared points (0: all) and per tuple one run of 16 zero deltas.
headers = b''.join(struct.pack('>HHh', 1, 0x8000, k + 1) for k in range(tuples))
record = struct.pack('>HH', 0x8000 | tuples, 4 + len(headers)) + headers + b'\x00' + b'\x8f' * tuples
if len(record) % 2:
    record += b'\x00'
offsets = b''.join(struct.pack('>I', i * len(record)) for i in range(glyphs + 1))
gvar = DefaultTable('gvar')
gvar.data = struct.pack('>HHHHIHHI', 1, 0, 1, 0, 20 + len(offsets), glyphs, 1, 20 + len(offsets)) + offsets + record * glyphs
fb.font.save(sys.argv[2])
fb.font['gvar'] = gvar
fb.font.save(sys.argv[1])
)";

// The font without gvar is imported first; the child reads the gvar table
// into it and makes the masters, as the import does.
TEST(VariableImportCost, TooManyLocationsOnManyGlyphsAreRefusedFromTheHeaders) {
  testing::TempDir dir;
  const std::filesystem::path peaks = dir.path() / "peaks.ttf", base = dir.path() / "base.ttf";
  std::string output;
  ASSERT_EQ(testing::RunPython(kManyGlyphsManyPeaks, {peaks.string(), base.string()}, output), 0) << output;
  const std::vector<uint8_t> gvar = testing::ReadSfntTable(peaks, "gvar");
  ASSERT_GT(gvar.size(), 20'000'000u);
  testing::TImported imported = testing::ImportCapturing(ReadFileBytes(base));
  ASSERT_EQ(imported.fError, u"");
  ASSERT_EQ(imported.fFont->Count(), 3000);
  const testing::TBoundedRun run = testing::RunBounded(
      [&] {
        TVarImporter importer(*imported.fFont);
        try {
          importer.LoadFromStreamGvar(gvar);
          importer.InstantiateMasters();
        } catch (const Exception& e) {
          return ToUtf8(e.Message()) + "|" + std::to_string(imported.fFont->FontMasters().Count());
        }
        return std::string("no error");
      },
      kVariableSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kVariableSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kVariableMegabytesAllowed);
  EXPECT_EQ(run.Answer,
            "The glyph variations of this font lie at more than 512 locations; at most 512 masters are imported.|1");
}

}  // namespace
}  // namespace glyphtide
