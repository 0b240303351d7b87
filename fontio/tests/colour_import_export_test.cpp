// Colour fonts through import and export: a fontTools-built subset of
// DejaVu Sans with COLR, CPAL and SVG is imported, then exported in every
// colour format; ots-sanitize accepts each export and fontTools finds the
// source's layers, palettes and documents where the format keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Python gets a script as source text, so the file is read whole into a string that RunScript can
// put behind its own argv lines.
std::string Script(const char* aName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(fs::path(GLYPHTIDE_TEST_DATA) / aName);
  return std::string(bytes.begin(), bytes.end());
}

// The script runs behind a short prelude that sets sys.argv, with an empty first item so that the
// arguments start at sys.argv[1]. They are written as raw triple-quoted strings, which keeps
// backslashes in paths as they are. A failing script records a failure with its output but does
// not stop the test: whatever lines it printed still come back.
std::vector<std::string> RunScript(const char* aName, const std::vector<std::string>& aArguments) {
  std::string argv = "import sys\nsys.argv = [''";
  for (const std::string& argument : aArguments) argv += ", r'''" + argument + "'''";
  std::string output;
  EXPECT_EQ(testing::RunPython(argv + "]\n" + Script(aName), output), 0) << output;
  return testing::SplitLines(output);
}

// The space after the name belongs to the match: "SVG" finds "SVG 0041 ..." but not "SVGRECORDS
// 2". The rfind from position 0 is a starts-with test, and the lines keep their order.
std::vector<std::string> TableLines(const std::vector<std::string>& aLines, const std::string& aTable) {
  std::vector<std::string> lines;
  for (const std::string& line : aLines)
    if (line.rfind(aTable + " ", 0) == 0) lines.push_back(line);
  return lines;
}

class ColourFonts : public ::testing::Test {
 protected:
  // The font must exist before colour_tables.py reads it. The lines of that run are what the tests
  // later expect from their exports.
  void SetUp() override {
    fSource = fDir.path() / "colour.ttf";
    RunScript("colour_fixture.py", {kDejaVu, fSource.string()});
    ASSERT_TRUE(fs::exists(fSource));
    fSourceTables = RunScript("colour_tables.py", {fSource.string()});
  }

  // The codepoint must be one the font maps. The glyph comes back by reference, so a test can
  // compare its address.
  TGlyphContainer& Glyph(TFontContainer& aFont, int32_t aCodepoint) {
    TGlyphContainer* glyph = nullptr;
    EXPECT_TRUE(aFont.GlyphByCodepoint(aCodepoint, glyph));
    return *glyph;
  }

  testing::TempDir fDir;
  fs::path fSource;
  std::vector<std::string> fSourceTables;
};

