// The exporter end to end on a container of real outlines: file and
// stream give the same bytes, ots-sanitize accepts them, and fontTools
// reads the glyphs, cmap, loca, glyf, metrics and names the container
// holds. Then the glyph-data rule, symbol fonts, glyph selection, limits,
// abort, existing files, folders of masters, one variable font and the unsupported cases.
#include "fontio/open_type_exporter.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "container/gasp_ranges.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "foundation/text_paths.h"
#include "layout/model/feature_set.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/maxp_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/var_instances.h"

namespace glyphtide {
namespace {

using nlohmann::json;
using testing::Box;
using testing::TTestLayer;

// Every name in platform 3 and the tables' values fontTools reads.
const char kExporterReadBack[] = R"(
import json, struct
from fontTools.ttLib import TTFont
f = TTFont(FONT)
raw = open(FONT, 'rb').read()
cmapOffset = [r for r in [struct.unpack('>4sIII', raw[12+16*i:28+16*i]) for i in range(struct.unpack('>H', raw[4:6])[0])] if r[0] == b'cmap'][0][2]
n = struct.unpack('>H', raw[cmapOffset+2:cmapOffset+4])[0]
records = [list(struct.unpack('>HHI', raw[cmapOffset+4+8*i:cmapOffset+12+8*i])) for i in range(n)]
glyfOffset = [r for r in [struct.unpack('>4sIII', raw[12+16*i:28+16*i]) for i in range(struct.unpack('>H', raw[4:6])[0])] if r[0] == b'glyf'][0][2]
loca = list(f['loca'])
names = {str(r.nameID): r.toUnicode() for r in f['name'].names if r.platformID == 3}
macNames = sorted(r.nameID for r in f['name'].names if r.platformID == 1)
print(json.dumps({
  'order': f.getGlyphOrder(),
  'cmapRecords': records,
  'cmap': {'%d,%d' % (t.platformID, t.platEncID): {str(k): v for k, v in t.cmap.items()} for t in f['cmap'].tables},
  'locaFormat': f['head'].indexToLocFormat,
  'loca': loca,
  'glyfBytes': list(raw[glyfOffset:glyfOffset + loca[-1]]),
  'hmtx': {g: list(f['hmtx'][g]) for g in f.getGlyphOrder()},
  'names': names, 'macNames': macNames,
  'fsSelection': f['OS/2'].fsSelection, 'macStyle': f['head'].macStyle,
  'unitsPerEm': f['head'].unitsPerEm, 'numGlyphs': f['maxp'].numGlyphs, 'maxPoints': f['maxp'].maxPoints,
  'numberOfHMetrics': f['hhea'].numberOfHMetrics, 'advanceWidthMax': f['hhea'].advanceWidthMax,
  'usWeightClass': f['OS/2'].usWeightClass, 'postFormat': f['post'].formatType,
  'xMax': f['head'].xMax, 'tables': sorted(f.reader.keys()),
  'contours': {g: f['glyf'][g].numberOfContours for g in f.getGlyphOrder()},
}))
)";

// Fixture shared by the tests below. GoogleTest builds a new one for each test, so changes to
// fFont and files left in fDir never reach another test.
class OpenTypeExporterTest : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so fOperations is already in place while
  // the font is built.
  OpenTypeExporterTest() { BuildFont(fFont); }

  // Static and separate from the constructor so that a test can build the same font again in a
  // container of its own and change it there.
  static void BuildFont(TFontContainer& aFont) { testing::BuildTestSansFont(aFont); }

  // A null aFont means the fixture's font. The options are passed by non-const reference because
  // an export may write to them, as SymbolFontsAreNotAutoHinted shows.
  std::vector<uint8_t> ExportToStream(TAbstractTTFExportOptions& aOptions, const TFontContainer* aFont = nullptr) {
    TOpenTypeExporter exporter(aFont ? *aFont : fFont, aOptions, nullptr);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    return stream.Bytes();
  }

  // Checks the bytes as a file, then returns what fontTools reads from them. It leaves "read.ttf"
  // in fDir, so a test that counts the files there must count before calling this. The checks are
  // EXPECTs: a rejected font is still read, which gives more to go on.
  json ReadBack(const std::vector<uint8_t>& aFont) {
    std::filesystem::path file = fDir.path() / "read.ttf";
    WriteFileBytes(file, aFont);
    EXPECT_EQ(testing::RunOts(file), "ots 0");
    // The adjustment in the head table is chosen so that the 32-bit words of a whole sfnt file add
    // up to this constant. One byte changed after the adjustment was computed breaks the sum.
    EXPECT_EQ(testing::SumWords(aFont), 0xB1B0AFBAu);
    const std::string out = testing::RunFontTools(file, kExporterReadBack);
    // Only the last line is parsed, so anything Python prints ahead of the JSON does no harm.
    return json::parse(testing::SplitLines(out).back());
  }

  // Declared first, so it is constructed before the font and destroyed after it.
  testing::TScopedTestExportOperations fOperations;
  testing::TempDir fDir;
  TFontContainer fFont;
};

