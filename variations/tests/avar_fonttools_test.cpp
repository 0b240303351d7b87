// Axis maps against fontTools: the normalisation and avar mapping of user
// values, and avar tables of fonts built with fontTools' fontBuilder read
// and written back.
#include <map>
#include <sstream>

#include "fontdata/warning_collector.h"
#include "testing/test_support.h"
#include "variations/avar_segment_maps.h"
#include "variations/tests/variation_test_support.h"

namespace glyphtide {
namespace {

using testing::FromHex;
using testing::SplitLines;

// Three fonts with a wght and a wdth axis each; the maps: the -0.5 -> -0.6
// map, a five-point map and an identity map, rotated over the two axes.
// Prints per font its avar bytes, per axis its range and fontTools'
// segments (in F2Dot14 units), and a grid of user values with
// piecewiseLinearMap(normalizeValue(v, triple), segments).
constexpr char kBuildFonts[] = R"(
import io
from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib import TTFont, newTable
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.varLib.models import normalizeValue, piecewiseLinearMap

maps = [{-1.0: -1.0, -0.5: -0.6, 0.0: 0.0, 1.0: 1.0},
        {-1.0: -1.0, -0.5: -0.3, 0.0: 0.0, 0.4: 0.7, 1.0: 1.0},
        {-1.0: -1.0, 0.0: 0.0, 1.0: 1.0}]
axes = [('wght', 100.0, 400.0, 900.0), ('wdth', 50.0, 100.0, 200.0)]
for font_index in range(3):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(['.notdef'])
    fb.setupCharacterMap({})
    fb.setupGlyf({'.notdef': TTGlyphPen(None).glyph()})
    fb.setupHorizontalMetrics({'.notdef': (500, 0)})
    fb.setupHorizontalHeader()
    fb.setupNameTable({'familyName': 'Test', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    fb.setupFvar(axes=[(t, lo, d, hi, t) for t, lo, d, hi in axes], instances=[])
    avar = newTable('avar')
    avar.segments = {'wght': maps[font_index], 'wdth': maps[(font_index + 1) % 3]}
    fb.font['avar'] = avar
    data = io.BytesIO()
    fb.font.save(data)
    font = TTFont(io.BytesIO(data.getvalue()))
    print('font', font.reader['avar'].hex())
    for axis_index, (tag, lo, d, hi) in enumerate(axes):
        segments = font['avar'].segments[tag]
        print('axis', tag, lo, d, hi, ' '.join('%d:%d' % (round(k * 16384), round(v * 16384)) for k, v in sorted(segments.items())))
        for step in range(41):
            v = lo + (hi - lo) * step / 40.0
            print('grid', axis_index, repr(v), repr(piecewiseLinearMap(normalizeValue(v, (lo, d, hi)), segments)))
)";

// What fontTools reports for one axis: segments are from/to pairs in F2Dot14 units, grid pairs a
// user value with its expected normalised value.
struct TReferenceAxis {
  std::string tag;
  double minValue, defaultValue, maxValue;
  std::vector<std::pair<int, int>> segments;
  std::vector<std::pair<double, double>> grid;
};

struct TReferenceFont {
  std::vector<uint8_t> avar;
  std::vector<TReferenceAxis> axes;
};

// Parses the script's output line by line. A "font" line opens a font, an "axis" line belongs to
// the last font and a "grid" line names its axis by index, so the order in which the script prints
// them matters.
std::vector<TReferenceFont> BuildReferenceFonts() {
  std::string output;
  // ASSERT macros need a void function, so a failed script is only recorded here; the font count
  // checked in the first test then stops that test.
  EXPECT_EQ(testing::RunPython(kBuildFonts, output), 0) << output;
  std::vector<TReferenceFont> fonts;
  for (const std::string& line : SplitLines(output)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "font") {
      std::string hex;
      in >> hex;
      fonts.push_back({FromHex(hex), {}});
    } else if (kind == "axis") {
      TReferenceAxis axis;
      in >> axis.tag >> axis.minValue >> axis.defaultValue >> axis.maxValue;
      std::string pair;
      // Each pair reads "from:to"; the -0.5 to -0.6 point arrives as "-8192:-9830", since 0.6 *
      // 16384 is 9830.4.
      while (in >> pair) {
        const size_t colon = pair.find(':');
        axis.segments.emplace_back(std::stoi(pair.substr(0, colon)), std::stoi(pair.substr(colon + 1)));
      }
      fonts.back().axes.push_back(axis);
    } else if (kind == "grid") {
      int axisIndex;
      double v, expected;
      in >> axisIndex >> v >> expected;
      fonts.back().axes[static_cast<size_t>(axisIndex)].grid.emplace_back(v, expected);
    }
  }
  return fonts;
}

// The axes of a reference font with its avar table read.
void LoadFont(const TReferenceFont& aFont, TVariationAxes& aAxes) {
  // The axes must exist before the table is read: avar carries no tags, so its maps are matched to
  // axes by position.
  for (const TReferenceAxis& ref : aFont.axes) {
    testing::AddAxis(aAxes, {ref.tag.c_str(), ref.minValue, ref.defaultValue, ref.maxValue, {}});
  }
  TWarningCapture warnings;
  ASSERT_TRUE(ReadAvarSegmentMaps(aFont.avar, aAxes));
  EXPECT_EQ(warnings.Count(), 0u);
}

// The segment maps of an avar table we wrote, per axis.
std::vector<std::vector<std::pair<int, int>>> ParseWrittenAvar(const std::vector<uint8_t>& aBytes) {
  // Table values are big-endian. The at() calls throw on a table that is too short, so a truncated
  // result fails the test instead of being read past its end.
  const auto u16 = [&](size_t at) { return (aBytes.at(at) << 8) | aBytes.at(at + 1); };
  // Going through int16_t restores the sign: 0xD99A is 55706 unsigned and becomes -9830.
  const auto s16 = [&](size_t at) { return static_cast<int>(static_cast<int16_t>(u16(at))); };
  EXPECT_EQ(u16(0), 1);
  // Bytes 6 and 7 hold the axis count and the maps start at byte 8, each as a pair count followed
  // by four bytes per pair.
  std::vector<std::vector<std::pair<int, int>>> maps(static_cast<size_t>(u16(6)));
  size_t offset = 8;
  for (auto& map : maps) {
    const int count = u16(offset);
    offset += 2;
    for (int i = 0; i < count; ++i, offset += 4) map.emplace_back(s16(offset), s16(offset + 2));
  }
  // The maps must use up the table exactly, with no stray bytes after the last pair.
  EXPECT_EQ(offset, aBytes.size());
  return maps;
}

// Holds the reference fonts for the whole suite, so Python runs once; the tests only read them.
class AvarFontTools : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fFonts = new std::vector<TReferenceFont>(BuildReferenceFonts()); }
  static void TearDownTestSuite() { delete fFonts; }
  static std::vector<TReferenceFont>* fFonts;
};
// Allocated in SetUpTestSuite and deleted in TearDownTestSuite, hence a plain pointer that starts
// out null.
std::vector<TReferenceFont>* AvarFontTools::fFonts = nullptr;

