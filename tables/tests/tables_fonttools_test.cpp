// The tables we write, filled from the font model or read from real fonts,
// decoded by fontTools to the values we hold; five real fonts read, written
// back and compared with the originals in fontTools' XML dump.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "fontdata/global_metrics.h"
#include "fontdata/warning_collector.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "tables/maxp_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "tables/tests/table_test_support.h"
#include "tables/vhea_table.h"
#include "tables/vmtx_table.h"
#include "testing/test_support.h"
#include "variations/var_instance.h"
#include "variations/variation_metric_layers.h"

namespace glyphtide {
namespace {

using testing::Bytes;
using testing::DecodeWithFontTools;
using testing::LoadTable;
using testing::SaveTable;
using testing::TDecodeCounts;
using Fields = std::map<std::string, std::string>;

// The 64-bit parameter holds signed and unsigned fields alike: 0x800000AF prints as 2147483823,
// not as a negative number.
std::string Int(int64_t aValue) { return std::to_string(aValue); }

// Every expected field equals fontTools' text of it.
void ExpectFields(const Fields& aDecoded, const Fields& aExpected, const std::string& aWhat) {
  // Only the expected keys are looked up, so fields that fontTools reports beyond them, such as
  // the version of head, pass unnoticed unless a test compares them itself.
  for (const auto& [key, value] : aExpected) {
    const auto found = aDecoded.find(key);
    // A missing key ends this helper at once, since found could not be dereferenced below, but the
    // calling test goes on. A wrong value is only recorded, so one run can report several of them.
    ASSERT_NE(found, aDecoded.end()) << aWhat << ": fontTools has no " << key;
    EXPECT_EQ(found->second, value) << aWhat << ": " << key;
  }
}

double Fixed(const TFixedRec& aValue) { return aValue.ToDouble(); }

// Compared as numbers because the decimal text of a 16.16 value may be rounded. One raw unit is
// about 0.000015, so a difference of up to six units still passes.
void ExpectFixed(const Fields& aDecoded, const std::string& aKey, const TFixedRec& aValue) {
  // Stops before at() below, which would throw on a missing key.
  ASSERT_TRUE(aDecoded.count(aKey)) << aKey;
  EXPECT_NEAR(std::stod(aDecoded.at(aKey)), Fixed(aValue), 1e-4) << aKey;
}

// The magic number, the direction hint 2 and the glyph data format 0 are expected as constants,
// not taken from the table. The real-font test also uses this map on original bytes, so those
// fonts must hold the same constants.
Fields HeadFields(const TTableHead& h) {
  return {{"checkSumAdjustment", Int(h.fCheckSumAdjustment)}, {"magicNumber", Int(kHeadMagicNumber)},
          {"flags", Int(h.fFlags)}, {"unitsPerEm", Int(h.fUnitsPerEm)}, {"created", Int(h.Created)},
          {"modified", Int(h.Modified)}, {"xMin", Int(h.xMin)}, {"yMin", Int(h.yMin)}, {"xMax", Int(h.xMax)},
          {"yMax", Int(h.yMax)}, {"macStyle", Int(h.MacStyle)}, {"lowestRecPPEM", Int(h.LowestRecPPEM)},
          {"fontDirectionHint", "2"}, {"indexToLocFormat", Int(h.IndexToLocFormat)}, {"glyphDataFormat", "0"}};
}

Fields HheaFields(const TTableHhea& h) {
  return {{"ascent", Int(h.Ascender)}, {"descent", Int(h.Descender)}, {"lineGap", Int(h.LineGap)},
          {"advanceWidthMax", Int(h.AdvanceWidthMax)}, {"minLeftSideBearing", Int(h.MinLeftSideBearing)},
          {"minRightSideBearing", Int(h.MinRightSideBearing)}, {"xMaxExtent", Int(h.xMaxExtent)},
          {"caretSlopeRise", Int(h.CaretSlopeRise)}, {"caretSlopeRun", Int(h.CaretSlopeRun)},
          {"caretOffset", Int(h.CaretOffset)}, {"metricDataFormat", Int(h.FMetricDataFormat)},
          {"numberOfHMetrics", Int(h.NumberOfHMetrics)}};
}

// The keys are fontTools' attribute names, which differ from the members: VertTypoAscender is
// looked up as ascent, NumOfLongVerMetrics as numberOfVMetrics.
Fields VheaFields(const TTableVhea& v) {
  return {{"ascent", Int(v.VertTypoAscender)}, {"descent", Int(v.VertTypoDescender)},
          {"lineGap", Int(v.VertTypoLineGap)}, {"advanceHeightMax", Int(v.advanceHeightMax)},
          {"minTopSideBearing", Int(v.minTopSideBearing)}, {"minBottomSideBearing", Int(v.minBottomSideBearing)},
          {"yMaxExtent", Int(v.yMaxExtent)}, {"caretSlopeRise", Int(v.CaretSlopeRise)},
          {"caretSlopeRun", Int(v.CaretSlopeRun)}, {"caretOffset", Int(v.CaretOffset)},
          {"numberOfVMetrics", Int(v.NumOfLongVerMetrics)}};
}

Fields MaxpFields(const TTableMaxp& m) {
  Fields fields = {{"numGlyphs", Int(m.fNumGlyphs)}};
  // A version 0.5 table ends after the glyph count, so asking fontTools for any of the maxima
  // would fail on a missing key.
  if (m.fVersion.AsRaw() == kMaxpVersion05) return fields;
  const std::pair<const char*, uint16_t> maxima[] = {
      {"maxPoints", m.maxPoints}, {"maxContours", m.maxContours}, {"maxCompositePoints", m.maxCompositePoints},
      {"maxCompositeContours", m.maxCompositeContours}, {"maxZones", m.maxZones},
      {"maxTwilightPoints", m.maxTwilightPoints}, {"maxStorage", m.maxStorage},
      {"maxFunctionDefs", m.maxFunctionDefs}, {"maxInstructionDefs", m.maxInstructionDefs},
      {"maxStackElements", m.maxStackElements}, {"maxSizeOfInstructions", m.maxSizeOfInstructions},
      {"maxComponentElements", m.maxComponentElements}, {"maxComponentDepth", m.maxComponentDepth}};
  for (const auto& [key, value] : maxima) fields[key] = Int(value);
  return fields;
}

// Gives the ten bytes in file order, written like a Python list: the model's values become "[2,
// 11, 8, 9, 2, 2, 4, 3, 2, 4]". Spacing counts, because the result is compared as text.
std::string PanoseText(const TPanose& p) {
  std::string text = "[";
  const uint8_t bytes[] = {p.FamilyType, p.SerifStyle,      p.Weight,   p.Proportion, p.Contrast,
                           p.StrokeVariation, p.ArmStyle, p.Letterform, p.Midline,    p.XHeight};
  for (size_t i = 0; i < 10; ++i) text += (i ? ", " : "") + Int(bytes[i]);
  return text + "]";
}

// Covers the fields that every version has, then adds those of later versions. usWinDescent is
// held with its sign turned, as a negative number below the baseline, while the file stores a
// positive distance: -420 here is 420 in fontTools.
Fields OS2Fields(const TTableOS_2& o) {
  Fields fields = {
      {"version", Int(o.Version)}, {"xAvgCharWidth", Int(o.xAvgCharWidth)}, {"usWeightClass", Int(o.usWeightClass)},
      {"usWidthClass", Int(o.usWidthClass)}, {"fsType", Int(o.fsType)},
      {"ySubscriptXSize", Int(o.ySubscriptXSize)}, {"ySubscriptYSize", Int(o.ySubscriptYSize)},
      {"ySubscriptXOffset", Int(o.ySubscriptXOffset)}, {"ySubscriptYOffset", Int(o.ySubscriptYOffset)},
      {"ySuperscriptXSize", Int(o.ySuperscriptXSize)}, {"ySuperscriptYSize", Int(o.ySuperscriptYSize)},
      {"ySuperscriptXOffset", Int(o.ySuperscriptXOffset)}, {"ySuperscriptYOffset", Int(o.ySuperscriptYOffset)},
      {"yStrikeoutSize", Int(o.yStrikeoutSize)}, {"yStrikeoutPosition", Int(o.yStrikeoutPosition)},
      {"sFamilyClass", Int(o.sFamilyClass)}, {"panose", PanoseText(o.panose)},
      {"ulUnicodeRange1", Int(o.ulUnicodeRange1)}, {"ulUnicodeRange2", Int(o.ulUnicodeRange2)},
      {"ulUnicodeRange3", Int(o.ulUnicodeRange3)}, {"ulUnicodeRange4", Int(o.ulUnicodeRange4)},
      {"achVendID", o.achVendID.AsString()}, {"fsSelection", Int(o.fsSelection)},
      {"usFirstCharIndex", Int(o.usFirstCharIndex)}, {"usLastCharIndex", Int(o.usLastCharIndex)},
      {"sTypoAscender", Int(o.sTypoAscender)}, {"sTypoDescender", Int(o.sTypoDescender)},
      {"sTypoLineGap", Int(o.sTypoLineGap)}, {"usWinAscent", Int(uint16_t(o.usWinAscent))},
      {"usWinDescent", Int(uint16_t(-o.usWinDescent))}};
  // The fields grow with the version, so each step includes the earlier ones. Version 1 adds 8
  // bytes to the basic 78 and version 2 another 10, which gives the sizes 86 and 96 checked in the
  // export test.
  if (o.Version >= 1) {
    fields["ulCodePageRange1"] = Int(o.ulCodePageRange1);
    fields["ulCodePageRange2"] = Int(o.ulCodePageRange2);
  }
  if (o.Version >= 2) {
    fields["sxHeight"] = Int(o.sxHeight);
    fields["sCapHeight"] = Int(o.sCapHeight);
    fields["usDefaultChar"] = Int(o.usDefaultChar);
    fields["usBreakChar"] = Int(o.usBreakChar);
    fields["usMaxContext"] = Int(o.usMaxContext);
  }
  if (o.Version >= 5) {
    fields["usLowerOpticalPointSize"] = Int(o.usLowerPointSize);
    fields["usUpperOpticalPointSize"] = Int(o.usUpperPointSize);
  }
  return fields;
}

// Leaves out the italic angle and the format, which the export test compares on its own. Names are
// keyed by glyph index, so two glyphs with the same name stay separate entries.
Fields PostFields(const TTablePost& p) {
  Fields fields = {{"underlinePosition", Int(p.fUnderlinePosition)},
                   {"underlineThickness", Int(p.fUnderlineThickness)},
                   {"isFixedPitch", Int(p.fIsFixedPitch)},
                   {"minMemType42", Int(p.fMinMemType42)},
                   {"maxMemType1", Int(p.fMaxMemType1)}};
  for (int32_t i = 0; i < p.Count(); ++i) fields[Int(i)] = p.GetPostScriptNameBytes(i);
  return fields;
}

// A model with a value of its own in every field the exports read.
struct TModel {
  TGlobalMetrics global;
  TVariationMetricsInterpolated metrics{TVarTuple()};
  TVariationMetricsExInterpolated extended{TVarTuple()};
  TVarInstance instance;
  TCalculatedProperties calculated;