// Exports one font twice, to a stream and to a file. Once the bytes are known to be equal, the
// checks on the streamed copy hold for the file too.
TEST_F(OpenTypeExporterTest, FileAndStreamAgreeAndFontToolsReadsWhatTheContainerHolds) {
  TCustomTTFExportOptions options;
  options.IncludeGlyphNames = gnsProduction;
  options.IncludeHinting = tsvNever;
  options.ExcludeLegacyFontData = false;
  const std::vector<uint8_t> streamed = ExportToStream(options);
  const std::filesystem::path target = fDir.path() / "Test.ttf";
  TOpenTypeExporter exporter(fFont, options, nullptr);
  exporter.ExportToFile(target);
  ASSERT_EQ(ReadFileBytes(target), streamed);
  // The generated .notdef exists only in the exporter's working copy, not in fFont. This reference
  // points into that copy, so the exporter has to stay alive until the last check that uses it.
  const TOutlineMetrics& notdef = *exporter.WorkingCopy().Glyph(0)->DefaultMetrics();

  // The odd record of this test: A without instructions.
  std::vector<uint8_t> recordA;
  fOperations->SaveGlyphTTF(*fFont.Glyph(0), *fFont.FontMasters().DefaultMaster(), false, recordA);
  // The padding check below expects the record's size plus one, which is right only for an odd
  // size. If the outline of A changes and its record becomes even, the test stops here instead of
  // failing there for an unclear reason.
  ASSERT_EQ(recordA.size() % 2, 1u);

  const json font = ReadBack(streamed);
  // The container's five glyphs follow the added .notdef, which shifts each index by one: A is
  // glyph 0 in fFont and glyph 1 in the file.
  EXPECT_EQ(font["order"], json({".notdef", "A", "space", "uni1F600", "ring", "Aring"}));
  EXPECT_EQ(font["numGlyphs"], 6);
  // cmap: (0,3)/(3,1) and (0,4)/(3,10) share their subtables; (1,0) with legacy data.
  std::map<std::string, uint32_t> offsets;
  // Collects the subtable offset for each "platform,encoding" pair. Two records with the same
  // offset point at the same bytes, which is how sharing is recognised.
  for (const json& record : font["cmapRecords"])
    offsets[std::to_string(record[0].get<int>()) + "," + std::to_string(record[1].get<int>())] = record[2];
  EXPECT_EQ(offsets.size(), 5u);
  EXPECT_EQ(offsets["0,3"], offsets["3,1"]);
  EXPECT_EQ(offsets["0,4"], offsets["3,10"]);
  EXPECT_NE(offsets["3,1"], offsets["3,10"]);
  EXPECT_EQ(offsets.count("1,0"), 1u);
  // U+1F600 (128512) lies above 0xFFFF, so it appears in the (3,10) subtable and is absent from
  // (3,1). The ring glyph has no entry: it is in the font without a character of its own.
  const json expectedMap = {{"65", "A"}, {"32", "space"}, {"197", "Aring"}, {"128512", "uni1F600"}};
  EXPECT_EQ(font["cmap"]["3,10"], expectedMap);
  EXPECT_EQ(font["cmap"]["3,1"], json({{"65", "A"}, {"32", "space"}, {"197", "Aring"}}));
  // Short loca; A's odd record is followed by one zero byte; space is empty.
  EXPECT_EQ(font["locaFormat"], 0);
  // fontTools returns byte offsets here. There is one more entry than glyphs, 7 for 6, so the
  // record of glyph i spans loca[i] to loca[i + 1].
  const std::vector<uint32_t> loca = font["loca"];
  ASSERT_EQ(loca.size(), 7u);
  EXPECT_EQ(loca[2] - loca[1], recordA.size() + 1);
  EXPECT_EQ(font["glyfBytes"][loca[2] - 1], 0);
  EXPECT_EQ(loca[3], loca[2]);
  // The short format stores each offset divided by two, so an odd offset could not be written.
  // That is why odd records are padded.
  for (uint32_t offset : loca) EXPECT_EQ(offset % 2, 0u);
  // Metrics and the generated .notdef.
  EXPECT_EQ(font["hmtx"]["A"], json({520, 0}));
  // Each pair is the advance width and the left side bearing.
  EXPECT_EQ(font["hmtx"]["space"], json({250, 0}));
  EXPECT_EQ(font["hmtx"]["uni1F600"], json({1000, 100}));
  // The generated .notdef: without a cap height, 0.7 em tall (700 x 525),
  // strokes and bearings of 90.
  EXPECT_EQ(font["hmtx"][".notdef"], json({notdef.IntValueAW(), notdef.IntValueHmxtLSB()}));
  // 0.7 of 1000 units gives the height of 700, and three quarters of that the width of 525. With a
  // bearing of 90 on both sides the advance is 705.
  EXPECT_EQ(notdef.IntValueHmxtLSB(), 90);
  EXPECT_EQ(notdef.IntValueAW(), 90 + 525 + 90);
  // Both extremes fit uni1F600: its advance is 1000, and it begins at 100.
  EXPECT_EQ(font["advanceWidthMax"], 1000);
  EXPECT_EQ(font["xMax"], 900);
  // The generated .notdef box: two rectangles.
  EXPECT_EQ(font["maxPoints"], 8);
  // -1 marks a composite glyph, so Aring is still built from its members, while space has no
  // outline at all.
  EXPECT_EQ(font["contours"],
            json({{".notdef", 2}, {"A", 1}, {"space", 0}, {"uni1F600", 1}, {"ring", 1}, {"Aring", -1}}));
  // Style bits: italic, bold and WWS; mac style bold and italic.
  EXPECT_EQ(font["fsSelection"].get<int>() & 0x161, (1 << 0) | (1 << 5) | (1 << 8));
  // The mask above, 0x161, covers bits 0, 5, 6 and 8, but only 0, 5 and 8 are expected. It
  // therefore also proves that bit 6, the regular style, is clear. Here 3 is bit 0 for bold plus
  // bit 1 for italic.
  EXPECT_EQ(font["macStyle"], 3);
  EXPECT_EQ(font["unitsPerEm"], 1000);
  EXPECT_EQ(font["usWeightClass"], 700);
  EXPECT_EQ(font["postFormat"], 2.0);
  // The names as the container holds them.
  TVarInstance& instance = fFont.GetDefaultVarInstance();
  // The expected texts come from the container's default instance, so the test follows the font
  // builder. Only the subfamily is also compared with a literal, further down.
  EXPECT_EQ(font["names"]["1"], ToUtf8(instance.NameFontFamily().DefaultName()));
  EXPECT_EQ(font["names"]["2"], ToUtf8(instance.NameFontSubfamily().DefaultName()));
  EXPECT_EQ(font["names"]["4"], ToUtf8(instance.NameFullFontName().DefaultName()));
  EXPECT_EQ(font["names"]["6"], ToUtf8(instance.NamePostScript().DefaultName()));
  EXPECT_EQ(font["names"]["2"], "Bold Italic");
  EXPECT_FALSE(font["macNames"].empty());
  // The whole list is compared, so a table added to or dropped from a plain export fails here.
  // Capitals sort first, which puts OS/2 at the front.
  EXPECT_EQ(font["tables"], json({"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"}));
}

