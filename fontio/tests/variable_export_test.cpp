// Variable exports end to end, read back by fontTools and ots-sanitize:
// fvar, avar, gvar, HVAR, MVAR and STAT of masters built in the container,
// fontTools' instancer at the named instances, the offset formats of gvar,
// the axis value formats of STAT, and STAT alone in static exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "fontdata/font_exception.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/var_exporter.h"
#include "outline/outline_elements.h"
#include "container/glyph_layer_interpolator.h"
#include "container/glyph_layers.h"
#include "variations/tuple_variation_headers.h"
#include "variations/var_tuples.h"
#include "variations/vf_subsets.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/font_masters.h"
#include "variations/style_attributes.h"
#include "variations/var_instances.h"
#include "variations/variation_axes.h"
#include "variations/vf_subsets.h"

namespace glyphtide {
namespace {

using nlohmann::json;
using testing::Box;
using testing::TTestLayer;

// The raw headers, the instances, the STAT values, the MVAR and HVAR
// deltas at the bold master and glyph A at each instance, as fontTools'
// instancer cuts it (coordinates rounded).
const char kReadVariable[] = R"(
import json, struct
from fontTools.ttLib import TTFont
from fontTools.varLib.instancer import instantiateVariableFont
from fontTools.varLib.varStore import VarStoreInstancer
f = TTFont(FONT)
raw = lambda tag: f.reader[tag] if tag in f.reader else b''
out = {'tables': sorted(f.reader.keys())}
if 'fvar' in f:
    fvar = raw('fvar')
    out['fvarHeader'] = list(struct.unpack('>8H', fvar[:16]))
    out['axes'] = [[a.axisTag, a.minValue, a.defaultValue, a.maxValue, a.flags] for a in f['fvar'].axes]
    names = {r.nameID: r.toUnicode() for r in f['name'].names if r.platformID == 3}
    out['instances'] = [[names.get(i.subfamilyNameID), i.coordinates, names.get(i.postscriptNameID)]
                        for i in f['fvar'].instances]
    out['axisNames'] = [names.get(a.axisNameID) for a in f['fvar'].axes]
    bold = {a.axisTag: 0.0 for a in f['fvar'].axes}
    bold['wght'] = 1.0
    if 'avar' in f:
        out['avarAxisCount'] = struct.unpack('>H', raw('avar')[6:8])[0]
        out['avar'] = {k: sorted(v.items()) for k, v in f['avar'].segments.items()}
    gvar = raw('gvar')
    out['gvarHeader'] = list(struct.unpack('>HHHHIHHI', gvar[:20]))
    count, flags = out['gvarHeader'][5], out['gvarHeader'][6]
    size = 4 if flags & 1 else 2
    offsets = [struct.unpack('>I' if size == 4 else '>H', gvar[20 + size * i:20 + size * (i + 1)])[0] * (1 if size == 4 else 2)
               for i in range(count + 1)]
    out['gvarOffsets'] = offsets
    out['gvarSize'] = len(gvar)
    out['variations'] = {g: len(v) for g, v in f['gvar'].variations.items()}
    hvar = f['HVAR'].table
    inst = VarStoreInstancer(hvar.VarStore, f['fvar'].axes, bold)
    order = f.getGlyphOrder()
    def advIndex(g):
        m = hvar.AdvWidthMap
        if m is None: return order.index(g)
        return m.mapping[g]
    out['hvarBold'] = {g: round(inst[advIndex(g)]) for g in order}
    if 'MVAR' in f:
        mvar = f['MVAR'].table
        minst = VarStoreInstancer(mvar.VarStore, f['fvar'].axes, bold)
        out['mvar'] = [[r.ValueTag, round(minst[(r.VarIdx >> 16 << 16) + (r.VarIdx & 0xFFFF)])] for r in mvar.ValueRecord]
    cuts = {}
    for i in f['fvar'].instances:
        cut = instantiateVariableFont(TTFont(FONT), dict(i.coordinates))
        glyf = cut['glyf']
        cuts[names.get(i.subfamilyNameID)] = {
            'A': [[round(x), round(y)] for x, y in glyf['A'].getCoordinates(glyf)[0]],
            'members': {g: [[round(x), round(y)] for x, y in glyf[g].getCoordinates(glyf)[0]]
                        for g in ('Ahalf', 'Ashift', 'p0', 'p1', 'p2') if g in glyf},
            'advance': cut['hmtx']['A'][0],
            'xHeight': cut['OS/2'].sxHeight, 'capHeight': cut['OS/2'].sCapHeight,
            'ascender': cut['OS/2'].sTypoAscender}
    out['cuts'] = cuts
    out['composites'] = [g for g in f.getGlyphOrder() if f['glyf'][g].isComposite()]
if 'STAT' in f:
    stat = raw('STAT')
    out['statHeader'] = list(struct.unpack('>HHHHIHIH', stat[:20]))
    t = f['STAT'].table
    out['designAxes'] = [[a.AxisTag, a.AxisOrdering] for a in t.DesignAxisRecord.Axis]
    values = []
    for v in (t.AxisValueArray.AxisValue if t.AxisValueArray else []):
        row = {'format': v.Format, 'flags': v.Flags}
        if v.Format in (1, 2, 3): row['axis'] = v.AxisIndex
        if v.Format in (1, 3): row['value'] = v.Value
        if v.Format == 2: row['range'] = [v.NominalValue, v.RangeMinValue, v.RangeMaxValue]
        if v.Format == 3: row['linked'] = v.LinkedValue
        if v.Format == 4: row['pairs'] = [[r.AxisIndex, r.Value] for r in v.AxisValueRecord]
        values.append(row)
    out['statValues'] = values
print(json.dumps(out))
)";

// Each switch adds one feature to the font that BuildVariableFont makes. Left at {}, only wght is
// used, there are no value maps, the masters share their metrics and no instance has a PostScript
// name.
struct TVariableFontOptions {
  // The wdth axis is added either way; this sets its axisUsed. When on, master tuples and instance
  // coordinates need a second entry, and fvar counts two axes instead of one.
  bool fSecondAxisUsed = false;
  bool fPostScriptNames = false;
  // With maps, user and design values of wght differ, so the halfway shapes shift: at user 600
  // glyph A is 467 wide instead of 480.
  bool fWeightMaps = false;
  bool fBoldMetrics = false;
};

// Axes wght (100 .. 400 .. 900) and wdth (75 .. 100 .. 125); masters
// Regular (default) and Bold on wght; glyph A a box that widens from 400 to
// 600 (advance 500 to 700), B a box only at Regular; instances Regular,
// Semi (600) and Bold.
void BuildVariableFont(TFontContainer& aFont, const TVariableFontOptions& aOptions) {
  aFont.GlobalMetrics().SetUnitsPerEm(1000);
  aFont.GlobalMetrics().FontName().SetDefaultName(u"Vary Sans");
  TVariationAxis& weight = aFont.VariationAxes().AddVariationAxis();
  weight.InitByTag("wght");
  weight.minValue = 100;
  weight.defaultValue = 400;
  weight.maxValue = 900;
  // The default 400 becomes design 80 and the maximum 900 becomes 200. User 600 becomes 120, which
  // is (120 - 80) / (200 - 80) = 1/3 of the way to Bold, where without maps it is 2/5.
  if (aOptions.fWeightMaps) {
    weight.AddMap(100, 20);
    weight.AddMap(400, 80);
    weight.AddMap(600, 120);
    weight.AddMap(900, 200);
  }
  TVariationAxis& width = aFont.VariationAxes().AddVariationAxis();
  width.InitByTag("wdth");
  width.minValue = 75;
  width.defaultValue = 100;
  width.maxValue = 125;
  width.axisUsed = aOptions.fSecondAxisUsed;
  aFont.VariationAxes().RebuildIds();
  // Read only after axisUsed is set and the ids are rebuilt; it is 1 or 2, and the tuples and
  // coordinates below take their length from it.
  const int32_t used = aFont.VariationAxes().Used();
  TVarTuple regular, bold;
  // A master tuple has one normalized coordinate per used axis: Regular is (0) or (0, 0), Bold is
  // (1) or (1, 0), as index 0 is wght.
  for (int32_t k = 0; k < used; ++k) {
    regular.Add(0);
    bold.Add(k == 0 ? 1 : 0);
  }
  TFontMasters& masters = aFont.FontMasters();
  masters.AppendMaster(regular, true).SetName(u"Regular");
  masters.SetDefaultMaster(masters[0]);
  TFontMaster& boldMaster = masters.AppendMaster(bold, true);
  boldMaster.SetName(u"Bold");
  // The deltas are relative to Regular. They are given here out of tag order, so the MVAR test can
  // see that the exporter sorts them.
  if (aOptions.fBoldMetrics) {
    boldMaster.Metrics().ProcessDelta(TTag("xhgt"), 20);
    boldMaster.Metrics().ProcessDelta(TTag("cpht"), 30);
    boldMaster.Metrics().ProcessDelta(TTag("hasc"), 10);
  }
  TGlyphContainer& a = testing::AddTestGlyph(aFont, u"A", {0x41}, Box(0, 0, 400, 700, 500));
  testing::SetTestLayer(aFont, a, u"Bold", Box(0, 0, 600, 700, 700));
  // B gets no Bold layer, so it should have no gvar variation and an HVAR delta of 0.
  testing::AddTestGlyph(aFont, u"B", {0x42}, Box(50, 0, 350, 700, 450));
  // Takes a user value, as fvar shows it, but stores the design value: with maps, 600 is stored as
  // 120. The exporter has to turn it back into 600 for fvar.
  auto addInstance = [&](const char16_t* aStyle, double aUserWeight) {
    TVarInstance& instance = aFont.AddVarInstance();
    TVarCoordinates coordinates;
    coordinates.Add(static_cast<float>(weight.UserToDesignSpace(aUserWeight)));
    // The number of coordinates must match the used axes; 100 is the default of wdth, so the
    // instances differ in weight alone.
    if (used == 2) coordinates.Add(100);
    instance.Coordinates().Assign(coordinates);
    instance.StyleName().SetDefaultName(aStyle);
    instance.NameFontFamily().SetDefaultName(u"Vary Sans");
    // Only Bold gets the name, which is enough to make every fvar instance record two bytes
    // longer.
    if (aOptions.fPostScriptNames && aUserWeight == 900) instance.NamePostScript().SetDefaultName(u"VarySans-Bold");
    instance.SetInclude(true);
  };
  addInstance(u"Regular", 400);
  addInstance(u"Semi", 600);
  addInstance(u"Bold", 900);
}

// Shared path of the file tests: Export writes the font into a temporary folder, has ots-sanitize
// check it, then runs kReadVariable on it and returns the parsed JSON that the tests compare.
class VariableFontExport : public ::testing::Test {
 protected:
  // The font exported with aExportVar into a file fontTools reads.
  json Export(const TFontContainer& aFont, TExportVar aExportVar = evVariable,
              std::vector<int32_t>* aSteps = nullptr) {
    TCustomTTFExportOptions options;
    options.ExportVar = aExportVar;
    // The script looks glyphs up by name, such as A, Ahalf or p0, so the names must be in the
    // file.
    options.IncludeGlyphNames = gnsProduction;
    TOpenTypeExporter exporter(aFont, options, nullptr);
    if (aSteps != nullptr)
      exporter.OnProgress = [&](TOpenTypeExporter&, TTextView, int32_t aPercent, bool) { aSteps->push_back(aPercent); };
    const std::filesystem::path file = fDir.path() / "Vary.ttf";
    exporter.ExportToFile(file);
    // A failed check is recorded but does not stop the export, so the values read by fontTools are
    // still compared and help to find the cause.
    EXPECT_EQ(testing::RunOts(file), "ots 0");
    // Only the last line is parsed, so anything printed before the JSON does no harm. Empty output
    // throws, which fails the test with a clear text, because back() on an empty vector is
    // undefined.
    const std::vector<std::string> lines = testing::SplitLines(testing::RunFontTools(file, kReadVariable));
    if (lines.empty()) throw std::runtime_error("fontTools printed nothing");
    return json::parse(lines.back());
  }

