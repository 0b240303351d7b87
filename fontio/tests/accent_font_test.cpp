// The accent font the build makes, checked with fontTools and the OpenType
// sanitizer, and read by our importer from the embedded resource group.
#include <gtest/gtest.h>

#include <cstdlib>

#include "container/font_container.h"
#include "fontdata/embedded_resources.h"
#include "fontdata/warning_collector.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/sfnt_fixture.h"
#include "foundation/file_streams.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::kAccentsFont;

// Checks one small font three ways: a Python script prints facts that the first test compares line
// by line, an external tool judges the file, and the importer loads the copy embedded in the
// program. The tests share only the file at kAccentsFont and these constants. The script's accents
// list repeats these codepoints, so a change to one list needs the same change to the other.
constexpr int32_t kAccents[] = {0x0060, 0x00B4, 0x02C6, 0x02DC, 0x00A8, 0x02DA,
                                0x02DB, 0x00B8, 0x02D8, 0x02C7, 0x02DD, 0x02D9};

// The test reads this output by line position, so the order of the prints matters. Platform 1
// codes are Mac Roman bytes, decoded to Unicode before the comparison. Bounds are recalculated
// from the outline instead of taken from the glyph header. Accents 0x2DB and 0xB8 must lie within
// -418 to 0, the others within 1078 to 1434.
constexpr char kCheckScript[] = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
glyf = font['glyf']
print('glyphs', len(font.getGlyphOrder()), 'upem', font['head'].unitsPerEm)
accents = [0x60, 0xB4, 0x2C6, 0x2DC, 0xA8, 0x2DA, 0x2DB, 0xB8, 0x2D8, 0x2C7, 0x2DD, 0x2D9]
for t in font['cmap'].tables:
    codes = [ord(bytes([c]).decode('mac_roman')) if t.platformID == 1 else c for c in t.cmap]
    print('cmap', t.platformID, t.platEncID, sorted(codes) == sorted(accents))
for cp in accents:
    g = glyf[font.getBestCmap()[cp]]
    g.recalcBounds(glyf)
    low, high = (-418, 0) if cp in (0x2DB, 0xB8) else (1078, 1434)
    print('band', hex(cp), g.numberOfContours > 0 and low <= g.yMin and g.yMax <= high)
names = {r.nameID: r.toUnicode() for r in font['name'].names if r.platformID == 3}
print('family', names[1])
print('free', all('Bitstream' not in names[i] and 'Vera' not in names[i] for i in (1, 4, 6)))
print('notices', 'Copyright (c) 2003 by Bitstream' in names[0], 'trademark' in names[7],
      'Permission is hereby granted' in names[13])
)";

TEST(AccentFont, FontToolsReadsThirteenGlyphsThreeCmapsAndTheBands) {
  std::string output;
  ASSERT_EQ(testing::RunPython(kCheckScript, {kAccentsFont.string()}, output), 0) << output;
  const std::vector<std::string> lines = testing::SplitLines(output);
  // A fourth cmap subtable would make 20 lines instead of 19 and stop the test here, before the
  // fixed indices below read the wrong lines.
  ASSERT_EQ(lines.size(), 1u + 3 + 12 + 3) << output;
  EXPECT_EQ(lines[0], "glyphs 13 upem 2048");
  EXPECT_EQ(lines[1], "cmap 0 3 True");
  EXPECT_EQ(lines[2], "cmap 1 0 True");
  EXPECT_EQ(lines[3], "cmap 3 1 True");
  for (size_t i = 4; i < 16; ++i) EXPECT_NE(lines[i].find("True"), std::string::npos) << lines[i];
  EXPECT_EQ(lines[16], "family Glyphtide Accents");
  EXPECT_EQ(lines[17], "free True");
  EXPECT_EQ(lines[18], "notices True True True");
}

TEST(AccentFont, TheSanitizerAcceptsIt) {
  testing::TempDir dir;
  const std::string command = "ots-sanitize '" + kAccentsFont.string() + "' '" + (dir.path() / "out.ttf").string() +
                              "' > '" + (dir.path() / "log").string() + "' 2>&1";
  // Zero needs both a shell that ran and a tool that succeeded, so a missing ots-sanitize fails
  // the test too.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(AccentFont, EmbeddedInTheResourceGroupAndImportedWithTwelveCharacters) {
  TqvcResourceGroupInline group(u"qvcResourceGroupInline1");
  LoadEmbeddedResource(group, group.Name());
  TMemoryStream font;
  group.SaveResourceToStream(u"accents.ttf", font);
  TMemoryStream built;
  LoadMemoryStreamFromFile(built, kAccentsFont);
  // Equal bytes tie the embedded copy to the file the other two tests check.
  EXPECT_EQ(font.Bytes(), built.Bytes());

  TFontContainer container;
  TOpenTypeImporter importer(container);
  TWarningCapture warnings;
  // Rewound so that the import starts at the first byte, wherever the save left the position.
  font.SetPosition(0);
  importer.ImportFromStream(font, TImportContext::Normal);
  EXPECT_EQ(warnings.Count(), 0u) << (warnings.Count() ? testing::Show(warnings.Warnings()[0]) : "");
  ASSERT_EQ(container.Count(), 13);
  EXPECT_EQ(container.GlobalMetrics().UnitsPerEm(), 2048);
  ASSERT_EQ(container.Characters().Count(), 12);
  for (int32_t codepoint : kAccents) {
    TGlyphContainer* glyph = nullptr;
    ASSERT_TRUE(container.GlyphByCodepoint(codepoint, glyph)) << codepoint;
    // Glyph 0 is the missing-glyph shape, which accounts for 13 glyphs but 12 characters.
    EXPECT_NE(glyph->GlyphIndex(), 0);
  }
  EXPECT_EQ(testing::Show(container.GlobalMetrics().FontName().DefaultName()), "Glyphtide Accents");
}

}  // namespace
}  // namespace glyphtide