// Runs with untouched options, so it also pins the defaults: legacy data are left out, and the
// post table has format 3.0, which stores no glyph names.
TEST_F(OpenTypeExporterTest, WithoutLegacyDataThereIsNoPlatformOneAndNoGlyphNames) {
  TCustomTTFExportOptions options;
  const json font = ReadBack(ExportToStream(options));
  for (const json& record : font["cmapRecords"]) EXPECT_NE(record[0], 1);
  EXPECT_TRUE(font["macNames"].empty());
  EXPECT_EQ(font["postFormat"], 3.0);
}

TEST_F(OpenTypeExporterTest, TenTablesLieInTheBuiltInOrder) {
  TCustomTTFExportOptions options;
  // The table directory is sorted by tag and does not show this order. What is compared is the
  // order in which the tables' data lie in the file.
  EXPECT_EQ(testing::PhysicalOrder(ExportToStream(options)),
            (std::vector<std::string>{"head", "hhea", "maxp", "OS/2", "hmtx", "cmap", "loca", "glyf", "name", "post"}));
}

// A short loca entry is a 16-bit half offset, so the furthest it can reach is 65535 * 2 = 131070.
// Glyph data of 0x20000 (131072) bytes need the long format, where odd offsets are allowed and
// padding is no longer needed.
TEST_F(OpenTypeExporterTest, GlyphDataReachingTheLimitAreNotPaddedAndLocaIsLong) {
  // About 0x20000 bytes of glyph data: 2000 glyphs of a 65-byte record.
  TFontContainer big;
  BuildFont(big);
  TTestLayer odd;
  odd.AdvanceWidth = 500;
  std::vector<uint8_t> record;
  // A private use character keeps the glyph in the export, since glyphs that nothing uses are
  // dropped.
  TGlyphContainer& probe = testing::AddTestGlyph(big, u"probe", {0xE000}, odd);
  // Adds points until the saved record has an odd size. The empty record counts as even, so the
  // loop runs at least once. When it stops, "odd" still holds the outline that gave the odd size,
  // and the glyphs added below reuse it.
  for (int n = 20; n < 30 && record.size() % 2 == 0; ++n) {
    odd.Contours = {{}};
    for (int i = 0; i < n; ++i) odd.Contours.back().emplace_back(i * 300 % 900, (i * 7919) % 800, true);
    testing::FillLayer(big, *probe.Layers()->DefaultMaster(), odd);
    fOperations->SaveGlyphTTF(probe, *big.FontMasters().DefaultMaster(), false, record);
  }
  // With an even size, padded and unpadded data would look the same and the checks at the end
  // would prove nothing.
  ASSERT_EQ(record.size() % 2, 1u);
  // Rounding down loses less than one record, so two more are sure to pass the limit. With 65
  // bytes: 131072 / 65 gives 2016, and 2018 records take 131170 bytes.
  const int count = static_cast<int>(0x20000 / record.size()) + 2;
  big.BeginUpdate();
  // Starts at 1 because probe already has the character 0xE000.
  for (int i = 1; i < count; ++i) testing::AddTestGlyph(big, u"g" + IntToText(i), {0xE000 + i}, odd);
  big.EndUpdate();
  TCustomTTFExportOptions options;
  const std::vector<uint8_t> bytes = ExportToStream(options, &big);
  const json font = ReadBack(bytes);
  EXPECT_EQ(font["locaFormat"], 1);
  const std::vector<uint32_t> loca = font["loca"];
  // Index 0 is .notdef and 1 to 5 are the built font's glyphs, so 6 is probe and 7 is the first
  // glyph of the loop. Both spans equal the odd record size exactly, with no byte added.
  EXPECT_EQ(loca[7] - loca[6], record.size());
  EXPECT_EQ(loca[8] - loca[7], record.size());
}

