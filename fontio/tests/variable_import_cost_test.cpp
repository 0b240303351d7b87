// gvar tables whose headers name more locations, or would make larger or
// costlier glyph layers, than the import takes: refused from the headers,
// before any delta is decoded, in a child process with a time limit and its
// memory measured.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_layers.h"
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

// argv: the font, the font without gvar, the glyphs, the points of each
// glyph's one contour, the tuples of each glyph and the distinct embedded
// peaks they take in turn on one axis, evenly spaced up to 1; every delta zero, with shared point
// numbers ("all points"): a few bytes a tuple.
constexpr char kPeaksFont[] = R"(
import struct, sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.DefaultTable import DefaultTable
glyphs, points, tuples, peaks = (int(a) for a in sys.argv[3:7])
order = ['.notdef'] + ['g%d' % i for i in range(1, glyphs)]
pen = TTGlyphPen(None)
pen.moveTo((100, 0))
for k in range(1, points):
    pen.lineTo((100 + k % 400, 700 if k % 2 else 0))
pen.closePath()
outline = pen.glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 'g1'} if glyphs > 1 else {0x41: '.notdef'})
fb.setupGlyf({g: outline for g in order})
fb.setupHorizontalMetrics({g: (600, 100) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Peaks', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.setupFvar([('wght', 100, 400, 900, 'Weight')], [])
# x and y deltas of every entry (the points and four phantom points) as runs
# of at most 64 zeros.
zeros = 2 * (points + 4)
data = b'\xbf' * (zeros // 64) + (bytes([0x80 | (zeros % 64 - 1)]) if zeros % 64 else b'')
headers = b''.join(struct.pack('>HHh', len(data), 0x8000, (k % peaks + 1) * (16384 // peaks)) for k in range(tuples))
record = struct.pack('>HH', 0x8000 | tuples, 4 + len(headers)) + headers + b'\x00' + data * tuples
if len(record) % 2:
    record += b'\x00'
offsets = b''.join(struct.pack('>I', i * len(record)) for i in range(glyphs + 1))
gvar = DefaultTable('gvar')
gvar.data = struct.pack('>HHHHIHHI', 1, 0, 1, 0, 20 + len(offsets), glyphs, 1, 20 + len(offsets)) + offsets + record * glyphs
fb.font.save(sys.argv[2])
fb.font['gvar'] = gvar
fb.font.save(sys.argv[1])
)";

struct TPeaksShape {
  int32_t fGlyphs, fPoints, fTuples, fPeaks;
};

// The gvar table of the shape and the font without it, imported.
struct TPeaksFont {
  std::vector<uint8_t> fGvar;
  testing::TImported fBase;
};

TPeaksFont MakePeaksFont(const TPeaksShape& aShape) {
  testing::TempDir dir;
  const std::filesystem::path peaks = dir.path() / "peaks.ttf", base = dir.path() / "base.ttf";
  std::string output;
  const int rc =
      testing::RunPython(kPeaksFont,
                         {peaks.string(), base.string(), std::to_string(aShape.fGlyphs), std::to_string(aShape.fPoints),
                          std::to_string(aShape.fTuples), std::to_string(aShape.fPeaks)},
                         output);
  EXPECT_EQ(rc, 0) << output;
  TPeaksFont font{testing::ReadSfntTable(peaks, "gvar"), testing::ImportCapturing(ReadFileBytes(base))};
  EXPECT_EQ(font.fBase.fError, u"");
  return font;
}

// The child reads the gvar table into the imported font and makes the
// masters, as the import does: the error's text and the master count, or
// the masters and glyph layers made.
testing::TBoundedRun ImportGvarBounded(const TPeaksFont& aFont) {
  return testing::RunBounded(
      [&] {
        TFontContainer& font = *aFont.fBase.fFont;
        TVarImporter importer(font);
        try {
          importer.LoadFromStreamGvar(aFont.fGvar);
          importer.InstantiateMasters();
        } catch (const Exception& e) {
          return ToUtf8(e.Message()) + "|" + std::to_string(font.FontMasters().Count());
        }
        int64_t layers = 0;
        for (int32_t i = 0; i < font.Count(); ++i) layers += font.Glyph(i)->Layers()->Count();
        return "masters " + std::to_string(font.FontMasters().Count()) + " layers " + std::to_string(layers);
      },
      kVariableSecondsAllowed);
}

// The font without gvar is imported first; the child reads the gvar table
// into it and makes the masters, as the import does.
// 3,000 glyphs of four points, each with 1,000 tuples at 1,000 distinct
// peaks: 3,000,000 tuples in a 21 MB gvar.
TEST(VariableImportCost, TooManyLocationsOnManyGlyphsAreRefusedFromTheHeaders) {
  const TPeaksFont font = MakePeaksFont({3000, 4, 1000, 1000});
  ASSERT_GT(font.fGvar.size(), 20'000'000u);
  ASSERT_EQ(font.fBase.fFont->Count(), 3000);
  const testing::TBoundedRun run = ImportGvarBounded(font);
  ASSERT_TRUE(run.Finished) << "not done within " << kVariableSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kVariableMegabytesAllowed);
  EXPECT_EQ(run.Answer,
            "The glyph variations of this font lie at more than 512 locations; at most 512 masters are imported.|1");
}

}  // namespace
}  // namespace glyphtide

namespace glyphtide {
namespace {

// Fewer locations than the limit, but per glyph as many layers as tuples
// (the issue's figures: 5.5 s and 825 MB, 13.4 s and 2.35 GB, 35 s and
// 3.2 GB, 44 s and 7.6 GB), and one glyph whose deltas alone fill
// gigabytes: refused from the headers.
struct TCostCase {
  const char* fName;
  TPeaksShape fShape;
  const char* fAnswer;
};

constexpr char kTooLong[] = "The glyph variations of this font take too long to import";
constexpr char kTooLarge[] = "The glyph variations of this font are too large to import";

const TCostCase kCostCases[] = {
    {"ThousandGlyphsFiveHundredPeaks", {1000, 4, 500, 500}, kTooLong},
    {"ThreeThousandGlyphsFiveHundredPeaks", {3000, 4, 500, 500}, kTooLong},
    {"FourThousandTuplesOnFiveHundredPeaks", {1000, 4, 4095, 500}, kTooLong},
    {"FiveThousandGlyphsAt511Locations", {5000, 4, 510, 510}, kTooLong},
    {"OneGlyphOfManyPointsAndTuples", {1, 32000, 4095, 1}, kTooLarge},
};

class VariableImportCostCases : public ::testing::TestWithParam<TCostCase> {};

TEST_P(VariableImportCostCases, AreRefusedFromTheHeaders) {
  const TCostCase& c = GetParam();
  const TPeaksFont font = MakePeaksFont(c.fShape);
  ASSERT_EQ(font.fBase.fFont->Count(), c.fShape.fGlyphs);
  const testing::TBoundedRun run = ImportGvarBounded(font);
  ASSERT_TRUE(run.Finished) << "not done within " << kVariableSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kVariableMegabytesAllowed);
  EXPECT_EQ(run.Answer.rfind(c.fAnswer, 0), 0u) << run.Answer;
  EXPECT_EQ(run.Answer.substr(run.Answer.size() - 2), "|1") << "no master made: " << run.Answer;
}

INSTANTIATE_TEST_SUITE_P(GlyphVariations, VariableImportCostCases, ::testing::ValuesIn(kCostCases),
                         [](const ::testing::TestParamInfo<TCostCase>& aInfo) { return aInfo.param.fName; });

// Below the limits the layers are made one glyph at a time: 100 glyphs with
// a layer at each of 50 peaks.
TEST(VariableImportCost, ManyLayersBelowTheLimitsAreMade) {
  const TPeaksFont font = MakePeaksFont({100, 4, 50, 50});
  const testing::TBoundedRun run = ImportGvarBounded(font);
  ASSERT_TRUE(run.Finished) << "not done within " << kVariableSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kVariableMegabytesAllowed);
  EXPECT_EQ(run.Answer, "masters 51 layers " + std::to_string(100 * 51));
}

}  // namespace
}  // namespace glyphtide