TEST_F(ColourFonts, ImportFillsPalettesLayersAndDocuments) {
  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile(fSource);
  ASSERT_EQ(font.Palettes().Count(), 2);
  // The top byte is alpha, then red, green and blue: entry 0 is opaque red, entry 1 is blue with
  // alpha 0x80.
  EXPECT_EQ(font.Palettes().Items(0).GetColor(0), 0xFFFF0000u);
  EXPECT_EQ(font.Palettes().Items(0).GetColor(1), 0x800000FFu);
  EXPECT_EQ(font.Palettes().Items(1).GetColor(1), 0xFFFFFFFFu);
  const TColorGlyphs& a = Glyph(font, 'A').ColorGlyphs();
  ASSERT_EQ(a.Count(), 2);
  // A layer points to the container's own glyph for B, so the address is compared and not an
  // index.
  EXPECT_EQ(a.GetItem(0).Glyph, &Glyph(font, 'B'));
  // This layer takes the text colour instead of a palette colour; an SVG export turns it into
  // currentColor, which the next test looks for.
  EXPECT_EQ(a.GetItem(1).PaletteEntryIndex, kForegroundPaletteEntry);
  EXPECT_EQ(Glyph(font, 'D').ColorGlyphs().Count(), 1);
  const auto text = [&](int32_t aCodepoint) {
    const std::vector<uint8_t>& bytes = Glyph(font, aCodepoint).ColorSVGDocument().Bytes();
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_NE(text('F').find("#00ff00"), std::string::npos) << text('F');
  // F's document keeps its drawing but carries no id, unlike the one for G to I, where ids tell
  // the glyphs' parts apart.
  EXPECT_EQ(text('F').find("id="), std::string::npos) << text('F');
  // The document serving G to I, whole for each of them.
  EXPECT_NE(text('G').find("<circle"), std::string::npos) << text('G');
  // H's id inside G's text shows that G got more than its own element. The id is built from the
  // index H has in the imported font.
  EXPECT_NE(text('G').find("id=\"glyph" + std::to_string(Glyph(font, 'H').GlyphIndex()) + "\""), std::string::npos)
      << text('G');
  EXPECT_EQ(text('H'), text('G'));
  EXPECT_EQ(text('I'), text('G'));
  EXPECT_TRUE(text('J').empty());

  TFontContainer plain;
  TOpenTypeImporter(plain).ImportFromFile(kDejaVu);
  // A font without colour tables still has one palette, so a count of one does not show that a
  // CPAL table was read.
  ASSERT_EQ(plain.Palettes().Count(), 1);  // the default palette
  EXPECT_EQ(plain.Palettes().Items(0).Count(), 19);
}

TEST_F(ColourFonts, EveryColourFormatExportsWhatItKeeps) {
  const std::vector<std::string> colr = TableLines(fSourceTables, "COLR"), cpal = TableLines(fSourceTables, "CPAL");
  const std::vector<std::string> svg = TableLines(fSourceTables, "SVG");
  // The sizes are asserted first because the comparisons below would also pass with empty lists on
  // both sides. Four SVG lines in two records are one line each for F, G, H and I, the last three
  // sharing a record.
  ASSERT_EQ(colr.size(), 2u);
  ASSERT_EQ(cpal.size(), 2u);
  ASSERT_EQ(svg.size(), 4u);
  ASSERT_EQ(TableLines(fSourceTables, "SVGRECORDS"), std::vector<std::string>{"SVGRECORDS 2"});
  // What a format leaves out of the font's colour is named in a warning.
  struct TCase {
    // The flags tell which tables the export must hold. The two formats that write SVG without
    // COLR give no warning, since the layers live on as converted documents. cfSVGCPAL needs the
    // CPAL table because its fills refer to palette entries.
    TColorFormat Format;
    bool Colr, Cpal, Svg;
    // Null means that the export must give no such warning at all.
    const char16_t* Unwritten;
  } cases[] = {{cfNone, false, false, false, u"COLR/CPAL/SVG not written: colour export is off."},
               {cfCOLR, true, true, false, u"SVG not written: the colour format writes COLR only."},
               {cfBoth, true, true, true, nullptr},
               {cfSVGCPAL, false, true, true, nullptr},
               {cfSVG, false, false, true, nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Format));
    const fs::path exported = fDir.path() / ("exported" + std::to_string(static_cast<int>(c.Format)) + ".ttf");
    {
      // Every format starts from a fresh import, so nothing an earlier export did to a container
      // can reach the next one.
      TFontContainer font;
      TOpenTypeImporter(font).ImportFromFile(fSource);
      TCustomTTFExportOptions options;
      options.IncludeGlyphNames = gnsProduction;
      options.ExistingFiles = efaOverwrite;
      options.ColorFormat = c.Format;
      // Opened after the import, so that only the export's warnings are looked at.
      TWarningCapture capture;
      TOpenTypeExporter(font, options, nullptr).ExportToFile(exported);
      std::vector<TText> unwritten;
      for (const TText& warning : capture.Warnings())
        if (warning.find(u" not written: ") != TText::npos) unwritten.push_back(warning);
      EXPECT_EQ(unwritten, c.Unwritten ? std::vector<TText>{c.Unwritten} : std::vector<TText>{});
    }
    EXPECT_EQ(testing::RunOts(exported), "ots 0");
    const std::vector<std::string> tables = RunScript("colour_tables.py", {exported.string()});
    EXPECT_EQ(TableLines(tables, "COLR"), c.Colr ? colr : std::vector<std::string>{});
    EXPECT_EQ(TableLines(tables, "CPAL"), c.Cpal ? cpal : std::vector<std::string>{});
    const std::vector<std::string> documents = TableLines(tables, "SVG");
    if (!c.Svg) {
      EXPECT_TRUE(documents.empty());
      continue;
    }
    // The source's documents, and one converted from each layered glyph;
    // the document serving G to I written once, each id in it once.
    for (const std::string& line : svg)
      EXPECT_NE(std::find(documents.begin(), documents.end(), line), documents.end()) << line;
    ASSERT_EQ(documents.size(), svg.size() + 2);
    EXPECT_EQ(TableLines(tables, "SVGDUPLICATE"), std::vector<std::string>{});
    EXPECT_EQ(TableLines(tables, "SVGRECORDS"), std::vector<std::string>{"SVGRECORDS 4"});
    const std::string& a = documents.front();
    EXPECT_EQ(a.rfind("SVG 0041 ", 0), 0u) << a;
    // A's first layer uses entry 0, which is 0xFFFF0000 in the first palette. With cfSVGCPAL the
    // fill is a variable for that entry with #FF0000 as its fallback; the other SVG formats write
    // the colour itself.
    EXPECT_NE(a.find(c.Format == cfSVGCPAL ? "fill=\"var(--color0, #FF0000)\"" : "fill=\"#FF0000\""),
              std::string::npos)
        << a;
    EXPECT_NE(a.find("fill=\"currentColor\""), std::string::npos) << a;
  }
}

