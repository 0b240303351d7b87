// Variable fonts on import (data/make_variable_fonts.py): axes, instances,
// STAT values, masters with their layers and metrics, avar and MVAR
// against fontTools' reading of a varLib build, and damaged variation
// tables, each of which gives a clean error or a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/import_capture.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/var_importer.h"
#include "fontio/tests/sfnt_fixture.h"
#include "geometry/contour.h"
#include "glyphtide_source_dir.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/stat_axis_values.h"
#include "variations/style_attributes.h"
#include "variations/var_instances.h"
#include "variations/variation_axes.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::GetUInt16;
using testing::GetUInt32;
using testing::PutUInt16;
using testing::PutUInt32;
using testing::TSfntFixture;

using testing::TImported;

// Imports a font held in memory. The result carries the container, an error text and the warnings,
// and fError is empty when the import went through, which is why the tests check it before they
// rely on fFont.
TImported ImportVariable(const Bytes& aFont) { return testing::ImportCapturing(aFont); }

std::string Joined(const std::vector<TText>& aWarnings) {
  std::string result;
  for (const TText& w : aWarnings) result += ToUtf8(w) + "\n";
  return result;
}

// "x,y x,y ..." of a layer's points, then "aw" and its advance.
std::string PointsOf(const TBaseGlyphLayer& aLayer) {
  // Default stream output writes whole coordinates without decimals, so the tests can compare with
  // literals like "100,0 100,700 500,700 500,0 aw 600". Contours follow one another with no mark
  // between them.
  std::ostringstream out;
  for (const TContour* contour : aLayer.Outline().Elements().OutlineContours())
    for (const TTrueTypePoint* point : *contour) out << point->Coordinate.X << "," << point->Coordinate.Y << " ";
  out << "aw " << aLayer.Metrics().ValueAW();
  return out.str();
}

// A Python script writes the test fonts into one temporary directory per suite, and the export
// tests put their results next to them. The parameterised fixtures below inherit both suite
// functions, so the fonts are built again for each of those suites. They can share fDir because
// suites run one after another and the teardown resets it.
class VariableImportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fDir = new testing::TempDir;
    std::string output;
    ASSERT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/make_variable_fonts.py"), {fDir->path().string()},
                                 output),
              0)
        << output;
  }
  static void TearDownTestSuite() {
    delete fDir;
    fDir = nullptr;
  }
  static fs::path Font(const char* aName) { return fDir->path() / aName; }
  // Reads the file anew on each call, so a test may patch the tables of its copy without touching
  // the fonts of other tests.
  static TSfntFixture Fixture(const char* aName) { return TSfntFixture::FromFile(Font(aName)); }

  static testing::TempDir* fDir;
};

testing::TempDir* VariableImportTest::fDir = nullptr;

TEST_F(VariableImportTest, AxesAndInstancesOfFvar) {
  // The second font has the same instances without PostScript names, which fvar may leave out of
  // its instance records. The other values read must not depend on that.
  for (const bool withPostScript : {true, false}) {
    SCOPED_TRACE(withPostScript);
    const TImported imported = ImportVariable(Fixture(withPostScript ? "two_axes.ttf" : "two_axes_nops.ttf").Build());
    ASSERT_EQ(imported.fError, u"");
    const TVariationAxes& axes = imported.fFont->VariationAxes();
    ASSERT_EQ(axes.Used(), 2);
    EXPECT_EQ(axes[0].AxisTag, TTag("wght"));
    EXPECT_EQ(axes[0].minValue, 100);
    EXPECT_EQ(axes[0].defaultValue, 400);
    EXPECT_EQ(axes[0].maxValue, 900);
    EXPECT_TRUE(axes[0].Selected());
    EXPECT_EQ(axes[1].AxisTag, TTag("wdth"));
    EXPECT_EQ(axes[1].minValue, 75);
    EXPECT_FALSE(axes[1].Selected());
    const TVarInstances& instances = imported.fFont->VarInstances();
    // Regular lies at the default location: no instance is added for it.
    ASSERT_EQ(instances.Count(), 3);
    const float expected[3][2] = {{400, 100}, {700, 100}, {900, 75}};
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(instances[i].Include());
      // fontBuilder's ids: Regular reuses name 2; 256 and 257 name the axes.
      const int32_t subfamilyIds[2][3] = {{2, 258, 259}, {2, 259, 261}};
      // The bool picks the row. With PostScript names the IDs alternate: 258 is Regular's
      // PostScript name, 259 and 260 belong to the second instance, 261 and 262 to the third.
      // Without them 258 and 259 are the two subfamily names.
      EXPECT_EQ(instances[i].SubfamilyNameID, subfamilyIds[withPostScript][i]);
      EXPECT_EQ(instances[i].Coordinates().Values(), std::vector<float>(expected[i], expected[i] + 2));
      if (withPostScript)
        EXPECT_EQ(instances[i].PostScriptNameID, 258 + 2 * i);
      else
        EXPECT_EQ(instances[i].PostScriptNameID, -1);
    }
  }
}

