// The name tree finds its lists by key: the last entry of a key wins, and
// removals and renamed platforms keep the lookups right.
#include "fontdata/name_table.h"

#include <vector>

#include "fontdata/font_stream.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(NameTableModel, LastPlatformOfAKeyWinsAndRemovalsFindTheEarlierOne) {
  TNameList list;
  TNamePlatformList& first = list.AddPlatform(3, 1);
  TNamePlatformList& second = list.AddPlatform(3, 1);
  EXPECT_EQ(list.GetPlatform(3, 1), &second);
  list.DeletePlatform(3, 1);
  EXPECT_EQ(list.GetPlatform(3, 1), &first);
  list.ChangePlatform(3, 1, 10);
  EXPECT_EQ(list.GetPlatform(3, 1), nullptr);
  EXPECT_EQ(list.GetPlatform(3, 10), &first);
  EXPECT_EQ(list.GetPlatform(3, 10 + 0x10000), nullptr);
  EXPECT_EQ(list.GetPlatform(-1, 10), nullptr);
  list.Clear();
  EXPECT_EQ(list.GetPlatform(3, 10), nullptr);
}

TEST(NameTableModel, LanguagesAndFieldsStayFoundAfterDeletes) {
  TNamePlatformList platform(3, 1);
  for (uint16_t language : {1033, 1031, 1036}) platform.SetNameStringEx(language, 1, u"family");
  platform.Delete(0);
  EXPECT_EQ(platform.GetNameLanguageList(1033), nullptr);
  ASSERT_NE(platform.GetNameLanguageList(1036), nullptr);
  platform.Remove(platform.GetNameLanguageList(1031));
  EXPECT_EQ(platform.GetNameLanguageList(1031), nullptr);
  EXPECT_EQ(&platform.Get(0), platform.GetNameLanguageList(1036));

  TNameLanguageList& language = platform.AddLanguage(1036);  // holds id 1 already
  for (uint16_t id = 0; id < 5; ++id) language.SetNameString(id, u"n");
  language.Delete(1);  // the fields run 1, 0, 2, 3, 4: id 0 goes
  language.DeleteNameString(3);
  std::vector<bool> found;
  for (uint16_t id = 0; id < 5; ++id) found.push_back(language.ContainsNameId(id));
  EXPECT_EQ(found, (std::vector<bool>{false, true, true, false, true}));

  TNamePlatformList copy(3, 1);
  copy.Assign(platform);
  TText text;
  EXPECT_TRUE(copy.GetNameStringEx(1036, 4, text));
  EXPECT_EQ(text, u"n");
}

// A table of 65,535 records that differ in one key each: every record
// makes a new list, which once cost a scan of all lists before it.
TEST(NameTableModel, TablesOfDistinctKeysReadWhole) {
  enum TKey { kLanguage, kNameId, kEncoding };
  for (const TKey key : {kLanguage, kNameId, kEncoding}) {
    SCOPED_TRACE(int(key));
    constexpr uint32_t kCount = 0xFFFF;
    std::vector<uint8_t> table;
    auto word = [&](uint32_t aValue) {
      table.push_back(uint8_t(aValue >> 8));
      table.push_back(uint8_t(aValue));
    };
    word(0), word(kCount), word(0);
    for (uint32_t i = 0; i < kCount; ++i) {
      word(3), word(key == kEncoding ? i : 1), word(key == kLanguage ? i : 1033), word(key == kNameId ? i : 1);
      word(2), word(0);  // every record reads the table's first two bytes as its text
    }
    TTableName name;
    TMemoryStream stream(table);
    name.LoadFromStream(stream);
    int32_t lists = 0;
    for (int32_t p = 0; p < name.PlatformCount(); ++p) {
      const TNamePlatformList& platform = name.GetPlatforms(p);
      for (int32_t l = 0; l < platform.Count(); ++l) lists += key == kNameId ? platform.Get(l).Count() : 1;
    }
    EXPECT_EQ(lists, int32_t(kCount));
    if (key == kEncoding) EXPECT_EQ(name.PlatformCount(), int32_t(kCount));
  }
}

}  // namespace
}  // namespace glyphtide
