// The anchor class list: naming, look-ups, mark classes of a combining
// character, importance, and the stream forms with hostile counts.
#include <gtest/gtest.h>

#include <vector>

#include "fontdata/font_data_module.h"
#include "layout/anchors/anchor_class_list.h"

namespace glyphtide {
namespace {

// Flattening to names in list order lets one comparison check count, order and spelling together.
std::vector<TText> Names(const TAnchorClassList& aList) {
  std::vector<TText> names;
  for (const TAnchorClass* anchorClass : aList) names.push_back(anchorClass->Name());
  return names;
}

// The bytes are copied into a temporary, so the stream gets its own storage and the constant
// tables of the tests stay usable.
TMemoryStream StreamOf(const std::vector<uint8_t>& aBytes) { return TMemoryStream(std::vector<uint8_t>(aBytes)); }

TEST(AnchorClassList, UniqueNamesSkipTakenNumbersAndNeverRepeat) {
  TAnchorClassList list(true);
  list.CreateClass(u"Anchor_1");
  list.CreateClass(u"Anchor_2");
  EXPECT_EQ(list.CreateUniqueClass()->Name(), u"Anchor_3");
  EXPECT_EQ(list.CreateUniqueClass()->Name(), u"Anchor_4");
  // Index 3 is Anchor_4, the last of four classes. With it gone the highest name left is Anchor_3,
  // so the next result tells a running counter from a search for the first free number.
  list.Delete(3);
  // A number once used is not handed out again.
  EXPECT_EQ(list.CreateUniqueClass()->Name(), u"Anchor_5");
  // The batch form skips taken names too, in one pass.
  list.CreateClass(u"Anchor_7");
  // The list now holds 1, 2, 3, 5 and 7, so the batch takes 6, steps over 7 and takes 8.
  const std::vector<TAnchorClass*> made = list.CreateUniqueClasses(2);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->Name(), u"Anchor_6");
  EXPECT_EQ(made[1]->Name(), u"Anchor_8");
  EXPECT_EQ(made[1]->Id(), list.Count() - 1);
}

TEST(AnchorClassList, FindingIsExactAndMinusOneIsTheEntryExitClass) {
  TAnchorClassList list(true);
  // The entry/exit class sits outside the indexed items: -1 reaches it, and Count() does not
  // include it.
  EXPECT_EQ(list.FindClassByIndex(-1), &list.EntryExitClass());
  EXPECT_TRUE(list.EntryExitClass().IsCursive());
  EXPECT_EQ(list.EntryExitClass().Id(), -1);
  TAnchorClass* top = list.CreateClass(u"top");
  EXPECT_EQ(list.FindClass(u"top"), top);
  EXPECT_EQ(list.FindClass(u"Top"), nullptr);
  EXPECT_EQ(list.FindClass(u"Cursive"), nullptr);
  EXPECT_EQ(list.FindClassByIndex(0), top);
  EXPECT_EQ(list.FindClassByIndex(1), nullptr);
  EXPECT_EQ(list.FindClassByIndex(-2), nullptr);
  // ForceClass returns an existing class and creates one only for a new name, hence a final count
  // of 2.
  EXPECT_EQ(list.ForceClass(u"top"), top);
  EXPECT_NE(list.ForceClass(u"bottom"), top);
  EXPECT_EQ(list.Count(), 2);
}

TEST(AnchorClassList, ValidNamesDropCharactersButDoNotRestoreUniqueness) {
  TAnchorClassList list(true);
  list.CreateClass(u"top (stacked)");
  list.CreateClass(u"a b");
  list.CreateClass(u"ab");
  // Spaces and parentheses are dropped, so "a b" becomes "ab" and collides with the third class. A
  // look-up by name can no longer tell the two apart.
  list.ForceValidNames();
  EXPECT_EQ(Names(list), (std::vector<TText>{u"topstacked", u"ab", u"ab"}));
}

TEST(AnchorClassList, MatchingIsByIdentityAndCopiesKeepOrder) {
  TAnchorClassList a(true), b(true);
  a.CreateClass(u"top");
  b.CreateClass(u"top");
  // Both lists hold one class called "top", but they are different objects, and equal names are
  // not enough.
  EXPECT_FALSE(a.Matches(b));
  TAnchorClassReferenceList refs;
  refs.Assign(a);
  EXPECT_TRUE(refs.Matches(a));
  TAnchorClassList copy(true);
  // CreateClass accepts a name already in use, so the copy has to reproduce the duplicate as well.
  a.CreateClass(u"top");
  copy.Assign(a);
  EXPECT_EQ(Names(copy), (std::vector<TText>{u"top", u"top"}));
  EXPECT_NE(copy.Items(0), a.Items(0));
  // The "top" of b is already present by name, so merging adds nothing.
  copy.Merge(b);
  EXPECT_EQ(copy.Count(), 2);
}

TEST(AnchorClassList, MarkClassesFollowTheCombiningClass) {
  // The mark look-ups need the character data, which is loaded here if nothing has loaded it
  // before.
  if (!GlobalDataModule()) InitFontData();
  TAnchorClassList list(true);
  TMarkAnchorClasses none = list.GetMarkAnchorClasses(0x0301);
  EXPECT_EQ(none.AnchorClassBase, nullptr);
  EXPECT_EQ(none.AnchorClassMark, nullptr);
  TAnchorClass* top = list.CreateClass(u"top");
  TAnchorClass* ogonek = list.CreateClass(u"ogonek");
  TAnchorClass* cedilla = list.CreateClass(u"cedilla");
  struct TCase {
    int32_t CodePoint;
    TAnchorClass* Base;
    TAnchorClass* Mark;
  };
  // Ogonek and cedilla share combining class 202 yet expect different results, and the ogonek gets
  // a mark class without a base class.
  const TCase cases[] = {
      {0x0301, top, top},          // acute, 230
      {0x0328, nullptr, ogonek},   // ogonek, 202
      {0x0327, cedilla, cedilla},  // cedilla, 202
      {0x0323, nullptr, nullptr},  // dot below, 220: the font has no "bottom"
      {0x0041, nullptr, nullptr},  // not a mark
  };
  for (const TCase& c : cases) {
    const TMarkAnchorClasses classes = list.GetMarkAnchorClasses(c.CodePoint);
    EXPECT_EQ(classes.AnchorClassBase, c.Base) << std::hex << c.CodePoint;
    EXPECT_EQ(classes.AnchorClassMark, c.Mark) << std::hex << c.CodePoint;
  }
}

TEST(AnchorClassList, ImportanceRanksStackedFirst) {
  TAnchorClassList list(true);
  TAnchorClass* overlay = list.CreateClass(u"overlay");
  TAnchorClass* stacked = list.CreateClass(u"bottom_stacked");
  TAnchorClass* topright = list.CreateClass(u"topright");
  TAnchorClass* top = list.CreateClass(u"top");
  EXPECT_EQ(AnchorClassImportance(*overlay), 1u << 5);
  EXPECT_EQ(AnchorClassImportance(*stacked), (1u << 20) | (1u << 14));
  EXPECT_EQ(AnchorClassImportance(*topright), (1u << 15) | (1u << 12));
  // The starting order is the exact reverse of the expected one, so an unsorted list cannot pass.
  TAnchorClassRefs refs = {overlay, top, topright, stacked};
  SortByImportance(refs);
  EXPECT_EQ(refs, (TAnchorClassRefs{stacked, topright, top, overlay}));
}

TEST(AnchorClassList, StreamsHoldNamesOnly) {
  TAnchorClassList list(true);
  list.CreateClass(u"top");
  TMemoryStream stream;
  list.SaveToStreamTL14(stream);
  // The count is four bytes, low byte first. The name follows as a two-byte length in bytes, high
  // byte first, here 6 for three UTF-16 units, which are also high byte first.
  EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 6, 0, 0x74, 0, 0x6F, 0, 0x70}));
  TAnchorClassList read(true);
  // An existing class shows that loading replaces the contents instead of appending.
  read.CreateClass(u"old");
  // Saving leaves the position at the end, so the stream must be rewound before reading.
  stream.SetPosition(0);
  read.LoadFromStreamTL14(stream);
  EXPECT_EQ(Names(read), (std::vector<TText>{u"top"}));
  EXPECT_EQ(read.Items(0)->Id(), 0);
}