TEST_F(VariableImportTest, StatValuesAndAnAxisFvarLacks) {
  const TImported imported = ImportVariable(Fixture("two_axes.ttf").Build());
  ASSERT_EQ(imported.fError, u"");
  const TVariationAxes& axes = imported.fFont->VariationAxes();
  // Three axes but two in use: STAT lists ital, which fvar lacks, and the import puts it behind
  // the fvar axes with axisUsed off.
  ASSERT_EQ(axes.Count(), 3);
  const TVariationAxis& ital = axes[2];
  EXPECT_EQ(ital.AxisTag, TTag("ital"));
  EXPECT_FALSE(ital.axisUsed);
  // Names made for a font get IDs from 256 up, so this asks for a name of the font's own without
  // fixing its number.
  EXPECT_GT(ital.axisNameID, 255);
  EXPECT_EQ(ital.axisOrdering, 2);
  EXPECT_EQ(axes.Used(), 2);

  const TStatAxisValues& values = imported.fFont->StyleAttributes().StatAxisValues;
  ASSERT_EQ(values.Count(), 6);
  // tags holds four characters per axis with nothing between them, and positions one value per
  // axis, so "wghtwdth" goes with {900, 75}.
  struct TExpected {
    int16_t format;
    const char* tags;
    std::vector<double> positions;
  };
  const TExpected expected[] = {{4, "wghtwdth", {900, 75}}, {3, "wght", {400}}, {2, "wght", {700}},
                                {1, "wght", {100}},          {1, "wdth", {100}}, {1, "ital", {0}}};
  for (int32_t i = 0; i < values.Count(); ++i) {
    const TStatAxisValue& value = values[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(value.format, expected[i].format);
    EXPECT_GT(value.valueNameID, 0);  // "Regular" reuses name 2
    ASSERT_EQ(value.axisCombinations.Count(), static_cast<int32_t>(expected[i].positions.size()));
    for (int32_t k = 0; k < value.axisCombinations.Count(); ++k) {
      EXPECT_EQ(value.axisCombinations.Items(k).axis->AxisTag, TTag(std::string(expected[i].tags + 4 * k, 4)));
      EXPECT_EQ(value.axisCombinations.Items(k).value, expected[i].positions[static_cast<size_t>(k)]);
    }
  }
  EXPECT_TRUE(values[0].Selected());
  EXPECT_FALSE(values[1].Selected());
  EXPECT_TRUE(values[1].Elidable());
  EXPECT_EQ(values[1].linkedValue, 700);
  EXPECT_FALSE(values[2].Elidable());
  // The format 2 value at 700 covers 550 to 800; its nominal value is the position already checked
  // in the loop.
  EXPECT_EQ(values[2].rangeMinValue.ToDouble(), 550);
  EXPECT_EQ(values[2].rangeMaxValue.ToDouble(), 800);
}

TEST_F(VariableImportTest, EachTupleGivesItsMasterAndLayer) {
  const TImported imported = ImportVariable(Fixture("two_axes.ttf").Build());
  ASSERT_EQ(imported.fError, u"");
  // MasterAt takes normalised coordinates in axis order. In this font {1, 0} means weight 900 at
  // width 100 and {0, -1} means weight 400 at width 75, as the checks of Coordinates below
  // confirm.
  TFontMaster* bold = imported.MasterAt({1, 0});
  TFontMaster* narrow = imported.MasterAt({0, -1});
  TFontMaster* corner = imported.MasterAt({1, 1});
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(narrow, nullptr);
  ASSERT_NE(corner, nullptr);
  // A master on one axis is primary, while this corner, where both axes leave their default, is
  // not. The corner of corner_glyphs.ttf is primary, since MVAR has a region there.
  EXPECT_TRUE(bold->IsPrimary());
  EXPECT_TRUE(narrow->IsPrimary());
  EXPECT_FALSE(corner->IsPrimary());
  EXPECT_EQ(bold->Coordinates().Values(), (std::vector<float>{900, 100}));
  EXPECT_EQ(narrow->Coordinates().Values(), (std::vector<float>{400, 75}));
  // The default, the three peaks and the corner's start and end (0, 0) and
  // (1, 1): nothing else.
  EXPECT_EQ(imported.fFont->FontMasters().Count(), 4);

  const int32_t a = imported.fFont->GlyphIndexByCodepoint('A');
  const int32_t x = imported.fFont->GlyphIndexByCodepoint('x');
  const int32_t h = imported.fFont->GlyphIndexByCodepoint('H');
  const TGlyphLayers& aLayers = *imported.fFont->Glyph(a)->Layers();
  ASSERT_NE(aLayers.FindByMaster(*bold), nullptr);
  ASSERT_NE(aLayers.FindByMaster(*narrow), nullptr);
  // A has layers on the two axes but none at the corner: a master that exists for the sake of x
  // gives A no layer.
  EXPECT_EQ(aLayers.FindByMaster(*corner), nullptr);
  EXPECT_EQ(PointsOf(*aLayers.DefaultMaster()), "100,0 100,700 500,700 500,0 aw 600");
  // Bold moves the left edge by 40, from 100 to 140, the right edge by 80, from 500 to 580, and
  // the advance by 60, from 600 to 660. The layer holds the final points and not the deltas.
  EXPECT_EQ(PointsOf(*aLayers.FindByMaster(*bold)), "140,0 140,700 580,700 580,0 aw 660");
  EXPECT_EQ(PointsOf(*aLayers.FindByMaster(*narrow)), "100,0 100,700 450,700 450,0 aw 550");
  const TGlyphLayers& xLayers = *imported.fFont->Glyph(x)->Layers();
  ASSERT_NE(xLayers.FindByMaster(*corner), nullptr);
  EXPECT_EQ(PointsOf(*xLayers.FindByMaster(*corner)), "60,0 60,530 450,530 450,0 aw 610");
  EXPECT_EQ(xLayers.FindByMaster(*bold), nullptr);
  // No variation data: no extra layer.
  EXPECT_EQ(imported.fFont->Glyph(h)->Layers()->Count(), 1);
}

// Patches of the two-axis font and what each gives: an error text or a
// warning text, with the import otherwise going through.
struct THostileCase {
  // Names the test in the instantiation, so it has to be unique in its table and made of letters,
  // digits and underscores.
  const char* fName;
  const char* fTag;
  // Receives the bytes of the table fTag and changes them in place, length included. Some patches
  // first assert what they are about to overwrite, which is possible because the function returns
  // void.
  std::function<void(Bytes&)> fPatch;
  const char16_t* fError;    // nullptr: the import ends normally
  const char16_t* fWarning;  // nullptr: none expected
};

// The offset of STAT axis value aIndex in the table.
size_t StatValue(const Bytes& aStat, size_t aIndex) {
  // Byte 14 of the STAT header holds the 32-bit offset of the axis value offsets. These are 16
  // bits each and count from the start of their own array, so offsets is added once more to reach
  // the record in the table.
  const uint32_t offsets = GetUInt32(aStat, 14);
  return offsets + GetUInt16(aStat, offsets + 2 * aIndex);
}

const THostileCase kHostileCases[] = {
    {"FvarVersion", "fvar", [](Bytes& b) { PutUInt16(b, 0, 2); }, u"Unknown fvar table version (2.0)", nullptr},
    {"FvarCountsIn16Bytes", "fvar",
     [](Bytes& b) {
       // Sixteen bytes are the fvar header alone, so none of the axes and instances that the two
       // counts promise are there. The error expected is the one for the axis count.
       b.resize(16);
       PutUInt16(b, 8, 0xFFFF);
       PutUInt16(b, 12, 0xFFFF);
     },
     u"fvar: axisCount 65535 passes the end of the table", nullptr},
    {"FvarInstanceCount", "fvar", [](Bytes& b) { PutUInt16(b, 12, 0xFFFF); },
     u"fvar: instanceCount 65535 passes the end of the table", nullptr},
    {"FvarAxisSize", "fvar", [](Bytes& b) { PutUInt16(b, 10, 16); }, u"fvar: axisSize 16 is below 20", nullptr},
    {"FvarInstanceSize", "fvar", [](Bytes& b) { PutUInt16(b, 14, 10); },
     u"fvar: instanceSize 10 is below 4 * axisCount + 4 (12)", nullptr},
    {"FvarAxisOffset", "fvar", [](Bytes& b) { PutUInt16(b, 4, 0xFFF0); },
     u"fvar: axesArrayOffset 65520 passes the end of the table", nullptr},
    {"FvarMinimumAboveDefault", "fvar", [](Bytes& b) { PutUInt32(b, 16 + 4, 500u << 16); }, nullptr,
     u"fvar: the axis 'wght' has minimum 500, default 400 and maximum 900 out of order"},
    {"GvarVersion", "gvar", [](Bytes& b) { PutUInt16(b, 0, 3); }, u"Unknown gvar table version (3.0)", nullptr},
    {"GvarAxisCount", "gvar", [](Bytes& b) { PutUInt16(b, 4, 1); }, u"Unexpected value for AxisCount in gvar",
     nullptr},
    {"GvarGlyphCount", "gvar", [](Bytes& b) { PutUInt16(b, 12, 3); }, u"Unexpected value for GlyphCount in gvar",
     nullptr},
    {"GvarSharedTupleCount", "gvar", [](Bytes& b) { PutUInt16(b, 6, 0xFFFF); },
     u"gvar: the 65535 shared tuples pass the end of the table", nullptr},
    {"GvarOffsetsCut", "gvar", [](Bytes& b) { b.resize(24); }, u"gvar: the glyph variation data offsets pass the end",
     nullptr},
    {"GvarOffsetsDecrease", "gvar",
     [](Bytes& b) {
       // Short offsets: glyph 1 (A) starts after its end.
       ASSERT_EQ(GetUInt16(b, 14) & 1, 0);
       // The 16-bit offsets start at byte 20: entry 1, at byte 22, is where glyph 1's data start,
       // and entry 2, at byte 24, where they end. One more than the end makes the range run
       // backwards, and the import is to skip this glyph and go on.
       PutUInt16(b, 20 + 2 * 1, GetUInt16(b, 20 + 2 * 2) + 1);
     },
     nullptr, u"gvar: the variation data of glyph 1 (A) are skipped: its data offsets decrease"},
    {"GvarDataPastTheEnd", "gvar", [](Bytes& b) { PutUInt32(b, 16, static_cast<uint32_t>(b.size()) - 2); }, nullptr,
     u"gvar: the variation data of glyph 1 (A) are skipped: its data pass the end of the table"},
    {"GvarRecordDamaged", "gvar",
     [](Bytes& b) {
       // Glyph A's record: tupleVariationCount far above what it holds.
       PutUInt16(b, GetUInt32(b, 16) + 2 * GetUInt16(b, 20 + 2), 0x0FFF);
     },
     nullptr, u"The variation data of glyph 1 (A) are damaged"},
    {"StatDesignAxesHuge", "STAT",
     [](Bytes& b) {
       // These are the size and the count of the design axis records. Their product, 65535 * 65535
       // = 4294836225, is above what a signed 32-bit integer holds, so a bounds check in that type
       // would go wrong.
       PutUInt16(b, 4, 0xFFFF);
       PutUInt16(b, 6, 0xFFFF);
     },
     nullptr, u"STAT: the 65535 design axes pass the end of the table"},
    {"StatValueOffsetsOutside", "STAT", [](Bytes& b) { PutUInt32(b, 14, static_cast<uint32_t>(b.size()) - 2); },
     nullptr, u"STAT: the offsets of the 6 axis values pass the end of the table"},
    {"StatValueOutside", "STAT", [](Bytes& b) { PutUInt16(b, GetUInt32(b, 14), 0xFFF0); }, nullptr,
     u"STAT: axis value 0 is skipped: its offset 65520 passes the end of the table"},
    {"StatAxisIndexPastDesignAxes", "STAT",
     [](Bytes& b) {
       // Value 1 is the one at weight 400. The assertion makes sure that the two bytes behind its
       // format are an axis index, which the patch sets to 7 while the font has design axes 0 to
       // 2.
       ASSERT_EQ(GetUInt16(b, StatValue(b, 1)), 3);  // format 3: axisIndex follows
       PutUInt16(b, StatValue(b, 1) + 2, 7);
     },
     nullptr, u"STAT: axis value 1 is skipped: its axis index 7 passes the 3 design axes"},
    {"StatPairsPastTheRecord", "STAT",
     [](Bytes& b) {
       // 65535 pairs of 6 bytes each need 393210 bytes, far more than the record has. In another
       // format these two bytes would mean something else, hence the check first.
       ASSERT_EQ(GetUInt16(b, StatValue(b, 0)), 4);  // format 4: axisCount follows
       PutUInt16(b, StatValue(b, 0) + 2, 0xFFFF);
     },
     nullptr, u"STAT: axis value 0 is skipped: its record is cut short"},
};

// VariableImportTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class HostileVariationTables : public VariableImportTest, public ::testing::WithParamInterface<THostileCase> {};

TEST_P(HostileVariationTables, FailCleanly) {
  const THostileCase& c = GetParam();
  TSfntFixture font = Fixture("two_axes.ttf");
  // Table gives a reference into the fixture, so the patch changes what Build then writes into the
  // font.
  c.fPatch(font.Table(c.fTag));
  const TImported imported = ImportVariable(font.Build());
  if (c.fError != nullptr) {
    EXPECT_NE(imported.fError.find(c.fError), TText::npos) << ToUtf8(imported.fError);
  } else {
    EXPECT_EQ(imported.fError, u"");
    // The damage costs variation data and not glyphs: all five still arrive.
    EXPECT_EQ(imported.fFont->Count(), 5);
  }
  if (c.fWarning != nullptr) {
    EXPECT_TRUE(imported.Warned(c.fWarning)) << Joined(imported.fWarnings);
  }
}

INSTANTIATE_TEST_SUITE_P(TwoAxisFont, HostileVariationTables, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<THostileCase>& aInfo) { return aInfo.param.fName; });

