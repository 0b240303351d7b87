/*
 * Checks a list of 32-bit integers: its change flag, its edits and queries, and its text and
 * binary forms. Both binary forms hold a 32-bit count and then the items, little-endian in the
 * usual form and big-endian in the TL13 form. Loading replaces what the list held before. Text
 * that is no number becomes a zero item, whereas a count larger than the stream throws.
 */
#include "fontdata/integer_list.h"

#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;

TEST(IntegerList, EveryChangeSetsChanged) {
  TIntegerList list;
  EXPECT_FALSE(list.Changed());
  // Lambdas without captures convert to plain function pointers, so one table can hold them all.
  // The indexes and values fit the list {1, 2, 3} that each starts from.
  const std::pair<const char*, void (*)(TIntegerList&)> changes[] = {
      {"Add", [](TIntegerList& l) { l.Add(9); }},
      {"Insert", [](TIntegerList& l) { l.Insert(0, 9); }},
      {"Delete", [](TIntegerList& l) { l.Delete(0); }},
      {"SetItem", [](TIntegerList& l) { l.SetItem(1, 5); }},
      {"Clear", [](TIntegerList& l) { l.Clear(); }},
      {"Swap", [](TIntegerList& l) { l.Swap(0, 1); }},
      {"AddUnique", [](TIntegerList& l) { l.AddUnique(42); }},
      {"Remove", [](TIntegerList& l) { l.Remove(2); }},
  };
  for (const auto& [name, change] : changes) {
    list.Assign(TIntegerList{1, 2, 3});
    // Reset after Assign, so that only the change under test can set the flag.
    list.ResetChanges();
    change(list);
    EXPECT_TRUE(list.Changed()) << name;
  }
  list.ResetChanges();
  list.AddUnique(1);  // present: no change
  EXPECT_FALSE(list.Changed());
}

TEST(IntegerList, ItemsAndQueries) {
  TIntegerList list{4, 0, 7};
  list.Swap(0, 2);
  EXPECT_EQ(list.Values(), (std::vector<int32_t>{7, 0, 4}));
  // 0 is present and is ignored; 8 is appended, which makes four items.
  list.AddUnique(0);
  list.AddUnique(8);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.IndexOf(4), 2);
  EXPECT_EQ(list.IndexOf(99), -1);
  EXPECT_TRUE(list.Matches(TIntegerList{7, 0, 4, 8}));
  EXPECT_FALSE(list.Matches(TIntegerList{7, 0, 4}));
  // The same items in another order do not match.
  EXPECT_FALSE(list.Matches(TIntegerList{0, 7, 4, 8}));
  EXPECT_FALSE(list.AllZero());
  EXPECT_TRUE(TIntegerList{}.AllZero());
  EXPECT_TRUE((TIntegerList{0, 0}).AllZero());
  EXPECT_EQ(Show(list.ToLogString()), "7 | 0 | 4 | 8 | ");
  EXPECT_THROW(list[4], EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  // With four items, position 4 is the last one allowed, as the insert below shows; 6 would leave
  // a gap.
  EXPECT_THROW(list.Insert(6, 1), EListError);
  list.Insert(4, 1);  // at the end
  EXPECT_EQ(list.Last(), 1);
}

TEST(IntegerList, CommaSeparatedTexts) {
  struct Case {
    const char16_t* text;
    std::vector<int32_t> items;
  };
  // Blanks separate items just as commas do, but quotes hold one item together, so "1 2" in quotes
  // is no number and gives 0. An empty place between or after commas also gives 0, while a blank
  // text gives no items.
  const Case cases[] = {
      {u"1, 2,x,,7", {1, 2, 0, 0, 7}},
      {u"1,", {1, 0}},
      {u"", {}},
      {u"   ", {}},
      {u"1 2\t3", {1, 2, 3}},
      {u" -5 , +6 ", {-5, 6}},
      {u"\"1 2\",3", {0, 3}},
      {u"\" 4 \"", {4}},
      {u",", {0, 0}},
      {u"$1F,0x10", {31, 16}},
      {u"99999999999", {0}},
      {u"-2147483648", {INT32_MIN}},
  };
  for (const Case& c : cases) {
    TIntegerList list{123};
    list.FromCommaSeparated(c.text);
    EXPECT_EQ(list.Values(), c.items) << Show(c.text);
  }
  TIntegerList list;
  list.FromCommaSeparated(u"1, 2,x,,7");
  EXPECT_EQ(Show(list.ToCommaSeparated()), "1,2,0,0,7");
  EXPECT_EQ(Show(TIntegerList{-1}.ToCommaSeparated()), "-1");
  EXPECT_EQ(Show(TIntegerList{}.ToCommaSeparated()), "");
}

TEST(IntegerList, StreamForms) {
  TMemoryStream s;
  TIntegerList{1, -2}.SaveToStream(s);
  // The count 2 comes first, then 1 and -2, which is 0xFFFFFFFE with its low byte first.
  EXPECT_EQ(s.Bytes(), (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  s.SetPosition(0);
  TIntegerList loaded{5, 5, 5};
  loaded.LoadFromStream(s);
  EXPECT_EQ(loaded.Values(), (std::vector<int32_t>{1, -2}));

  TMemoryStream old(Bytes{0, 0, 0, 2, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  loaded.LoadFromStreamTL13(old);
  EXPECT_EQ(loaded.Values(), (std::vector<int32_t>{256, -1}));
}

TEST(IntegerList, CountsBeyondTheStreamAreRefused) {
  TMemoryStream s;
  // A billion items would need 4 GB, but only four bytes follow. The load throws and leaves the
  // list empty.
  WriteInteger(s, 1000000000);
  WriteInteger(s, 1);
  s.SetPosition(0);
  TIntegerList list{1};
  EXPECT_THROW(list.LoadFromStream(s), EReadError);
  EXPECT_EQ(list.Count(), 0);
  // This count is refused, while a negative count in the usual form below just gives an empty
  // list.
  TMemoryStream old(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1});
  EXPECT_THROW(list.LoadFromStreamTL13(old), EReadError);
  TMemoryStream negative;
  WriteInteger(negative, -3);
  negative.SetPosition(0);
  list.LoadFromStream(negative);
  EXPECT_EQ(list.Count(), 0);
}

TEST(IntegerText, TryTextToInt) {
  int32_t v = 0;
  EXPECT_TRUE(TryTextToInt(u" 12 ", v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(TryTextToInt(u"$ff", v));
  EXPECT_EQ(v, 255);
  // The sign goes before the hex prefix.
  EXPECT_TRUE(TryTextToInt(u"-0x10", v));
  EXPECT_EQ(v, -16);
  EXPECT_TRUE(TryTextToInt(u"2147483647", v));
  // One past the largest 32-bit value fails instead of wrapping.
  EXPECT_FALSE(TryTextToInt(u"2147483648", v));
  EXPECT_FALSE(TryTextToInt(u"", v));
  EXPECT_FALSE(TryTextToInt(u"-", v));
  EXPECT_FALSE(TryTextToInt(u"1.5", v));
  EXPECT_FALSE(TryTextToInt(u"$", v));
}

}  // namespace
}  // namespace glyphtide
