/*
 * Builds name tables in memory, saves them to a stream, and checks both the raw bytes and the
 * texts that come back from loading those bytes. Most tests go the same way: SetNameString fills a
 * TTableName, SavedNameTable turns it into bytes, Word and Records take those apart without using
 * the table's own reader, and Loaded with NameOf goes back to text. Bytes that the writer would
 * not produce are patched or typed out by hand. The later tests leave the bytes aside and check
 * editing, the choice of the best name, and the filling of font information from the lists. No
 * state is shared between tests.
 */
#include "fontdata/name_table.h"

#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/warning_collector.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Show;

// The stream starts empty, so byte 0 of the result is byte 0 of the table and the offsets in its
// header can be used as indexes directly.
Bytes SavedNameTable(const TTableName& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return stream.Bytes();
}

// Reads a big-endian 16-bit value: the bytes 0x04, 0x09 give 0x0409, which is 1033. The at() calls
// throw on a table that is too short, so a truncated save fails the test instead of reading past
// the end.
uint16_t Word(const Bytes& aBytes, size_t aAt) {
  return static_cast<uint16_t>(aBytes.at(aAt) << 8 | aBytes.at(aAt + 1));
}

// The six fields stand in the order in which a record stores them. Length and offset count bytes,
// not characters, and the offset runs from the start of the strings, not of the table. The
// defaulted comparison lets a test compare whole record lists at once.
struct Record {
  uint16_t platform, encoding, language, name, length, offset;
  friend bool operator==(const Record&, const Record&) = default;
};

std::vector<Record> Records(const Bytes& aTable) {
  std::vector<Record> records;
  for (size_t i = 0; i < Word(aTable, 2); ++i) {
    // Six header bytes come first, then 12 bytes per record, so record 2 starts at byte 30.
    const size_t at = 6 + 12 * i;
    records.push_back({Word(aTable, at), Word(aTable, at + 2), Word(aTable, at + 4), Word(aTable, at + 6),
                       Word(aTable, at + 8), Word(aTable, at + 10)});
  }
  return records;
}

// The stream ends with this function, so the texts that a test reads afterwards have to be held by
// the returned table.
TTableName Loaded(const Bytes& aBytes) {
  TTableName table;
  TMemoryStream stream(aBytes);
  table.LoadFromStream(stream);
  return table;
}

// An empty result can mean that the list does not exist, that it has no such name, or that the
// name is stored as an empty text. Where the difference matters, a test has to ask the list
// itself.
TText NameOf(const TTableName& aTable, int aPlatform, int aEncoding, uint16_t aLanguage, uint16_t aNameID) {
  TText text;
  const TNamePlatformList* platform = aTable.GetPlatform(aPlatform, aEncoding);
  if (platform) platform->GetNameStringEx(aLanguage, aNameID, text);
  return text;
}

TEST(NameTable, EmptyTableIsSixBytes) {
  TTableName table;
  // Format 0, zero records, and strings that would start at byte 6, right behind the header.
  EXPECT_EQ(SavedNameTable(table), (Bytes{0, 0, 0, 0, 0, 6}));
  // IsEmpty stays false without a single name, so it does not tell whether the table holds names.
  EXPECT_FALSE(table.IsEmpty());
  EXPECT_EQ(table.TableTag(), TTag("name"));
}

// The writer stores a text once if its bytes already occur inside another stored text. Platform 1
// takes one byte per character here and platform 3 takes two, so the two forms of "Regular" have
// different bytes and cannot share.
TEST(NameTable, ContainedStringIsSharedOnlyAtTheSameWidth) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 2, u"Regular");
  table.SetNameString(3, 1, 1033, 4, u"Bold Regular");
  table.SetNameString(1, 0, 0, 2, u"Regular");
  const Bytes bytes = SavedNameTable(table);
  // Records in platform, encoding, language and name order; the platform-1
  // text is stored first, then only the bytes of "Bold Regular".
  EXPECT_EQ(Records(bytes),
            (std::vector<Record>{{1, 0, 0, 2, 7, 0}, {3, 1, 1033, 2, 14, 7 + 10}, {3, 1, 1033, 4, 24, 7}}));
  // The strings start behind the header and three records, at byte 42.
  EXPECT_EQ(Word(bytes, 4), 6 + 3 * 12);
  // 7 bytes for the platform-1 text and 24 for the 12 units of "Bold Regular". The 14 bytes of the
  // platform-3 "Regular" add nothing: they begin five units, or 10 bytes, into the longer text,
  // hence the offset 7 + 10 above.
  ASSERT_EQ(bytes.size(), 6u + 36 + 7 + 24);
  EXPECT_EQ(std::string(bytes.begin() + 42, bytes.begin() + 49), "Regular");

  const TTableName back = Loaded(bytes);
  EXPECT_EQ(NameOf(back, 3, 1, 1033, 2), u"Regular");
  EXPECT_EQ(NameOf(back, 3, 1, 1033, 4), u"Bold Regular");
  EXPECT_EQ(NameOf(back, 1, 0, 0, 2), u"Regular");
}