TEST_F(ColourFonts, ALayerPastItsPaletteStopsTheExport) {
  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile(fSource);
  // The palettes go from two entries to one, which leaves 0 as the last valid index. Deleting a
  // colour does not renumber the layers that use it.
  font.DeletePaletteColor(1);  // D's layer keeps entry 1, now past the palette
  TCustomTTFExportOptions options;
  options.ExistingFiles = efaOverwrite;
  options.ColorFormat = cfCOLR;
  const fs::path exported = fDir.path() / "past.ttf";
  // The message is checked along with the throw, so the call stands in a try block and getting
  // past it counts as a failure.
  try {
    TOpenTypeExporter(font, options, nullptr).ExportToFile(exported);
    ADD_FAILURE() << "exported";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"uses palette entry 1"), TText::npos) << ToUtf8(e.Message());
  }
  EXPECT_FALSE(fs::exists(exported));
}

TEST_F(ColourFonts, PalettesOfUnequalLengthArePaddedOrCut) {
  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile(fSource);
  // CPAL has one entry count for all its palettes, so the export must make the lengths equal, and
  // the first palette's two entries set the measure. The empty palette takes both colours from
  // palette 0; the one with three loses 0xFF030303.
  font.InsertPalette(2);  // empty
  TFontPalette& longer = font.InsertPalette(3);
  for (const TAlphaColor color : {0xFF010101u, 0xFF020202u, 0xFF030303u}) longer.Add(color);
  TCustomTTFExportOptions options;
  options.ExistingFiles = efaOverwrite;
  options.ColorFormat = cfCOLR;
  const fs::path exported = fDir.path() / "palettes.ttf";
  TOpenTypeExporter(font, options, nullptr).ExportToFile(exported);
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  const std::vector<std::string> palettes = TableLines(RunScript("colour_tables.py", {exported.string()}), "CPAL");
  ASSERT_EQ(palettes.size(), 4u);
  EXPECT_EQ(palettes[2], TableLines(fSourceTables, "CPAL")[0]);
  // The tuples are red, green, blue, alpha: 0xFF010101 becomes (1, 1, 1, 255).
  EXPECT_EQ(palettes[3], "CPAL [(1, 1, 1, 255), (2, 2, 2, 255)]");
}

