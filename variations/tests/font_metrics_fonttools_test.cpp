// The font-wide metrics against fontTools: a font built by varLib from three
// fontBuilder masters, its MVAR applied to our masters with Apply, then
// Generate at 20 locations beside fontTools' instancer.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "fontdata/font_reader.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"
#include "variations/font_metrics_headers.h"
#include "variations/item_variation_store.h"
#include "variations/variation_metric_layers.h"

namespace glyphtide {
namespace {

// The script receives these fields in declaration order and unpacks them as w, d, xh, cap, asc,
// ul, so a change in the order here has to be matched in the writer below and in kBuildScript.
struct TMasterValues {
  double wght, wdth;
  int32_t xHeight, capHeight, ascender, underline;
};

// The first row sits at the default of both axes; each of the others moves one axis to its
// maximum. Normalised they are (0, 0), (1, 0) and (0, 1), the tuples the test adds by hand further
// down, in the same order.
const TMasterValues kMasters[] = {
    {400, 100, 500, 700, 800, -100}, {900, 100, 540, 724, 822, -131}, {400, 200, 481, 690, 790, -87}};

constexpr char kBuildScript[] = R"(
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.designspaceLib import DesignSpaceDocument, AxisDescriptor, SourceDescriptor
from fontTools import varLib
from fontTools.varLib import instancer
def master(xh, cap, asc, ul):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(['.notdef'])
    fb.setupCharacterMap({})
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0)); pen.lineTo((100, 0)); pen.lineTo((100, 100)); pen.closePath()
    fb.setupGlyf({'.notdef': pen.glyph()})
    fb.setupHorizontalMetrics({'.notdef': (500, 0)})
    fb.setupHorizontalHeader(ascent=asc, descent=-200)
    fb.setupNameTable({'familyName': 'T', 'styleName': 'R'})
    fb.setupOS2(sxHeight=xh, sCapHeight=cap, sTypoAscender=asc, sTypoDescender=-200, usWinAscent=asc, usWinDescent=200)
    fb.setupPost(underlinePosition=ul)
    return fb.font
doc = DesignSpaceDocument()
for tag, lo, de, hi in (('wght', 100, 400, 900), ('wdth', 50, 100, 200)):
    a = AxisDescriptor(); a.tag = a.name = tag; a.minimum, a.default, a.maximum = lo, de, hi
    doc.addAxis(a)
for i, (w, d, xh, cap, asc, ul) in enumerate(MASTERS):
    s = SourceDescriptor(); s.font = master(xh, cap, asc, ul); s.location = {'wght': w, 'wdth': d}; s.name = 'm%d' % i
    doc.addSource(s)
vf, _, _ = varLib.build(doc)
vf.save(OUT)
for w, d in LOCATIONS:
    f = instancer.instantiateVariableFont(varLib.TTFont(OUT), {'wght': w, 'wdth': d})
    os2 = f['OS/2']
    print('at', os2.sxHeight, os2.sCapHeight, os2.sTypoAscender, f['post'].underlinePosition)
)";

// Maps a user-scale value to -1..0..1, with the default at 0. On 100/400/900, 650 gives 250/500 =
// 0.5 and 250 gives -150/300 = -0.5. It does not clamp, and it needs aMin < aDefault < aMax or a
// divisor can be zero.
double Normalize(double aValue, double aMin, double aDefault, double aMax) {
  return aValue < aDefault ? (aValue - aDefault) / (aDefault - aMin) : (aValue - aDefault) / (aMax - aDefault);
}