// The shorter texts sit at different places in the longest one: "Glyph Sans" at its start and
// "Sans" in its middle, six units in. The empty text needs no bytes at all.
TEST(NameTable, EqualTextsAndChainsShareOneString) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 1, u"Sans");
  table.SetNameString(3, 1, 1033, 3, u"Sans");
  table.SetNameString(3, 1, 1033, 4, u"Glyph Sans Bold");
  table.SetNameString(3, 1, 1033, 16, u"Glyph Sans");
  table.SetNameString(3, 1, 1033, 17, u"");
  const Bytes bytes = SavedNameTable(table);
  // 15 units of two bytes make the 30 bytes of strings behind five records.
  EXPECT_EQ(bytes.size(), 6u + 5 * 12 + 30);  // only "Glyph Sans Bold" is stored
  const TTableName back = Loaded(bytes);
  for (uint16_t id : {1, 3, 4, 16, 17}) {
    EXPECT_EQ(NameOf(back, 3, 1, 1033, id), NameOf(table, 3, 1, 1033, id)) << id;
  }
}

TEST(NameTable, MacRomanText) {
  TTableName table;
  table.SetNameString(1, 0, 0, 1, u"Caf\u00E9");
  const Bytes bytes = SavedNameTable(table);
  EXPECT_EQ(Records(bytes), (std::vector<Record>{{1, 0, 0, 1, 4, 0}}));
  // The accented letter is the single byte 0x8E in Mac Roman, so the record length is 4 for four
  // characters.
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x43, 0x61, 0x66, 0x8E}));
  EXPECT_EQ(NameOf(Loaded(bytes), 1, 0, 0, 1), u"Caf\u00E9");
}

TEST(NameTable, TextEndsAtFirstNul) {
  TTableName table;
  // The explicit length of 14 units carries the text past its NUL; without it the literal would
  // end at "Visible" and the test would prove nothing.
  table.SetNameString(3, 1, 1033, 1, TText(u"Visible\0Hidden", 14));
  EXPECT_EQ(NameOf(table, 3, 1, 1033, 1), u"Visible");
  const Bytes bytes = SavedNameTable(table);
  // These 14 are bytes, seven units of two bytes each, and not the 14 units passed in above.
  EXPECT_EQ(Records(bytes)[0].length, 14);
}

// The text is first turned into code page bytes, and each of those bytes is then stored as a
// 16-bit unit with a zero high byte. One byte for "A" and two for each Chinese character make five
// units, or 10 bytes.
TEST(NameTable, ChineseCodePageStoresOneBytePerUnit) {
  TTableName table;
  table.SetNameString(3, 3, 2052, 1, u"A\u4E2D\u6587");  // GBK: 41, D6 D0, CE C4
  const Bytes bytes = SavedNameTable(table);
  EXPECT_EQ(Records(bytes)[0].length, 10);
  EXPECT_EQ(Bytes(bytes.end() - 10, bytes.end()), (Bytes{0, 0x41, 0, 0xD6, 0, 0xD0, 0, 0xCE, 0, 0xC4}));
  EXPECT_EQ(NameOf(Loaded(bytes), 3, 3, 2052, 1), u"A\u4E2D\u6587");

  // Units that carry a double-byte code each, as older fonts store them.
  const Bytes wide = {0, 0, 0, 1, 0, 18, 0, 3, 0, 3, 0x08, 0x04, 0, 1, 0, 4, 0, 0, 0xD6, 0xD0, 0xCE, 0xC4};
  // One record with four bytes of text at byte 18. Its units 0xD6D0 and 0xCEC4 have a high byte
  // that is not zero, and the reader takes both bytes of such a unit as one character, while it
  // still accepts the one-byte units above.
  EXPECT_EQ(NameOf(Loaded(wide), 3, 3, 0x804, 1), u"\u4E2D\u6587");
}