  TModel() {
    // Raw 16.16 value of 2.5: 2 in the high word and 0x8000, one half, in the low word.
    global.SetFontRevision(TFixedRec::FromRaw(0x00028000));
    global.SetUnitsPerEm(1000);
    global.SetLowestRecPPEM(9);
    global.SetFlags(0x1B);
    // Both dates are above 2147483647, so a date cut to a signed 32-bit number would show up in
    // the comparison.
    global.SetCreated(3600000000);
    global.SetModified(3700000000);
    global.SetMaxZones(2);
    global.SetMaxTwilightPoints(16);
    global.SetMaxStorage(47);
    global.SetMaxFunctionDefs(12);
    global.SetMaxInstructionDefs(1);
    global.SetMaxStackElements(300);
    global.SetFontEmbedding(4);
    global.SetUnicodeRange1(0x800000AF);
    global.SetUnicodeRange2(0x5000204A);
    global.SetCodePageRange1(0x2000019F);
    global.SetCodePageRange2(0xDFD70000);
    global.SetVendID("QV  ");
    global.SetUseTypoMetrics(true);
    // Steps of 7 give each metric a different value, so two swapped fields cannot pass. The two
    // descents are set after the loop because it would overwrite them.
    for (int32_t i = 0; i < kVariationMetricsCount; ++i) metrics.SetValueAt(i, 100 + 7 * i);
    metrics.SetWinDescent(-420);
    metrics.SetTypoDescender(-300);
    // These differ from the typographic values in metrics, which lets the hhea check tell which of
    // the two sources the ascender came from.
    extended.fAscender = 980;
    extended.fDescender = -260;
    extended.fLineGap = 30;
    extended.fItalicAngle = -12.5;
    instance.SetWeightClass(700);
    instance.SetWidthClass(3);
    instance.SetFamilyClass(0x0805);
    instance.SetPanose({2, 11, 8, 9, 2, 2, 4, 3, 2, 4});
    instance.SetSelection(0x0023);  // italic, underscore, bold
    calculated.MaxPoints = 120;
    calculated.MaxContours = 9;
    calculated.MaxCompositePoints = 240;
    calculated.MaxCompositeContours = 14;
    calculated.MaxComponentElements = 3;
    calculated.MaxComponentDepth = 2;
    calculated.MaxSizeOfInstructions = 512;
    // This value and several below lie outside the 16-bit fields they end up in, to exercise
    // clamping: 70000 must become 65535 and MinRightSideBearing -40000 must become -32768.
    calculated.AdvanceWidthMax = 70000;
    calculated.MinLeftSideBearing = -45;
    calculated.MinRightSideBearing = -40000;
    calculated.MaxXExtent = 1300;
    calculated.AdvanceHeightMax = 1200;
    calculated.MinTopSideBearing = 12;
    calculated.MinBottomSideBearing = -7;
    calculated.MaxYExtent = 1100;
    calculated.FirstCharacter = 32;
    // A character beyond the 16-bit range, which usLastCharIndex has to report as 65535.
    calculated.LastCharacter = 0x1F600;
    calculated.AvgCharWidth = 517;
    calculated.BreakChar = 32;
    // The outer values overflow int16 on both sides and the middle ones end in .5, so one box
    // tests clamping and rounding together.
    calculated.BoundingBoxInfo.BoundingBox = {-40000, -212.5, 1299.5, 40000};
  }
};

TEST(TablesFontToolsTest, TablesFilledFromTheModelDecodeToTheValuesWeHold) {
  TModel model;
  TTableHead head;
  head.MetricsExport(model.global, model.instance, model.calculated);
  EXPECT_EQ(head.LowestRecPPEM, 9);
  // Selection 0x0023 has italic, underscore and bold set. In macStyle these are bits 1, 2 and 0,
  // which add up to 7. Width class 3 adds no condensed bit.
  EXPECT_EQ(head.MacStyle, 0x7);
  // The limit of int16, reached from -40000. Wrapping around instead would give 25536.
  EXPECT_EQ(head.xMin, -32768);
  EXPECT_EQ(head.yMin, -212);  // ties to even
  EXPECT_EQ(head.xMax, 1300);
  EXPECT_EQ(head.yMax, 32767);
  Fields decoded = DecodeWithFontTools("head", SaveTable(head));
  ExpectFields(decoded, HeadFields(head), "head");
  ExpectFixed(decoded, "fontRevision", TFixedRec::FromRaw(0x00028000));
  // A second export into the same table shows the lower limit: 5 comes out as 7, while 9 passed
  // unchanged above.
  model.global.SetLowestRecPPEM(5);
  head.MetricsExport(model.global, model.instance, model.calculated);
  EXPECT_EQ(head.LowestRecPPEM, 7);

  TTableHhea hhea;
  hhea.FReserved2 = 9;
  hhea.MetricsExport(model.global, model.metrics, model.extended, model.calculated, 321);
  EXPECT_EQ(hhea.AdvanceWidthMax, 65535);
  EXPECT_EQ(hhea.MinRightSideBearing, -32768);
  EXPECT_EQ(hhea.Ascender, 980);
  // The caret slope is expected from the variation metrics, whereas the ascender above came from
  // the extended ones.
  EXPECT_EQ(hhea.CaretSlopeRise, model.metrics.CaretSlopeRise());
  const Bytes hheaBytes = SaveTable(hhea);
  EXPECT_EQ(testing::BigEndianAt(hheaBytes, 24, 2), 0u);  // reserved words cleared
  ExpectFields(DecodeWithFontTools("hhea", hheaBytes), HheaFields(hhea), "hhea");

  TTableVhea vhea;
  vhea.MetricsExport(model.metrics, model.calculated);
  // MetricsExport leaves this count alone, so the test supplies one. It is set after the export
  // and before saving.
  vhea.NumOfLongVerMetrics = 4;
  EXPECT_EQ(vhea.VertTypoAscender, model.metrics.VertTypoAscender());
  EXPECT_EQ(vhea.CaretOffset, model.metrics.VertCaretOffset());
  ExpectFields(DecodeWithFontTools("vhea", SaveTable(vhea)), VheaFields(vhea), "vhea");

  // Both passes must give the full version 1.0 size. Without hinting the values that serve
  // instructions drop to their minimum: zones go from 2 to 1, stack elements from 300 to 0 and
  // instruction size from 512 to 0.
  for (const bool hinting : {true, false}) {
    TTableMaxp maxp;
    maxp.ExportData(model.global, model.calculated, 77, false, hinting);
    EXPECT_EQ(maxp.maxZones, hinting ? 2 : 1);
    EXPECT_EQ(maxp.maxStackElements, hinting ? 300 : 0);
    EXPECT_EQ(maxp.maxSizeOfInstructions, hinting ? 512 : 0);
    const Bytes bytes = SaveTable(maxp);
    ASSERT_EQ(bytes.size(), kMaxpTableSize10);
    ExpectFields(DecodeWithFontTools("maxp", bytes), MaxpFields(maxp), "maxp");
  }
  // Only 1 and 2 are legal zone counts. Both 0 and 3 are expected to come out as 1, even with
  // hinting on.
  for (const int32_t zones : {0, 3, 1, 2}) {
    model.global.SetMaxZones(zones);
    TTableMaxp maxp;
    maxp.ExportData(model.global, model.calculated, 77, false, true);
    EXPECT_EQ(maxp.maxZones, zones == 2 ? 2 : 1) << zones;
  }
  TTableMaxp cff;
  // The fourth argument selects the short layout, of which fontTools sees only the version and the
  // glyph count. 20480 is 0x5000, the raw form of version 0.5.
  cff.ExportData(model.global, model.calculated, 77, true, false);
  const Bytes cffBytes = SaveTable(cff);
  ASSERT_EQ(cffBytes.size(), kMaxpTableSize05);
  ExpectFields(DecodeWithFontTools("maxp", cffBytes), {{"tableVersion", "20480"}, {"numGlyphs", "77"}}, "maxp 0.5");

  // A symbol font is expected as version 1, which has no version 2 fields and is 10 bytes shorter.
  // The other values checked here are the same for both.
  for (const bool symbol : {false, true}) {
    TTableOS_2 os2;
    os2.ExportData(model.global, model.metrics, model.instance, model.calculated, symbol);
    EXPECT_EQ(os2.Version, symbol ? 1 : 4);
    // Bit 7 is 0x80, so 0x23 becomes 0xA3. With the setting turned off further down, 0x23 must
    // come through unchanged.
    EXPECT_EQ(os2.fsSelection, 0x00A3);  // USE_TYPO_METRICS added
    EXPECT_EQ(os2.usLastCharIndex, 65535);
    EXPECT_EQ(os2.usWinDescent, -420);
    const Bytes bytes = SaveTable(os2);
    ASSERT_EQ(bytes.size(), symbol ? 86u : 96u);
    ExpectFields(DecodeWithFontTools("OS/2", bytes), OS2Fields(os2), symbol ? "OS/2 symbol" : "OS/2");
  }
  model.global.SetUseTypoMetrics(false);
  TTableOS_2 os2;
  os2.ExportData(model.global, model.metrics, model.instance, model.calculated, false);
  EXPECT_EQ(os2.fsSelection, 0x0023);

  TTablePost post;
  post.ExportData(model.global, model.metrics, model.extended, model.instance);
  EXPECT_EQ(post.fIsFixedPitch, 1u);
  // -12.5 times 65536 is -819200, which is 0xFFF38000 in two's complement.
  EXPECT_EQ(post.fItalicAngle.AsRaw(), static_cast<int32_t>(0xFFF38000));
  // The list mixes names from the standard Macintosh set with names that must be stored as
  // strings, and holds uni0410 twice: glyphs 3 and 4 must both come back with it. The six names
  // give the glyph count passed to the decoder.
  for (const char16_t* name : {u".notdef", u"space", u"A", u"uni0410", u"uni0410", u"zz"}) post.AddPostScriptName(name);
  decoded = DecodeWithFontTools("post", SaveTable(post), TDecodeCounts{6});
  ExpectFields(decoded, PostFields(post), "post");
  EXPECT_EQ(decoded["italicAngle"], "-12.5");
  EXPECT_EQ(decoded["formatType"], "2.0");
}

TEST(TablesFontToolsTest, MetricTablesDecodeWithTheCountsWeWrite) {
  TTableHmtx hmtx;
  const int32_t widths[] = {500, 0, 620, 620, 620};
  for (int32_t i = 0; i < 5; ++i) hmtx.AddHorizontalMetrics(-30 + 25 * i, widths[i]);
  const Bytes hmtxBytes = SaveTable(hmtx);
  // hmtx does not record its own layout. fontTools needs the glyph count and the number of full
  // records to know where pairs of advance and bearing end and lone bearings begin.
  Fields decoded = DecodeWithFontTools("hmtx", hmtxBytes, TDecodeCounts{5, hmtx.numberOfHMetrics()});
  ASSERT_EQ(decoded.size(), 5u);
  for (int32_t i = 0; i < 5; ++i) {
    // The bearings run -30, -5, 20, 45, 70. Glyph 1 must keep its zero advance as "0,-5", and
    // glyph 4 must read "620,70" even if its advance is shared with the last full record.
    EXPECT_EQ(decoded[Int(i)], Int(widths[i]) + "," + Int(-30 + 25 * i));
  }
  TTableVmtx vmtx;
  for (int32_t i = 0; i < 3; ++i) vmtx.AddVerticalMetrics(i - 1, 1000 + 100 * (i > 0));
  const Bytes vmtxBytes = SaveTable(vmtx);
  decoded = DecodeWithFontTools("vmtx", vmtxBytes, TDecodeCounts{3, 0, vmtx.fNumOfLongVerMetrics});
  // The whole map is compared, so an extra or a missing glyph fails as well as a wrong value.
  EXPECT_EQ(decoded, (Fields{{"0", "1000,-1"}, {"1", "1100,0"}, {"2", "1100,1"}}));

  // The short format stores half the offset in 16 bits. 0x1FFFE halves to 0xFFFF and just fits;
  // 0x20000 halves to 0x10000 and forces the long format.
  for (const std::vector<uint32_t>& offsets : {std::vector<uint32_t>{0, 10, 0x1FFFE}, {0, 12, 0x20000, 0x40004}}) {
    TTableLoca loca;
    for (uint32_t offset : offsets) loca.AddOffset(offset);
    // loca has one entry more than there are glyphs, the last marking the end of the data: three
    // offsets mean two glyphs.
    loca.NumGlyphs = static_cast<uint16_t>(offsets.size() - 1);
    // Chosen once all offsets are in and before saving, because the decoder is then told the same
    // format.
    loca.UpdateIndexToLocFormat();
    decoded = DecodeWithFontTools("loca", SaveTable(loca), TDecodeCounts{loca.NumGlyphs, 0, 0, loca.indexToLocFormat});
    ASSERT_EQ(decoded.size(), offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) EXPECT_EQ(decoded[Int(i)], Int(offsets[i]));
  }
}

TEST(TablesFontToolsTest, TheStandardNamesAreFontToolsStandardGlyphOrder) {
  std::string output;
  ASSERT_EQ(testing::RunPython("from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder as s\n"
                               "print('\\n'.join(s))\n",
                               output),
            0);
  std::vector<std::string> names;
  // The order matters as much as the names: post format 2 refers to a standard name by its index
  // in this list.
  for (int32_t i = 0; i < kStandardMacGlyphCount; ++i) names.push_back(StandardMacGlyphName(i));
  std::string ours;
  // Each name ends in a newline, which matches the joined list plus the final newline that print
  // adds. A list of another length therefore fails too.
  for (const std::string& name : names) ours += name + "\n";
  EXPECT_EQ(ours, output);
}

// The seven tables of a real font: read with the counts of the others,
// written back, put into a copy of the font. fontTools' dump of the copy
// equals the original's, after the changes the tables make on purpose are
// applied to the original: OS/2 version 4 with zero version 2 fields, post
// memory fields 0, numberOfHMetrics by the trailing-run rule, head's fixed
// fields.
constexpr char kRoundTripScript[] = R"(
import io, re, sys
from fontTools.ttLib import TTFont
original, copy = TTFont(sys.argv[1]), TTFont(sys.argv[2])
os2 = original['OS/2']
if os2.version < 4:
    for field in ('ulCodePageRange1', 'ulCodePageRange2', 'sxHeight', 'sCapHeight', 'usDefaultChar',
                  'usBreakChar', 'usMaxContext'):
        if not hasattr(os2, field):
            setattr(os2, field, 0)
    os2.version = 4
post = original['post']
post.minMemType42 = post.maxMemType42 = post.minMemType1 = post.maxMemType1 = 0
widths = [original['hmtx'][name][0] for name in original.getGlyphOrder()]
k = len(widths) - 1
while k > 1 and widths[k - 1] == widths[-1]:
    k -= 1
original['hhea'].numberOfHMetrics = k + 1 if len(widths) >= 2 else len(widths)
head = original['head']
head.tableVersion, head.magicNumber, head.fontDirectionHint, head.glyphDataFormat = 1.0, 0x5F0F3CF5, 2, 0
tables = ['GlyphOrder', 'head', 'hhea', 'maxp', 'OS/2', 'hmtx', 'post']
def dump(font):
    out = io.StringIO()
    font.saveXML(out, tables=tables)
    text = re.sub(r'<extraNames>.*?</extraNames>', '', out.getvalue(), flags=re.S)
    return re.sub(r'<ttFont [^>]*>', '', text)
a, b = dump(original), dump(copy)
same_glyphs = all(original['glyf'][name] == copy['glyf'][name] for name in original.getGlyphOrder())
if a == b and same_glyphs:
    print('same', len(original.getGlyphOrder()))
else:
    al, bl = a.splitlines(), b.splitlines()
    diff = [(x, y) for x, y in zip(al, bl) if x != y][:3]
    print('differs', same_glyphs, len(al), len(bl), diff)
)";

// os2Version is the version stored in the font file, which can be lower than the 4 that the loaded
// table holds.
struct TRealFont {
  const char* path;
  uint16_t os2Version;
};

class RealFontRoundTrip : public ::testing::TestWithParam<TRealFont> {};

TEST_P(RealFontRoundTrip, SevenTablesWrittenBackEqualTheOriginalInFontTools) {
  const std::filesystem::path path = GetParam().path;
  // A missing font fails the test and is not skipped, so an incomplete installation cannot pass
  // for a success.
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " (scripts/install-deps.sh installs it)";
  testing::TSfntFile font = testing::ReadSfntFile(path);
  // Created before the first load, so that warnings from any of the seven loads count below.
  TWarningCapture warnings;

  TTableHead head;
  TTableHhea hhea;
  TTableMaxp maxp;
  TTableOS_2 os2;
  TTablePost post;
  LoadTable(head, font.Table("head"));
  LoadTable(hhea, font.Table("hhea"));
  LoadTable(maxp, font.Table("maxp"));
  LoadTable(os2, font.Table("OS/2"));
  LoadTable(post, font.Table("post"));
  TTableHmtx hmtx;
  // The counts from hhea and maxp must be set before hmtx is loaded, since its own bytes do not
  // tell where the full records end.
  hmtx.SetnumberOfHMetrics(hhea.NumberOfHMetrics);
  hmtx.InitializeNumGlyphs(maxp.fNumGlyphs);
  LoadTable(hmtx, font.Table("hmtx"));
  TTableLoca loca;
  // loca depends on head in the same way: without the format its bytes could be read as 2-byte or
  // 4-byte entries.
  loca.indexToLocFormat = head.IndexToLocFormat;
  const size_t locaSize = font.Table("loca").size();
  // The glyph count comes from the size: 400 bytes in the long format are 100 entries, thus 99
  // glyphs. Comparing it with maxp below checks the two tables against each other.
  loca.NumGlyphs = static_cast<uint16_t>(locaSize / (head.IndexToLocFormat ? 4 : 2) - 1);
  LoadTable(loca, font.Table("loca"));
  EXPECT_EQ(warnings.Count(), 0u);
  // Files of version 1 and 3 are in the font list too, and their tables are expected to be version
  // 4 once loaded.
  EXPECT_EQ(os2.Version, 4);
  EXPECT_EQ(post.Count(), maxp.fNumGlyphs);
  EXPECT_EQ(loca.NumGlyphs, maxp.fNumGlyphs);

  // What fontTools reads from the original is what we hold.
  const int32_t glyphs = maxp.fNumGlyphs;
  ExpectFields(DecodeWithFontTools("head", font.Table("head")), HeadFields(head), "head");
  ExpectFields(DecodeWithFontTools("hhea", font.Table("hhea")), HheaFields(hhea), "hhea");
  ExpectFields(DecodeWithFontTools("maxp", font.Table("maxp")), MaxpFields(maxp), "maxp");
  Fields os2Fields = OS2Fields(os2);
  // The original bytes still carry the version of the file, so the 4 we hold is replaced before
  // the comparison.
  os2Fields["version"] = Int(GetParam().os2Version);
  for (const char* field : {"sxHeight", "sCapHeight", "usDefaultChar", "usBreakChar", "usMaxContext"}) {
    // An original below version 2 does not have these five fields. They are dropped from the
    // expectation, as a lookup would find no such key.
    if (GetParam().os2Version < 2) os2Fields.erase(field);
  }
  ExpectFields(DecodeWithFontTools("OS/2", font.Table("OS/2")), os2Fields, "OS/2");

  // Must precede saving hhea, which carries the count hmtx is read with. By the rule in the
  // script, advances 500, 0, 620, 620, 620 need three full records, and the last two glyphs keep
  // only a bearing. With two or more glyphs the count never goes below 2.
  hmtx.UpdateNumberOfHMetrics();
  hhea.NumberOfHMetrics = hmtx.numberOfHMetrics();
  const uint16_t locaFormat = head.IndexToLocFormat;
  loca.UpdateIndexToLocFormat();
  // The offsets have not changed, so choosing the format anew must give the one the font came
  // with.
  EXPECT_EQ(loca.indexToLocFormat, locaFormat);
  // head has to name the format loca is saved in, so this comes before both are written.
  head.IndexToLocFormat = loca.indexToLocFormat;

  font.Replace("head", SaveTable(head));
  font.Replace("hhea", SaveTable(hhea));
  font.Replace("maxp", SaveTable(maxp));
  font.Replace("OS/2", SaveTable(os2));
  font.Replace("post", SaveTable(post));
  font.Replace("hmtx", SaveTable(hmtx));
  font.Replace("loca", SaveTable(loca));
  // Stays in scope to the end of the test, as the script reads the copy from it.
  testing::TempDir dir;
  const auto copy = dir.path() / "copy.ttf";
  testing::WriteSfntFile(font, copy);

  std::string output;
  // The script ends normally even when the fonts differ, so the exit code only reveals a Python
  // error. The comparison itself is decided by the printed text.
  ASSERT_EQ(testing::RunPython(kRoundTripScript, {path.string(), copy.string()}, output), 0) << output;
  // On a difference the output starts with "differs" and shows up to three unequal line pairs. The
  // glyph count in the expected text also ties fontTools' glyph order to maxp.
  EXPECT_EQ(output, "same " + Int(glyphs) + "\n");
}

// The versions cover the cases that loading treats differently: 1 lacks the version 2 fields, 3
// has them but is raised to 4, and 4 stays as it is.
INSTANTIATE_TEST_SUITE_P(Fonts, RealFontRoundTrip,
                         ::testing::Values(TRealFont{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1},
                                           TRealFont{"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 1},
                                           TRealFont{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 1},
                                           TRealFont{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 3},
                                           TRealFont{"/usr/share/fonts/truetype/freefont/FreeSans.ttf", 4}));

}  // namespace
}  // namespace glyphtide
