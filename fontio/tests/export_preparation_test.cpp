// How the exporter prepares its copy, read back with fontTools: a font of
// two masters exported at either master keeps every glyph's outline and
// advance; the generated .notdef follows the cap height; composite members
// get the use-my-metrics flag from the advances; a static export of a
// variable font keeps its axes as global ones; the font's hinting tables
// go out with its instructions, its unknown tables always.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"
#include "variations/var_instances.h"

namespace glyphtide {
namespace {

using nlohmann::json;
using testing::Box;
using testing::TTestLayer;

// Glyph order, advances and side bearings, each glyph's points, its
// members' flags, and the bytes of the tables asked for in TAGS.
const char kReadBack[] = R"(
import json
from fontTools.ttLib import TTFont
f = TTFont(FONT)
glyf = f['glyf']
def points(g):
    if glyf[g].numberOfContours == 0: return []
    c, e, _ = glyf[g].getCoordinates(glyf)
    return [[list(p) for p in c[s:t + 1]] for s, t in zip([0] + [x + 1 for x in e[:-1]], e)]
print(json.dumps({
  'order': f.getGlyphOrder(),
  'hmtx': {g: list(f['hmtx'][g]) for g in f.getGlyphOrder()},
  'points': {g: points(g) for g in f.getGlyphOrder()},
  'memberFlags': {g: [c.flags & 0x200 for c in glyf[g].components] for g in f.getGlyphOrder() if glyf[g].isComposite()},
  'tables': {t: f.reader[t].hex() for t in TAGS if t in f.reader},
}))
)";

// Exports a font to memory and reads it back as JSON. googletest makes a new fixture for each
// test, so the temporary folder and the installed export operations are not shared between tests.
class ExportPreparationTest : public ::testing::Test {
 protected:
  // Exports one static font at aLayer. Production glyph names are asked for because the read-back
  // is keyed by glyph name.
  json Export(const TFontContainer& aFont, const TBaseLayer* aLayer = nullptr,
              TTTFEIncludeHinting aHinting = tsvDefault) {
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = gnsProduction;
    options.IncludeHinting = aHinting;
    options.ExportVar = evSingleInstance;
    TOpenTypeExporter exporter(aFont, options, aLayer);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    return ReadBack(stream.Bytes());
  }

  // Writes the bytes to a file, since both checkers take a path, and has ots-sanitize accept it
  // before fontTools reads it. Each call overwrites the same read.ttf.
  json ReadBack(const std::vector<uint8_t>& aFont) {
    const std::filesystem::path file = fDir.path() / "read.ttf";
    WriteFileBytes(file, aFont);
    EXPECT_EQ(testing::RunOts(file), "ots 0");
    // TAGS has to be defined before the script that uses it. Tags are four characters long, so
    // 'cvt ' keeps its space. A table absent from the font is left out of the JSON, so comparing
    // the whole "tables" object also proves that no other listed table was written.
    const std::string out = testing::RunFontTools(
        file, "TAGS = ['cvt ', 'fpgm', 'prep', 'BASE', 'STAT', 'ltag']\n" + std::string(kReadBack));
    // The script prints its JSON last, so lines printed before it do no harm.
    return json::parse(testing::SplitLines(out).back());
  }