// A glyph that nothing uses stands before the colour glyphs: the export
// drops it and every later glyph moves down by one. The ids inside the
// document serving G to I follow, so that each glyph draws its own picture
// (fontTools finds each glyph's element by its new index).
TEST_F(ColourFonts, SVGGlyphIdsFollowAChangedGlyphOrder) {
  const fs::path source = fDir.path() / "unused.ttf";
  RunScript("colour_fixture.py", {kDejaVu, source.string(), "unused"});
  const std::vector<std::string> sourceLines = RunScript("colour_tables.py", {source.string()});
  const std::vector<std::string> svg = TableLines(sourceLines, "SVG");
  // The lines name glyphs by codepoint, so the extra glyph changes none of them. That lets the
  // source's lines be compared with an export whose glyph indexes differ.
  ASSERT_EQ(svg, TableLines(fSourceTables, "SVG"));
  for (const TColorFormat format : {cfSVG, cfBoth}) {
    SCOPED_TRACE(static_cast<int>(format));
    const fs::path exported = fDir.path() / ("moved" + std::to_string(static_cast<int>(format)) + ".ttf");
    {
      TFontContainer font;
      TOpenTypeImporter(font).ImportFromFile(source);
      TCustomTTFExportOptions options;
      options.IncludeGlyphNames = gnsProduction;
      options.ExistingFiles = efaOverwrite;
      options.ColorFormat = format;
      TWarningCapture capture;
      TOpenTypeExporter(font, options, nullptr).ExportToFile(exported);
      // Without a dropped glyph the indexes would stay as they were, and the checks below would
      // say nothing about moved ids.
      EXPECT_TRUE(capture.Contains(u"1 glyphs are not written")) << capture.Count() << " warnings";
    }
    EXPECT_EQ(testing::RunOts(exported), "ots 0");
    const std::vector<std::string> tables = RunScript("colour_tables.py", {exported.string()});
    const std::vector<std::string> documents = TableLines(tables, "SVG");
    for (const std::string& line : svg)
      EXPECT_NE(std::find(documents.begin(), documents.end(), line), documents.end()) << line;
    EXPECT_EQ(TableLines(tables, "SVGDUPLICATE"), std::vector<std::string>{});
    // The document serving G to I is still written once.
    EXPECT_EQ(TableLines(tables, "SVGRECORDS"), std::vector<std::string>{"SVGRECORDS 4"});
  }
}

// CPAL version 1 says more than its colours: palette types, palette and
// entry labels. The palettes hold the colours only, so the import names
// what an export (version 0) leaves out; the colours go through.
TEST_F(ColourFonts, PaletteTypesAndLabelsAreNamedInAWarning) {
  const fs::path source = fDir.path() / "cpal1.ttf";
  RunScript("colour_fixture.py", {kDejaVu, source.string(), "cpal1"});
  std::string version;
  // Makes sure that the fixture really holds a version 1 table with types and labels; the labels
  // are ids into the name table.
  ASSERT_EQ(testing::RunPython("import sys\nfrom fontTools.ttLib import TTFont\nc = TTFont(sys.argv[1])['CPAL']\n"
                               "print(c.version, c.paletteTypes, c.paletteLabels, c.paletteEntryLabels)",
                               {source.string()}, version),
            0)
      << version;
  ASSERT_EQ(testing::SplitLines(version), std::vector<std::string>{"1 [1, 0] [256, 257] [258, 259]"});
  const fs::path exported = fDir.path() / "cpal0.ttf";
  {
    TFontContainer font;
    // Opened before the import, since the warning comes from there, and compared before the export
    // can add its own.
    TWarningCapture capture;
    TOpenTypeImporter(font).ImportFromFile(source);
    EXPECT_EQ(capture.Warnings(), std::vector<TText>{u"CPAL. Version 1: its palette types, palette labels and palette "
                                                     u"entry labels are not kept; an export writes version 0."});
    TCustomTTFExportOptions options;
    options.ExistingFiles = efaOverwrite;
    options.ColorFormat = cfCOLR;
    TOpenTypeExporter(font, options, nullptr).ExportToFile(exported);
  }
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  // The expected lines come from the fixture font built in SetUp, which has the same two palettes
  // without the version 1 additions.
  EXPECT_EQ(TableLines(RunScript("colour_tables.py", {exported.string()}), "CPAL"), TableLines(fSourceTables, "CPAL"));
}

}  // namespace
}  // namespace glyphtide