TEST_F(OpenTypeExporterTest, SymbolFontGetsCmapAndNamePlatformThreeZero) {
  TFontContainer symbol;
  symbol.SetIsSymbol(true);
  BuildFont(symbol);
  TCustomTTFExportOptions options;
  const std::vector<uint8_t> bytes = ExportToStream(options, &symbol);
  std::filesystem::path file = fDir.path() / "symbol.ttf";
  WriteFileBytes(file, bytes);
  EXPECT_EQ(testing::RunOts(file), "ots 0");
  // The names are collected in a set, so many records of one platform and encoding print as a
  // single pair. A leftover Unicode or Macintosh entry in either table would lengthen its list.
  const std::string out = testing::RunFontTools(file, R"(
from fontTools.ttLib import TTFont
f = TTFont(FONT)
print(sorted((t.platformID, t.platEncID) for t in f['cmap'].tables), sorted({(r.platformID, r.platEncID) for r in f['name'].names}))
)");
  EXPECT_EQ(testing::SplitLines(out).back(), "[(3, 0)] [(3, 0)]");
}

TEST_F(OpenTypeExporterTest, GaspRangesAreWrittenInOrder) {
  TFontContainer font;
  BuildFont(font);
  font.GaspRanges().Generate(400);
  font.GaspRanges().UpdateMetrics(font.FontMasters().DefaultMaster()->Metrics());
  TCustomTTFExportOptions options;
  std::filesystem::path file = fDir.path() / "gasp.ttf";
  WriteFileBytes(file, ExportToStream(options, &font));
  EXPECT_EQ(testing::RunOts(file), "ots 0");
  const std::string out = testing::RunFontTools(file, R"(
from fontTools.ttLib import TTFont
print(sorted(TTFont(FONT)['gasp'].gaspRange.items()))
)");
  // Builds the text Python prints for a list of tuples. Python sorts its list while this loop
  // takes the container's order, so the two match only if the container holds its ranges by
  // ascending size.
  std::string expected = "[";
  for (const TGaspRange* range : font.GaspRanges()) {
    if (expected.size() > 1) expected += ", ";
    expected += "(" + std::to_string(range->RangeMaxPPEM) + ", " + std::to_string(range->RangeGaspBehavior) + ")";
  }
  EXPECT_EQ(testing::SplitLines(out).back(), expected + "]");
  EXPECT_EQ(font.GaspRanges().Count(), 3);
}

TEST_F(OpenTypeExporterTest, SymbolFontsAreNotAutoHinted) {
  TFontContainer symbol;
  symbol.SetIsSymbol(true);
  BuildFont(symbol);
  TCustomTTFExportOptions options;
  // Asks for hinting outright, so only the symbol flag can be what turns it off.
  options.IncludeHinting = tsvAlways;
  TOpenTypeExporter exporter(symbol, options, nullptr);
  exporter.ExportToFile(fDir.path() / "Symbol.ttf");
  // The exporter writes its decision back into the caller's options. An options object reused for
  // a second font would therefore carry tsvNever along.
  EXPECT_EQ(options.IncludeHinting, tsvNever);
  EXPECT_FALSE(exporter.DidHintingFail());
}

// The glyph is offered for the web only and the export is for the desktop, so no glyph of the
// container remains. The result must still be a valid font.
TEST_F(OpenTypeExporterTest, AFontWhoseOnlyGlyphIsNotExportedGetsAGeneratedNotdef) {
  TFontContainer web;
  web.GlobalMetrics().SetUnitsPerEm(1000);
  web.FontMasters().AddDefault();
  TGlyphContainer& only = testing::AddTestGlyph(web, u"A", {0x41}, Box(0, 0, 500, 700, 600));
  web.BeginUpdate();
  only.SetExportOptions({eoWeb});
  web.EndUpdate();
  TCustomTTFExportOptions options;
  options.ExportOption = eoDesktop;
  const json font = ReadBack(ExportToStream(options, &web));
  EXPECT_EQ(font["order"], json({".notdef"}));
  // The same box as in the full test, 705 wide with a bearing of 90, because the em is again 1000
  // units.
  EXPECT_EQ(font["hmtx"][".notdef"], json({90 + 525 + 90, 90}));
  // Its cmap subtables map nothing.
  EXPECT_EQ(font["cmap"], json({{"3,1", json::object()}, {"0,3", json::object()}}));
}

