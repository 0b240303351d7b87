/*
 * Checks the ini store from text to disk: parsing, typed reads with defaults, saving, encodings
 * and deletion, and then the change event of TMemIniFileEx. The typed readers convert the stored
 * text or return the caller's default. The event tests share a fixture that counts notifications:
 * brackets hold the event back until the outer end, and a write made while the update count is not
 * 0 raises nothing by itself.
 */
#include "foundation/mem_ini_file_ex.h"

#include <fstream>

#include "foundation/streams.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(MemIniFile, ParsesSectionsAndKeysWithoutRegardToCase) {
  TMemIniFile ini;
  // The text mixes \r\n, \n and a lone \r as line ends; if \r alone did not end a line, width
  // would not be found in options.ttf. Blanks around a key and its value are dropped, and Name=a=b
  // splits at the first equals sign, which leaves a=b.
  ini.SetText(u"; comment\r\n[Options]\r\n Hinting = 1 \r\nName=a=b\nstray line\n\n[options.ttf]\rwidth=$10\n");
  EXPECT_EQ(Show(ini.ReadString(u"OPTIONS", u"hinting", u"x")), "1");
  EXPECT_EQ(Show(ini.ReadString(u"options", u"name", u"x")), "a=b");
  // A line without an equals sign gives no key, so the default comes back.
  EXPECT_EQ(Show(ini.ReadString(u"options", u"stray line", u"x")), "x");
  EXPECT_EQ(ini.ReadInteger(u"Options.TTF", u"Width", 0), 16);
  // Lookups ignore case, but the lists keep the spelling and order of the text.
  EXPECT_EQ(ini.ReadSections(), (std::vector<TText>{u"Options", u"options.ttf"}));
  EXPECT_EQ(ini.ReadSection(u"options"), (std::vector<TText>{u"Hinting", u"Name"}));
}

TEST(MemIniFile, TypedValuesReadBackAndFallBackToTheDefault) {
  // Hexadecimal text may fill all 32 bits, so $FFFFFFFF reads as -1. Decimal 2147483648 is one
  // above the largest int32_t and gives the default 99, as do 12abc and the empty text.
  struct Case {
    const char16_t* text;
    int32_t integer;
  } cases[] = {
      {u"42", 42},         {u"-7", -7},    {u"0x1F", 31}, {u"$FFFFFFFF", -1},
      {u"2147483648", 99}, {u"12abc", 99}, {u"", 99},     {u"-2147483648", INT32_MIN},
  };
  TMemIniFile ini;
  for (const Case& c : cases) {
    ini.WriteString(u"s", u"k", c.text);
    EXPECT_EQ(ini.ReadInteger(u"s", u"k", 99), c.integer) << Show(c.text);
  }
  ini.WriteFloat(u"s", u"f", 0.1);
  // 0.1 has no exact binary form; the writer must give the short text, not the digits of the
  // nearest double.
  EXPECT_EQ(Show(ini.ReadString(u"s", u"f", u"")), "0.1");
  EXPECT_DOUBLE_EQ(ini.ReadFloat(u"s", u"f", 5), 0.1);
  EXPECT_DOUBLE_EQ(ini.ReadFloat(u"s", u"missing", 5), 5);
  ini.WriteBool(u"s", u"b", true);
  EXPECT_EQ(Show(ini.ReadString(u"s", u"b", u"")), "1");
  EXPECT_TRUE(ini.ReadBool(u"s", u"b", false));
  EXPECT_FALSE(ini.ReadBool(u"s", u"missing", false));
}

TEST(MemIniFile, SavesAndLoadsItsFile) {
  testing::TempDir dir;
  const auto file = dir.path() / "options.ini";
  {
    TMemIniFile ini(file);
    ini.WriteString(u"options", u"family", u"Hand \u010Cirilica");
    ini.WriteInteger(u"options", u"size", 12);
    ini.UpdateFile();
  }
  TMemIniFile again(file);
  EXPECT_EQ(Show(again.ReadString(u"Options", u"Family", u"")), "Hand \u010Cirilica");
  EXPECT_EQ(again.ReadInteger(u"Options", u"Size", 0), 12);

  // A UTF-16 file with its byte-order mark.
  const std::vector<uint8_t> utf16{0xFF, 0xFE, '[', 0, 'a', 0, ']', 0, '\n', 0, 'k', 0, '=', 0, 0x0C, 0x01};
  // The last two bytes, 0x0C 0x01, are U+010C in little-endian order, and the last line has no
  // line end.
  WriteFileBytes(dir.path() / "wide.ini", utf16);
  EXPECT_EQ(Show(TMemIniFile(dir.path() / "wide.ini").ReadString(u"a", u"k", u"")), "\u010C");
}

