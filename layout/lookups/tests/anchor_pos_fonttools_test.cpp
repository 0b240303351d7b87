// Every single, cursive and mark attachment subtable of six Debian fonts,
// read by us and by fontTools, then written back by us and read by
// fontTools again: the same attachment map each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "container/glyph_container.h"
#include "foundation/file_streams.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/tests/anchor_lookup_test_font.h"
#include "layout/model/glyph_class.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// One printed line of the script's extract mode: where the subtable starts in the extracted table,
// the glyph count for the test font, and the GPOS lookup type.
struct TSubTableAt {
  int64_t Offset;
  int32_t Glyphs;
  int32_t Type;
};

// The script leaves the table in aOut and prints three numbers per subtable. Reading stops at the
// first text that is not a number, so a stray message in the output would cut the list short.
std::vector<TSubTableAt> Extract(const std::filesystem::path& aFont, const std::filesystem::path& aOut) {
  std::string output;
  const std::string script = "import sys\nsys.argv = ['oracle', 'extract', '" + aFont.string() + "', '" +
                             aOut.string() + "']\n" + testing::AnchorOracleScript();
  EXPECT_EQ(testing::RunPython(script, output), 0) << output;
  std::vector<TSubTableAt> out;
  std::istringstream lines(output);
  TSubTableAt at{};
  while (lines >> at.Offset >> at.Glyphs >> at.Type) out.push_back(at);
  return out;
}

TEST(AnchorPosFontTools, TheSubtablesOfDebianFontsReadAndWriteAsFontToolsReadsThem) {
  const std::filesystem::path fonts[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf",
  };
  // Subtables compared, by lookup type. The totals, 152 together, show that extraction did not
  // quietly return fewer than before; other releases of the fonts may change them.
  std::map<int32_t, int32_t> perType;
  for (const std::filesystem::path& font : fonts) {
    // A missing font ends the test here, as the totals at the end count on all six.
    ASSERT_TRUE(std::filesystem::exists(font)) << font << " is missing (scripts/install-deps.sh)";
    testing::TempDir dir;
    const std::filesystem::path table = dir.path() / "GPOS.bin";
    const std::vector<TSubTableAt> subtables = Extract(font, table);
    ASSERT_FALSE(subtables.empty()) << font;
    const std::vector<uint8_t> bytes = ReadFileBytes(table);
    for (const TSubTableAt& at : subtables) {
      // A new font for each subtable, because anchors live in the feature set and those of the
      // previous subtable would otherwise mix into this map.
      testing::TAnchorLookupFont ours(at.Glyphs, at.Type);
      testing::ReadAnchorSubTable(ours.Sub(), bytes, at.Offset);
      const std::vector<std::string> original = testing::AnchorFontToolsMap(bytes, at.Offset, at.Glyphs, at.Type);
      // Stops at a wrong read, since writing such a model back would tell nothing about the
      // writer.
      ASSERT_EQ(testing::AnchorModelMap(ours), original) << font << " @" << at.Offset;
      // The GDEF reader would type the ligatures; their component counts
      // decide the LigatureAttach tables written.
      if (auto* lig = dynamic_cast<TGPOSMarkToLigatureLookupSub*>(&ours.Sub()))
        for (const TGlyphClass* glyphClass : lig->Bases())
          for (TGlyphContainer* glyph : glyphClass->Glyphs()) glyph->SetOTType(gotLigature);
      // Both preparations run before writing and after the ligatures got their type. The count of
      // 1 matters because just the first subtable is written below: had preparation split it, part
      // of the map would be lost.
      ours.lookup->PrepareForFontSave();
      ours.lookup->PrepareForSave();
      ASSERT_EQ(ours.lookup->SubTables().Count(), 1) << font << " @" << at.Offset;
      const std::vector<uint8_t> written = testing::WriteAnchorSubTable(ours.Sub());
      // The written bytes hold this one subtable from their start, so the offset is 0 and not
      // at.Offset.
      EXPECT_EQ(testing::AnchorFontToolsMap(written, 0, at.Glyphs, at.Type), original) << font << " @" << at.Offset;
      ++perType[at.Type];
    }
  }
  // 43 single, 1 cursive, 69 mark-to-base, 7 mark-to-ligature and 32 mark-to-mark subtables.
  EXPECT_EQ(perType, (std::map<int32_t, int32_t>{{1, 43}, {3, 1}, {4, 69}, {5, 7}, {6, 32}}));
}

}  // namespace
}  // namespace glyphtide