  // Installed before the test body runs and put back when the fixture goes, so every export of the
  // test uses these operations.
  testing::TScopedTestExportOperations fOperations;
  testing::TempDir fDir;
};

// Masters Light (the default) and Bold; A has a layer at each, B only at
// Light, C only at Bold, and the composite uniE100 (A and B) only at Light.
class TwoMasterFont : public ExportPreparationTest {
 protected:
  TwoMasterFont() {
    fFont.GlobalMetrics().SetUnitsPerEm(1000);
    fFont.GlobalMetrics().FontName().SetDefaultName(u"Two Masters");
    TVariationAxis& weight = fFont.VariationAxes().AddVariationAxis();
    weight.InitByTag("wght");
    // The default lies at the minimum, so the axis runs from 0 at 300 to 1 at 700 in normalized
    // coordinates. These are the values the two master tuples below hold.
    weight.minValue = weight.defaultValue = 300;
    weight.maxValue = 700;
    TVarTuple light, bold;
    light.Add(0);
    bold.Add(1);
    fLight = &fFont.FontMasters().AppendMaster(light, true);
    fLight->SetName(u"Light");
    // Light has to be the default before any glyph is added, because AddTestGlyph fills the layer
    // of the default master.
    fFont.FontMasters().SetDefaultMaster(*fLight);
    fBold = &fFont.FontMasters().AppendMaster(bold, true);
    fBold->SetName(u"Bold");
    TGlyphContainer& a = testing::AddTestGlyph(fFont, u"A", {0x41}, Box(0, 0, 400, 700, 500));
    testing::SetTestLayer(fFont, a, u"Bold", Box(0, 0, 600, 700, 700));
    testing::AddTestGlyph(fFont, u"B", {0x42}, Box(50, 0, 350, 700, 450));
    TGlyphContainer& c = testing::AddTestGlyph(fFont, u"C", {0x43}, {});
    // AddTestGlyph has just made a Light layer for C. Without this deletion C would have an empty
    // outline at Light instead of no layer there.
    c.Layers()->DeleteMaster(*fLight);
    testing::SetTestLayer(fFont, c, u"Bold", Box(20, 0, 620, 710, 640));
    TTestLayer ab;
    // B's box of 50 to 350 moves by 500 to 550 to 850, and the advance is 500 + 450 = 950.
    ab.Members = {{u"A", 0, 0}, {u"B", 500, 0}};
    ab.AdvanceWidth = 950;
    testing::AddTestGlyph(fFont, u"uniE100", {0xE100}, ab);
  }