TEST(NameTable, FormatOneLoadsWithLowWarning) {
  TTableName source;
  source.SetNameString(3, 1, 1033, 1, u"Family");
  Bytes bytes = SavedNameTable(source);
  // Byte 1 is the low byte of the format word, so only the format changes and the records stay as
  // saved.
  bytes[1] = 1;
  // The capture has to exist before the load, since the warning is raised while the table is read.
  TWarningCapture warnings;
  const TTableName back = Loaded(bytes);
  EXPECT_EQ(NameOf(back, 3, 1, 1033, 1), u"Family");
  EXPECT_EQ(warnings.Warnings(),
            (std::vector<TText>{u"(Warning level: low) FormatSelector is supposed to be zero but is 1"}));

  // With a format other than 0, a record whose ids are all out of range ends the records.
  source.SetNameString(9, 11, 0, 21, u"junk");
  source.SetNameString(10, 0, 0, 1, u"late");
  // Records are saved in platform order, so the junk record of platform 9 comes between those of
  // platforms 3 and 10.
  bytes = SavedNameTable(source);
  bytes[1] = 1;
  const TTableName cut = Loaded(bytes);
  // Reading stops at the junk record, and the valid record of platform 10 behind it is not read
  // either.
  EXPECT_EQ(cut.PlatformCount(), 1);
  bytes[1] = 0;
  // The same bytes with format 0 load in full: platforms 3, 9 and 10.
  EXPECT_EQ(Loaded(bytes).PlatformCount(), 3);
}

// Light loading skips names by their id. Of the ids 0 to 20 only six stay, in the order of their
// records.
TEST(NameTable, LightReadingKeepsTheNamesOfTheFontList) {
  TTableName source;
  for (uint16_t id = 0; id <= 20; ++id) source.SetNameString(3, 1, 1033, id, u"n" + IntToText(id));
  const Bytes bytes = SavedNameTable(source);
  TTableName light;
  TMemoryStream stream(bytes);
  light.LoadFromStreamLight(stream);
  const TNameLanguageList& english = *light.GetPlatform(3, 1)->GetNameLanguageList(1033);
  std::vector<uint16_t> ids;
  for (int32_t i = 0; i < english.Count(); ++i) ids.push_back(english.Get(i).NameID);
  EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 4, 6, 16, 17}));
  EXPECT_EQ(NameOf(light, 3, 1, 1033, 16), u"n16");
}

TEST(NameTable, LaterDuplicateRecordWins) {
  // Two records with the same ids: the second text stays.
  const Bytes bytes = {0, 0, 0, 2, 0, 30,   0,    3, 0, 1, 0x04, 0x09, 0, 1, 0,   2, 0,
                       0, 0, 3, 0, 1, 0x04, 0x09, 0, 1, 0, 2,    0,    2, 0, 'A', 0, 'B'};
  // The bytes are typed out because SetNameString replaces an existing text and so cannot make two
  // records with the same ids. The strings start at byte 30, behind two records, and the second
  // record points two bytes further, to "B".
  EXPECT_EQ(NameOf(Loaded(bytes), 3, 1, 1033, 1), u"B");
}

