/*
 * Tests two containers of localized names: one holds language and text pairs in order, duplicates
 * included, and the other keys its entries by language and name id. Small lists are built, changed
 * and compared in full, so that position counts as well as content. Streams are then saved and
 * reloaded, or written by hand to stand for the older form, cut text and impossible counts.
 * Language 1033 acts as the default throughout.
 */
#include "fontdata/single_name_list.h"

#include <vector>

#include "fontdata/name_info_list.h"
#include "fontdata/project_stream_values.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;

// Copies the entries in list order with duplicates kept, so one comparison covers order, languages
// and texts.
std::vector<std::pair<int32_t, TText>> Entries(const TSingleNameList& aList) {
  std::vector<std::pair<int32_t, TText>> entries;
  for (const auto& name : aList) entries.emplace_back(name->Language, name->Value);
  return entries;
}

TEST(SingleNameList, ForceChangesFirstEntryAddAppends) {
  TSingleNameList list;
  list.AddName(1033, u"One");
  list.AddName(1031, u"Eins");
  list.AddName(1033, u"Uno");
  // Without a language, the default one is meant: the first 1033 entry changes in place and the
  // second, "Uno", stays.
  list.ForceName(u"First");
  EXPECT_EQ(Entries(list), (std::vector<std::pair<int32_t, TText>>{{1033, u"First"}, {1031, u"Eins"}, {1033, u"Uno"}}));
  EXPECT_EQ(list.DefaultName(), u"First");
  EXPECT_TRUE(list.ContainsDefault());
  // Both 1033 entries count as default, which leaves 1031 alone.
  EXPECT_EQ(list.NonDefaultCount(), 1);
  list.ForceName(1036, u"Un");
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.NameByLanguage(1036), u"Un");
  EXPECT_EQ(list.NameByLanguage(1040), u"");
  // Every entry of the language goes, not just the first: 4 entries become 2.
  list.DeleteName(1033);
  EXPECT_FALSE(list.ContainsDefault());
  EXPECT_EQ(list.DefaultName(), u"");
  EXPECT_EQ(list.Count(), 2);
}

TEST(SingleNameList, ClearingAndCollecting) {
  TSingleNameList list;
  list.AddName(1033, u"A");
  list.AddName(1031, u"");
  list.AddName(1036, u"C");
  list.AddName(1031, u"D");
  TIntegerList languages;
  // 1036 is already collected, so it must keep its place and not appear twice; the others follow
  // in the order they are first met.
  languages.Add(1036);
  list.CollectLanguages(languages);
  EXPECT_EQ(languages.Values(), (std::vector<int32_t>{1036, 1033, 1031}));
  // The empty 1031 entry goes while the later 1031 entry "D" stays.
  list.ClearEmpty();
  EXPECT_EQ(list.Count(), 3);
  list.ClearNonDefault();
  EXPECT_EQ(Entries(list), (std::vector<std::pair<int32_t, TText>>{{1033, u"A"}}));
}

// A long list answers from its index of languages: after every kind of
// change its lookups give the first entry of the language, as a search of
// the entries in order does.
TEST(SingleNameList, LongListsFindTheFirstEntryAfterEveryChange) {
  // The plain search is the reference. Pointers are compared, so a lookup that lands on a later
  // duplicate fails even if its text is equal.
  const auto first = [](const TSingleNameList& aList, int32_t aLanguage) -> const TSingleName* {
    for (const auto& name : aList)
      if (name->Language == aLanguage) return name.get();
    return nullptr;
  };
  const auto checkAll = [&](const TSingleNameList& aList, const char* aStep) {
    // The range takes in languages that are never added, for which both sides must give null.
    for (int32_t language = 990; language < 1100; ++language)
      ASSERT_EQ(aList.FindName(language), first(aList, language)) << aStep << ", language " << language;
  };
  // One count lies just above kIndexedNameCount. With 60 the languages repeat, since i * 7 % 50
  // has 50 different values.
  for (const int32_t count : {3, static_cast<int32_t>(TSingleNameList::kIndexedNameCount) + 1, 60}) {
    SCOPED_TRACE(count);
    TSingleNameList list;
    // Every fourth text is empty. With 60 entries, language 1028 comes from i = 4 with an empty
    // text and again from i = 54 with "n54", so clearing the empty ones must move its lookup to
    // the later entry.
    for (int32_t i = 0; i < count; ++i) list.AddName(1000 + (i * 7) % 50, i % 4 == 0 ? u"" : u"n" + IntToText(i));
    checkAll(list, "added");
    // 1000 exists from i = 0 and is changed in place, while 1099 is never generated and has to be
    // appended.
    list.ForceName(1000, u"forced");
    list.ForceName(1099, u"appended");
    checkAll(list, "forced");
    EXPECT_EQ(list.NameByLanguage(1099), u"appended");
    list.SortByLanguage();
    checkAll(list, "sorted");
    list.DeleteName(1007);
    // Deleting a language that is not there must leave the lookups intact.
    list.DeleteName(1098);
    checkAll(list, "deleted");
    EXPECT_EQ(list.FindName(1007), nullptr);
    list.ClearEmpty();
    checkAll(list, "empty ones cleared");
    // A count of 3 makes only 1000, 1007 and 1014, so without this entry nothing would survive
    // ClearNonDefault.
    list.AddName(1033, u"English");
    list.ClearNonDefault();
    checkAll(list, "non-default cleared");
    EXPECT_EQ(list.NonDefaultCount(), 0);
    EXPECT_NE(list.FindName(1033), nullptr);
    TSingleNameList copy;
    copy.Assign(list);
    // The expected pointers come from the copy's own entries, so an index still pointing into the
    // source would fail.
    checkAll(copy, "assigned");
    list.Clear();
    checkAll(list, "cleared");
  }
}

