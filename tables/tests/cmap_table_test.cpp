// The cmap table: record order and shared subtables, duplicate pairs,
// language repair, the Chinese and Korean encodings, AddCharacterEx, the
// Macintosh-to-Windows rebuild and the per-glyph mapping streams.
#include <gtest/gtest.h>

#include "fontdata/warning_collector.h"
#include "tables/cmap_table.h"
#include "tables/tests/table_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::BigEndianAt;
using testing::Bytes;
using testing::LoadTable;
using testing::SaveTable;
using testing::TBytesBuilder;

struct TRecord {
  uint16_t platform, encoding;
  Bytes subtable;
};

// A cmap table of the records, each with its own copy of its subtable.
Bytes CmapBytes(const std::vector<TRecord>& aRecords) {
  TBytesBuilder b;
  b.U16(0).U16(static_cast<uint32_t>(aRecords.size()));
  // Subtables begin after the 4-byte header and the 8-byte records, so three records put the first
  // at 4 + 8 * 3 = 28. The bytes are appended in the same order below, or the offsets would point
  // at the wrong subtables.
  uint32_t offset = 4 + 8 * static_cast<uint32_t>(aRecords.size());
  for (const TRecord& r : aRecords) {
    b.U16(r.platform).U16(r.encoding).U32(offset);
    offset += static_cast<uint32_t>(r.subtable.size());
  }
  Bytes bytes = b.Get();
  for (const TRecord& r : aRecords) bytes.insert(bytes.end(), r.subtable.begin(), r.subtable.end());
  return bytes;
}

// The length 262 is a 6-byte header and one glyph byte for each of 256 codes. Codes other than
// 0x41 map to glyph 0.
Bytes Format0(uint16_t aLanguage, uint8_t aGlyphOfA) {
  TBytesBuilder b;
  b.U16(0).U16(262).U16(aLanguage);
  for (int i = 0; i < 256; ++i) b.U8(i == 0x41 ? aGlyphOfA : 0);
  return b.Get();
}

// Glyphs belong to consecutive codes: aFirst 0x41 with {4, 5} maps 0x41 to 4 and 0x42 to 5, in 10
// + 2 * 2 = 14 bytes.
Bytes Format6(uint16_t aLanguage, uint16_t aFirst, std::vector<uint16_t> aGlyphs) {
  TBytesBuilder b;
  b.U16(6)
      .U16(10 + 2 * static_cast<uint32_t>(aGlyphs.size()))
      .U16(aLanguage)
      .U16(aFirst)
      .U16(static_cast<uint32_t>(aGlyphs.size()));
  for (uint16_t glyph : aGlyphs) b.U16(glyph);
  return b.Get();
}

TEST(CmapTableTest, RecordsAreWrittenInOrderWithSharedSubtables) {
  TTableCmap cmap;
  // Added in the reverse of the order expected in the saved table, which is (0, 3), (1, 0), (3,
  // 1).
  for (const auto& [platform, encoding] : {std::pair{3, 1}, {1, 0}, {0, 3}}) cmap.AddNewPlatform(platform, encoding);
  for (const auto& [glyph, code] : {std::pair{3, 0x41}, {4, 0x42}}) cmap.AddCharacterEx(glyph, code, true);
  const Bytes bytes = SaveTable(cmap);
  ASSERT_EQ(BigEndianAt(bytes, 2, 2), 3u);
  EXPECT_EQ(BigEndianAt(bytes, 4, 4), 0x00000003u);
  EXPECT_EQ(BigEndianAt(bytes, 12, 4), 0x00010000u);
  EXPECT_EQ(BigEndianAt(bytes, 20, 4), 0x00030001u);
  // Records lie 8 bytes apart from byte 4, so their offsets sit at 8, 16 and 24. The two Unicode
  // records hold equal mappings and point at one subtable.
  EXPECT_EQ(BigEndianAt(bytes, 8, 4), BigEndianAt(bytes, 24, 4));
  EXPECT_NE(BigEndianAt(bytes, 8, 4), BigEndianAt(bytes, 16, 4));
  EXPECT_EQ(BigEndianAt(bytes, 8, 4), 28u);
  // Format 4 takes 16 bytes plus 8 a segment. Codes 0x41 and 0x42 share one delta and so one
  // segment; the closing 0xFFFF segment makes two, hence 16 + 8 * 2 = 32.
  EXPECT_EQ(bytes.size(), 28u + 32u + 262u);  // one format 4 copy, one format 0
}