TEST(AnchorClassList, TheOlderStreamSkipsTheEntryExitPlace) {
  // n = 3: the skipped entry "X", then "ab" and an unnamed class.
  const std::vector<uint8_t> bytes = {3, 0, 0, 0, 1, 0, 0, 0, 'X', 0, 2, 0, 0, 0, 'a', 0, 'b', 0, 0, 0, 0, 0};
  TMemoryStream stream = StreamOf(bytes);
  TAnchorClassList list(true);
  // Unlike the newer form, lengths here are four bytes and count characters, and the text is low
  // byte first. The count of 3 includes the skipped entry, so two classes remain.
  list.LoadFromStreamTL13(stream);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Name(), u"ab");
  EXPECT_EQ(list.Items(1)->Id(), 1);
  // Searching backwards from position 0 is a prefix test: an empty name is replaced by a generated
  // one, whose number is left open.
  EXPECT_EQ(list.Items(1)->Name().rfind(u"Anchor_", 0), 0u);
}

TEST(AnchorClassList, DamagedStreamsFailAndLeaveTheListAsItWas) {
  // The length 0xFFFE is even, so that case fails for want of data and not as an odd length.
  const std::vector<std::vector<uint8_t>> damaged = {
      {0xFF, 0xFF, 0xFF, 0xFF},                    // count -1
      {0xFF, 0xFF, 0xFF, 0x7F},                    // count 0x7FFFFFFF
      {2, 0, 0, 0, 0, 2, 0, 'a'},                  // second class missing
      {1, 0, 0, 0, 0, 3, 0, 'a', 0},               // odd byte length
      {1, 0, 0, 0, 0xFF, 0xFE},                    // name longer than the stream
      {1, 0, 0},                                   // cut count
  };
  for (const std::vector<uint8_t>& bytes : damaged) {
    TAnchorClassList list(true);
    list.CreateClass(u"kept");
    TMemoryStream stream = StreamOf(bytes);
    EXPECT_THROW(list.LoadFromStreamTL14(stream), Exception) << bytes.size();
    // In the case with the second class missing, "a" reads completely before the failure, so the
    // old contents may be replaced only once the whole stream has been read.
    EXPECT_EQ(Names(list), (std::vector<TText>{u"kept"}));
  }
  // The last case holds only the entry to be skipped, with 9 characters announced and none
  // present, so its length must be checked too.
  const std::vector<std::vector<uint8_t>> damagedOld = {
      {0xFF, 0xFF, 0xFF, 0x7F}, {2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {1, 0, 0, 0, 9, 0, 0, 0}};
  for (const std::vector<uint8_t>& bytes : damagedOld) {
    TAnchorClassList list(true);
    list.CreateClass(u"kept");
    TMemoryStream stream = StreamOf(bytes);
    EXPECT_THROW(list.LoadFromStreamTL13(stream), Exception);
    EXPECT_EQ(Names(list), (std::vector<TText>{u"kept"}));
  }
}

}  // namespace
}  // namespace glyphtide
