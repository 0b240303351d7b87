// A font saved to a project stream and loaded again exports the same font
// as the font it came from: fontTools compares every table of the two
// files, head's dates and checksum adjustment aside, and the two member
// flags the project's member record does not keep.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/streams.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// The first line printed is the table count, and each difference adds one more, so equal fonts
// give exactly one line. Composite glyphs are compared member by member with the two flags masked
// out (0x0004 | 0x1000 is 0x1004), together with their instructions; other glyphs by their
// compiled bytes.
constexpr char kCompareTables[] = R"(
import sys
from fontTools.ttLib import TTFont
direct, reloaded = TTFont(sys.argv[1]), TTFont(sys.argv[2])
for font in (direct, reloaded):
    head = font['head']
    head.created = head.modified = head.checkSumAdjustment = 0
# The project's member record keeps no ROUND_XY_TO_GRID or
# UNSCALED_COMPONENT_OFFSET flag: members are compared without them.
MEMBER_FLAGS_NOT_KEPT = 0x0004 | 0x1000

def glyph_record(font, name):
    glyph = font['glyf'][name]
    if not glyph.isComposite():
        return glyph.compile(font['glyf'])
    members = [(c.glyphName, c.x, c.y, getattr(c, 'transform', None), c.flags & ~MEMBER_FLAGS_NOT_KEPT)
               for c in glyph.components]
    return members, getattr(glyph, 'program', None) and glyph.program.getBytecode()

tags = sorted(set(direct.keys()) | set(reloaded.keys()))
tags = [t for t in tags if t != 'GlyphOrder']
print('tables', len(tags))
for tag in tags:
    if tag not in direct or tag not in reloaded:
        print('missing', tag)
    elif tag == 'glyf':
        glyphs = [g for g in direct.getGlyphOrder() if glyph_record(direct, g) != glyph_record(reloaded, g)]
        if glyphs: print('differs glyf', len(glyphs), ' '.join(glyphs[:8]))
    elif direct[tag].compile(direct) != reloaded[tag].compile(reloaded):
        print('differs', tag)
)";

// Both exports go through here with the same options, so a difference between the files can only
// come from the containers.
void ExportTo(const TFontContainer& aFont, const fs::path& aFile) {
  TCustomTTFExportOptions options;
  options.IncludeGlyphNames = gnsProduction;
  options.ExistingFiles = efaOverwrite;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  exporter.ExportToFile(aFile);
}

TEST(ProjectStreamExport, DejaVuSansExportsAlikeDirectlyAndThroughAProjectStream) {
  testing::TempDir dir;
  const fs::path direct = dir.path() / "direct.ttf", reloaded = dir.path() / "reloaded.ttf";
  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ExportTo(font, direct);
  TMemoryStream project;
  font.SaveToProjectStreamEx(project);
  // Saving leaves the position behind the written data, and loading reads from the current
  // position, so the stream has to be rewound first.
  project.SetPosition(0);
  // A new container makes sure that the second export sees only what the stream carried.
  TFontContainer loaded;
  loaded.LoadFromProjectStreamEx(project);
  ExportTo(loaded, reloaded);

  std::string output;
  ASSERT_EQ(testing::RunPython(kCompareTables, {direct.string(), reloaded.string()}, output), 0) << output;
  const std::vector<std::string> lines = testing::SplitLines(output);
  ASSERT_FALSE(lines.empty());
  // The first line reads like "tables 18"; substr(7) skips the word and the space and leaves "18".
  // More than 15 tables must have been compared.
  EXPECT_GT(std::stoi(lines.front().substr(7)), 15) << lines.front();
  // Whatever follows the count is a difference, and comparing whole lists prints those lines when
  // the test fails.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), std::vector<std::string>{}) << output;
}

}  // namespace
}  // namespace glyphtide