TEST_F(VariableImportTest, OneBadGlyphRecordLeavesTheOthers) {
  TSfntFixture font = Fixture("two_axes.ttf");
  Bytes& gvar = font.Table("gvar");
  // The data array starts at the offset stored at byte 16, and short offsets count in units of two
  // bytes, hence the factor 2 on glyph 1's entry. The record begins with tupleVariationCount,
  // whose low 12 bits are the count, so 0x0FFF claims 4095 tuples.
  PutUInt16(gvar, GetUInt32(gvar, 16) + 2 * GetUInt16(gvar, 20 + 2), 0x0FFF);
  const TImported imported = ImportVariable(font.Build());
  ASSERT_EQ(imported.fError, u"");
  const int32_t a = imported.fFont->GlyphIndexByCodepoint('A');
  const int32_t x = imported.fFont->GlyphIndexByCodepoint('x');
  // A is left with its default layer and the unchanged outline of glyf. The record of x is intact,
  // so x keeps its corner layer, and with it the corner master exists.
  EXPECT_EQ(imported.fFont->Glyph(a)->Layers()->Count(), 1);
  EXPECT_EQ(PointsOf(*imported.fFont->Glyph(a)->Layers()->DefaultMaster()), "100,0 100,700 500,700 500,0 aw 600");
  TFontMaster* corner = imported.MasterAt({1, 1});
  ASSERT_NE(corner, nullptr);
  EXPECT_NE(imported.fFont->Glyph(x)->Layers()->FindByMaster(*corner), nullptr);
}