TEST(SingleNameList, SameSortsBothLists) {
  TSingleNameList a;
  a.AddName(1036, u"Gras");
  a.AddName(1033, u"Bold");
  TSingleNameList b;
  b.AddName(1033, u"Bold");
  b.AddName(1036, u"Gras");
  // Same sorts both lists by language before comparing, so the opposite order of adding does not
  // matter. A caller that relies on entry order must not call it.
  EXPECT_TRUE(a.Same(b));
  EXPECT_EQ(a.Get(0).Language, 1033);  // the sort stays
  b.ForceName(1036, u"gras");
  EXPECT_FALSE(a.Same(b));  // case-sensitive
  b.AddName(1040, u"Grassetto");
  EXPECT_FALSE(a.Same(b));
  EXPECT_THROW(a.Get(2), EListError);
}

TEST(SingleNameList, StreamRoundTripKeepsOrderAndDuplicates) {
  TSingleNameList list;
  list.AddName(1033, u"Caf\u00E9");
  list.AddName(1031, u"");
  list.AddName(1033, u"Second");
  TMemoryStream stream;
  // Texts take two bytes per UTF-16 unit, so the entries need 16, 8 and 20 bytes and the stream
  // 48.
  list.SaveToStream(stream);
  // int32 count, then language and project string per entry.
  EXPECT_EQ(stream.Size(), 4 + (4 + 4 + 8) + (4 + 4) + (4 + 4 + 12));
  stream.SetPosition(0);
  TSingleNameList loaded;
  // An entry present beforehand shows that loading replaces the content instead of adding to it.
  loaded.AddName(5, u"old");
  loaded.LoadFromStream(stream, false);
  EXPECT_EQ(Entries(loaded), Entries(list));
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(SingleNameList, OlderFormIgnoresNameIdAndReadsShortText) {
  TMemoryStream stream;
  // In the older form an entry is language, name id, number of UTF-16 units and text, here "Hi" as
  // 2 units in 4 bytes.
  WriteInteger(stream, 2);
  WriteInteger(stream, 1033);
  WriteInteger(stream, 4);  // name id, ignored
  WriteInteger(stream, 2);
  stream.Write(u"Hi", 4);
  WriteInteger(stream, 1031);
  WriteInteger(stream, 4);
  WriteInteger(stream, 10);  // ten units announced, three there
  stream.Write(u"Hal", 6);
  stream.SetPosition(0);
  TSingleNameList list;
  // Text that ends early is kept as far as it goes, without an exception.
  list.LoadFromStream(stream, true);
  EXPECT_EQ(Entries(list), (std::vector<std::pair<int32_t, TText>>{{1033, u"Hi"}, {1031, u"Hal"}}));
}

TEST(SingleNameList, CurrentFormIsStrict) {
  TMemoryStream truncated;
  WriteInteger(truncated, 1);
  WriteInteger(truncated, 1033);
  WriteInteger(truncated, 10);
  truncated.Write(u"Hal", 6);
  truncated.SetPosition(0);
  TSingleNameList list;
  // The same kind of short text that the older form accepts is an error here.
  EXPECT_THROW(list.LoadFromStream(truncated, false), EReadError);

  // A count that the stream cannot hold is refused before anything is read.
  for (bool older : {false, true}) {
    TMemoryStream huge;
    WriteInteger(huge, 0x7FFFFFFF);
    WriteInteger(huge, 1033);
    huge.SetPosition(0);
    EXPECT_THROW(list.LoadFromStream(huge, older), EReadError);
  }
  TMemoryStream negative;
  WriteInteger(negative, -3);
  negative.SetPosition(0);
  // A negative count reads as an empty list, not as an error.
  list.LoadFromStream(negative, false);
  EXPECT_EQ(list.Count(), 0);
}

TEST(NameInfoList, AddCollapsesEqualIdsAssignKeepsLast) {
  TNameInfoList source;
  source.AddName(1033, 4, u"A");
  source.AddName(1031, 4, u"X");
  EXPECT_EQ(source.Count(), 2);
  source.ForceName(1033, 4, u"B");
  EXPECT_EQ(source.Count(), 2);
  EXPECT_EQ(source.DefaultName(4), u"B");
  EXPECT_TRUE(source.Exists(1031, 4));
  EXPECT_FALSE(source.Exists(1031, 5));

  TNameInfoList copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.FindByLangName(1033, 4)->NameString, u"B");
  // Language and name id must both match, so the 1031 entry with the same id 4 survives.
  copy.DeleteByLanguageName(1033, 4);
  EXPECT_EQ(copy.DefaultName(4), u"");
  EXPECT_EQ(copy.Count(), 1);
}