TEST_F(OpenTypeExporterTest, NotExportedAndUnusedGlyphsGoAndTheirMembersAreDecomposed) {
  TFontContainer font;
  BuildFont(font);
  // Has no character and is no glyph's member, so nothing needs it and the export drops it.
  testing::AddTestGlyph(font, u"unused", {}, Box(0, 0, 10, 10, 20));
  font.BeginUpdate();
  // Container indices do not count a .notdef: A, space, uni1F600, ring and Aring are 0 to 4.
  font.Glyph(3)->SetExportOptions({eoWeb});  // ring, a member of Aring
  font.EndUpdate();
  TCustomTTFExportOptions options;
  options.IncludeGlyphNames = gnsProduction;
  options.ExportOption = eoDesktop;
  TOpenTypeExporter exporter(font, options, nullptr);
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  const json read = ReadBack(stream.Bytes());
  // Both ring and unused are gone, while Aring stays although one of its members was not exported.
  EXPECT_EQ(read["order"], json({".notdef", "A", "space", "uni1F600", "Aring"}));
  // Aring took ring's contour, so it holds contours and a member; as a
  // hybrid it is decomposed whole before saving: A's and ring's contours.
  EXPECT_EQ(read["contours"]["Aring"], 2);
  // The caller's font is unchanged.
  EXPECT_EQ(font.Count(), 6);
}

// Two squares as members: crossing in "crossing", clear of each other in
// "apart"; a decomposed glyph is written with the members' two contours.
TEST_F(OpenTypeExporterTest, ComponentActionsDecomposeCrossingMembers) {
  struct Case {
    TComponentAction action;
    int crossing, apart;  // numberOfContours of the written glyphs
  };
  // -1 means the glyph is still a composite, 2 that the contours of both members were copied in.
  // No member here is scaled, so comDecomposeScaled changes nothing and comDecomposeOverScal acts
  // through the overlap alone.
  const Case cases[] = {
      {comNoChange, -1, -1},
      {comDecomposeOverlapping, 2, -1},
      {comDecomposeScaled, -1, -1},
      {comDecomposeOverScal, 2, -1},
      {comDecomposeAll, 2, 2},
  };
  for (const Case& c : cases) {
    TFontContainer font;
    BuildFont(font);
    testing::AddTestGlyph(font, u"square", {0x25A1}, Box(0, 0, 100, 100, 200));
    // The squares are 100 units wide. Shifted by 50 in both directions they share the area from 50
    // to 100; shifted by 300 they leave a gap of 200.
    TTestLayer crossing{{}, {{u"square", 0, 0}, {u"square", 50, 50}}, 200};
    TTestLayer apart{{}, {{u"square", 0, 0}, {u"square", 300, 0}}, 400};
    testing::AddTestGlyph(font, u"crossing", {0x25A2}, crossing);
    testing::AddTestGlyph(font, u"apart", {0x25A3}, apart);
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = gnsProduction;
    options.ComponentAction = c.action;
    const json read = ReadBack(ExportToStream(options, &font));
    // The action is added to the message because the same checks run for each case and would
    // otherwise look alike in a failure.
    EXPECT_EQ(read["contours"]["crossing"], c.crossing) << int(c.action);
    EXPECT_EQ(read["contours"]["apart"], c.apart) << int(c.action);
    EXPECT_EQ(read["contours"]["square"], 1) << int(c.action);
  }
}

// The glyph is added last and has no character, yet it must neither be dropped as unused nor stay
// at the end.
TEST_F(OpenTypeExporterTest, ExistingGlyphNamedNotdefMovesToIndexZero) {
  TFontContainer font;
  BuildFont(font);
  testing::AddTestGlyph(font, u".notdef", {}, Box(0, 0, 300, 600, 400));
  TCustomTTFExportOptions options;
  options.IncludeGlyphNames = gnsProduction;
  const json read = ReadBack(ExportToStream(options, &font));
  EXPECT_EQ(read["order"][0], ".notdef");
  // An advance of 400 shows that the font's own glyph was taken, since a generated one would be
  // 705 wide. The count of 6 shows that no second .notdef was added.
  EXPECT_EQ(read["hmtx"][".notdef"], json({400, 0}));
  EXPECT_EQ(read["numGlyphs"], 6);
}

// Exports that must fail without a trace: the file already at the target keeps its bytes, and
// nothing else is left in the folder.
class ExportFailures : public OpenTypeExporterTest {
 protected:
  // Runs aExport against a target holding three known bytes and expects an exception. aMessage is
  // the exception's text, or "aborted" for an abort, which is recognised by its type. The folder
  // must hold no other file beforehand, so ReadBack can't be used ahead of this in a test.
  void ExpectTargetKept(const std::function<void(TOpenTypeExporter&, const std::filesystem::path&)>& aExport,
                        TAbstractTTFExportOptions& aOptions, const TFontContainer& aFont, const char* aMessage) {
    const std::filesystem::path target = fDir.path() / "Font.ttf";
    WriteFileBytes(target, {1, 2, 3});
    TOpenTypeExporter exporter(aFont, aOptions, nullptr);
    try {
      aExport(exporter, target);
      ADD_FAILURE() << "no error";
    } catch (const ETTFExportAborted&) {
      EXPECT_STREQ(aMessage, "aborted");
    } catch (const Exception& e) {
      EXPECT_EQ(testing::Show(e.Message()), aMessage);
    }
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{1, 2, 3}));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(fDir.path())) files.push_back(entry.path().filename());
    // The full list of names is compared, so a temporary file left behind by the failed export is
    // caught as well.
    EXPECT_EQ(files, (std::vector<std::string>{"Font.ttf"}));
  }

  // For tests that need no setup on the exporter before the export starts.
  static void ToFile(TOpenTypeExporter& aExporter, const std::filesystem::path& aTarget) {
    aExporter.ExportToFile(aTarget);
  }
};