// A save that breaks a limit has to fail before its first byte goes out, so the stream keeps what
// it held. Each limit is tried at the last value that fits and at the first that does not.
TEST(NameTable, WriterChecksEveryLimitBeforeWriting) {
  const Bytes before = {0xAA, 0xBB};
  // The message names the record and the limit it passes.
  auto expectRefused = [&](const TTableName& aTable, const std::string& aMessage) {
    TMemoryStream stream(before);
    // Writing would begin behind the two bytes already there, so a partial save would show up as
    // extra bytes in the comparison below.
    stream.SetPosition(2);
    // A broken limit is reported as an Exception that is not a FontException, the class used when
    // a name is not found. The handler for FontException stands first so that the two can be told
    // apart.
    try {
      aTable.SaveToStream(stream);
      ADD_FAILURE() << "no exception";
    } catch (const FontException&) {
      ADD_FAILURE() << "wrong exception class";
    } catch (const Exception& e) {
      EXPECT_EQ(Show(e.Message()), aMessage);
    }
    EXPECT_EQ(stream.Bytes(), before);
  };

  TTableName longString;
  longString.SetNameString(3, 1, 1033, 13, TText(32768, u'x'));  // 65536 bytes
  expectRefused(longString,
                "The text of name 13 (platform 3, encoding 1, language 0x0409) is 65536 bytes long; a name holds at "
                "most 65535 bytes.");
  longString.SetNameString(3, 1, 1033, 13, TText(32767, u'x'));
  // 32,767 units are 65,534 bytes, the longest two-byte text whose length still fits 16 bits.
  // Setting the same name again replaced the longer text.
  EXPECT_EQ(SavedNameTable(longString).size(), 6u + 12 + 65534);

  TTableName farOffset;
  farOffset.SetNameString(1, 0, 0, 13, TText(40000, u'a'));
  // Only the start of a text has to fit the 16-bit offset. This one ends at byte 70,000 but starts
  // at 40,000.
  farOffset.SetNameString(1, 0, 0, 14, TText(30000, u'b'));  // stored at 40000: fine
  EXPECT_NO_THROW(SavedNameTable(farOffset));
  farOffset.SetNameString(1, 0, 0, 15, TText(20000, u'c'));  // stored at 70000
  expectRefused(farOffset,
                "The names are too long together: the text of name 15 (platform 1, encoding 0, language 0x0000) would "
                "start at byte 70000 of the name table's strings, past the 65535 bytes its offsets reach.");
  // A text stored inside one beyond the limit is beyond it too.
  farOffset.DeleteNameString(1, 0, 0, 15);
  farOffset.SetNameString(1, 0, 0, 16, TText(30000, u'b') + u"Z");
  // The text of name 16 starts at byte 40,000 and has its "Z" 30,000 bytes later. Name 17 shares
  // that "Z" and so would need the offset 70,000, although it adds no bytes of its own.
  farOffset.SetNameString(1, 0, 0, 17, u"Z");
  expectRefused(farOffset,
                "The names are too long together: the text of name 17 (platform 1, encoding 0, language 0x0000) would "
                "start at byte 70000 of the name table's strings, past the 65535 bytes its offsets reach.");

  TTableName manyRecords;
  // Empty texts leave only the records to count, and the language makes each key different. 5,460
  // records end at byte 65,526, which the 16-bit string offset in the header can hold; one more
  // would need 65,538.
  for (int32_t i = 0; i < 5460; ++i) manyRecords.SetNameString(3, 1, static_cast<uint16_t>(i), 1, u"");
  EXPECT_EQ(Word(SavedNameTable(manyRecords), 4), 6 + 12 * 5460);
  manyRecords.SetNameString(3, 1, 5460, 1, u"");
  expectRefused(manyRecords,
                "The name table cannot hold 5461 names: its records and offsets fit 5460 names at most. The first one "
                "beyond is name 1 (platform 3, encoding 1, language 0x1554).");
}

TEST(NameTable, SavingLeavesTheStreamAtItsEnd) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 1, u"Ab");
  TMemoryStream stream(Bytes(40, 0xEE));
  stream.SetPosition(4);
  table.SaveToStream(stream);
  // The table takes 22 bytes, 4 to 25, yet the position afterwards is the end of the whole stream
  // and not the end of the table. A caller that goes on writing behind the table has to set the
  // position itself.
  EXPECT_EQ(stream.Position(), 40);
  EXPECT_EQ(Word(stream.Bytes(), 4 + 2), 1);
  // The strings start 18 bytes into the table, and the second byte of the first unit holds the
  // letter.
  EXPECT_EQ(stream.Bytes()[4 + 18 + 1], 'A');
}