TEST(CmapTableTest, DuplicatePairsAndLanguages) {
  const Bytes bytes = CmapBytes({{1, 0, Format0(2, 5)},
                                 {1, 0, Format0(0, 6)},
                                 {1, 1, Format6(2, 0x41, {7})},
                                 {3, 1, Format6(0, 0x41, {8})},
                                 {3, 1, Format6(0, 0x41, {9})}});
  TWarningCapture warnings;
  TTableCmap cmap;
  LoadTable(cmap, bytes);
  // Five records go in and four stay: both (1, 0) records are kept, while the second (3, 1) is
  // dropped. The Unicode lookup below therefore gives 8, from the first one, and not 9.
  ASSERT_EQ(cmap.NumberOfEncodingTables(), 4);
  EXPECT_EQ(cmap.GetCmapEncodingTableEntry(0).CmapEncodingSubTable->SubTableLanguage(), 0u);
  EXPECT_EQ(cmap.GetCmapEncodingTableEntry(1).CmapEncodingSubTable->GetGlyphIndex(0x41), 6);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(1, 1)->SubTableLanguage(), 2u);
  EXPECT_EQ(cmap.GetGlyphIndexFromUnicodeCharMapping(0x41), 8);
  EXPECT_EQ(warnings.Count(), 2u);
  EXPECT_TRUE(warnings.Contains(u"The Macintosh Roman subtable has a non-zero language value. PID 1 PSEID 0 LV 2"));
  EXPECT_TRUE(warnings.Contains(u"PlatFormID 3 and PlatformSpecificEncodingID 1 already exists"));
}

TEST(CmapTableTest, ChineseRecordsHoldUnicode) {
  // 0xB0A1 is U+554A in code page 936; 0x8000 has no character there.
  TBytesBuilder f4;
  f4.U16(4).U16(40).U16(0).U16(6).U16(4).U16(1).U16(2);
  f4.U16(0x8000).U16(0xB0A1).U16(0xFFFF).U16(0);
  f4.U16(0x8000).U16(0xB0A1).U16(0xFFFF);
  // With a zero range offset the glyph is code plus delta modulo 65536. The delta 5 - 0x8000 wraps
  // to 0x8005, and 0x8000 + 0x8005 = 0x10005 leaves glyph 5; the last segment sends 0xFFFF to
  // glyph 0.
  f4.U16(uint16_t(5 - 0x8000)).U16(uint16_t(6 - 0xB0A1)).U16(1);
  f4.U16(0).U16(0).U16(0);
  TWarningCapture warnings;
  TTableCmap cmap;
  LoadTable(cmap, CmapBytes({{3, 3, f4.Get()}}));
  const TCmapEncodingSubTable* subTable = cmap.GetCmapEncodingSubTable(3, 3);
  ASSERT_NE(subTable, nullptr);
  // The entry for 0x8000 is dropped on load, and glyph 5 with it, since it has no Unicode value to
  // be stored under.
  ASSERT_EQ(subTable->Count(), 1);
  EXPECT_EQ(subTable->Get(0).Character, 0x554A);
  EXPECT_EQ(subTable->Get(0).GlyphIndex, 6);
  // Written back in the code page.
  TTableCmap reread;
  LoadTable(reread, SaveTable(cmap));
  EXPECT_EQ(reread.GetCmapEncodingSubTable(3, 3)->GetGlyphIndex(0x554A), 6);
}

