/*
 * Checks how the characters of a font turn into the Unicode range bits of the OS/2 table, and how
 * characters are counted, listed and found by code point. The fonts are built by mapping many code
 * points to a single glyph, since the results depend on the characters and not on outlines. The
 * four 32-bit range words are then unpacked into a list of bit numbers for comparison. The block
 * table itself is held against the one in fontTools, while the rules that depart from it are
 * covered by small cases.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <tuple>

#include "container/font_container.h"
#include "container/tests/container_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// A font with one glyph mapped to each code point.
void Map(TFontContainer& aFont, std::initializer_list<int32_t> aCodepoints) {
  aFont.BeginUpdate();
  // A glyph is added only to an empty font, so repeated calls keep adding characters to glyph 0.
  if (aFont.Count() == 0) aFont.AddGlyph();
  for (int32_t codepoint : aCodepoints) aFont.AddCharacter(codepoint, 0);
  aFont.EndUpdate();
}

// Both ends are included, and calls add up, so a font with several ranges is built one range at a
// time.
void MapRange(TFontContainer& aFont, int32_t aFirst, int32_t aLast) {
  aFont.BeginUpdate();
  if (aFont.Count() == 0) aFont.AddGlyph();
  for (int32_t codepoint = aFirst; codepoint <= aLast; ++codepoint) aFont.AddCharacter(codepoint, 0);
  aFont.EndUpdate();
}

bool Bit(const TUnicodeRanges& aRanges, int aBit) {
  const uint32_t words[] = {aRanges.Range1, aRanges.Range2, aRanges.Range3, aRanges.Range4};
  // Bit 57, for example, is bit 25 of the second word, as 57 / 32 is 1 and 57 % 32 is 25.
  return (words[aBit / 32] >> (aBit % 32) & 1) != 0;
}

std::vector<int> SetBits(const TUnicodeRanges& aRanges) {
  std::vector<int> bits;
  // Goes through all 128 bits in ascending order, so a stray bit in the last word shows up and the
  // expected lists have to be ascending too.
  for (int bit = 0; bit < 128; ++bit)
    if (Bit(aRanges, bit)) bits.push_back(bit);
  return bits;
}

class UnicodeRanges : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureFontData(); }
};

TEST_F(UnicodeRanges, BlocksAgreeWithFontToolsButForTheOwnRules) {
  constexpr char kScript[] = R"(
from fontTools.ttLib.tables.O_S_2f_2 import OS2_UNICODE_RANGES
for bit, blocks in enumerate(OS2_UNICODE_RANGES):
    for name, (first, last) in blocks:
        print(bit, first, last)
)";
  std::string output;
  ASSERT_EQ(testing::RunPython(kScript, output), 0) << output;
  // The blocks of these bits are left out on both sides, because the font treats them by rules of
  // its own.
  const std::set<int> ownRules{0, 1, 57, 60, 90};
  using Block = std::tuple<int, int, int>;
  std::set<Block> theirs, ours;
  std::istringstream lines(output);
  int bit = 0, first = 0, last = 0;
  // Reading stops at the end or at the first word that is not a number; the size check below shows
  // that the script's list really came through.
  while (lines >> bit >> first >> last)
    if (!ownRules.contains(bit)) theirs.insert({bit, first, last});
  for (const TUnicodeRangeBlock& block : UnicodeRangeBlocks()) {
    EXPECT_LT(block.Bit, kUnicodeRangeBitCount);
    if (!ownRules.contains(block.Bit)) ours.insert({block.Bit, block.First, block.Last});
  }
  EXPECT_GT(theirs.size(), 150u);
  EXPECT_EQ(ours, theirs);
}

TEST_F(UnicodeRanges, BitsFollowTheOnePercentRuleAndTheSpecialRules) {
  struct TCase {
    const char* fName;
    std::vector<std::pair<int32_t, int32_t>> fRanges;
    std::vector<int> fBits;
  };
  // A block needs one percent of its size: Greek has 144 code points, so one letter falls short of
  // 1.44 and two suffice. Hangul needs 111.84, so U+AC00 to U+AC00 + 111, which is 112 characters,
  // sets bit 56 and 111 characters do not. Bits 0, 57, 60 and 90 are set by a single character,
  // and the maths bit 38 appears only together with the Greek bit 7.
  const TCase cases[] = {
      {"controls only", {{0x00, 0x1F}}, {}},
      {"one Greek letter", {{0x03B1, 0x03B1}}, {}},
      {"two Greek letters", {{0x03B1, 0x03B2}}, {7}},
      {"maths without Greek", {{0x2200, 0x22FF}}, {}},
      {"maths with Greek", {{0x2200, 0x22FF}, {0x03B1, 0x03B2}}, {7, 38}},
      {"one private use", {{0xE000, 0xE000}}, {60}},
      {"one supplementary", {{0x1D400, 0x1D400}}, {57}},
      {"one plane-15 private use", {{0xF0000, 0xF0000}}, {57, 90}},
      {"one Latin letter", {{0x41, 0x41}}, {0}},
      {"Latin-1 below its printable part", {{0x80, 0x9F}}, {}},
      {"unassigned Greek", {{0x0378, 0x0379}}, {}},
      {"Hangul syllables, 1 % of 11184", {{0xAC00, 0xAC00 + 111}}, {56}},
      {"Hangul syllables, one short", {{0xAC00, 0xAC00 + 110}}, {}},
  };
  for (const TCase& c : cases) {
    // A new font for each case, since mapped ranges add up.
    TFontContainer font;
    for (const auto& [first, last] : c.fRanges) MapRange(font, first, last);
    EXPECT_EQ(SetBits(font.CalculatedUnicodeRanges()), c.fBits) << c.fName;
  }
}

TEST_F(UnicodeRanges, ASymbolFontCountsNothing) {
  TFontContainer font;
  MapRange(font, 0x20, 0x7E);
  MapRange(font, 0x0370, 0x03FF);
  // Set before the conversion so that the last check can show the same value after the
  // recalculation.
  font.GlobalMetrics().SetCodePageRange1(0x80000000u);
  font.SetIsSymbol(true);  // the codes move to F020..F07E, Greek leaves
  EXPECT_EQ(font.CharacterRangeCount(0, 0x10FFFF), 0);
  EXPECT_FALSE(font.SupportsCharacterRange(0xF020, 0xF07E));
  EXPECT_TRUE(SetBits(font.CalculatedUnicodeRanges()).empty());
  font.AutoCalcCharRanges();
  EXPECT_EQ(font.GlobalMetrics().UnicodeRange1(), 0u);
  EXPECT_EQ(font.GlobalMetrics().CodePageRange1(), 0x80000000u);
}

TEST_F(UnicodeRanges, AutoCalcWritesTheGlobalMetrics) {
  TFontContainer font;
  MapRange(font, 0x20, 0x7E);
  MapRange(font, 0x0410, 0x044F);
  MapRange(font, 0x1D400, 0x1D400);
  font.AutoCalcCharRanges();
  const TGlobalMetrics& metrics = font.GlobalMetrics();
  EXPECT_EQ(metrics.UnicodeRange1(), (1u << 0) | (1u << 9));
  // The one character at U+1D400 sets the supplementary bit 57, but is far below one percent of
  // its own block, so the third word stays 0.
  EXPECT_EQ(metrics.UnicodeRange2(), 1u << (57 - 32));
  EXPECT_EQ(metrics.UnicodeRange3(), 0u);
  EXPECT_EQ(metrics.UnicodeRange4(), 0u);
}

TEST_F(UnicodeRanges, ConversionsClassifyTheInstancesAndRecalculate) {
  TFontContainer font;
  MapRange(font, 0x20, 0x7E);
  font.VarInstances().AddInstance();
  font.ConvertToSymbolEx();
  EXPECT_TRUE(font.IsSymbol());
  // The high byte holds the class, 12 for symbolic fonts, and the low byte the subclass. The
  // leading 5 of the Panose below likewise marks a symbol font, and 2 a Latin text font.
  EXPECT_EQ(font.VarInstances()[0].FamilyClass(), 0x0C00);
  EXPECT_EQ(font.VarInstances()[0].Panose(), (TPanose{5, 0, 1, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(font.GlobalMetrics().UnicodeRange1(), 0u);
  font.ConvertToUnicodeEx();
  EXPECT_FALSE(font.IsSymbol());
  EXPECT_EQ(font.VarInstances()[0].FamilyClass(), 0);
  EXPECT_EQ(font.VarInstances()[0].Panose(), (TPanose{2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(font.GlobalMetrics().UnicodeRange1() & 1u, 1u);  // Basic Latin back
}

TEST_F(UnicodeRanges, CharacterIndexRoundsUpOrDown) {
  TFontContainer font;
  EXPECT_EQ(font.CharacterIndexByCodepoint(0x41, true), 0);
  EXPECT_EQ(font.CharacterIndexByCodepoint(0x41, false), -1);
  Map(font, {0x41, 0x43, 0x45});
  struct TCase {
    int32_t fCodepoint;
    int32_t fUp, fDown;
  };
  // Rounding up gives the first character at or above the code point, rounding down the last at or
  // below it: 0x42 lies between indexes 0 and 1. Past the last character rounding up gives 3, the
  // count, which is no valid index, and before the first rounding down gives -1.
  for (const TCase& c : {TCase{0x40, 0, -1}, TCase{0x41, 0, 0}, TCase{0x42, 1, 0}, TCase{0x45, 2, 2},
                         TCase{0x46, 3, 2}}) {
    EXPECT_EQ(font.CharacterIndexByCodepoint(c.fCodepoint, true), c.fUp) << c.fCodepoint;
    EXPECT_EQ(font.CharacterIndexByCodepoint(c.fCodepoint, false), c.fDown) << c.fCodepoint;
  }
  EXPECT_EQ(font.CharacterByCodepoint(0x43), font.Characters()[1]);
  // Looking up the character itself does not round: 0x44 has neighbours on both sides and still
  // gives null.
  EXPECT_EQ(font.CharacterByCodepoint(0x44), nullptr);
}

TEST_F(UnicodeRanges, ARangeListsDefinedAndUndefinedMappingsOnce) {
  TFontContainer font;
  Map(font, {0x10, 0x0378, 0x03B1, 0x03B2, 0x0400});
  TCharacterRange range;
  // Of the five characters, 0x0400 lies past the end and 0x10 is not counted, which leaves one
  // unassigned and two assigned ones.
  const TCharRangeInfo info = font.GetCharacterRangeEx(0, 0x03FF, &range);
  EXPECT_EQ(info.CountDefined, 2);
  EXPECT_EQ(info.CountUndefined, 1);  // U+0378 is unassigned
  ASSERT_EQ(range.Count(), 3);        // U+0010 is below U+0020
  EXPECT_EQ(range[0]->Codepoint(), 0x0378);
  EXPECT_EQ(range[2]->Codepoint(), 0x03B2);
  // The target range may be null when only the count is wanted.
  EXPECT_EQ(font.GetCharacterRange(0x03B2, 0x03B1, nullptr), 0);  // end below start
  EXPECT_EQ(font.CharacterRangeCount(0, 0x1F), 0);
}

}  // namespace
}  // namespace glyphtide
