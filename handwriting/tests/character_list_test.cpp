/*
 * Checks the text form of character lists in both directions: parsing into code points, and
 * writing them back as hexadecimal numbers and ranges. AssignCharactersEx replaces the list and
 * throws on bad text, keeping what it had read so far, while TryAssignCharactersEx returns false
 * for the same text. Order and duplicates are kept until a sorted text is asked for.
 */
#include "handwriting/character_list.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// Plain numbers are decimal, those after $ or 0x hexadecimal. Neighbours that ascend by one are
// written as a range, even just two of them. Numbers are padded to two or four digits: 3 gives $03
// and 0x100 gives $0100.
TEST(CharacterList, ReadsNumbersRangesAndSeparators) {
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
      {u"3 1 3", {3, 1, 3}, u"$03, $01, $03"},
  };
  for (const auto& c : cases) {
    TCharacterList list;
    list.AssignCharactersEx(c.Text);
    EXPECT_EQ(list.Values(), c.Values) << Show(c.Text);
    EXPECT_EQ(Show(list.ToStringEx()), Show(c.Written)) << Show(c.Text);
  }
}

TEST(CharacterList, ReportsSyntaxErrorsWithTheirContext) {
  const struct {
    const char16_t* Text;
    const char16_t* Message;
    // An entry counts only once it is complete and properly followed: "$41-$42," keeps both
    // values, "$41;$42" none.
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
  };
  for (const auto& c : cases) {
    TCharacterList list;
    try {
      list.AssignCharactersEx(c.Text);
      ADD_FAILURE() << "accepted " << Show(c.Text);
    } catch (const ECharacterListException& e) {
      EXPECT_EQ(Show(e.Message()), Show(c.Message));
    }
    EXPECT_EQ(list.Values(), c.Kept) << Show(c.Text);
    EXPECT_FALSE(list.TryAssignCharactersEx(c.Text));
  }
}

TEST(CharacterList, RefusesMoreCodePointsThanUnicodeHas) {
  TCharacterList list;
  list.AssignCharactersEx(u"$0-$FFFF, $10000-$10FFFF");
  EXPECT_EQ(list.Count(), TCharacterList::kMaxCount);
  try {
    // The list is full from the call before, so the first range fits only because assigning starts
    // afresh. The second one repeats values already present, and they count towards the limit all
    // the same.
    list.AssignCharactersEx(u"$0-$10FFFF, $0-$10");
    ADD_FAILURE() << "accepted";
  } catch (const ECharacterListException& e) {
    EXPECT_EQ(Show(e.Message()), "Too many code points [$0-$10].");
  }
  EXPECT_EQ(list.Count(), TCharacterList::kMaxCount) << "what was read before the error stays";
}

TEST(CharacterList, SortsOnRequestOnly) {
  TCharacterList list;
  list.AssignCharactersEx(u"$43,$41,$42");
  EXPECT_EQ(Show(list.ToStringEx()), "$43, $41-$42");
  EXPECT_EQ(list.IndexOf(0x41), 1);
  // Sorting changes the list itself and not just the text, so $41 moves from index 1 to 0.
  EXPECT_EQ(Show(list.ToStringEx(true)), "$41-$43");
  EXPECT_EQ(list.IndexOf(0x41), 0);
  EXPECT_FALSE(list.Contains(0x44));
}

}  // namespace
}  // namespace glyphtide