TEST(CmapTableTest, AddCharacterExFillsEachRecordItsWay) {
  TTableCmap cmap;
  for (const auto& [platform, encoding] : {std::pair{1, 0}, {3, 1}, {0, 3}, {3, 10}, {0, 4}}) {
    cmap.AddNewPlatform(platform, encoding);
  }
  cmap.AddCharacterEx(7, 0xE9, true);
  cmap.AddCharacterEx(8, 0x1F600, true);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(1, 0)->GetGlyphIndex(142), 7);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 1)->GetGlyphIndex(0xE9), 7);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(0, 3)->GetGlyphIndex(0xE9), 7);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 10)->GetGlyphIndex(0x1F600), 8);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(0, 4)->GetGlyphIndex(0x1F600), 8);
  // U+1F600 lies above 0xFFFF and has no Macintosh Roman code, so these two records still hold
  // just U+00E9, which the Macintosh one keeps under 142.
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 1)->Count(), 1);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(1, 0)->Count(), 1);
  EXPECT_EQ(cmap.GetGlyphIndexFromUnicodeCharMapping(0x1F600), 8);
  EXPECT_EQ(cmap.GetGlyphIndexFromMacCharMapping(142), 7);

  TTableCmap symbol;
  symbol.AddNewPlatform(1, 0);
  symbol.AddNewPlatform(3, 0);
  symbol.AddCharacterEx(9, 0xF0F0, false);
  symbol.AddCharacterEx(10, 0xF041, false);
  // 0xF0F0 leaves Macintosh code 240 unmapped, while 0xF041 lands on 0x41. The symbol lookups
  // below work with the low code, without the 0xF000.
  EXPECT_EQ(symbol.GetCmapEncodingSubTable(1, 0)->GetGlyphIndex(240), 0);
  EXPECT_EQ(symbol.GetCmapEncodingSubTable(1, 0)->GetGlyphIndex(0x41), 10);
  EXPECT_EQ(symbol.GetGlyphIndexFromSymbolCharMapping(0xF0), 9);
  EXPECT_EQ(symbol.GetFirstSymbolCharMappingFromGlyphIndex(10), 0x41);
}

TEST(CmapTableTest, EmptyRecordsAndTables) {
  TTableCmap cmap;
  cmap.AddNewPlatform(3, 1);
  EXPECT_EQ(cmap.NumberOfEncodingTables(), 1);
  // IsEmpty changes the table: it removes the record that has no mappings. The count of 1
  // therefore has to be checked before this call.
  EXPECT_TRUE(cmap.IsEmpty());
  EXPECT_EQ(cmap.NumberOfEncodingTables(), 0);
  EXPECT_EQ(SaveTable(cmap), (Bytes{0, 0, 0, 0}));
  cmap.AddForLastResort();
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 10)->SubTableFormat(), 13);
}

TEST(CmapTableTest, DefaultFormats) {
  struct Case {
    uint16_t platform, encoding, format;
  };
  for (const Case& c :
       {Case{0, 3, 4}, {0, 4, 12}, {0, 5, 14}, {3, 1, 4}, {3, 10, 12}, {3, 0, 4}, {1, 0, 0}, {2, 1, 0}}) {
    EXPECT_EQ(DefaultCmapSubTableFormat(c.platform, c.encoding), c.format) << c.platform << "," << c.encoding;
  }
}

TEST(CmapTableTest, RecordsSharingAFullSubtableStopAtTheTableBudget) {
  // Six Macintosh records on one format 13 subtable that maps every code to glyph 0.
  TBytesBuilder b;
  b.U16(0).U16(6);
  for (uint16_t k = 0; k < 6; ++k) b.U16(1).U16(k).U32(4 + 8 * 6);
  b.U16(13).U16(0).U32(28).U32(0).U32(1).U32(0).U32(0x10FFFF).U32(0);
  TWarningCapture warnings;
  TTableCmap cmap;
  LoadTable(cmap, b.Get());
  // Each record is expanded on its own although the bytes are shared: 0x110000 entries apiece,
  // 4,456,448 after four. Codes mapped to glyph 0 count too.
  ASSERT_EQ(cmap.NumberOfEncodingTables(), 4);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(1, 3)->Count(), 0x110000);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(1, 4), nullptr);
  EXPECT_NE(testing::Show(warnings.Warnings().back()).find("PID 1 PSEID 5 is skipped"), std::string::npos);
}

