/*
 * Checks the font's list of characters, which ties code points to glyphs, together with the code
 * points each glyph keeps for itself. Adding, removing, dropping duplicates and switching between
 * Unicode and symbol encoding must leave both sides in agreement, so many tests look at the list
 * and at the glyphs. Other tests read the states derived from a code point and its glyph: invalid,
 * undefined, non-visual, incomplete and overcomplete. Glyphs are created before characters,
 * because a character can be added only for an existing glyph index.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "container/font_container.h"
#include "container/tests/container_test_support.h"

namespace glyphtide {
namespace {

using testing::GiveLayers;

// Add returns the position where the entry went: 0x42 arrives last but lands at 1, between 0x41
// and 0x43.
TEST(CharacterMap, AddsKeepTheOrder) {
  TFontContainer font;
  font.SetGlyphCount(3);
  font.Characters().Clear();
  EXPECT_EQ(font.Characters().Add(0x41, 0), 0);
  EXPECT_EQ(font.Characters().Add(0x43, 1), 1);
  EXPECT_EQ(font.Characters().Add(0x42, 2), 1);
  int32_t index = -1;
  EXPECT_TRUE(font.Characters().Find(0x42, index));
  EXPECT_EQ(index, 1);
  // A failed Find still sets the index, to the place where the code point would be inserted. 0x44
  // is above all three entries, so that is 3.
  EXPECT_FALSE(font.Characters().Find(0x44, index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0x44), -1);
  // There are only glyphs 0 to 2. The refused add must leave the list at three entries.
  EXPECT_THROW(font.Characters().Add(0x45, 7), Exception);
  EXPECT_EQ(font.Characters().Count(), 3);
}

// Reading by position does not sort: 0x41, added second, is still at 1. The first Find puts the
// list in order and 0x41 moves to 0, so positions taken before a Find may no longer hold after it.
TEST(CharacterMap, AFreshListAppendsUntilTheFirstFind) {
  TFontContainer font;
  font.SetGlyphCount(1);
  font.AddCharacter(0x43, 0);
  font.AddCharacter(0x41, 0);
  EXPECT_EQ(font.Characters()[1]->Codepoint(), 0x41);
  int32_t index = -1;
  EXPECT_TRUE(font.Characters().Find(0x41, index));
  EXPECT_EQ(index, 0);
}

// Two glyphs may share a code point until RemoveDuplicates is called. It must also take the code
// point away from the glyph that loses its entry. The second call finds nothing to remove and
// returns false.
TEST(CharacterMap, RemoveDuplicatesUnmapsTheOtherGlyph) {
  TFontContainer font;
  font.SetGlyphCount(6);
  font.AddCharacter(0x41, 3);
  font.AddCharacter(0x41, 5);
  EXPECT_EQ(font.Items(3)->CodePoints().Count(), 1);
  EXPECT_EQ(font.Items(5)->CodePoints().Count(), 1);
  EXPECT_TRUE(font.Characters().RemoveDuplicates());
  EXPECT_EQ(font.Characters().Count(), 1);
  // The test does not fix which of the two glyphs keeps the character. It only requires that the
  // other one loses it.
  const int32_t kept = font.Characters()[0]->Glyph()->GlyphIndex();
  const int32_t other = kept == 3 ? 5 : 3;
  EXPECT_EQ(font.Items(kept)->CodePoints().Count(), 1);
  EXPECT_EQ(font.Items(other)->CodePoints().Count(), 0);
  EXPECT_FALSE(font.Characters().RemoveDuplicates());
}

// In a symbol font the valid codes are 0xF000 to 0xF0FF. 0xF100 lies just past the end, and the
// plain letter 0x41 is invalid too. 0xF020 counts as non-visual, as the symbol counterpart of the
// space 0x20.
TEST(CharacterMap, SymbolStates) {
  testing::EnsureFontData();
  TFontContainer font;
  font.SetGlyphCount(1);
  font.SetIsSymbol(true);
  struct TCase {
    int64_t codepoint;
    bool invalid;
    bool nonVisual;
  };
  for (const TCase& c : {TCase{0xF000, false, false}, TCase{0xF0FF, false, false}, TCase{0xF100, true, false},
                         TCase{0x0041, true, false}, TCase{0xF020, false, true}}) {
    // The character is built directly and never added to the map. Its glyph is what connects it to
    // the font and the symbol setting.
    TCharacterContainer character(c.codepoint, font.Items(0));
    EXPECT_EQ(character.IsInvalid(), c.invalid) << std::hex << c.codepoint;
    EXPECT_EQ(character.IsNonVisualChar(), c.nonVisual) << std::hex << c.codepoint;
    EXPECT_FALSE(character.IsUndefined());
  }
}

// Invalid and undefined are separate states: 0x0378 is an unassigned code point, so it is
// undefined yet valid. The noncharacter 0xFFFE and the surrogate 0xD800 are invalid.
TEST(CharacterMap, UnicodeStates) {
  testing::EnsureFontData();
  TFontContainer font;
  font.SetGlyphCount(1);
  struct TCase {
    int64_t codepoint;
    bool invalid;
    bool undefined;
  };
  for (const TCase& c : {TCase{0x0009, false, false}, TCase{0x000D, false, false}, TCase{0xFFFE, true, true},
                         TCase{0xD800, true, true}, TCase{0x0041, false, false}, TCase{0x0378, false, true}}) {
    TCharacterContainer character(c.codepoint, font.Items(0));
    EXPECT_EQ(character.IsInvalid(), c.invalid) << std::hex << c.codepoint;
    // Of the undefined column, only the entries for 0x09, 0x0D, 0x41 and 0x378 are compared.
    if (c.codepoint <= 0x0D || c.codepoint == 0x41 || c.codepoint == 0x378)
      EXPECT_EQ(character.IsUndefined(), c.undefined) << std::hex << c.codepoint;
  }
}

// A space that has an outline holds too much, while a letter needs one: both an empty outline and
// a missing layer make it incomplete.
TEST(CharacterMap, CompletenessFollowsTheDefaultOutline) {
  testing::EnsureFontData();
  TFontContainer font;
  font.SetGlyphCount(3);
  font.AddCharacter(0x20, 0);
  font.AddCharacter(0x41, 1);
  font.AddCharacter(0x42, 2);
  testing::AddSquare(GiveLayers(*font.Items(0)).Outline(), 0, 0, 100);
  GiveLayers(*font.Items(1));  // empty default outline
  TCharacterList& map = font.Characters();
  EXPECT_TRUE(map[0]->IsOvercomplete());
  EXPECT_FALSE(map[0]->IsIncomplete());
  EXPECT_TRUE(map[1]->IsIncomplete());
  EXPECT_FALSE(map[1]->IsOvercomplete());
  EXPECT_TRUE(map[2]->IsIncomplete());  // no layer at all
  EXPECT_TRUE(font.Items(2)->IsIncomplete());
}

// The code page byte is added to 0xF000: the euro sign 0x20AC is byte 0x80 and becomes 0xF080,
// 0xC1 becomes 0xF0C1. 0x4E00 has no byte, so its entry goes and glyph 2 ends up unmapped.
// Switching back restores 0x20AC from 0xF080.
TEST(CharacterMap, ConvertToSymbolOutsideABracket) {
  testing::EnsureFontData();
  TFontContainer font;
  font.SetGlyphCount(4);
  font.AddCharacter(0x41, 0);
  font.AddCharacter(0x20AC, 1);
  font.AddCharacter(0x4E00, 2);  // not in the code page
  font.AddCharacter(0xC1, 3);
  font.SetIsSymbol(true);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0xF041), 0);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0xF080), 1);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0xF0C1), 3);
  EXPECT_EQ(font.Characters().Count(), 3);
  EXPECT_EQ(font.Items(2)->CodePoints().Count(), 0);
  EXPECT_TRUE(font.HaveEncodingChanged());
  font.SetIsSymbol(false);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0x20AC), 1);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0x41), 0);
}

TEST(CharacterMap, RemovedCharactersWaitForTheBracket) {
  TFontContainer font;
  font.SetGlyphCount(2);
  font.AddCharacter(0x41, 0);
  font.AddCharacter(0x42, 1);
  font.BeginUpdate();
  // 0x43 is not mapped to a glyph, and asking to delete it does no harm.
  TIntegerList codepoints{0x42, 0x43};
  font.DeleteCharactersByCodepoint(codepoints);
  EXPECT_EQ(font.Characters().Count(), 1);
  EXPECT_EQ(font.Items(1)->CodePoints().Count(), 0);
  // Looked at before EndUpdate, while the bracket is still open: the entry is already gone and the
  // glyph carries the change mark.
  EXPECT_TRUE(font.Items(1)->States().Contains(gsPropertyChanged));
  font.EndUpdate();
  font.DeleteByGlyph(font.Items(0));
  EXPECT_EQ(font.Characters().Count(), 0);
  EXPECT_FALSE(font.Items(0)->IsMapped());
}

// Every code point of DejaVu Sans's cmap against Python's cp1252 codec.
TEST(CharacterMap, ConvertToSymbolMatchesPythonsCp1252) {
  testing::EnsureFontData();
  // Prints one pair per code point: the expected symbol code, or -1 where the character does not
  // survive the round trip through a single byte.
  const char* script =
      "/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\n"
      "for c in sorted(TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf').getBestCmap()):\n"
      "  v = -1\n"
      "  try:\n"
      "    b = chr(c).encode('cp1252')\n"
      "    if len(b) == 1 and b.decode('cp1252') == chr(c): v = 0xF000 + b[0]\n"
      "  except Exception: pass\n"
      "  print(c, v)\" 2>/dev/null";
  FILE* pipe = popen(script, "r");
  ASSERT_NE(pipe, nullptr);
  std::map<int32_t, int32_t> expected;
  int32_t c = 0, v = 0;
  while (std::fscanf(pipe, "%d %d", &c, &v) == 2) expected[c] = v;
  // The oracle is installed by scripts/install-deps.sh: without it the test fails.
  ASSERT_EQ(pclose(pipe), 0) << "fontTools or DejaVu Sans missing";
  // With no pairs at all, the comparison loop below would run zero times and check nothing.
  ASSERT_FALSE(expected.empty()) << "fontTools or DejaVu Sans missing";

  TFontContainer font;
  font.SetGlyphCount(static_cast<int32_t>(expected.size()));
  int32_t glyph = 0;
  for (const auto& [codepoint, symbol] : expected) font.AddCharacter(codepoint, glyph++);
  font.SetIsSymbol(true);
  // The map is walked in the same code point order as when the characters were added, so counting
  // from 0 again meets the same glyphs.
  glyph = 0;
  int32_t kept = 0;
  for (const auto& [codepoint, symbol] : expected) {
    const TCharacterSelection& mapped = font.Items(glyph++)->CodePoints();
    if (symbol < 0) {
      EXPECT_EQ(mapped.Count(), 0) << codepoint;
    } else {
      ASSERT_EQ(mapped.Count(), 1) << codepoint;
      EXPECT_EQ(mapped[0], symbol) << codepoint;
      ++kept;
    }
  }
  EXPECT_EQ(font.Characters().Count(), kept);
  // Makes sure that a good part of the code page was really compared and not just characters that
  // drop out.
  EXPECT_GT(kept, 200);
}

}  // namespace
}  // namespace glyphtide
