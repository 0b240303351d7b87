// The table set: tag order, lookups by tag, duplicates, removal and the
// preferred offset order.
#include "tables/font_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

// A table that holds nothing but its tag and whether it is empty.
class TTestTable : public TFontTable {
 public:
  // Tables count as filled unless asked otherwise, so only the tests that pass true have anything
  // for RemoveEmptyTables to take.
  explicit TTestTable(const TTag& aTag, bool aEmpty = false) : TFontTable(aTag), fEmpty(aEmpty) {}
  void LoadFromStream(TStream&) override {}
  void SaveToStream(TStream&) const override {}
  bool IsEmpty() const override { return fEmpty; }

 private:
  bool fEmpty;
};

// The tags are added one by one, so an exception for a duplicate leaves the tags before it in the
// set.
void AddTables(TFontTables& aTables, const std::vector<std::string>& aTags) {
  for (const std::string& tag : aTags) aTables.Add(std::make_unique<TTestTable>(TTag(tag)));
}

// The tags appear as they were given, without padding: a table made with "cvt " shows its blank
// and one made with "CFF" does not.
std::vector<std::string> TagsInOrder(const TFontTables& aTables) {
  std::vector<std::string> tags;
  for (int32_t i = 0; i < aTables.Count(); ++i) tags.push_back(aTables.Get(i).TableTag().AsString());
  return tags;
}

// Gives each item as tag@index, where the index is the table's place in tag order: "head@2" is the
// third table of the set.
std::vector<std::string> PreferredOrder(const TFontTables& aTables) {
  std::vector<std::string> items;
  const TPreferredTableOffsetOrder& order = aTables.PreferredTableOffsetOrder();
  for (int32_t i = 0; i < order.Count(); ++i) {
    const TPreferredTableOffsetOrderItem& item = order.Get(i);
    // An item holds both an index and a pointer to its table, and the two must name the same one.
    EXPECT_EQ(&aTables.Get(item.OffsetTableIndex), item.FontTable);
    items.push_back(item.FontTable->TableTag().AsString() + "@" + std::to_string(item.OffsetTableIndex));
  }
  return items;
}

TEST(FontTablesTest, TablesAreKeptInTheOrderOfTheirTagBytes) {
  TFontTables tables;
  AddTables(tables, {"maxp", "OS/2", "cmap", "head"});
  // Bytes are compared, so capitals come first: 'O' is 0x4F and 'c' is 0x63. The second call shows
  // that later tables are put in their places and not appended.
  EXPECT_EQ(TagsInOrder(tables), (std::vector<std::string>{"OS/2", "cmap", "head", "maxp"}));
  AddTables(tables, {"GSUB", "CFF", "glyf"});
  EXPECT_EQ(TagsInOrder(tables), (std::vector<std::string>{"CFF", "GSUB", "OS/2", "cmap", "glyf", "head", "maxp"}));
}

TEST(FontTablesTest, ATagTheSetHoldsWhenPaddedIsRefusedAndStaysWithTheCaller) {
  TFontTables tables;
  AddTables(tables, {"CFF", "head"});
  // "CFF" padded to four characters is "CFF ", so this tag counts as the one already held.
  std::unique_ptr<TFontTable> table = std::make_unique<TTestTable>(TTag("CFF "));
  try {
    // std::move only offers the pointer. Add must refuse before taking it, or the caller's table
    // would be gone when the exception arrives; the check on table below relies on this.
    tables.Add(std::move(table));
    FAIL() << "no exception";
  } catch (const FontException& e) {
    // Of the two blanks after CFF, the first belongs to the four-character tag and the second to
    // the message.
    EXPECT_EQ(testing::Show(e.Message()), "Table CFF  already exists!");
  }
  EXPECT_NE(table, nullptr);
  EXPECT_EQ(tables.Count(), 2);
  // The check covers the whole set, not only the tables before the insertion point.
  AddTables(tables, {"CFF2"});
  EXPECT_THROW(AddTables(tables, {"CFF2"}), FontException);
  EXPECT_EQ(TagsInOrder(tables), (std::vector<std::string>{"CFF", "CFF2", "head"}));
}

