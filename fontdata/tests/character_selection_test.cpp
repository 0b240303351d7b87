/*
 * Checks the list of code points that a user can type as text: parsing, writing back, sorting,
 * removing duplicates and showing single characters. Most tests run a table of cases through one
 * call and compare the resulting values in list order. Parsing is checked together with its
 * failures, where the message and the values kept before the error both count. Several operations
 * change the list they are called on, so later expectations in a test depend on earlier calls.
 */
#include "fontdata/character_selection.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(CharacterSelection, ReadsNumbersRangesAndSeparators) {
  // Written shows how the list is turned back into text: neighbours in list order that rise by one
  // join into a range, so "65 66" becomes "$41-$42". Numbers get at least two hex digits, and four
  // from $100 on. "3 1 3" keeps its order and its duplicate.
  const struct {
    const char16_t* Text;
    std::vector<int32_t> Values;
    const char16_t* Written;  // unsorted text form
  } cases[] = {
      {u"$41-$43, $61", {0x41, 0x42, 0x43, 0x61}, u"$41-$43, $61"},
      {u"65 66", {65, 66}, u"$41-$42"},
      {u"0x41", {0x41}, u"$41"},
      {u"", {}, u""},
      {u"   ", {}, u""},
      {u"$20AC,$41,$42,$100", {0x20AC, 0x41, 0x42, 0x100}, u"$20AC, $41-$42, $0100"},
      {u"$43-$43 , $10FFFF", {0x43, 0x10FFFF}, u"$43, $10FFFF"},
      {u"$41 ,\r\n $42", {0x41, 0x42}, u"$41-$42"},
      {u"$41- $43", {0x41, 0x42, 0x43}, u"$41-$43"},
      {u"3 1 3", {3, 1, 3}, u"$03, $01, $03"},
  };
  for (const auto& c : cases) {
    TCharacterSelection list;
    list.AssignCharactersEx(c.Text);
    EXPECT_EQ(list.Values(), c.Values) << Show(c.Text);
    EXPECT_EQ(Show(list.ToStringEx()), Show(c.Written)) << Show(c.Text);
  }
}

TEST(CharacterSelection, ReportsSyntaxErrorsWithTheirContext) {
  // Kept holds the items completed before the error: "$41, $110000" leaves 0x41, while "$41;$42"
  // leaves nothing because its first item has no valid end.
  const struct {
    const char16_t* Text;
    const char16_t* Message;
    std::vector<int32_t> Kept;
  } cases[] = {
      {u"$41,", u"Unexpected end of content [$41,].", {0x41}},
      {u"$43-$41", u"Invalid end of range [$43-$41].", {}},
      {u"$D800", u"Invalid code-point [$D800].", {}},
      {u"$41;$42", u"Unexpected character [;] near [$41;$42].", {}},
      {u"$41, $110000", u"Invalid code-point [$110000].", {0x41}},
      {u"$41-", u"Unexpected content [$41-].", {}},
      {u"$41-$42,", u"Unexpected end of content [$41-$42,].", {0x41, 0x42}},
      {u"$41, G", u"Unexpected character [G] near [G].", {0x41}},
      {u"$41, $42, $43, $44, $45 ;", u"Unexpected character [;] near [;].", {0x41, 0x42, 0x43, 0x44, 0x45}},
  };
  for (const auto& c : cases) {
    TCharacterSelection list;
    try {
      list.AssignCharactersEx(c.Text);
      // Reached only when the call didn't throw.
      ADD_FAILURE() << "accepted " << Show(c.Text);
    } catch (const ECharacterSelectionException& e) {
      EXPECT_EQ(Show(e.Message()), Show(c.Message));
    }
    EXPECT_EQ(list.Values(), c.Kept) << Show(c.Text);
    EXPECT_FALSE(list.TryAssignCharactersEx(c.Text));
  }
}