TEST(FontMetricsFontTools, MVARAppliedAndGeneratedMatchesTheInstancer) {
  std::mt19937 random(68);
  std::uniform_real_distribution<double> weight(100, 900), width(50, 200);
  std::vector<std::pair<double, double>> locations;
  // Whole numbers of up to three digits survive the stream's default six-digit formatting, so
  // Python and the C++ side work at exactly the same location.
  for (int i = 0; i < 20; ++i) locations.emplace_back(std::round(weight(random)), std::round(width(random)));
  testing::TempDir dir;
  const auto font = dir.path() / "mvar.ttf";
  std::ostringstream script;
  // OUT, MASTERS and LOCATIONS are globals that kBuildScript reads, so these assignments must come
  // before it in the text.
  script << "OUT = r'''" << font.string() << "'''\nMASTERS = [";
  for (const TMasterValues& m : kMasters)
    script << "(" << m.wght << "," << m.wdth << "," << m.xHeight << "," << m.capHeight << "," << m.ascender << ","
           << m.underline << "),";
  script << "]\nLOCATIONS = [";
  for (const auto& [w, d] : locations) script << "(" << w << "," << d << "),";
  script << "]\n" << kBuildScript;
  std::string result;
  ASSERT_EQ(testing::RunPython(script.str(), result), 0) << result;
  std::vector<std::string> expected;
  for (const std::string& line : testing::SplitLines(result))
    if (line.rfind("at ", 0) == 0) expected.push_back(line.substr(3));
  // The script prints one line per location in the order given, which is what lets expected[i] be
  // paired with locations[i] later.
  ASSERT_EQ(expected.size(), locations.size()) << result;

  // The MVAR table: header, then tag / outer / inner records.
  const std::vector<uint8_t> mvar = testing::ReadSfntTable(font, "MVAR");
  ASSERT_FALSE(mvar.empty());
  TFontReader reader(mvar);
  // Skips the two version numbers and the reserved field, six bytes in all.
  reader.Skip(6);
  const uint16_t recordSize = reader.ReadUInt16();
  const uint16_t recordCount = reader.ReadUInt16();
  const uint16_t storeOffset = reader.ReadUInt16();
  TItemVariationStore store;
  TFontReader storeReader = reader.SubReaderFrom(storeOffset);
  ASSERT_TRUE(store.LoadFromStream(storeReader, 2, u"MVAR"));
  TMVValueRecords records;
  for (uint16_t i = 0; i < recordCount; ++i) {
    // Records start right after the 12-byte header. Stepping by the size stored in the table, not
    // by the 8 bytes read here, keeps the position right if the records are longer.
    TFontReader record = reader.SubReader(12 + size_t(i) * recordSize, recordSize);
    TMVValueRecord& r = records.Add();
    r.valueTag = record.ReadTag();
    r.deltaSetOuterIndex = record.ReadUInt16();
    r.deltaSetInnerIndex = record.ReadUInt16();
    ASSERT_TRUE(record.Ok());
  }
  // Four metrics differ between the masters. The check is a lower bound because usWinAscent
  // follows the ascender and may bring a record of its own.
  ASSERT_GE(records.Count(), 4);

  TVariationAxes axes;
  for (const char* tag : {"wght", "wdth"}) axes.AddVariationAxis().InitByTag(tag);
  // These ranges must agree with the axes in kBuildScript and with the arguments of Normalize
  // below.
  axes.Items(0).minValue = 100, axes.Items(0).defaultValue = 400, axes.Items(0).maxValue = 900;
  axes.Items(1).minValue = 50, axes.Items(1).defaultValue = 100, axes.Items(1).maxValue = 200;
  axes.RebuildIds();
  TFontMasters masters(axes);
  TFontMaster& regular = masters.AddDefault();
  regular.Metrics().SetxHeight(kMasters[0].xHeight);
  regular.Metrics().SetCapHeight(kMasters[0].capHeight);
  regular.Metrics().SetTypoAscender(kMasters[0].ascender);
  regular.Metrics().SetUnderlinePosition(kMasters[0].underline);
  // The test writes no metric values to these two masters itself: the records applied at their
  // tuples have to produce them, for instance 500 to 540 for the x-height at maximum weight.
  for (const TVarTuple& tuple : {TVarTuple({1, 0}), TVarTuple({0, 1})}) {
    TFontMaster& master = masters.AddMaster(tuple);
    for (int32_t i = 0; i < records.Count(); ++i) store.Apply(master, records.Items(i));
  }
  EXPECT_EQ(masters[1].Metrics().xHeight(), kMasters[1].xHeight);
  EXPECT_EQ(masters[2].Metrics().UnderlinePosition(), kMasters[2].underline);

  TFontMetricsInterpolator interpolator(&axes, masters);
  interpolator.Prepare();
  for (size_t i = 0; i < locations.size(); ++i) {
    const auto& [w, d] = locations[i];
    TVariationMetricsInterpolated at(TVarTuple({Normalize(w, 100, 400, 900), Normalize(d, 50, 100, 200)}));
    interpolator.Generate(at);
    std::istringstream values(expected[i]);
    int32_t xHeight, capHeight, ascender, underline;
    values >> xHeight >> capHeight >> ascender >> underline;
    // One unit of tolerance absorbs different rounding: 502.5 becomes 502 with halves to even, but
    // 503 with fontTools' otRound.
    EXPECT_NEAR(at.xHeight(), xHeight, 1) << w << "," << d;
    EXPECT_NEAR(at.CapHeight(), capHeight, 1) << w << "," << d;
    EXPECT_NEAR(at.TypoAscender(), ascender, 1) << w << "," << d;
    EXPECT_NEAR(at.UnderlinePosition(), underline, 1) << w << "," << d;
  }
}

}  // namespace
}  // namespace glyphtide