  // The points run from bottom left up and round to bottom right. The comparison is by order, so
  // the start point and direction of the exported contour count as well as its corners.
  static json Rect(int aLeft, int aBottom, int aRight, int aTop) {
    return json::array({json::array({aLeft, aBottom}), json::array({aLeft, aTop}), json::array({aRight, aTop}),
                        json::array({aRight, aBottom})});
  }

  testing::TScopedTestExportOperations fOperations;
  testing::TempDir fDir;
};

TEST_F(VariableFontExport, TheInstancerCutsTheMastersAndInstancesBetweenThem) {
  TFontContainer font;
  BuildVariableFont(font, {});
  std::vector<int32_t> steps;
  const json out = Export(font, evVariable, &steps);
  for (const char* tag : {"fvar", "gvar", "HVAR", "STAT"})
    EXPECT_NE(std::find(out["tables"].begin(), out["tables"].end(), tag), out["tables"].end()) << tag;
  EXPECT_EQ(std::find(out["tables"].begin(), out["tables"].end(), "avar"), out["tables"].end())
      << "no value maps, no avar";
  // One of the two axes is unused: fvar has one axis, STAT both.
  EXPECT_EQ(out["fvarHeader"], json({1, 0, 16, 2, 1, 20, 3, 8}));
  EXPECT_EQ(out["axes"], json::array({json::array({"wght", 100.0, 400.0, 900.0, 0})}));
  EXPECT_EQ(out["axisNames"], json({"Weight"}));
  // Entry 3 of the STAT header is the number of design axes.
  EXPECT_EQ(out["statHeader"][3], 2);
  EXPECT_EQ(out["designAxes"], json::array({json::array({"wght", 0}), json::array({"wdth", 1})}));
  // Entry 1 is Semi. fvar holds the user value, and the last entry is null because no PostScript
  // name can be looked up for the instance.
  EXPECT_EQ(out["instances"][1], json::array({"Semi", {{"wght", 600.0}}, nullptr}));
  // gvar: one used axis, 16-bit offsets; only A varies.
  EXPECT_EQ(out["gvarHeader"][2], 1);
  // Bit 0 of the flags is clear: offsets are stored halved in 16 bits, and the script doubles
  // them.
  EXPECT_EQ(out["gvarHeader"][6], 0);
  EXPECT_EQ(out["variations"]["A"], 1);
  // A glyph without variations may be absent from the map or have an empty list; the default of 0
  // accepts both.
  EXPECT_EQ(out["variations"].value("B", 0), 0);
  // The advance of A grows from 500 to 700, so its delta at the Bold peak is 200.
  EXPECT_EQ(out["hvarBold"]["A"], 200);
  EXPECT_EQ(out["hvarBold"]["B"], 0);
  EXPECT_EQ(out["cuts"]["Regular"]["A"], Rect(0, 0, 400, 700));
  EXPECT_EQ(out["cuts"]["Regular"]["advance"], 500);
  EXPECT_EQ(out["cuts"]["Bold"]["A"], Rect(0, 0, 600, 700));
  EXPECT_EQ(out["cuts"]["Bold"]["advance"], 700);
  // 600 lies 2/5 of the way from 400 to 900.
  EXPECT_EQ(out["cuts"]["Semi"]["A"], Rect(0, 0, 480, 700));
  // The advance follows the same fraction as the outline: 500 + 2/5 * 200 = 580.
  EXPECT_EQ(out["cuts"]["Semi"]["advance"], 580);
  // Progress of the variable step.
  std::vector<int32_t> variable;
  // Other parts of the export report progress too; the range keeps the steps from 47 to 65. Their
  // order and the repeated 63 are part of what is compared.
  for (int32_t step : steps)
    if (step >= 47 && step <= 65) variable.push_back(step);
  EXPECT_EQ(variable, (std::vector<int32_t>{47, 50, 54, 58, 62, 63, 63, 65}));
}

TEST_F(VariableFontExport, InstanceSizeFollowsThePostScriptNames) {
  struct TCase {
    bool postScriptNames;
    int instanceSize;
    json boldPostScriptName;
  };
  // An instance record has 4 bytes of name id and flags and 4 bytes per axis: 4 + 2 * 4 = 12. A
  // PostScript name id adds 2, for all records alike, giving 14.
  for (const TCase& c : {TCase{false, 12, nullptr}, TCase{true, 14, "VarySans-Bold"}}) {
    TFontContainer font;
    BuildVariableFont(font, {.fSecondAxisUsed = true, .fPostScriptNames = c.postScriptNames});
    const json out = Export(font);
    EXPECT_EQ(out["fvarHeader"][4], 2) << c.instanceSize;
    EXPECT_EQ(out["fvarHeader"][6], 3) << c.instanceSize;
    EXPECT_EQ(out["fvarHeader"][7], c.instanceSize);
    // Row 2 is Bold, the one instance that can have a PostScript name; without the switch the
    // script finds none and gives null.
    EXPECT_EQ(out["instances"][2][2], c.boldPostScriptName);
    EXPECT_EQ(out["instances"][2][1], json({{"wdth", 100.0}, {"wght", 900.0}}));
    EXPECT_EQ(out["cuts"]["Bold"]["A"], Rect(0, 0, 600, 700)) << c.instanceSize;
  }
}

TEST_F(VariableFontExport, AvarMapsMoveTheInstancesOntoTheMasters) {
  TFontContainer font;
  BuildVariableFont(font, {.fWeightMaps = true});
  const json out = Export(font);
  // Unused wdth gets no segment map, so the axis count of avar agrees with that of fvar.
  EXPECT_EQ(out["avarAxisCount"], 1);
  // User 600 maps to design 120, a third of the way from 80 to 200.
  const json& wght = out["avar"]["wght"];
  // The four maps at 100, 400, 600 and 900 become four pairs sorted by input, so index 2 is the
  // one for 600. The assertion stops the test before a wrong index is read.
  ASSERT_EQ(wght.size(), 4u);
  // The input side is normalized in user space: (600 - 400) / (900 - 400) = 0.4. The tolerance is
  // one step of the 2.14 fixed-point format in which avar stores its values.
  EXPECT_NEAR(wght[2][0].get<double>(), 0.4, 1.0 / 16384);
  EXPECT_NEAR(wght[2][1].get<double>(), 1.0 / 3, 1.0 / 16384);
  EXPECT_EQ(out["instances"][1], json::array({"Semi", {{"wght", 600.0}}, nullptr}));
  EXPECT_EQ(out["cuts"]["Bold"]["A"], Rect(0, 0, 600, 700));
  // One third of the growth of 200 is 66.67, so the width is 466.67, rounded to 467. If the avar
  // map were not applied, it would be 480.
  EXPECT_EQ(out["cuts"]["Semi"]["A"], Rect(0, 0, 467, 700));
  EXPECT_EQ(out["cuts"]["Semi"]["advance"], 567);
}

TEST_F(VariableFontExport, MvarRecordsComeSortedByTagWithTheBoldDeltas) {
  TFontContainer font;
  BuildVariableFont(font, {.fBoldMetrics = true});
  const json out = Export(font);
  // The records are sorted by tag because readers may search them by halving; the font was given
  // them in the order xhgt, cpht, hasc.
  EXPECT_EQ(out["mvar"], json::array({json::array({"cpht", 30}), json::array({"hasc", 10}),
                                      json::array({"xhgt", 20})}));
  // Bold is compared with Regular rather than with fixed numbers, since BuildVariableFont sets no
  // base metrics. This also shows that the deltas reach the OS/2 fields when fontTools cuts the
  // instance.
  EXPECT_EQ(out["cuts"]["Bold"]["xHeight"].get<int>() - out["cuts"]["Regular"]["xHeight"].get<int>(), 20);
  EXPECT_EQ(out["cuts"]["Bold"]["capHeight"].get<int>() - out["cuts"]["Regular"]["capHeight"].get<int>(), 30);
  EXPECT_EQ(out["cuts"]["Bold"]["ascender"].get<int>() - out["cuts"]["Regular"]["ascender"].get<int>(), 10);
}

TEST_F(VariableFontExport, WithoutVariableMetricsThereIsNoMvar) {
  TFontContainer font;
  BuildVariableFont(font, {});
  const json out = Export(font);
  // The script adds this key only when the file has an MVAR table, so a count of 0 means the table
  // was left out, not written empty.
  EXPECT_EQ(out.count("mvar"), 0u);
}

// STAT values of every format, and two it cannot write.
void AddStatValues(TFontContainer& aFont) {
  TVariationAxes& axes = aFont.VariationAxes();
  TStatAxisValues& values = aFont.StyleAttributes().StatAxisValues;
  // Sets what all formats share; the caller adds the axis entries and the fields of the format.
  // Each value is finished before the next is added, so no reference is used after the list has
  // grown.
  auto add = [&](int16_t aFormat, const char16_t* aName) -> TStatAxisValue& {
    TStatAxisValue& value = values.AddStatAxisValue();
    value.format = aFormat;
    value.ValueNames.SetDefaultName(aName);
    return value;
  };
  add(1, u"Regular").AddAxisValue(&axes[0], 400);
  // The wdth axis is unused in the default font, yet its value is expected in the file, because
  // STAT describes both axes.
  add(1, u"Wide").AddAxisValue(&axes[1], 125);
  TStatAxisValue& semi = add(2, u"Semi");
  semi.AddAxisValue(&axes[0], 600);
  semi.rangeMinValue.FromDouble(550);
  semi.rangeMaxValue.FromDouble(650);
  // The bad values stand between good ones, at indices 3 and 5, so the test shows that a skipped
  // value neither ends the list nor leaves a gap in it.
  add(1, u"Nothing");  // format 1 without an axis entry
  TStatAxisValue& bold = add(3, u"Bold");
  bold.AddAxisValue(&axes[0], 700);
  bold.linkedValue = 400;
  bold.SetFlags(2);
  add(9, u"Unknown").AddAxisValue(&axes[0], 500);
  TStatAxisValue& both = add(4, u"Bold Wide");
  both.AddAxisValue(&axes[0], 700);
  both.AddAxisValue(&axes[1], 125);
}

TEST_F(VariableFontExport, StatWritesEveryFormatAndSkipsWhatItCannotWrite) {
  TFontContainer font;
  BuildVariableFont(font, {});
  AddStatValues(font);
  // Has to exist before the export so that it catches the warnings raised while STAT is written.
  TWarningCapture capture;
  const json out = Export(font);
  const json expected = json::array({
      {{"format", 1}, {"flags", 0}, {"axis", 0}, {"value", 400.0}},
      {{"format", 1}, {"flags", 0}, {"axis", 1}, {"value", 125.0}},
      {{"format", 2}, {"flags", 0}, {"axis", 0}, {"range", {600.0, 550.0, 650.0}}},
      {{"format", 3}, {"flags", 2}, {"axis", 0}, {"value", 700.0}, {"linked", 400.0}},
      {{"format", 4}, {"flags", 0}, {"pairs", {{0, 700.0}, {1, 125.0}}}},
  });
  EXPECT_EQ(out["statValues"], expected);
  // Seven values go in and two are skipped; the count must be that of the written ones, or readers
  // would follow offsets to values that are not there.
  EXPECT_EQ(out["statHeader"][5], 5);
  EXPECT_EQ(out["statHeader"][3], 2);
  // The value offsets follow the header of 20 bytes and two axis records of 8 bytes each, so they
  // start at 36.
  EXPECT_EQ(out["statHeader"][6], 20 + 8 * 2);
  // The warnings number the values by their place in the font's list, from 0 and with skipped ones
  // counted, so a user can find the entry.
  EXPECT_TRUE(capture.Contains(u"STAT axis value 3 (format 1) has no axis")) << capture.Count();
  EXPECT_TRUE(capture.Contains(u"STAT axis value 5 has the unknown format 9")) << capture.Count();
}

TEST_F(VariableFontExport, StatWithoutValuesHasNoValueOffsets) {
  TFontContainer font;
  BuildVariableFont(font, {});
  const json out = Export(font);
  EXPECT_EQ(out["statHeader"][5], 0);
  // With no values the offset must be 0 rather than 36, the place just past the axis records.
  EXPECT_EQ(out["statHeader"][6], 0);
  EXPECT_EQ(out["statValues"], json::array());
}

TEST_F(VariableFontExport, StatValueOffsetsPast65535FailNamingStat) {
  TFontContainer font;
  BuildVariableFont(font, {});
  // 3,300 values of 20 bytes and their offsets pass 65,535.
  for (int32_t i = 0; i < 3300; ++i) {
    // A format 4 value with two axes takes 8 + 2 * 6 = 20 bytes. The last one would start 3,300 *
    // 2 + 3,299 * 20 = 72,580 bytes after the start of the offset array, more than a 16-bit offset
    // can hold.
    TStatAxisValue& value = font.StyleAttributes().StatAxisValues.AddStatAxisValue();
    value.format = 4;
    value.AddAxisValue(&font.VariationAxes()[0], 400);
    value.AddAxisValue(&font.VariationAxes()[1], 100);
  }
  // The table writer is called directly, so the test sees the exception itself and what has
  // reached the stream by then.
  TVarExporter writer(font);
  TMemoryStream stream;
  try {
    writer.SaveToStreamSTAT(stream);
    ADD_FAILURE() << "written";
  } catch (const FontException& e) {
    EXPECT_NE(e.Message().find(u"STAT"), TText::npos) << testing::Show(e.Message());
  }
  // The failure must come before the first byte is written, so that no partial table is left in
  // the stream.
  EXPECT_EQ(stream.Size(), 0);
}

TEST_F(VariableFontExport, AStaticExportOfAFontWithAxesHasStatAndNoFvar) {
  TFontContainer font;
  BuildVariableFont(font, {});
  AddStatValues(font);
  const json out = Export(font, evSingleInstance);
  for (const char* tag : {"fvar", "gvar", "HVAR", "MVAR", "avar"})
    EXPECT_EQ(std::find(out["tables"].begin(), out["tables"].end(), tag), out["tables"].end()) << tag;
  EXPECT_NE(std::find(out["tables"].begin(), out["tables"].end(), "STAT"), out["tables"].end());
  // Unlike the values, the design axes are not reduced to the exported location: both stay.
  EXPECT_EQ(out["statHeader"][3], 2);
  // The default location's values stay: the Regular and the linked Bold one.
  ASSERT_FALSE(out["statValues"].empty());
  EXPECT_EQ(out["statValues"][0]["value"], 400.0);
}

// A closed polygon of aPoints points on a circle; the bold layer moves each
// point by an amount of its own, so the deltas do not pack small.
TTestLayer Polygon(int32_t aPoints, double aRadius, int32_t aSeed) {
  TTestLayer layer;
  layer.Contours.emplace_back();
  for (int32_t i = 0; i < aPoints; ++i) {
    const double angle = 2 * M_PI * i / aPoints;
    // Seed 0 gives the plain circle for the default layer. Other seeds push each point out by 0 to
    // 399 units: with seed 1, point 1 moves by 48 and point 2 by 85. Many of these deltas need two
    // bytes.
    const double wobble = aSeed == 0 ? 0 : (i * 37 + aSeed * 11) % 400;
    // Rounding to whole units lets the test compare the coordinates read back for equality.
    layer.Contours.back().emplace_back(std::round(500 + (aRadius + wobble) * std::cos(angle)),
                                       std::round(500 + (aRadius + wobble) * std::sin(angle)), true);
  }
  // The advance is the same in both layers, so these glyphs vary in outline alone.
  layer.AdvanceWidth = 1000;
  return layer;
}

TEST_F(VariableFontExport, GvarOffsetsAre16BitPaddedEvenOr32BitPast0x20000) {
  struct TCase {
    int32_t glyphs;
    int32_t points;
    int flags;
  };
  // The first case is a few small records. The second has 300 glyphs of 240 to 242 points, whose
  // data passes the 65,535 * 2 = 131,070 bytes that halved 16-bit offsets can reach.
  for (const TCase& c : {TCase{4, 7, 0}, TCase{300, 240, 1}}) {
    TFontContainer font;
    BuildVariableFont(font, {});
    // Glyphs of 7, 8 and 9 points: some record has an odd length.
    int32_t oddRecords = 0;
    for (int32_t g = 0; g < c.glyphs; ++g) {
      const int32_t points = c.points + g % 3;
      TGlyphContainer& glyph =
          testing::AddTestGlyph(font, u"p" + IntToText(g), {0xE100 + g}, Polygon(points, 300, 0));
      // The seed is g + 1 and so never 0, which makes every polygon vary and gives each glyph its
      // own deltas.
      testing::SetTestLayer(font, glyph, u"Bold", Polygon(points, 300, g + 1));
      // The record is written to a stream of its own just to learn its length before padding. An
      // odd one matters only if another glyph follows, since a halved offset cannot point to an
      // odd position.
      TMemoryStream record;
      TVarTuples shared;
      glyph.Layers()->Interpolator().TupleVariationHeaders()->SaveToStream(record, shared);
      if (record.Size() % 2 == 1 && g + 1 < c.glyphs) ++oddRecords;
    }
    // Without an odd record the export would need no padding, and the checks below would pass
    // without testing it.
    ASSERT_GT(oddRecords, 0) << c.glyphs;
    const json out = Export(font);
    // Only p0 to p2 are compared because the script reads back no other polygons; they cover the
    // three point counts, so a record read from a wrong offset would show.
    for (int32_t g = 0; g < 3; ++g) {
      const TTestLayer polygon = Polygon(c.points + g % 3, 300, g + 1);
      json bold = json::array();
      for (const auto& [x, y, on] : polygon.Contours[0]) bold.push_back({x, y});
      EXPECT_EQ(out["cuts"]["Bold"]["members"]["p" + std::to_string(g)], bold) << c.glyphs << " p" << g;
    }
    EXPECT_EQ(out["gvarHeader"][6], c.flags) << c.glyphs;
    const json& offsets = out["gvarOffsets"];
    const int32_t dataStart = out["gvarHeader"][7];
    // The last offset marks the end of the data. Added to the start of the data it must equal the
    // table's length, with nothing cut off and nothing left over.
    EXPECT_EQ(dataStart + offsets.back().get<int32_t>(), out["gvarSize"].get<int32_t>()) << c.glyphs;
    if (c.flags == 1) EXPECT_GE(offsets.back().get<int32_t>(), 200000);
    int32_t varying = 0;
    // The first letter keeps A, which also varies, out of the count, so it must equal the number
    // of polygons.
    for (const auto& [name, count] : out["variations"].items())
      if (name[0] == 'p' && count.get<int>() > 0) ++varying;
    EXPECT_EQ(varying, c.glyphs);
  }
}

// A composite of A whose member is scaled at Bold cannot vary as a
// composite and becomes outlines; one whose member only moves stays.
TEST_F(VariableFontExport, CompositesWithVaryingMemberScalesBecomeOutlines) {
  TFontContainer font;
  BuildVariableFont(font, {});
  TTestLayer member;
  member.Members = {{u"A", 0, 0}};
  member.AdvanceWidth = 500;
  TFontMaster* bold = nullptr;
  // Sets bold, which is dereferenced in the loop, so the test must stop here if the master is not
  // found.
  ASSERT_TRUE(font.FontMasters().FindByName(u"Bold", bold));
  for (const char16_t* name : {u"Ahalf", u"Ashift"}) {
    // The second letter tells the names apart: Ahalf gets code point E000 and Ashift E001.
    TGlyphContainer& composite = testing::AddTestGlyph(font, name, {name[1] == u'h' ? 0xE000 : 0xE001}, member);
    // Bold starts as a copy of the Regular composite; the one change made to its component below
    // is then the only difference between the layers.
    testing::SetTestLayer(font, composite, u"Bold", member);
    TOutlineBase& outline = composite.Layers()->FindByMaster(*bold)->Outline();
    TOutlineComponent* component = nullptr;
    ASSERT_TRUE(outline.Elements().FindFirstComponent(component));
    if (TText(name) == u"Ahalf")
      component->Component().xScale = 0.5;
    else
      component->Component().offsetX = 100;
    // The component was edited in place through a pointer, so the outline has to be told of it
    // before the export reads it.
    outline.Changed();
  }
  const json out = Export(font);
  // gvar can move the members of a composite but has no deltas for their scale, so only Ashift can
  // keep its reference to A.
  EXPECT_EQ(out["composites"], json({"Ashift"}));
  EXPECT_EQ(out["cuts"]["Regular"]["members"]["Ahalf"], Rect(0, 0, 400, 700));
  // A is 600 wide at Bold, and half of that is 300; the height stays 700 because only xScale was
  // changed.
  EXPECT_EQ(out["cuts"]["Bold"]["members"]["Ahalf"], Rect(0, 0, 300, 700));
  // As an outline the width runs straight from 400 to 300: 400 - 2/5 * 100 = 360. Scaling A itself
  // would give 480 * 0.8 = 384, so the number shows that the outline is what varies.
  EXPECT_EQ(out["cuts"]["Semi"]["members"]["Ahalf"], Rect(0, 0, 360, 700));
  EXPECT_EQ(out["cuts"]["Regular"]["members"]["Ashift"], Rect(0, 0, 400, 700));
  // Two variations add up here: A widens to 600 through its own deltas, and the composite moves it
  // by 100, giving 100 to 700.
  EXPECT_EQ(out["cuts"]["Bold"]["members"]["Ashift"], Rect(100, 0, 700, 700));
}

// The definition narrows Weight to 400 .. 900: the file has that range.
TEST_F(VariableFontExport, AVariableFontDefinitionCutsItsAxisRange) {
  TFontContainer font;
  BuildVariableFont(font, {});
  TVFVariableFont& upright = font.VariableFonts().Add();
  upright.SetName(u"Upright");
  TVFSubset& weight = upright.AddSubset();
  // The name is the only thing in this test that ties the subset to the wght axis, whose name in
  // fvar is Weight.
  weight.SetName(u"Weight");
  weight.SetUserMinimum(400);
  weight.SetUserDefault(400);
  weight.SetUserMaximum(900);
  const json out = Export(font);
  // The minimum is now equal to the default, so the axis has no lower side; the font's own axis
  // still starts at 100.
  EXPECT_EQ(out["axes"], json::array({json::array({"wght", 400.0, 400.0, 900.0, 0})}));
  // The cut leaves the upper side as it was, so 900 must still give the full Bold shape.
  EXPECT_EQ(out["cuts"]["Bold"]["A"], Rect(0, 0, 600, 700));
}

// One file per definition, named by its file name without extension, else
// its name; names from the project never leave the folder.
TEST_F(VariableFontExport, EveryDefinitionGoesToItsOwnFileInTheFolder) {
  TFontContainer font;
  BuildVariableFont(font, {});
  // The outer spaces and the extension are dropped and .ttf is added, giving Vary Upright.ttf.
  font.VariableFonts().Add().SetFileName(u"  Vary Upright.otf ");
  // The slashes are removed and the dots stay, so the two pairs of dots become the four at the
  // start of ....Escaped.ttf, a plain name inside the folder.
  font.VariableFonts().Add().SetName(u"../../Escaped");
  // With neither a file name nor a name, the file is called Font.ttf.
  font.VariableFonts().Add();
  TCustomTTFExportOptions options;
  options.ExportVar = evVariable;
  TOpenTypeExporter exporter(font, options, nullptr);
  const std::filesystem::path folder = fDir.path() / "out";
  std::filesystem::create_directory(folder);
  exporter.ExportToFolder(folder);
  EXPECT_EQ(exporter.NumberOfExports(), 3);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"....Escaped.ttf", "Font.ttf", "Vary Upright.ttf"}));
  // Looks one level above the export folder, still inside the temporary one, for a file that left
  // it.
  EXPECT_FALSE(std::filesystem::exists(fDir.path() / "Escaped.ttf"));
  for (const std::string& name : names) EXPECT_EQ(testing::RunOts(folder / name), "ots 0") << name;
}

}  // namespace
}  // namespace glyphtide