TEST(NameTable, ModelEditing) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 1, u"One");
  table.SetNameString(3, 1, 1031, 1, u"Eins");
  table.SetNameString(1, 0, 0, 1, u"One");
  EXPECT_EQ(table.PlatformCount(), 2);
  table.DeleteNameString(3, 1, 1031, 1);
  EXPECT_EQ(NameOf(table, 3, 1, 1031, 1), u"");
  // Three ways to miss: the name is already gone from its language, the language does not exist,
  // and the platform list does not exist. The plus sign turns each lambda into a plain function
  // pointer, which gives the list one element type.
  for (auto remove : {+[](TTableName& t) { t.DeleteNameString(3, 1, 1031, 1); },
                      +[](TTableName& t) { t.DeleteNameString(3, 1, 1040, 1); },
                      +[](TTableName& t) { t.DeleteNameString(3, 10, 1033, 1); }}) {
    try {
      remove(table);
      ADD_FAILURE() << "no exception";
    } catch (const FontException& e) {
      EXPECT_EQ(Show(e.Message()), "Name string not found!");
    }
  }
  table.RemoveEmptyLanguageLists();
  // Language 1031 lost its only name above, so just 1033 is left.
  EXPECT_EQ(table.GetPlatform(3, 1)->Count(), 1);
  EXPECT_EQ(table.GetPlatform(-1, 1), nullptr);
  table.ChangePlatform(3, 1, 10);
  EXPECT_EQ(table.GetPlatform(3, 1), nullptr);
  EXPECT_EQ(NameOf(table, 3, 10, 1033, 1), u"One");
  table.AddPlatform(1, 0);  // appended without looking
  EXPECT_EQ(table.PlatformCount(), 3);
  table.SetNameString(1, 0, 0, 2, u"Two");  // the last matching list takes it
  // GetPlatforms takes a position, not a key; position 2 is the list added last, and it holds only
  // "Two".
  EXPECT_EQ(table.GetPlatforms(2).Count(), 1);
  table.DeletePlatform(1, 0);
  // Deleting by key removed the last matching list, together with "Two", and the first list with
  // its "One" is found again.
  EXPECT_EQ(NameOf(table, 1, 0, 0, 1), u"One");

  TNamePlatformList copy(3, 1);
  copy.Assign(*table.GetPlatform(3, 10));
  EXPECT_TRUE(copy.ContainsNameId(1));
  EXPECT_FALSE(copy.ContainsNameId(2));
}