TEST_F(VariableImportTest, DisorderedAxisImportsStatic) {
  TSfntFixture font = Fixture("two_axes.ttf");
  // The axis record begins at byte 16 with the tag, then the minimum at 4, the default at 8 and
  // the maximum at 12. 300 lies below the default of 400, so the limits are out of order.
  PutUInt32(font.Table("fvar"), 16 + 12, 300u << 16);  // wght maximum below its default
  const TImported imported = ImportVariable(font.Build());
  ASSERT_EQ(imported.fError, u"");
  EXPECT_TRUE(imported.Warned(u"imported as its default instance"));
  // No axis in use, one master, one instance and one layer: the font has come in as static
  // throughout. The width axis is dropped as well, although its own range is in order.
  EXPECT_EQ(imported.fFont->VariationAxes().Used(), 0);
  EXPECT_EQ(imported.fFont->FontMasters().Count(), 1);
  EXPECT_EQ(imported.fFont->VarInstances().Count(), 1);
  EXPECT_EQ(imported.fFont->Glyph(imported.fFont->GlyphIndexByCodepoint('A'))->Layers()->Count(), 1);
}

// 4,095 headers of one glyph at 4,095 distinct peaks: refused before any
// master is made (a hang fails at the CTest timeout).
TEST_F(VariableImportTest, TooManyLocationsAreRefusedBeforeAnyMaster) {
  const TImported imported = ImportVariable(Fixture("many_peaks.ttf").Build());
  EXPECT_EQ(imported.fError,
            u"The glyph variations of this font lie at more than 512 locations; at most 512 masters are imported.");
  // The container can still be read after the error, and a count of one shows that it has no
  // master beyond the default.
  EXPECT_EQ(imported.fFont->FontMasters().Count(), 1);
}