TEST(CharacterSelection, RefusesMoreCodePointsThanUnicodeHas) {
  TCharacterSelection list;
  // Fills the list to exactly kMaxCount, which is still accepted.
  list.AssignCharactersEx(u"$0-$FFFF, $10000-$10FFFF");
  EXPECT_EQ(list.Count(), TCharacterSelection::kMaxCount);
  try {
    // The second range repeats values already present and is refused all the same: the limit
    // counts entries, not distinct code points.
    list.AssignCharactersEx(u"$0-$10FFFF, $0-$10");
    ADD_FAILURE() << "accepted";
  } catch (const ECharacterSelectionException& e) {
    EXPECT_EQ(Show(e.Message()), "Too many code points [$0-$10].");
  }
  EXPECT_EQ(list.Count(), TCharacterSelection::kMaxCount) << "what was read before the error stays";
}

TEST(CharacterSelection, AssignStringExTakesTheCharactersAboveBlank) {
  TCharacterSelection list;
  // The blank and the tab are dropped, the second A stays, and the surrogate pair becomes the
  // single value 0x1F600.
  list.AssignStringEx(u"A B\tA\U0001F600");
  EXPECT_EQ(list.Values(), (std::vector<int32_t>{0x41, 0x42, 0x41, 0x1F600}));
  // An empty text empties the list instead of leaving the earlier values.
  list.AssignStringEx(u"");
  EXPECT_TRUE(list.Empty());
}

TEST(CharacterSelection, SortsAndRemovesDuplicates) {
  TCharacterSelection list{3, 1, 3, 2, 1};
  // The return value is the number removed. The first occurrence of each value stays in place, so
  // 3, 1, 3, 2, 1 becomes 3, 1, 2.
  EXPECT_EQ(list.RemoveDuplicates(), 2);
  EXPECT_EQ(list.Values(), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(list.RemoveDuplicates(), 0);
  TCharacterSelection one{7};
  EXPECT_EQ(one.RemoveDuplicates(), 0);
  TCharacterSelection sorted{5, 3, 5, 1, 3, 3};
  EXPECT_EQ(sorted.SortAndRemoveDuplicates(), 3);
  EXPECT_EQ(sorted.Values(), (std::vector<int32_t>{1, 3, 5}));
  TCharacterSelection text{0x43, 0x41, 0x42};
  EXPECT_EQ(Show(text.ToStringEx()), "$43, $41-$42");
  // Passing true sorts the list itself and not just the text, as the check of Values below shows.
  EXPECT_EQ(Show(text.ToStringEx(true)), "$41-$43");
  EXPECT_EQ(text.Values(), (std::vector<int32_t>{0x41, 0x42, 0x43}));
}

TEST(CharacterSelection, MatchesExComparesSortedLists) {
  TCharacterSelection a{3, 1, 2}, b{2, 3, 1}, c{1, 2, 2};
  EXPECT_TRUE(a.MatchesEx(b));
  EXPECT_EQ(b.Values(), (std::vector<int32_t>{1, 2, 3})) << "both lists are sorted";
  // Duplicates count: 1, 2, 3 and 1, 2, 2 have the same length but differ in the last entry.
  EXPECT_FALSE(a.MatchesEx(c));
}

TEST(CharacterSelection, CodepointToDisplayText) {
  const struct {
    int64_t Codepoint;
    bool IsSymbol;
    TText Text;
  } cases[] = {
      {0x1F600, false, u"\U0001F600"},
      {0xF041, true, u"A"},
      {0x41, true, u""},
      {0xF07F, true, u""},
      {0x41, false, u"A"},
      {-5, false, u" "},
      {0x110000, false, u"\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodepointToDisplayText(c.Codepoint, c.IsSymbol), c.Text) << std::hex << c.Codepoint << " " << c.IsSymbol;
  }
  // Less 0x10000 the value is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00.
  const TText pair = CodepointToDisplayText(0x1F600, false);
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0], 0xD83D);
  EXPECT_EQ(pair[1], 0xDE00);
}

}  // namespace
}  // namespace glyphtide