  TFontContainer fFont;
  TFontMaster* fLight = nullptr;
  TFontMaster* fBold = nullptr;
};

// One contour as the read-back gives it, in the point order of testing::Box: clockwise from the
// bottom left. The comparison is exact, so another start point or direction would fail the test.
json Rect(int aLeft, int aBottom, int aRight, int aTop) {
  return json::array({json::array({aLeft, aBottom}), json::array({aLeft, aTop}), json::array({aRight, aTop}),
                      json::array({aRight, aBottom})});
}

// The hmtx pairs are advance and left side bearing, and the bearing equals the outline's left
// edge: B's box starts at 50, so its pair is 450 and 50.
TEST_F(TwoMasterFont, EachMasterWritesEveryGlyphWithItsOutlineAndAdvance) {
  ASSERT_TRUE(fFont.IsVariable());
  // A glyph without a layer at the exported master takes its only layer.
  const json light = Export(fFont, fLight);
  EXPECT_EQ(light["order"], json({".notdef", "A", "B", "C", "uniE100"}));
  EXPECT_EQ(light["points"]["A"], json::array({Rect(0, 0, 400, 700)}));
  EXPECT_EQ(light["points"]["B"], json::array({Rect(50, 0, 350, 700)}));
  EXPECT_EQ(light["points"]["C"], json::array({Rect(20, 0, 620, 710)}));
  EXPECT_EQ(light["points"]["uniE100"], json::array({Rect(0, 0, 400, 700), Rect(550, 0, 850, 700)}));
  EXPECT_EQ(light["hmtx"]["A"], json({500, 0}));
  EXPECT_EQ(light["hmtx"]["B"], json({450, 50}));
  EXPECT_EQ(light["hmtx"]["C"], json({640, 20}));
  EXPECT_EQ(light["hmtx"]["uniE100"], json({950, 0}));

  // The second export starts from the same container, so it also shows that the first one did not
  // change the source font.
  const json bold = Export(fFont, fBold);
  EXPECT_EQ(bold["order"], light["order"]);
  EXPECT_EQ(bold["points"]["A"], json::array({Rect(0, 0, 600, 700)}));
  EXPECT_EQ(bold["points"]["B"], light["points"]["B"]);
  EXPECT_EQ(bold["points"]["C"], light["points"]["C"]);
  // A has its Bold width of 600 here, but the composite has only its Light layer, so B stays at
  // offset 500 and the advance stays 950.
  EXPECT_EQ(bold["points"]["uniE100"], json::array({Rect(0, 0, 600, 700), Rect(550, 0, 850, 700)}));
  EXPECT_EQ(bold["hmtx"]["A"], json({700, 0}));
  EXPECT_EQ(bold["hmtx"]["B"], json({450, 50}));
  EXPECT_EQ(bold["hmtx"]["C"], json({640, 20}));
  EXPECT_EQ(bold["hmtx"]["uniE100"], json({950, 0}));
}

// No layer is passed, as evAllMasters writes one file for each master. The file names join the
// family name without its space and the master's name.
TEST_F(TwoMasterFont, AFolderOfMastersWritesEveryGlyphAtEachMaster) {
  TCustomTTFExportOptions options;
  options.ExportVar = evAllMasters;
  TOpenTypeExporter exporter(fFont, options, nullptr);
  exporter.ExportToFolder(fDir.path());
  for (const char* file : {"TwoMasters-Light.ttf", "TwoMasters-Bold.ttf"}) {
    const json font = ReadBack(ReadFileBytes(fDir.path() / file));
    // The four glyphs of the fixture and the generated .notdef.
    EXPECT_EQ(font["order"].size(), 5u) << file;
    for (const auto& [glyph, outline] : font["points"].items()) EXPECT_FALSE(outline.empty()) << file << " " << glyph;
    for (const auto& [glyph, metrics] : font["hmtx"].items()) EXPECT_GT(metrics[0], 0) << file << " " << glyph;
  }
}

TEST_F(TwoMasterFont, AStaticExportKeepsTheAxesAsGlobalOnesInItsSTAT) {
  // One instance lies at each master, so the test can tell that the copy keeps the exported
  // master's instance and drops the other.
  for (TFontMaster* master : {fLight, fBold}) {
    TVarInstance& instance = fFont.AddVarInstance();
    instance.Coordinates().Assign(master->Coordinates());
    instance.StyleName().SetDefaultName(master->Name());
  }
  // With equal coordinates both instances would fit the exported master, and the count of one
  // below would mean nothing.
  ASSERT_FALSE(fLight->Coordinates().Equals(fBold->Coordinates()));
  TCustomTTFExportOptions options;
  options.ExportVar = evSingleInstance;
  TOpenTypeExporter exporter(fFont, options, fBold);
  // Has to exist before the export, as the test expects the export to raise no warning.
  TWarningCapture warnings;
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  const TFontContainer& copy = exporter.WorkingCopy();
  // The copy still has its weight axis but only one master, so having an axis alone does not make
  // a font variable.
  EXPECT_FALSE(copy.IsVariable());
  ASSERT_EQ(copy.VariationAxes().Count(), 1);
  EXPECT_EQ(copy.VariationAxes().Items(0).AxisTag, TTag("wght"));
  ASSERT_EQ(copy.FontMasters().Count(), 1);
  EXPECT_EQ(copy.FontMasters()[0].Name(), u"Bold");
  ASSERT_EQ(copy.VarInstances().Count(), 1);
  EXPECT_EQ(copy.VarInstances().Items(0).StyleName().DefaultName(), u"Bold");
  EXPECT_EQ(warnings.Count(), 0);
  // STAT 1.2 with its one design axis at offset 20, no axis value, and an
  // elided fallback name of the font's own.
  const json tables = ReadBack(stream.Bytes())["tables"];
  // Must stop the test when STAT is absent: tables is const, and operator[] on a const json needs
  // the key to exist.
  ASSERT_EQ(tables.count("STAT"), 1u);
  const std::string stat = tables["STAT"];
  // Two hex digits stand for one byte, so these 36 digits are the 18 bytes before the fallback
  // name id: version 1.2, axis record size 8, one axis, axis offset 0x14 = 20, no axis values and
  // a zero offset to them.
  EXPECT_EQ(stat.substr(0, 36), "000100020008000100000014000000000000");
  // Name ids below 256 are reserved for predefined names, so a name of the font's own starts at
  // 256.
  EXPECT_GE(std::stoi(stat.substr(36, 4), nullptr, 16), 256);
  EXPECT_EQ(stat.substr(40, 8), "77676874");  // wght
}

// A cap height of 700 is used as it is. With 0, or with 400 in an em of 2048, the box gets 0.7 of
// the em instead: 700, and 1433.6 rounded to 1434. The width is three quarters of the height: 525,
// and 1075 for 1075.5.
TEST_F(ExportPreparationTest, TheGeneratedNotdefFollowsTheCapHeight) {
  struct Case {
    int32_t unitsPerEm, capHeight;
    int width, height, thickness;
  };
  for (const Case c : {Case{1000, 700, 525, 700, 90}, Case{1000, 0, 525, 700, 90}, Case{2048, 400, 1075, 1434, 180}}) {
    TFontContainer font;
    font.GlobalMetrics().SetUnitsPerEm(c.unitsPerEm);
    font.FontMasters().AddDefault().Metrics().SetCapHeight(c.capHeight);
    testing::AddTestGlyph(font, u"A", {0x41}, Box(0, 0, 500, 700, 600));
    const json read = Export(font);
    const int t = c.thickness;
    ASSERT_EQ(read["order"][0], ".notdef");
    // The thickness also serves as the margin on both sides. For 1000 units per em the advance is
    // 90 + 525 + 90 = 705 and the side bearing 90.
    EXPECT_EQ(read["hmtx"][".notdef"], json({t + c.width + t, t})) << c.unitsPerEm << " " << c.capHeight;
    // The outer box and its counter, the thickness inside it.
    EXPECT_EQ(read["points"][".notdef"],
              json::array({Rect(t, 0, t + c.width, c.height),
                           json::array({json::array({2 * t, t}), json::array({c.width, t}),
                                        json::array({c.width, c.height - t}), json::array({2 * t, c.height - t})})}))
        << c.unitsPerEm << " " << c.capHeight;
  }
}

// 0x200 is USE_MY_METRICS. It belongs to the first unmoved member whose advance equals the
// composite's: in acutea both a and dot have 480, but only a gets it. In awide no member has 600,
// so no member is flagged.
TEST_F(ExportPreparationTest, MembersGetTheUseMyMetricsFlagFromTheAdvances) {
  TFontContainer font;
  font.GlobalMetrics().SetUnitsPerEm(1000);
  font.FontMasters().AddDefault();
  testing::AddTestGlyph(font, u"a", {0x61}, Box(0, 0, 400, 500, 480));
  testing::AddTestGlyph(font, u"acute", {}, Box(100, 600, 300, 700, 0));
  testing::AddTestGlyph(font, u"dot", {}, Box(0, 600, 100, 700, 480));
  struct Case {
    const char16_t* name;
    std::vector<testing::TTestMember> members;
    int32_t advance;
    json flags;
  };
  const std::vector<Case> cases = {
      {u"aacute", {{u"a"}, {u"acute"}}, 480, {0x200, 0}},
      // The first member's advance differs: the second one that matches.
      {u"acutea", {{u"acute"}, {u"a"}, {u"dot"}}, 480, {0, 0x200, 0}},
      // A moved member keeps its own metrics.
      {u"amoved", {{u"a", 10, 0}, {u"dot"}}, 480, {0, 0x200}},
      {u"awide", {{u"a"}, {u"acute"}}, 600, {0, 0}},
  };
  for (const Case& c : cases) {
    TTestLayer layer;
    layer.Members = c.members;
    layer.AdvanceWidth = c.advance;
    // font.Count() is taken before the glyph is added and grows with each pass, so every composite
    // gets a code point of its own in the private use area.
    TGlyphContainer& glyph = testing::AddTestGlyph(font, c.name, {0xE000 + font.Count()}, layer);
    // A flag set before is no reason to keep it.
    glyph.MainOutline()->Elements().OutlineComponents().Items(0)->UseMetrics = true;
  }
  const json read = Export(font);
  for (const Case& c : cases) EXPECT_EQ(read["memberFlags"][ToUtf8(c.name)], c.flags) << ToUtf8(c.name);
}

// Appends a raw table of the given bytes to one of the font's lists. The caller picks the list,
// and that decides whether the table goes out with the hinting or with the unknown tables.
void KeepTable(TRawTableList& aTables, const char* aTag,
               const std::vector<uint8_t>& aBytes) {
  auto table = std::make_unique<TTableStream>(TTag(aTag));
  table->Stream().WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  aTables.push_back(std::move(table));
}

// BASE 1.0 without axes; ltag 1 without tags.
const std::vector<uint8_t> kBase = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const std::vector<uint8_t> kLtag = {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The same font is exported twice, and only the hinting option differs. The hinting tables must
// come back byte for byte or not at all, while BASE must be there both times.
TEST_F(ExportPreparationTest, HintingTablesGoWithTheInstructionsUnknownTablesAlways) {
  TFontContainer font;
  font.GlobalMetrics().SetUnitsPerEm(1000);
  font.FontMasters().AddDefault();
  testing::AddTestGlyph(font, u".notdef", {}, Box(50, 0, 450, 700, 500));
  TTestLayer a = Box(0, 0, 500, 700, 600);
  a.Instructions = {0xB0, 0x01};  // PUSHB[0] 1
  testing::AddTestGlyph(font, u"A", {0x41}, a);
  // fpgm: FDEF 0 ... ENDF; prep: PUSHB 0, CALL; cvt: two FWords.
  KeepTable(font.HintingTables(), "fpgm", {0xB0, 0x00, 0x2C, 0x2D});
  KeepTable(font.HintingTables(), "prep", {0xB0, 0x00, 0x2B, 0x00});
  // Big-endian signed words: 0x0010 is 16 and 0xFFF0 is -16.
  KeepTable(font.HintingTables(), "cvt ", {0x00, 0x10, 0xFF, 0xF0});
  KeepTable(font.UnknownTables(), "BASE", kBase);
  const json hinted = Export(font, nullptr, tsvDefault);
  EXPECT_EQ(hinted["tables"],
            json({{"fpgm", "b0002c2d"}, {"prep", "b0002b00"}, {"cvt ", "0010fff0"}, {"BASE", "0001000000000000"}}));
  const json plain = Export(font, nullptr, tsvNever);
  EXPECT_EQ(plain["tables"], json({{"BASE", "0001000000000000"}}));
}

// A kept raw table cannot be renumbered. BASE may hold glyph indices, so it has to go, with a
// warning, once the exported order differs from the source's; ltag holds only language tags and
// stays. Each case starts from .notdef at 0 and A at 1.
TEST_F(ExportPreparationTest, AChangedGlyphOrderLeavesOutTheTablesThatMayReferToGlyphs) {
  struct Case {
    const char* what;
    std::function<void(TFontContainer&)> change;
  };
  const std::vector<Case> cases = {
      {"a generated .notdef",
       [](TFontContainer& aFont) {
         // Renaming glyph 0 leaves the font without a .notdef. The export puts a generated one in
         // front, so every source glyph moves up by one. The code point gives the renamed glyph a
         // character.
         aFont.BeginUpdate();
         aFont.Glyph(0)->SetName(u"first");
         aFont.AddCharacter(0xE000, 0);
         aFont.EndUpdate();
       }},
      {"a glyph the export options leave out",
       [](TFontContainer& aFont) {
         // The new glyph comes last and is moved to index 1, before A. Were it left at the end,
         // leaving it out would shift no other glyph and the order would not change.
         testing::AddTestGlyph(aFont, u"left", {0x42}, {});
         aFont.BeginUpdate();
         aFont.MoveGlyph(2, 1);
         aFont.Glyph(1)->SetExportOptions({});
         aFont.EndUpdate();
       }},
      {".notdef moved",
       [](TFontContainer& aFont) {
         // .notdef now stands behind A in the source, while a font file has it as glyph 0, so the
         // two glyphs trade places in the export.
         aFont.BeginUpdate();
         aFont.MoveGlyph(0, 1);
         aFont.EndUpdate();
       }},
  };
  for (const Case& c : cases) {
    TFontContainer font;
    font.GlobalMetrics().SetUnitsPerEm(1000);
    font.FontMasters().AddDefault();
    testing::AddTestGlyph(font, u".notdef", {}, Box(50, 0, 450, 700, 500));
    testing::AddTestGlyph(font, u"A", {0x41}, Box(0, 0, 500, 700, 600));
    KeepTable(font.UnknownTables(), "BASE", kBase);
    KeepTable(font.UnknownTables(), "ltag", kLtag);
    c.change(font);
    // Created after the change to the font, so that only warnings of the export are caught.
    TWarningCapture warnings;
    const json read = Export(font);
    EXPECT_EQ(read["tables"], json({{"ltag", "000000010000000000000000"}})) << c.what;
    EXPECT_TRUE(warnings.Contains(u"The tables BASE are not written")) << c.what;
  }
}

}  // namespace
}  // namespace glyphtide