TEST_F(ExportFailures, TooManyGlyphs) {
  // No master, so no layers; glyphs kept as targets of variation
  // sequences: cheaper to build than 65536 outlines and characters.
  TFontContainer font;
  font.GlobalMetrics().SetUnitsPerEm(1000);
  font.BeginUpdate();
  // 65536 glyphs, one more than the limit in the expected message.
  for (int i = 0; i < 65536; ++i) font.UniVarSequences().AddSequence(0x30, 0xFE00, font.AddGlyph());
  font.EndUpdate();
  TCustomTTFExportOptions options;
  // Overwriting puts the target itself at risk. Renaming could leave a second file, which the
  // check of the folder would report.
  options.ExistingFiles = efaOverwrite;
  ExpectTargetKept(ToFile, options, font, "Can't save font files with more than 65535 glyphs.");
}

TEST_F(ExportFailures, AbortAtAProgressReport) {
  // Each value must be a percentage the exporter reports exactly. If the progress steps change and
  // one is no longer reported, nothing aborts, the export succeeds and the case fails with "no
  // error".
  for (int32_t step : {1, 9, 15, 21, 47, 71, 81, 90}) {
    TCustomTTFExportOptions options;
    options.ExistingFiles = efaOverwrite;
    ExpectTargetKept(
        [step](TOpenTypeExporter& aExporter, const std::filesystem::path& aTarget) {
          aExporter.OnProgress = [step](TOpenTypeExporter& aSender, TTextView, int32_t aPercent, bool) {
            if (aPercent == step) aSender.Abort();
          };
          aExporter.ExportToFile(aTarget);
        },
        options, fFont, "aborted");
  }
}

// Compares the OS/2 table of three exports: as the font is, recomputed by the exporter, and from a
// font whose metrics were computed beforehand. The last two must agree.
TEST_F(OpenTypeExporterTest, AskedForTheAdditionalMetricsAreThoseOfTheOutlines) {
  TCustomTTFExportOptions plain;
  TCustomTTFExportOptions recompute;
  recompute.AutoCalcs.Include(eacMetrics);
  TFontContainer computed;
  BuildFont(computed);
  computed.AutoCalcAdditionalMetrics();
  const auto os2 = [this](const std::vector<uint8_t>& aFont) {
    const std::filesystem::path file = fDir.path() / "os2.ttf";
    WriteFileBytes(file, aFont);
    return testing::ReadSfntTable(file, "OS/2");
  };
  const std::string before = testing::ToHex(os2(ExportToStream(plain)));
  const std::string recomputed = testing::ToHex(os2(ExportToStream(recompute)));
  EXPECT_EQ(recomputed, testing::ToHex(os2(ExportToStream(plain, &computed))));
  // Without this difference the test would pass even if the option did nothing.
  EXPECT_NE(recomputed, before);
  // The caller's font keeps its values.
  EXPECT_EQ(testing::ToHex(os2(ExportToStream(plain))), before);
}

TEST_F(OpenTypeExporterTest, TheInstalledFontTestAsksTheInstalledFontsList) {
  TCustomTTFExportOptions options;
  TOpenTypeExporter exporter(fFont, options, nullptr);
  // Stops the test if no check is set by default, because the next lines call it.
  ASSERT_TRUE(exporter.IsInstalledFont);
  // Needs the DejaVu fonts installed at this path on the machine that runs the test.
  EXPECT_TRUE(exporter.IsInstalledFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  // The same file name in another folder does not count as installed, so the name alone does not
  // decide.
  EXPECT_FALSE(exporter.IsInstalledFont(fDir.path() / "DejaVuSans.ttf"));
}

TEST_F(OpenTypeExporterTest, ProgressOfAStreamExportRunsToOneHundred) {
  TCustomTTFExportOptions options;
  TOpenTypeExporter exporter(fFont, options, nullptr);
  std::vector<int32_t> steps;
  exporter.OnProgress = [&](TOpenTypeExporter&, TTextView, int32_t aPercent, bool) { steps.push_back(aPercent); };
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), 1);
  EXPECT_EQ(steps.back(), 100);
  // Repeated values are allowed; only a step backwards fails.
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
}