TEST(MemIniFile, DeletesKeysAndSections) {
  TMemIniFile ini;
  ini.WriteString(u"a", u"x", u"1");
  ini.WriteString(u"a", u"y", u"2");
  ini.WriteString(u"b", u"z", u"3");
  ini.DeleteKey(u"A", u"X");
  EXPECT_FALSE(ini.ValueExists(u"a", u"x"));
  EXPECT_TRUE(ini.ValueExists(u"a", u"y"));
  ini.EraseSection(u"B");
  EXPECT_FALSE(ini.SectionExists(u"b"));
  EXPECT_TRUE(ini.SectionExists(u"a"));
}

class MemIniFileExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini.SetOnChange([this](TMemIniFileEx& aSender) {
      EXPECT_EQ(&aSender, &ini);
      ++changes;
    });
  }
  TMemIniFileEx ini;
  int changes = 0;
};

TEST_F(MemIniFileExTest, WritesNotifyExceptInTheExactSectionTemp) {
  struct Case {
    const char16_t* section;
    int changes;
  } cases[] = {{u"temp", 0}, {u"Temp", 1}, {u"TEMP", 1}, {u"options", 1}, {u"temp2", 1}};
  for (const Case& c : cases) {
    changes = 0;
    ini.WriteString(c.section, u"k", u"v");
    // The exception goes by exact spelling: Temp and TEMP notify, unlike the section lookups of
    // TMemIniFile, which ignore case.
    EXPECT_EQ(changes, c.changes) << Show(c.section);
    EXPECT_EQ(Show(ini.ReadString(c.section, u"k", u"")), "v");
  }
}

TEST_F(MemIniFileExTest, TypedWritersNotifyAndDeletionsDoNot) {
  ini.WriteInteger(u"s", u"i", 1);
  ini.WriteBool(u"s", u"b", true);
  ini.WriteFloat(u"s", u"f", 1.5);
  EXPECT_EQ(changes, 3);
  ini.DeleteKey(u"s", u"i");
  ini.EraseSection(u"s");
  EXPECT_EQ(changes, 3);
}

TEST_F(MemIniFileExTest, NestedBracketsNotifyOnceAtTheOuterEnd) {
  ini.BeginUpdate();
  ini.WriteString(u"s", u"a", u"1");
  ini.BeginUpdate();
  ini.WriteString(u"s", u"b", u"2");
  ini.EndUpdate();
  EXPECT_EQ(changes, 0);
  ini.WriteString(u"s", u"c", u"3");
  ini.EndUpdate();
  // Three writes in nested brackets give one event, raised when the count falls from 1 to 0.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ini.UpdateCount(), 0);
}

TEST_F(MemIniFileExTest, EndUpdateNoNotifyClosesSilently) {
  ini.BeginUpdate();
  ini.WriteString(u"s", u"a", u"1");
  ini.EndUpdateNoNotify();
  EXPECT_EQ(changes, 0);
  ini.WriteString(u"s", u"a", u"2");
  EXPECT_EQ(changes, 1);
}

TEST_F(MemIniFileExTest, AnUnmatchedEndUpdateSilencesWritesUntilTheCountIsBack) {
  ini.EndUpdate();  // the count is now -1, which is not 0: no notification
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(ini.UpdateCount(), -1);
  ini.WriteString(u"s", u"a", u"1");
  EXPECT_EQ(changes, 0);
  ini.BeginUpdate();  // back at 0
  ini.WriteString(u"s", u"a", u"2");
  EXPECT_EQ(changes, 1);
}

TEST(MemIniFileEx, AWriteWithoutAnEventOnlyStores) {
  TMemIniFileEx ini;
  ini.WriteString(u"s", u"a", u"1");
  EXPECT_EQ(Show(ini.ReadString(u"s", u"a", u"")), "1");
}

}  // namespace
}  // namespace glyphtide