TEST_F(AvarFontTools, UserToNormalizedMatchesNormalizeValueAndPiecewiseLinearMap) {
  ASSERT_EQ(fFonts->size(), 3u);
  for (const TReferenceFont& font : *fFonts) {
    TVariationAxes axes;
    LoadFont(font, axes);
    for (size_t k = 0; k < font.axes.size(); ++k) {
      ASSERT_EQ(font.axes[k].grid.size(), 41u);
      for (const auto& [user, expected] : font.axes[k].grid) {
        // One F2Dot14 unit is allowed, as the table stores rounded values. For example, user 240
        // on wght of the first font normalises to -160/300 = -0.5333, which its map takes to about
        // -0.6267.
        EXPECT_NEAR(axes[static_cast<int32_t>(k)].UserToNormalized(user), expected, 1.0 / 16384)
            << font.axes[k].tag << " at " << user;
      }
    }
  }
}

TEST_F(AvarFontTools, MapsWrittenBackEqualTheSegmentsOfFontTools) {
  for (const TReferenceFont& font : *fFonts) {
    TVariationAxes axes;
    LoadFont(font, axes);
    const auto written = ParseWrittenAvar(WriteAvarSegmentMaps(axes));
    ASSERT_EQ(written.size(), font.axes.size());
    for (size_t k = 0; k < written.size(); ++k) {
      const auto& reference = font.axes[k].segments;
      // The other two maps have four and five pairs, so a count of three is enough to recognise
      // the identity map.
      if (reference.size() == 3) {
        // An identity map leaves the axis unmapped and is written as no pairs.
        EXPECT_TRUE(written[k].empty());
        EXPECT_FALSE(axes[static_cast<int32_t>(k)].HasAxisValueMaps());
        continue;
      }
      ASSERT_EQ(written[k].size(), reference.size()) << font.axes[k].tag;
      for (size_t i = 0; i < reference.size(); ++i) {
        // The axes keep their maps as axis values rather than F2Dot14 numbers, so the way there
        // and back may shift a number by one unit.
        EXPECT_NEAR(written[k][i].first, reference[i].first, 1) << font.axes[k].tag << " pair " << i;
        EXPECT_NEAR(written[k][i].second, reference[i].second, 1) << font.axes[k].tag << " pair " << i;
      }
    }
  }
}