TEST_F(VariableImportTest, ManyHeadersOverFewPeaksImport) {
  const TImported imported = ImportVariable(Fixture("some_peaks.ttf").Build());
  ASSERT_EQ(imported.fError, u"");
  // 300 distinct peaks and the default make 301, although the glyph has many more headers: those
  // that share a peak share its master.
  EXPECT_EQ(imported.fFont->FontMasters().Count(), 301);
  // At the highest peak (300 / 4096) only the 13 headers peaking there
  // count: A's left edge moves by 13, its right edge by 13 * 2.
  TFontMaster* top = imported.MasterAt({300.0 / 4096});
  ASSERT_NE(top, nullptr);
  const TGlyphLayers& layers = *imported.fFont->Glyph(imported.fFont->GlyphIndexByCodepoint('A'))->Layers();
  ASSERT_NE(layers.FindByMaster(*top), nullptr);
  EXPECT_EQ(layers.Count(), 301);
  EXPECT_EQ(PointsOf(*layers.FindByMaster(*top)), "113,0 113,700 526,700 526,0 aw 613");
}

// --- avar and MVAR of a varLib build

// Per line: "avar from to" (F2Dot14), "instance normalised-mapped",
// "hvar tuple gid delta", "master tuple xhgt cpht hasc hcla".
constexpr char kThreeMastersOracle[] = R"(
import sys, os
from fontTools.ttLib import TTFont
from fontTools.varLib.models import normalizeValue, piecewiseLinearMap
folder = sys.argv[1]
font = TTFont(os.path.join(folder, 'three_masters.ttf'))
axis = font['fvar'].axes[0]
segments = font['avar'].segments['wght']
for k in sorted(segments):
    print('avar %d %d' % (round(k * 16384), round(segments[k] * 16384)))
for inst in font['fvar'].instances:
    n = normalizeValue(inst.coordinates['wght'], (axis.minValue, axis.defaultValue, axis.maxValue))
    print('instance %.6f' % piecewiseLinearMap(n, segments))
from fontTools.varLib.varStore import VarStoreInstancer
hvar = font['HVAR'].table
for tuple_ in (-1, 1):
    instancer = VarStoreInstancer(hvar.VarStore, font['fvar'].axes, {'wght': tuple_})
    for gid, name in enumerate(font.getGlyphOrder()):
        index = hvar.AdvWidthMap.mapping[name] if hvar.AdvWidthMap else gid
        print('hvar %d %d %d' % (tuple_, gid, round(instancer[index])))
for tuple_, name in ((-1, 'Light'), (0, 'Regular'), (1, 'Bold')):
    os2 = TTFont(os.path.join(folder, 'master_%s.ttf' % name))['OS/2']
    print('master %d %d %d %d %d' % (tuple_, os2.sxHeight, os2.sCapHeight, os2.sTypoAscender, os2.usWinAscent))
)";

TEST_F(VariableImportTest, AvarAndMvarOfAVarLibBuild) {
  std::string output;
  ASSERT_EQ(testing::RunPython(kThreeMastersOracle, {fDir->path().string()}, output), 0) << output;
  const TImported imported = ImportVariable(Fixture("three_masters.ttf").Build());
  ASSERT_EQ(imported.fError, u"");
  const TVariationAxis& axis = imported.fFont->VariationAxes()[0];
  // The avar and instance lines are gathered here and compared as whole lists after the loop, so a
  // missing or extra entry shows. The hvar and master lines are compared as they come and counted.
  TAvarSegmentMap expectedMaps;
  std::vector<double> expectedInstances;
  int32_t masterLines = 0, hvarLines = 0;
  // HVAR is read for inspection only: its advance deltas as fontTools gives them.
  TSfntFixture fixture = Fixture("three_masters.ttf");
  TVarImporter hvar(*imported.fFont);
  ASSERT_TRUE(hvar.LoadFromStreamHVAR(fixture.Table("HVAR")));
  for (const std::string& line : testing::SplitLines(output)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "avar") {
      int32_t from = 0, to = 0;
      in >> from >> to;
      expectedMaps.push_back({static_cast<int16_t>(from), static_cast<int16_t>(to)});
    } else if (kind == "instance") {
      double value = 0;
      in >> value;
      expectedInstances.push_back(value);
    } else if (kind == "hvar") {
      double tuple = 0;
      int32_t gid = 0, delta = 0;
      in >> tuple >> gid >> delta;
      EXPECT_EQ(hvar.AdvanceDelta(gid, TVarTuple({tuple})), delta) << line;
      ++hvarLines;
    } else if (kind == "master") {
      double tuple = 0;
      int32_t xhgt = 0, cpht = 0, hasc = 0, hcla = 0;
      in >> tuple >> xhgt >> cpht >> hasc >> hcla;
      SCOPED_TRACE(line);
      TFontMaster* master = imported.MasterAt({tuple});
      ASSERT_NE(master, nullptr);
      ASSERT_TRUE(master->IsPrimary());
      EXPECT_EQ(master->Metrics().xHeight(), xhgt);
      EXPECT_EQ(master->Metrics().CapHeight(), cpht);
      EXPECT_EQ(master->Metrics().TypoAscender(), hasc);
      EXPECT_EQ(master->Metrics().WinAscent(), hcla);
      ++masterLines;
    }
  }
  EXPECT_EQ(masterLines, 3);
  // The script prints each glyph at two tuples, -1 and 1.
  EXPECT_EQ(hvarLines, 2 * imported.fFont->Count());
  EXPECT_EQ(axis.SaveValueMaps(), expectedMaps);
  // The maps move the instances: their design coordinates normalise to
  // fontTools' mapped values.
  const TVarInstances& instances = imported.fFont->VarInstances();
  ASSERT_EQ(instances.Count(), static_cast<int32_t>(expectedInstances.size()));
  // One F2Dot14 step is 1/16384, about 0.000061, so the tolerance of 0.0001 is less than two steps
  // of rounding.
  for (int32_t i = 0; i < instances.Count(); ++i)
    EXPECT_NEAR(axis.DesignSpaceToNormalized(instances[i].Coordinates()[0]), expectedInstances[size_t(i)], 1e-4) << i;
  // The SemiBold instance (user 600) lies elsewhere than without the maps.
  EXPECT_GT(std::fabs(instances[1].Coordinates()[0] - 600), 10);
  // The bold master's x-height is 20 above the regular one's.
  EXPECT_EQ(imported.MasterAt({1})->Metrics().xHeight() - imported.MasterAt({0})->Metrics().xHeight(), 20);
}