TEST_F(OpenTypeExporterTest, ExistingFiles) {
  const std::filesystem::path target = fDir.path() / "Font.ttf";
  // Puts four marker bytes at the target before each export. Afterwards the marker shows where the
  // old file went, and a size above 100 bytes shows where the new font is.
  auto run = [&](TExistingFileAction aAction) {
    WriteFileBytes(target, {9, 9, 9, 9});
    TCustomTTFExportOptions options;
    options.ExistingFiles = aAction;
    TOpenTypeExporter exporter(fFont, options, nullptr);
    exporter.ExportToFile(target);
  };
  // The order of the runs matters: this one creates "Font(1).ttf", so the later efaForceUnique
  // finds that name taken and moves on to "Font(2).ttf".
  run(efaRenameExisting);
  EXPECT_EQ(ReadFileBytes(fDir.path() / "Font(1).ttf"), (std::vector<uint8_t>{9, 9, 9, 9}));
  EXPECT_GT(ReadFileBytes(target).size(), 100u);
  run(efaSkip);
  EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 9, 9, 9}));
  run(efaOverwrite);
  EXPECT_GT(ReadFileBytes(target).size(), 100u);
  run(efaForceUnique);
  EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 9, 9, 9}));
  EXPECT_GT(ReadFileBytes(fDir.path() / "Font(2).ttf").size(), 100u);
  // An installed font is not renamed: a message, and nothing written.
  WriteFileBytes(target, {9, 9, 9, 9});
  TCustomTTFExportOptions options;
  TOpenTypeExporter exporter(fFont, options, nullptr);
  // Replaces the check so that each path counts as installed, which makes the test independent of
  // the machine's fonts.
  exporter.IsInstalledFont = [](const std::filesystem::path&) { return true; };
  TText message;
  exporter.ShowMessage = [&](TTextView aMessage) { message = aMessage; };
  exporter.ExportToFile(target);
  EXPECT_NE(message.find(u"You can't rename a font file that is currently installed."), TText::npos);
  EXPECT_NE(message.find(FromPath(target)), TText::npos);
  EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{9, 9, 9, 9}));
}

TEST_F(OpenTypeExporterTest, HintingWithoutAHinterKeepsTheUnhintedFont) {
  TCustomTTFExportOptions options;
  options.IncludeHinting = tsvAlways;
  // The "missing" folder is never created, so starting the hinter is bound to fail.
  options.AutoHinterFileName = FromPath(fDir.path() / "missing" / "ttfautohint");
  const std::filesystem::path target = fDir.path() / "Hinted.ttf";
  TOpenTypeExporter exporter(fFont, options, nullptr);
  exporter.ExportToFile(target);
  // The failure is reported through the exporter and not thrown, so a caller who wants hinting has
  // to ask for it after the export.
  EXPECT_TRUE(exporter.DidHintingFail());
  EXPECT_NE(exporter.HintMessage(), u"");
  EXPECT_EQ(testing::RunOts(target), "ots 0");
  // The font is the only file, so the hinting attempt left no intermediate files beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fDir.path()), {}), 1);
}

// A font with one weight axis and two masters, Light at 0 and Extra Bold at 1. Its glyph A is 500
// wide in the first and 700 in the second, so the advance in an exported file tells which location
// it was made from; halfway is 600.
class VariableExportTest : public OpenTypeExporterTest {
 protected:
  VariableExportTest() {
    fVariable.GlobalMetrics().SetUnitsPerEm(1000);
    fVariable.GlobalMetrics().FontName().SetDefaultName(u"My Family");
    TVariationAxis& weight = fVariable.VariationAxes().AddVariationAxis();
    weight.InitByTag("wght");
    TVarTuple light;
    light.Add(0);
    TVarTuple bold;
    bold.Add(1);
    fVariable.FontMasters().AppendMaster(light, true).SetName(u"Light");
    // Light becomes the default before A is added, and A's first outline ends up in that master.
    fVariable.FontMasters().SetDefaultMaster(fVariable.FontMasters()[0]);
    fVariable.FontMasters().AppendMaster(bold, true).SetName(u"Extra Bold");
    TGlyphContainer& glyph = testing::AddTestGlyph(fVariable, u"A", {0x41}, Box(0, 0, 400, 700, 500));
    // The layer is chosen by the master's name, so this text has to match the one given above.
    testing::SetTestLayer(fVariable, glyph, u"Extra Bold", Box(0, 0, 600, 700, 700));
  }
  TFontContainer fVariable;
};