TEST(CmapTableTest, HostileRecords) {
  TBytesBuilder b;
  b.U16(0).U16(60);  // 60 records declared, 3 present
  b.U16(3).U16(1).U32(28);
  b.U16(1).U16(0).U32(0xFFFFFF00);
  b.U16(3).U16(10).U32(2);
  Bytes bytes = b.Get();
  const Bytes f6 = Format6(0, 0x41, {4, 5});
  bytes.insert(bytes.end(), f6.begin(), f6.end());
  TWarningCapture warnings;
  TTableCmap cmap;
  // Has to come before the load, which uses the count to drop mappings to glyphs not below 5 and
  // then forgets it; the second load keeps both mappings.
  cmap.InitializeNumGlyphs(5);
  LoadTable(cmap, bytes);
  ASSERT_EQ(cmap.NumberOfEncodingTables(), 1);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 1)->Count(), 1);  // glyph 5 is not below 5
  EXPECT_TRUE(warnings.Contains(u"60 encoding records declared"));
  EXPECT_TRUE(warnings.Contains(u"PID 1 PSEID 0 lies outside the table"));
  EXPECT_TRUE(warnings.Contains(u"PID 3 PSEID 10 lies outside the table"));
  EXPECT_TRUE(warnings.Contains(u"invalid glyphindex 5"));
  // The glyph count served that read only.
  LoadTable(cmap, bytes);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 1)->Count(), 2);
}

TEST(CmapTableTest, ChangePlatformRebuildsFromTheMacintoshRecord) {
  TTableCmap cmap;
  cmap.AddNewPlatform(1, 0);
  cmap.AddNewPlatform(3, 0);
  cmap.AddCharacterEx(5, 0xE9, true);  // Mac 142
  cmap.AddCharacterEx(6, 0x41, true);
  // The (3, 0) record gives way to a (3, 1) one keyed by Unicode, so Macintosh code 142 appears
  // there as 0xE9.
  cmap.ChangePlatform(3, 0, 1);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 0), nullptr);
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 1)->GetGlyphIndex(0xE9), 5);
  cmap.CopyFromMacintoshRomanToSymbol();
  EXPECT_EQ(cmap.GetCmapEncodingSubTable(3, 0)->GetGlyphIndex(0xF000 + 142), 5);
  int32_t first = 0, last = 0, firstGlyph = 0, lastGlyph = 0;
  cmap.GetMinMaxIndexValues(first, last, firstGlyph, lastGlyph);
  // The glyph values belong to the lowest and highest codes and are not the smallest and largest
  // glyphs, hence 6 before 5. The last code is 0xF000 + 142 = 0xF08E.
  EXPECT_EQ(std::make_tuple(first, last, firstGlyph, lastGlyph), std::make_tuple(0xF041, 0xF08E, 6, 5));
}

TEST(CmapTableTest, GlyphMappingStreams) {
  TTableCmap cmap;
  cmap.AddNewPlatform(1, 0);
  cmap.AddNewPlatform(3, 1);
  cmap.AddCharacterEx(5, 0xE9, true);
  cmap.AddCharacterEx(5, 0x45, true);
  TMemoryStream stream;
  cmap.SaveGlyphMappingsToStream(stream, 5);
  // A 16-bit count and 32-bit codes for the Unicode mappings, then the same for the Macintosh
  // ones. The glyph itself is not written, which lets the load below attach the codes to glyph 9.
  EXPECT_EQ(stream.Bytes(), (Bytes{0, 2, 0, 0, 0, 0xE9, 0, 0, 0, 0x45, 0, 2, 0, 0, 0, 142, 0, 0, 0, 0x45}));
  TTableCmap other;
  other.AddNewPlatform(1, 0);
  other.AddNewPlatform(3, 1);
  stream.SetPosition(0);
  other.LoadGlyphMappingsFromStream(stream, 9);
  EXPECT_EQ(other.GetGlyphIndexFromUnicodeCharMapping(0xE9), 9);
  EXPECT_EQ(other.GetGlyphIndexFromMacCharMapping(142), 9);
  TMemoryStream triples;
  cmap.SaveToOtherFontGlyphMappingsToStream(triples, 5);
  EXPECT_EQ(BigEndianAt(triples.Bytes(), 0, 2), 4u);
  // Two codes in each of two records give four entries of 8 bytes after the 16-bit count, 34 bytes
  // in all.
  EXPECT_EQ(triples.Size(), 2 + 4 * 8);
  // A stream cut short adds what it holds and stops.
  TMemoryStream cut(Bytes{0, 9, 0, 0, 0, 0x30});
  other.LoadGlyphMappingsFromStream(cut, 2);
  EXPECT_EQ(other.GetGlyphIndexFromUnicodeCharMapping(0x30), 2);
}

}  // namespace
}  // namespace glyphtide