TEST(FontTablesTest, LookupsCutTheTagToFourCharactersAndPadIt) {
  TFontTables tables;
  AddTables(tables, {"cmap", "cvt", "head"});
  struct Case {
    const char* query;
    const char* found;  // nullptr: none
  };
  const Case cases[] = {{"cmap", "cmap"}, {"cmapx", "cmap"}, {"cvt ", "cvt"}, {"cvt", "cvt"},
                        {"CMAP", nullptr}, {"hea", nullptr},  {"", nullptr}};
  // "cmapx" is cut to "cmap" and finds it, while "hea" becomes "hea " and does not find "head".
  // Case counts, so "CMAP" finds nothing, and neither does the empty tag.
  for (const Case& c : cases) {
    TFontTable* table = tables.TableByName(TTag(c.query));
    if (!c.found) {
      EXPECT_EQ(table, nullptr) << c.query;
    } else {
      ASSERT_NE(table, nullptr) << c.query;
      EXPECT_EQ(table->TableTag().AsString(), c.found);
    }
  }
  // Removing a tag that is not there changes nothing and raises nothing; extracting it gives a
  // null pointer.
  tables.DeleteTableByName("glyf");
  EXPECT_EQ(tables.ExtractTableByName("glyf"), nullptr);
  EXPECT_EQ(tables.Count(), 3);
  // The caller now owns the table, which stays usable after leaving the set.
  std::unique_ptr<TFontTable> extracted = tables.ExtractTableByName("cvt ");
  ASSERT_NE(extracted, nullptr);
  EXPECT_EQ(extracted->TableTag().AsString(), "cvt");
  tables.DeleteTableByName("cmap");
  EXPECT_EQ(TagsInOrder(tables), (std::vector<std::string>{"head"}));
  // One table is left, so index 1 is just past the end. Unlike an unknown tag, a bad index raises.
  EXPECT_THROW(tables.Delete(1), FontException);
}

TEST(FontTablesTest, PreferredOrderTakesTheListedTablesFirstThenTheRestInTagOrder) {
  struct Case {
    std::vector<std::u16string> list;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {{u"head", u"hhea", u"none"}, {"head@2", "hhea@3", "OS/2@0", "cmap@1"}},
      {{}, {"OS/2@0", "cmap@1", "head@2", "hhea@3"}},
      {{u"hhea", u"hhea", u"HEAD", u"cmap"}, {"hhea@3", "cmap@1", "OS/2@0", "head@2"}},
      {{u"OS/2", u"hhea"}, {"OS/2@0", "hhea@3", "cmap@1", "head@2"}},
  };
  // In tag order the set is OS/2 0, cmap 1, head 2, hhea 3. A listed tag without a table is passed
  // over, a repeated one counts once, and "HEAD" does not match, so head comes with the rest.
  for (const Case& c : cases) {
    TFontTables tables;
    AddTables(tables, {"OS/2", "cmap", "head", "hhea"});
    tables.InitialisePreferredTableOffsetOrder(c.list);
    EXPECT_EQ(PreferredOrder(tables), c.order);
  }
}

TEST(FontTablesTest, AShortTagMatchesOnlyItsPaddedText) {
  TFontTables tables;
  AddTables(tables, {"CFF", "cvt ", "head"});
  tables.InitialisePreferredTableOffsetOrder({u"CFF", u"cvt ", u"CFF "});
  // Had the first entry "CFF" matched, that table would lead. Only the padded "CFF " at the end of
  // the list finds it, which puts it after "cvt ".
  EXPECT_EQ(PreferredOrder(tables), (std::vector<std::string>{"cvt @1", "CFF@0", "head@2"}));
}

TEST(FontTablesTest, EveryChangeOfTheSetClearsThePreferredOrder) {
  struct Change {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*apply)(TFontTables&);
  };
  const Change changes[] = {
      {"Add", [](TFontTables& t) { AddTables(t, {"GSUB"}); }},
      {"Delete", [](TFontTables& t) { t.Delete(0); }},
      {"DeleteTableByName", [](TFontTables& t) { t.DeleteTableByName("head"); }},
      {"Extract", [](TFontTables& t) { t.Extract(1); }},
      {"ExtractTableByName", [](TFontTables& t) { t.ExtractTableByName("cmap"); }},
      {"RemoveEmptyTables", [](TFontTables& t) { t.RemoveEmptyTables(); }},
      {"Clear", [](TFontTables& t) { t.Clear(); }},
  };
  for (const Change& change : changes) {
    TFontTables tables;
    AddTables(tables, {"OS/2", "cmap", "head"});
    // The one empty table; without it RemoveEmptyTables would have nothing to remove and would not
    // change the set.
    tables.Add(std::make_unique<TTestTable>(TTag("loca"), true));
    tables.InitialisePreferredTableOffsetOrder({u"head"});
    // Makes sure there is an order to clear, so that the 0 after the change means something.
    ASSERT_EQ(tables.PreferredTableOffsetOrder().Count(), 4);
    change.apply(tables);
    EXPECT_EQ(tables.PreferredTableOffsetOrder().Count(), 0) << change.name;
  }
}

TEST(FontTablesTest, RemoveEmptyTablesTakesAdjacentEmptyTablesInOnePass) {
  TFontTables tables;
  const std::pair<const char*, bool> contents[] = {
      {"cmap", true}, {"glyf", false}, {"head", true}, {"hhea", true}, {"hmtx", false}, {"name", true}};
  // head and hhea are empty neighbours: a loop that stepped on after removing head would miss
  // hhea, which has moved into its place. The first and last tables are empty too, to cover both
  // ends.
  for (const auto& [tag, empty] : contents) tables.Add(std::make_unique<TTestTable>(TTag(tag), empty));
  tables.RemoveEmptyTables();
  EXPECT_EQ(TagsInOrder(tables), (std::vector<std::string>{"glyf", "hmtx"}));
}

}  // namespace
}  // namespace glyphtide