TEST_F(VariableExportTest, FolderOfMastersWritesOneFilePerMasterWithProgressInHalves) {
  ASSERT_TRUE(fVariable.IsVariable());
  TCustomTTFExportOptions options;
  options.ExportVar = evAllMasters;
  options.IncludeGlyphNames = gnsProduction;
  TOpenTypeExporter exporter(fVariable, options, nullptr);
  std::vector<int32_t> steps;
  exporter.OnProgress = [&](TOpenTypeExporter&, TTextView, int32_t aPercent, bool) { steps.push_back(aPercent); };
  exporter.ExportToFolder(fDir.path());
  // File names join family and master name with a hyphen and drop the spaces within each: "My
  // Family" and "Extra Bold" become "MyFamily-ExtraBold".
  const std::filesystem::path light = fDir.path() / "MyFamily-Light.ttf";
  const std::filesystem::path bold = fDir.path() / "MyFamily-ExtraBold.ttf";
  ASSERT_TRUE(std::filesystem::exists(light));
  ASSERT_TRUE(std::filesystem::exists(bold));
  // Counted before ReadBack adds its own file to the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fDir.path()), {}), 2);
  EXPECT_EQ(ReadBack(ReadFileBytes(light))["hmtx"]["A"], json({500, 0}));
  EXPECT_EQ(ReadBack(ReadFileBytes(bold))["hmtx"]["A"], json({700, 0}));
  // With two masters each file takes half of the range, so the first 50 marks the border between
  // them. A third master would move that border.
  const auto half = std::find(steps.begin(), steps.end(), 50);
  ASSERT_NE(half, steps.end());
  EXPECT_TRUE(std::all_of(steps.begin(), half, [](int32_t p) { return p <= 50; }));
  EXPECT_TRUE(std::all_of(half, steps.end(), [](int32_t p) { return p >= 50; }));
  EXPECT_EQ(steps.back(), 100);
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
}

TEST_F(VariableExportTest, FolderOfInstancesWritesEveryIncludedInstanceBetweenMasters) {
  // Gives the axis a real scale. The instances' 650 then lies at (650 - 400) / (900 - 400) = 0.5,
  // halfway between the masters.
  TVariationAxis& weight = fVariable.VariationAxes().Items(0);
  weight.minValue = 100;
  weight.defaultValue = 400;
  weight.maxValue = 900;
  auto addInstance = [&](const char16_t* aStyle, bool aInclude) {
    TVarInstance& instance = fVariable.AddVarInstance();
    instance.Coordinates().Assign(TVarCoordinates({650}));
    instance.StyleName().SetDefaultName(aStyle);
    instance.SetInclude(aInclude);
  };
  addInstance(u"Semi", true);
  // At the same place as "Semi" but not included, so it must not produce a file.
  addInstance(u"Hidden", false);
  TCustomTTFExportOptions options;
  options.ExportVar = evAllInstances;
  TOpenTypeExporter exporter(fVariable, options, nullptr);
  exporter.ExportToFolder(fDir.path());
  // One file proves two things: the excluded instance was skipped, and no masters were written
  // beside the instances.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(fDir.path()), {}), 1);
  const std::filesystem::path file = fDir.path() / "MyFamily-Semi.ttf";
  ASSERT_TRUE(std::filesystem::exists(file));
  // 500 plus half of the difference of 200.
  EXPECT_EQ(ReadBack(ReadFileBytes(file))["hmtx"]["A"], json({600, 0})) << file;
  EXPECT_EQ(fVariable.FontMasters().Count(), 2) << "the source font keeps its masters";
}

TEST_F(VariableExportTest, ALocationBetweenMastersIsExported) {
  TVarTuple halfway;
  halfway.Add(0.5);
  // Declared ahead of the exporter, which is given its address, so it outlives the exporter. The
  // location is already on the masters' scale of 0 to 1 and needs no named instance.
  const TLayerInterpolated at(halfway);
  TCustomTTFExportOptions options;
  options.ExportVar = evSingleInstance;
  TOpenTypeExporter exporter(fVariable, options, &at);
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  EXPECT_EQ(ReadBack(stream.Bytes())["hmtx"]["A"], json({600, 0}));
}

TEST_F(VariableExportTest, StreamOfAllMastersIsNotSupported) {
  TCustomTTFExportOptions options;
  options.ExportVar = evAllMasters;
  TOpenTypeExporter exporter(fVariable, options, nullptr);
  TMemoryStream stream;
  try {
    exporter.ExportToStream(stream);
    ADD_FAILURE() << "exported";
  } catch (const FontException&) {
    ADD_FAILURE() << "a font exception";
  } catch (const Exception& e) {
    EXPECT_EQ(testing::Show(e.Message()), "This ExportVar is not supported!");
  }
  // The export is refused before anything is written, so the caller's stream stays empty.
  EXPECT_EQ(stream.Size(), 0);
}

TEST_F(VariableExportTest, OneVariableFontGoesToTheStreamAndTheFolder) {
  TCustomTTFExportOptions options;
  options.ExportVar = evVariable;
  TOpenTypeExporter exporter(fVariable, options, nullptr);
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  const json tables = ReadBack(stream.Bytes())["tables"];
  // The tables that make the font variable: its axes, the outline changes, the advance changes and
  // the style attributes.
  for (const char* tag : {"fvar", "gvar", "HVAR", "STAT"})
    EXPECT_NE(std::find(tables.begin(), tables.end(), tag), tables.end()) << tag;
  TOpenTypeExporter folder(fVariable, options, nullptr);
  folder.ExportToFolder(fDir.path());
  // Only the name is checked, not the number of files, because ReadBack has already put "read.ttf"
  // in this folder. The "VF" takes the place of a master's or instance's name.
  EXPECT_TRUE(std::filesystem::exists(fDir.path() / "MyFamily-VF.ttf"));
}

}  // namespace
}  // namespace glyphtide