// Per file (argv[2] the source, argv[3] ours): "avar name from:to ..."
// (F2Dot14) and "mvar name tags..." in the table's order; then per user weight of argv[4:] "metric W table.field source ours" of
// instancer's static fonts.
constexpr char kMetricsRoundTripOracle[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
source, ours = sys.argv[2], sys.argv[3]
for name, path in (('source', source), ('ours', ours)):
    segments = TTFont(path)['avar'].segments['wght']
    print('avar %s %s' % (name, ' '.join('%d:%d' % (round(k * 16384), round(segments[k] * 16384))
                                         for k in sorted(segments))))
    print('mvar %s %s' % (name, ' '.join(r.ValueTag for r in TTFont(path)['MVAR'].table.ValueRecord)))
FIELDS = [('OS/2', f) for f in ('sxHeight', 'sCapHeight', 'sTypoAscender', 'sTypoDescender', 'sTypoLineGap',
                               'usWinAscent', 'usWinDescent', 'ySubscriptYOffset', 'ySuperscriptYOffset',
                               'yStrikeoutPosition', 'yStrikeoutSize')]
FIELDS += [('post', 'underlinePosition'), ('post', 'underlineThickness')]
FIELDS += [('hhea', f) for f in ('ascent', 'descent', 'lineGap', 'caretSlopeRise', 'caretSlopeRun', 'caretOffset')]
for user in sys.argv[4:]:
    a = instancer.instantiateVariableFont(TTFont(source), {'wght': float(user)})
    b = instancer.instantiateVariableFont(TTFont(ours), {'wght': float(user)})
    for table, field in FIELDS:
        print('metric %s %s.%s %d %d' % (user, table, field, getattr(a[table], field), getattr(b[table], field)))
)";

TEST_F(VariableImportTest, AvarAndMvarSurviveAVariableExport) {
  const TImported imported = ImportVariable(Fixture("three_masters.ttf").Build());
  ASSERT_EQ(imported.fError, u"");
  // A named object and not a temporary, so that it is there before the exporter runs and stays
  // until the export is done.
  const testing::TScopedTestExportOperations operations;
  TCustomTTFExportOptions options;
  options.ExportVar = evVariable;
  const fs::path ours = fDir->path() / "three_masters_ours.ttf";
  TOpenTypeExporter(*imported.fFont, options, nullptr).ExportToFile(ours);
  EXPECT_EQ(testing::RunOts(ours), "ots 0");
  std::string output;
  // The script text sets sys.argv itself. The script reads from index 2, so two empty strings fill
  // the places in front of the paths; the six values behind them are the user weights to compare.
  ASSERT_EQ(testing::RunPython("import sys\nsys.argv = ['', '', '" + Font("three_masters.ttf").string() + "', '" +
                                   ours.string() + "', '100', '250', '400', '550', '700', '900']\n" +
                                   kMetricsRoundTripOracle,
                               output),
            0)
      << output;
  std::map<std::string, std::string> avar, mvar;
  int32_t metrics = 0, varying = 0;
  for (const std::string& line : testing::SplitLines(output)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "avar" || kind == "mvar") {
      std::string which;
      in >> which;
      // The subscript creates the entry and getline fills it with the rest of the line, leading
      // space included, which is why the tag list expected below begins with a space.
      std::getline(in, (kind == "avar" ? avar : mvar)[which]);
      continue;
    }
    ASSERT_EQ(kind, "metric") << line;
    std::string user, field;
    int32_t source = 0, ofOurs = 0;
    in >> user >> field >> source >> ofOurs;
    EXPECT_LE(std::abs(source - ofOurs), 1) << line;
    ++metrics;
    if (field == "OS/2.sxHeight" && user == "900") varying = source;
  }
  // Subscripting a std::map makes an empty string for a key it lacks, so two missing entries would
  // compare equal below. This stops the test in that case.
  ASSERT_EQ(avar.count("source"), 1u) << output;
  EXPECT_EQ(avar["ours"], avar["source"]) << "the avar segments";
  EXPECT_EQ(mvar["ours"], mvar["source"]) << "the MVAR tags, sorted";
  EXPECT_EQ(mvar["source"], " cpht hasc hcla stro undo xhgt");
  // Eleven fields of OS/2, two of post and six of hhea are 19 per weight, and six weights make 114
  // lines.
  EXPECT_EQ(metrics, 6 * 19);
  EXPECT_EQ(varying, 520) << "the bold master's x-height varies the source";
}