// A table that is refused must return false, give exactly one warning and leave the maps the axis
// already had.
TEST(AvarFraming, TablesThatDoNotFitTheAxesAreIgnoredWithAWarning) {
  // Version 1.0 with one map (-1,-1) (-0.5,-0.6) (0,0) (1,1).
  const std::vector<uint8_t> good = {0, 1, 0, 0, 0, 0, 0, 1, 0, 4, 0xC0, 0, 0xC0, 0, 0xE0, 0,
                                     0xD9, 0x9A, 0, 0, 0, 0, 0x40, 0, 0x40, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool taken;
  };
  std::vector<Case> cases = {{"good", good, true},
                             {"short header", {0, 1, 0, 0}, false},
                             {"version 2", good, false},
                             {"axis count 2", good, false},
                             {"map past the end", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
                             {"positionMapCount 65535", good, false}};
  // These cases start as copies of the good table and are damaged here by index, so the indices
  // must follow the order of the list above. Byte 1 is the low byte of the major version, byte 7
  // that of the axis count, and bytes 8 and 9 are the pair count of the first map.
  cases[2].bytes[1] = 2;
  cases[3].bytes[7] = 2;
  cases[5].bytes[8] = cases[5].bytes[9] = 0xFF;
  for (const Case& c : cases) {
    TVariationAxes axes;
    TVariationAxis& global = testing::AddAxis(axes, {"GLOB", 0, 0, 1, {}});
    // The table has one map while the list has two axes. It fits only because an unused axis is
    // not counted, so the map must land on wght and leave this axis without one.
    global.axisUsed = false;
    TVariationAxis& weight = testing::AddAxis(axes, {"wght", 100, 400, 900, {{100, 100}, {400, 380}, {900, 900}}});
    TWarningCapture warnings;
    EXPECT_EQ(ReadAvarSegmentMaps(c.bytes, axes), c.taken) << c.what;
    EXPECT_EQ(warnings.Count(), c.taken ? 0u : 1u) << c.what;
    using Maps = std::vector<std::pair<double, double>>;
    // The pair (-0.5, -0.6) becomes user 400 - 0.5 * 300 = 250 and design 400 - 0.6 * 300 = 220.
    // The table also replaces the earlier 400 to 380 point with 400 to 400.
    const Maps read = {{100, 100}, {250, 220}, {400, 400}, {900, 900}};
    const Maps before = {{100, 100}, {400, 380}, {900, 900}};
    EXPECT_EQ(testing::MapsOf(weight), c.taken ? read : before) << c.what;
    EXPECT_TRUE(global.AxisValueMaps.Empty()) << c.what;
  }
}

}  // namespace
}  // namespace glyphtide