TEST(NameInfoList, NonDefaultAndSorting) {
  TSingleNameList names;
  names.AddName(1033, u"Swash");
  names.AddName(1036, u"Paraphe");
  names.AddName(1031, u"Zierbuchstaben");
  TNameInfoList list;
  list.SetDefaultName(300, u"Default");
  // Skips the 1033 entry "Swash" and files the other two under id 256, which makes three with the
  // default name of id 300.
  list.AddNonDefault(names, 256);
  // Sorts by name id and then by language: 256/1031, 256/1036, 300/1033.
  list.SortByNameId();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0).NameID, 256);
  EXPECT_EQ(list.Get(0).LanguageID, 1031);
  EXPECT_EQ(list.Get(1).LanguageID, 1036);
  EXPECT_EQ(list.Get(2).NameID, 300);
}

TEST(NameInfoList, UpdateTagsToV5DoesNotChainReplacements) {
  struct Case {
    const char16_t* before;
    const char16_t* after;
  };
  // Tags match in any letter case. "<Font Family Not Localized>" becomes "<Font Family>", itself a
  // tag with a replacement; a second pass over the result would turn it into "<Font Family
  // Localized>".
  const Case cases[] = {
      {u"<font family> <Font Family Not Localized>", u"<Font Family Localized> <Font Family>"},
      {u"<FONT SUBFAMILY>-<Font Subfamily Not Localized>", u"<Localized>-<Font Subfamily>"},
      {u"<Font Family><Font Family>", u"<Font Family Localized><Font Family Localized>"},
      {u"plain text", u"plain text"},
  };
  for (const Case& c : cases) {
    TNameInfoList list;
    list.AddName(1033, 1, c.before);
    list.UpdateTagsToV5();
    EXPECT_EQ(Show(list.DefaultName(1)), Show(c.after)) << Show(c.before);
  }
}

TEST(NameInfoList, StreamFormRoundTripAndShortText) {
  TNameInfoList list;
  list.AddName(1033, 1, u"Family");
  list.AddName(1031, 2, u"Fett");
  TMemoryStream stream;
  list.SaveToStream(stream);
  stream.SetPosition(0);
  TNameInfoList loaded;
  loaded.LoadFromStream(stream);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.FindByLangName(1031, 2)->NameString, u"Fett");

  // The last 4 bytes are two units of the final text, so "Fett" comes back as "Fe" while the entry
  // count stays 2.
  TMemoryStream cut(Bytes(stream.Bytes().begin(), stream.Bytes().end() - 4));
  loaded.LoadFromStream(cut);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.FindByLangName(1031, 2)->NameString, u"Fe");

  TMemoryStream huge;
  // Short text is tolerated, but a count with no entries behind it is refused.
  WriteInteger(huge, 1000000);
  huge.SetPosition(0);
  EXPECT_THROW(loaded.LoadFromStream(huge), EReadError);
}

}  // namespace
}  // namespace glyphtide