TEST(NameTable, BestNameStringPreferenceOrder) {
  // All entries of a case are stored under the name id of that case.
  struct Entry {
    uint16_t platform, encoding, language;
    const char16_t* text;
  };
  struct Case {
    std::vector<Entry> entries;
    bool symbol;
    uint16_t nameID;
    const char16_t* expected;
  };
  // The cases show the order of choice. Windows English comes first, in the symbol list if a
  // symbol font is asked for, then Macintosh English, then the first other Windows language, and
  // then the symbol list even for a font that is not one. Other platforms come last, and they give
  // nothing for ids 18 and 20, which a Windows list does give.
  const Case cases[] = {
      {{{1, 0, 0, u"mac"}, {3, 1, 1031, u"german"}, {3, 1, 1033, u"english"}}, false, 1, u"english"},
      {{{3, 1, 1033, u"unicode"}, {3, 0, 1033, u"symbol"}}, true, 1, u"symbol"},
      {{{3, 1, 1031, u"german"}, {1, 0, 0, u"mac"}}, false, 1, u"mac"},
      {{{1, 0, 5, u"mac other"}, {3, 1, 1031, u"german"}, {3, 1, 1036, u"french"}}, false, 1, u"german"},
      {{{3, 0, 1033, u"symbol"}}, false, 1, u"symbol"},
      {{{2, 0, 0, u"iso"}, {0, 3, 0, u"unicode"}}, false, 1, u"iso"},
      {{{2, 0, 0, u"iso"}}, false, 18, u""},
      {{{2, 0, 0, u"iso"}}, false, 20, u""},
      {{{3, 1, 1031, u"german"}}, false, 18, u"german"},
      {{}, false, 1, u""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    TTableName table;
    for (const Entry& e : cases[i].entries)
      table.SetNameString(e.platform, e.encoding, e.language, cases[i].nameID, e.text);
    EXPECT_EQ(Show(table.GetBestNameString(cases[i].symbol, cases[i].nameID)), Show(cases[i].expected)) << "case " << i;
  }
}

TEST(NameTable, FindPlatformAndFillSingleNameList) {
  TTableName table;
  table.SetNameString(3, 1, 1031, 1, u"Schrift");
  table.SetNameString(3, 1, 1036, 1, u"Police");
  table.SetNameString(2, 0, 0, 18, u"iso");
  EXPECT_EQ(table.FindPlatformWithName(1, false), table.GetPlatform(3, 1));
  EXPECT_EQ(table.FindPlatformWithName(18, false), table.GetPlatform(2, 0));  // not skipped here
  EXPECT_EQ(table.FindPlatformWithName(7, false), nullptr);

  TSingleNameList names;
  names.AddName(1040, u"kept");
  table.FillSingleNameList(names, 1, false);
  // Filling adds to the list: language 1040 stays beside the two Windows languages.
  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(names.NameByLanguage(1036), u"Police");
  table.FillSingleNameList(names, 18, false);
  EXPECT_EQ(names.DefaultName(), u"iso");  // other platforms fill language 1033

  // English on the Macintosh list only: the Windows languages come with it.
  table.SetNameString(1, 0, 0, 2, u"Regular");
  table.SetNameString(3, 1, 1031, 2, u"Standard");
  table.SetNameString(3, 1, 1036, 2, u"Normal");
  TSingleNameList styles;
  table.FillSingleNameList(styles, 2, false);
  // The Macintosh text counts as English, language 1033, next to 1031 and 1036.
  EXPECT_EQ(styles.Count(), 3);
  EXPECT_EQ(styles.DefaultName(), u"Regular");
  EXPECT_EQ(styles.NameByLanguage(1031), u"Standard");
  EXPECT_EQ(styles.NameByLanguage(1036), u"Normal");
}

TEST(NameTable, FromSingleNameListAndForceNameString) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 1, u"Family");
  table.SetNameString(1, 0, 0, 1, u"Family");
  TSingleNameList swash;
  swash.AddName(1033, u"Swash");
  swash.AddName(1031, u"Schwung");
  // No font-specific id is in use yet, so the texts get the first one, 256, in both platform
  // lists.
  EXPECT_EQ(table.ForceNameString(swash, vniFontSpecific), 256);
  EXPECT_EQ(NameOf(table, 3, 1, 1031, 256), u"Schwung");
  EXPECT_EQ(NameOf(table, 1, 0, 0, 256), u"Swash");
  const Bytes before = SavedNameTable(table);
  // The same texts again: the id is reused and nothing is added.
  TSingleNameList again;
  again.AddName(1031, u"Schwung");
  again.AddName(1033, u"Swash");
  EXPECT_EQ(table.ForceNameString(again, vniFontSpecific), 256);
  // Comparing the saved bytes shows that nothing was added anywhere. The languages were given in
  // the other order, so the match does not depend on order.
  EXPECT_EQ(SavedNameTable(table), before);
  // A subset does not match: the next free id.
  TSingleNameList english;
  english.AddName(1033, u"Swash");
  EXPECT_EQ(table.ForceNameString(english, vniFontSpecific), 257);
  // Name id 1 holds "Family" but is eligible only for vniAll.
  TSingleNameList family;
  family.AddName(1033, u"Family");
  EXPECT_EQ(table.ForceNameString(family, vniAll), 1);
  // Id 1 may not be reused for this kind, and 256 and 257 hold other texts, so "Family" is stored
  // a second time under 258.
  EXPECT_EQ(table.ForceNameString(family, vniSubfamily), 258);
  // Name ids 18 and 20 go to platform 3 as any other id.
  table.FromSingleNameList(family, 18);
  EXPECT_EQ(NameOf(table, 1, 0, 0, 18), u"Family");
  EXPECT_EQ(NameOf(table, 3, 1, 1033, 18), u"Family");
  // Ids 256 to 258 are taken; the explicit id 18 lies below the font-specific range and does not
  // move the next free one.
  EXPECT_EQ(table.NameList().GetNextAvailableFontSpecificNameId(), 259);

  TTableName bare;
  // There is nothing to reuse in a table without lists, even with vniAll, so a Windows list is
  // made for the new id.
  EXPECT_EQ(bare.ForceNameString(family, vniAll), 256);
  EXPECT_EQ(NameOf(bare, 3, 1, 1033, 256), u"Family");
}