// Two axes with maps; MVAR's x-height at the corner (530) is not the sum
// of the two axes' deltas (540). Per line: "avar tag from:to ..." of both
// fonts, then "xhgt wght wdth source ours" of instancer's static fonts.
constexpr char kCornerMetricsOracle[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
source, ours = sys.argv[1], sys.argv[2]
for name, path in (('source', source), ('ours', ours)):
    for tag, segments in sorted(TTFont(path)['avar'].segments.items()):
        print('avar %s %s %s' % (name, tag, ' '.join('%d:%d' % (round(k * 16384), round(segments[k] * 16384))
                                                    for k in sorted(segments))))
for wght, wdth in ((900, 125), (900, 100), (400, 125), (650, 112), (800, 120)):
    a = instancer.instantiateVariableFont(TTFont(source), {'wght': wght, 'wdth': wdth})
    b = instancer.instantiateVariableFont(TTFont(ours), {'wght': wght, 'wdth': wdth})
    print('xhgt %d %d %d %d' % (wght, wdth, a['OS/2'].sxHeight, b['OS/2'].sxHeight))
)";

TEST_F(VariableImportTest, MetricRegionsOffTheAxesSurviveImportAndExport) {
  const TImported imported = ImportVariable(Fixture("corner_metrics.ttf").Build());
  ASSERT_EQ(imported.fError, u"");
  TFontMaster* corner = imported.MasterAt({1, 1});
  ASSERT_NE(corner, nullptr) << "a master where only MVAR varies";
  EXPECT_EQ(corner->Metrics().xHeight(), 530);
  ASSERT_NE(imported.MasterAt({0, 1}), nullptr);
  // The width axis alone gives 520. The weight axis adds 20, so the sum at the corner would be
  // 540, while the corner itself is at 530. That value can't be had from the two axes and needs a
  // master of its own.
  EXPECT_EQ(imported.MasterAt({0, 1})->Metrics().xHeight(), 520);

  const testing::TScopedTestExportOperations operations;
  TCustomTTFExportOptions options;
  options.ExportVar = evVariable;
  const fs::path ours = fDir->path() / "corner_metrics_ours.ttf";
  TOpenTypeExporter(*imported.fFont, options, nullptr).ExportToFile(ours);
  EXPECT_EQ(testing::RunOts(ours), "ots 0");
  std::string output;
  ASSERT_EQ(testing::RunPython(kCornerMetricsOracle, {Font("corner_metrics.ttf").string(), ours.string()}, output), 0)
      << output;
  std::map<std::string, std::string> avar;
  int32_t locations = 0;
  for (const std::string& line : testing::SplitLines(output)) {
    std::istringstream in(line);
    std::string kind, which, tag;
    in >> kind;
    if (kind == "avar") {
      in >> which >> tag;
      std::getline(in, avar[which + " " + tag]);
      continue;
    }
    ASSERT_EQ(kind, "xhgt") << line;
    int32_t wght = 0, wdth = 0, source = 0, ofOurs = 0;
    in >> wght >> wdth >> source >> ofOurs;
    EXPECT_LE(std::abs(source - ofOurs), 1) << line;
    // Shows that the source itself has the corner value, so that agreeing with it within one unit
    // means the corner survived.
    if (wght == 900 && wdth == 125) EXPECT_EQ(source, 530) << line;
    ++locations;
  }
  EXPECT_EQ(locations, 5);
  // Two fonts with two axes each. The assertion comes before the subscripts below, which would add
  // empty entries for keys that are absent.
  ASSERT_EQ(avar.size(), 4u) << output;
  EXPECT_EQ(avar["ours wght"], avar["source wght"]);
  EXPECT_EQ(avar["ours wdth"], avar["source wdth"]);
  EXPECT_NE(avar["source wdth"], avar["source wght"]) << "two different maps";
}

// Per line: "regions source|ours N" (MVAR's regions), then "at wght wdth
// field source ours" of instancer's static fonts: the x-height, the cap
// height and the tops of the glyphs 'x' and 'H'.
constexpr char kCornerGlyphsOracle[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
source, ours = sys.argv[1], sys.argv[2]
for name, path in (('source', source), ('ours', ours)):
    print('regions %s %d' % (name, len(TTFont(path)['MVAR'].table.VarStore.VarRegionList.Region)))
def values(font):
    glyf = font['glyf']
    tops = []
    for g in ('x', 'H'):
        glyf[g].recalcBounds(glyf)
        tops.append(glyf[g].yMax)
    return [font['OS/2'].sxHeight, font['OS/2'].sCapHeight] + tops
for wght, wdth in ((900, 75), (900, 100), (400, 75), (650, 87), (800, 80)):
    a = values(instancer.instantiateVariableFont(TTFont(source), {'wght': wght, 'wdth': wdth}))
    b = values(instancer.instantiateVariableFont(TTFont(ours), {'wght': wght, 'wdth': wdth}))
    for field, x, y in zip(('xhgt', 'cpht', 'x.top', 'H.top'), a, b):
        print('at %d %d %s %d %d' % (wght, wdth, field, x, y))
)";

