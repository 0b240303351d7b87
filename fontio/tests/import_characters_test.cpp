// The character map on import: the order of the subtables, the Mac Roman
// conversion, symbol fonts, glyph 0 and the last-resort flag.
#include <gtest/gtest.h>

#include <map>

#include "container/font_container.h"
#include "fontdata/global_metrics.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/sfnt_fixture.h"
#include "tables/cmap_table.h"

namespace glyphtide {
namespace {

using testing::Bytes;

// One cmap subtable to write. The mappings go from character code to glyph index, and a negative
// format leaves the one AddNewPlatform chose.
struct TSubTable {
  uint16_t fPlatform;
  uint16_t fEncoding;
  int32_t fFormat;  // -1: the pair's default format
  std::map<int32_t, int32_t> fMappings;
};

Bytes CmapBytes(const std::vector<TSubTable>& aSubTables) {
  TTableCmap cmap;
  for (const TSubTable& s : aSubTables) {
    TCmapEncodingSubTable* sub = cmap.AddNewPlatform(s.fPlatform, s.fEncoding);
    if (s.fFormat >= 0) sub->SetSubTableFormat(static_cast<uint16_t>(s.fFormat));
    // The call takes the glyph first and the code second, the reverse of the map's order; swapped
    // arguments would still compile.
    for (const auto& [code, glyph] : s.fMappings) sub->AddCharacterToGlyphIndexMappings(glyph, code);
  }
  TMemoryStream out;
  cmap.SaveToStream(out);
  return out.Bytes();
}

// fExpected maps code points to glyph indexes after the import. The two flags default to false, so
// a row names them just where its font is a symbol or last-resort one.
struct TCase {
  const char* fName;
  std::vector<TSubTable> fSubTables;
  std::map<int64_t, int32_t> fExpected;
  bool fSymbol = false;
  bool fLastResort = false;
};

// The Mac Roman rows show the conversion: 0x8A becomes U+00E4, while 0xA5 becomes U+2022 and 0xA7
// becomes U+00DF. Codes that rise in the subtable thus give code points that do not, and the
// container must still be sorted. In the row that lists (1,0) ahead of (3,1), the Windows subtable
// wins all the same, so being listed first gives no preference.
TEST(ImportCharacters, SubtablesAreReadInTheirOrderOfPreference) {
  const TCase cases[] = {
      {"(3,1) wins over (3,10), which adds what (3,1) lacks",
       {{3, 1, 4, {{0x41, 1}, {0x42, 2}}}, {3, 10, 12, {{0x41, 3}, {0x1F600, 4}}}},
       {{0x41, 1}, {0x42, 2}, {0x1F600, 4}}},
      {"Mac Roman alone is converted; a code without Unicode value is dropped",
       {{1, 0, 6, {{0x41, 1}, {0x8A, 2}, {0x0D, 3}, {0xF0, 4}}}},
       {{0x41, 1}, {0xE4, 2}, {0x0D, 3}}},
      {"(3,10) fills codes before, between and after those of (3,1)",
       {{3, 1, 4, {{0x42, 1}, {0x44, 2}}}, {3, 10, 12, {{0x41, 3}, {0x43, 4}, {0x44, 5}, {0x1F600, 6}}}},
       {{0x41, 3}, {0x42, 1}, {0x43, 4}, {0x44, 2}, {0x1F600, 6}}},
      {"Mac Roman codes whose code points run out of order",
       {{1, 0, 6, {{0x41, 3}, {0xA5, 1}, {0xA7, 2}}}},
       {{0x41, 3}, {0xDF, 2}, {0x2022, 1}}},
      {"after (3,1), Mac Roman adds nothing, not even its control codes",
       {{1, 0, 6, {{0x42, 2}, {0x09, 3}, {0x1D, 4}}}, {3, 1, 4, {{0x41, 1}}}},
       {{0x41, 1}}},
      {"after (0,3), Mac Roman adds nothing",
       {{0, 3, 4, {{0x41, 1}}}, {1, 0, 6, {{0x00, 2}, {0x0D, 3}}}},
       {{0x41, 1}}},
      {"a symbol font keeps its codes", {{3, 0, 4, {{0xF041, 1}, {0xF042, 2}}}}, {{0xF041, 1}, {0xF042, 2}}, true},
      {"mappings to glyph 0 are not characters", {{3, 1, 4, {{0x41, 0}, {0x42, 2}}}}, {{0x42, 2}}},
      {"Unicode platform only when nothing else mapped", {{0, 3, 4, {{0x41, 1}}}}, {{0x41, 1}}},
      {"other Windows encodings when nothing else mapped", {{3, 5, 4, {{0x41, 5}}}}, {{0x41, 5}}},
      {"a format 13 (3,10) marks a last-resort font", {{3, 10, 13, {{0x41, 1}, {0x42, 1}}}},
       {{0x41, 1}, {0x42, 1}}, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fName);
    testing::TSfntFixture fixture = testing::TSfntFixture::FromFile(testing::kAccentsFont);
    // Just the cmap is replaced, so the glyph indexes in the cases must exist in the accent font,
    // which has 13 glyphs.
    fixture.Table("cmap") = CmapBytes(c.fSubTables);
    TFontContainer font;
    TOpenTypeImporter importer(font);
    TMemoryStream stream = fixture.Stream();
    importer.ImportFromStream(stream, TImportContext::Normal);
    std::map<int64_t, int32_t> found;
    for (int32_t i = 0; i < font.Characters().Count(); ++i) {
      const TCharacterContainer& character = *font.Characters().Items(i);
      found[character.Codepoint()] = character.Glyph()->GlyphIndex();
      // The map sorts its keys and merges equal ones, so it would hide a wrong order or a
      // duplicate. The strict comparison of neighbours in the container itself catches both.
      if (i > 0) EXPECT_LT(font.Characters().Items(i - 1)->Codepoint(), character.Codepoint()) << i;
    }
    EXPECT_EQ(found, c.fExpected);
    EXPECT_EQ(font.IsSymbol(), c.fSymbol);
    EXPECT_EQ(importer.LastResort(), c.fLastResort);
    EXPECT_EQ(font.GlobalMetrics().LastResort(), c.fLastResort);
  }
}

}  // namespace
}  // namespace glyphtide