TEST(NameTable, FontNameInfoFromWindowsList) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 1, u"Glyph Sans");
  // The blanks around the style are part of the test: they stay inside the joined full name, which
  // therefore has two blanks in a row, and are trimmed from the ends of each result.
  table.SetNameString(3, 1, 1033, 2, u" Bold ");
  table.SetNameString(3, 1, 1033, 6, u"GlyphSans-Bold");
  table.SetNameString(3, 1, 1033, 16, u"Glyph");
  table.SetNameString(3, 1, 1031, 4, u"Glyph Sans Fett");
  table.SetNameString(1, 0, 0, 17, u"Mac Style");
  TGeneralFontInfoItem item;
  table.AddFontNameInfo(item, 3, 1);
  EXPECT_EQ(Show(item.FullFontName()), "Glyph Sans  Bold");  // family, blank, style; trimmed
  EXPECT_EQ(Show(item.FontFamilyName()), "Glyph Sans");
  EXPECT_EQ(Show(item.FontStyle()), "Bold");
  EXPECT_EQ(Show(item.PreferredFontFamilyName()), "Glyph");
  // The four main names are known after the Windows list: the Mac list is not scanned.
  EXPECT_EQ(Show(item.PreferredFontStyle()), "");
  EXPECT_EQ(Show(item.FullFontNameKnownByWindows()), "Glyph Sans Fett");  // from the scan of all languages

  // Without name 4 one of the main names is unknown after the Windows list, so the scan goes on to
  // the Macintosh list and finds its name 17.
  table.DeleteNameString(3, 1, 1031, 4);
  TGeneralFontInfoItem scanned;
  table.AddFontNameInfo(scanned, 3, 1);
  EXPECT_EQ(Show(scanned.PreferredFontStyle()), "Mac Style");
  EXPECT_EQ(Show(scanned.FullFontNameKnownByWindows()), "");

  TGeneralFontInfoItem cff;
  // The type has to be set before the call: for a CFF font the name known by Windows comes from
  // name 6, where the same table gave the item above nothing.
  cff.FVFontType = fdtOpenTypeCFF;
  table.AddFontNameInfo(cff, 7, 7);  // no such list: the default one
  EXPECT_EQ(Show(cff.FullFontNameKnownByWindows()), "GlyphSans-Bold");

  TTableName none;
  TGeneralFontInfoItem untouched;
  untouched.SetFontFamilyName(u"kept");
  none.AddFontNameInfo(untouched, 3, 1);
  // A table without names leaves the fields of the item as they were.
  EXPECT_EQ(untouched.FontFamilyName(), u"kept");
}

TEST(NameTable, FontNameInfoFromOtherPlatformsAndAdditionalNames) {
  TTableName table;
  table.SetNameString(1, 0, 0, 4, u"Mac Full");
  table.SetNameString(1, 0, 0, 1, u"Mac Family");
  table.SetNameString(1, 0, 0, 0, u"(c) Mac");
  table.SetNameString(1, 0, 0, 13, u"License");
  TGeneralFontInfoItem item;
  table.AddFontNameInfo(item, 3, 1);
  EXPECT_EQ(item.FullFontName(), u"Mac Full");
  // With no Windows list, the Macintosh name 4 serves for both full names.
  EXPECT_EQ(item.FullFontNameKnownByWindows(), u"Mac Full");
  EXPECT_EQ(item.FontFamilyName(), u"Mac Family");
  EXPECT_EQ(item.FontStyle(), u"");

  const TAdditionalFontNameInfo info = table.GetAdditionalFontNameInfoEx(3, 1);
  EXPECT_EQ(info.Copyright, u"(c) Mac");  // the only language of the default list
  EXPECT_EQ(info.LicenseAgreement, u"License");
  EXPECT_EQ(info.Trademark, u"");

  table.SetNameString(3, 1, 1031, 0, u"(c) deutsch");
  table.SetNameString(3, 1, 1036, 0, u"(c) fran\u00E7ais");
  // A single language is taken whatever it is, but among several only 1033 counts. The result
  // stays empty rather than picking one of the two.
  EXPECT_EQ(table.GetAdditionalFontNameInfoEx(3, 1).Copyright, u"");  // two languages, none 1033
  EXPECT_EQ(table.GetAdditionalFontNameInfoEx(1, 0).Copyright, u"(c) Mac");
  table.SetNameString(3, 1, 1033, 0, u"(c) English");
  // No list 5, 5 exists, so the default list answers; that is now the Windows list, which has
  // gained an English text.
  EXPECT_EQ(table.GetAdditionalFontNameInfoEx(5, 5).Copyright, u"(c) English");
}

}  // namespace
}  // namespace glyphtide