// The corner where MVAR has a region is a master of the glyphs too: it stays
// primary with its own metrics, not those interpolated from the axes'.
TEST_F(VariableImportTest, MetricRegionsWhereGlyphsAlsoVarySurviveImportAndExport) {
  const TImported imported = ImportVariable(Fixture("corner_glyphs.ttf").Build());
  ASSERT_EQ(imported.fError, u"");
  TFontMaster* corner = imported.MasterAt({1, -1});
  ASSERT_NE(corner, nullptr);
  EXPECT_TRUE(corner->IsPrimary());
  EXPECT_EQ(corner->Metrics().xHeight(), 560);
  EXPECT_EQ(corner->Metrics().CapHeight(), 740);
  const int32_t x = imported.fFont->GlyphIndexByCodepoint('x');
  ASSERT_GE(x, 0);
  EXPECT_NE(imported.fFont->Glyph(x)->Layers()->FindByMaster(*corner), nullptr) << "the glyph's corner layer";

  const testing::TScopedTestExportOperations operations;
  TCustomTTFExportOptions options;
  options.ExportVar = evVariable;
  const fs::path ours = fDir->path() / "corner_glyphs_ours.ttf";
  TOpenTypeExporter(*imported.fFont, options, nullptr).ExportToFile(ours);
  EXPECT_EQ(testing::RunOts(ours), "ots 0");
  std::string output;
  ASSERT_EQ(testing::RunPython(kCornerGlyphsOracle, {Font("corner_glyphs.ttf").string(), ours.string()}, output), 0)
      << output;
  std::map<std::string, int32_t> regions;
  int32_t values = 0;
  for (const std::string& line : testing::SplitLines(output)) {
    std::istringstream in(line);
    std::string kind, which;
    in >> kind;
    if (kind == "regions") {
      in >> which;
      in >> regions[which];
      continue;
    }
    ASSERT_EQ(kind, "at") << line;
    int32_t wght = 0, wdth = 0, source = 0, ofOurs = 0;
    std::string field;
    in >> wght >> wdth >> field >> source >> ofOurs;
    EXPECT_LE(std::abs(source - ofOurs), 1) << line;
    if (wght == 900 && wdth == 75 && field == "xhgt") EXPECT_EQ(source, 560) << line;
    ++values;
  }
  // Five locations with four fields each: the x-height, the cap height and the tops of x and H.
  EXPECT_EQ(values, 5 * 4);
  EXPECT_EQ(regions["source"], 3) << output;
  // The export is to end up with the source's three regions. A larger number would mean that it
  // also wrote regions the source does without.
  EXPECT_EQ(regions["ours"], regions["source"]) << output;
}

// The same scheme for a font with one axis. In avar the axis count is at byte 6; in MVAR the
// record size is at 6, the record count at 8 and the 16-bit store offset at 10. Two bytes into the
// store lies the 32-bit offset of its region list, which MvarStoreDamaged sends past the end. A
// store offset of 0 means that there is no store, and the import is to go through.
const THostileCase kThreeMasterCases[] = {
    {"AvarMoreMapsThanAxes", "avar", [](Bytes& b) { PutUInt16(b, 6, 2); }, nullptr,
     u"avar table has 2 segment maps for 1 axes; ignored"},
    {"MvarVersion", "MVAR", [](Bytes& b) { PutUInt16(b, 0, 2); }, u"Unknown MVAR table version (2.0)", nullptr},
    {"MvarRecordCount", "MVAR", [](Bytes& b) { PutUInt16(b, 8, 0xFFFF); }, nullptr,
     u"MVAR: the 65535 value records pass the end of the table; the table is ignored."},
    {"MvarRecordSize", "MVAR", [](Bytes& b) { PutUInt16(b, 6, 6); }, nullptr,
     u"MVAR: valueRecordSize 6 is below 8; the table is ignored."},
    {"MvarStoreDamaged", "MVAR", [](Bytes& b) { PutUInt32(b, GetUInt16(b, 10) + 2, 0xFFFFFFF0); }, nullptr,
     u"MVAR: the item variation store is damaged"},
    {"MvarWithoutStore", "MVAR", [](Bytes& b) { PutUInt16(b, 10, 0); }, nullptr, nullptr},
    // 65,535 rows of no bytes: read in linear time (the fuzzer's timeout).
    {"MvarStoreOfEmptyRows", "MVAR",
     [](Bytes& b) {
       // Cutting at the store's offset drops the old store and lets the new one start in the same
       // place, so the offset in the header stays right. The bytes in front of it are kept.
       b.resize(GetUInt16(b, 10));
       // 12 bytes of header, 4 of region list and 6 of subtable make 22 bytes. With no column a
       // row takes no bytes, so a check on the table's length can't catch the 65,535 rows, and the
       // time spent per row is what counts.
       const Bytes store = {0, 1, 0, 0, 0, 12, 0, 1, 0, 0, 0, 16,  // format, regions at 12, one subtable at 16
                            0, 1, 0, 0,                            // one axis, no region
                            0xFF, 0xFF, 0, 0, 0, 0};               // 65,535 rows, no column
       b.insert(b.end(), store.begin(), store.end());
     },
     nullptr, nullptr},
};

class HostileMetricTables : public VariableImportTest, public ::testing::WithParamInterface<THostileCase> {};

TEST_P(HostileMetricTables, FailCleanly) {
  const THostileCase& c = GetParam();
  TSfntFixture font = Fixture("three_masters.ttf");
  c.fPatch(font.Table(c.fTag));
  const TImported imported = ImportVariable(font.Build());
  if (c.fError != nullptr) {
    EXPECT_NE(imported.fError.find(c.fError), TText::npos) << ToUtf8(imported.fError);
    return;
  }
  ASSERT_EQ(imported.fError, u"");
  if (c.fWarning != nullptr) EXPECT_TRUE(imported.Warned(c.fWarning)) << Joined(imported.fWarnings);
  // An MVAR that is not read leaves every master with the default metrics.
  if (std::string(c.fTag) == "MVAR") {
    // The master is there even when MVAR is not read, since the glyphs vary at it too. Equal
    // x-heights show that it has the default's value; with MVAR read they differ by 20, as
    // AvarAndMvarOfAVarLibBuild checks.
    ASSERT_NE(imported.MasterAt({1}), nullptr);
    EXPECT_EQ(imported.MasterAt({1})->Metrics().xHeight(), imported.MasterAt({0})->Metrics().xHeight());
  }
}

INSTANTIATE_TEST_SUITE_P(ThreeMasterFont, HostileMetricTables, ::testing::ValuesIn(kThreeMasterCases),
                         [](const ::testing::TestParamInfo<THostileCase>& aInfo) { return aInfo.param.fName; });

}  // namespace
}  // namespace glyphtide
