// The raw table list: loading, sorting, saving back, and hostile directories.
#include "fontio/simple_truetype_font.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "fontdata/font_stream.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// An sfnt header and directory of the given records, then aTail.
std::vector<uint8_t> Directory(uint16_t aNumTables, const std::vector<std::array<uint32_t, 4>>& aRecords,
                               size_t aTail) {
  // The header takes 12 bytes and a record 16, so the tail starts at 28 after one record and at 44
  // after two. aNumTables is written as given and may disagree with the number of records.
  TMemoryStream stream;
  WriteUInt32BE(stream, 0x00010000);
  WriteUInt16BE(stream, aNumTables);
  // The three search fields of the header stay zero.
  for (int i = 0; i < 3; ++i) WriteUInt16BE(stream, 0);
  for (const auto& record : aRecords) {
    // The values of a record are tag, checksum, offset and length, in that order.
    for (uint32_t value : record) WriteUInt32BE(stream, value);
  }
  std::vector<uint8_t> bytes = stream.Bytes();
  bytes.resize(bytes.size() + aTail, 0xAB);
  return bytes;
}

// The stream is gone on return, so tests that read table bytes afterwards rely on the font holding
// its own.
bool Load(TSimpleTrueTypeFont& aFont, const std::vector<uint8_t>& aBytes) {
  TMemoryStream stream(aBytes);
  return aFont.LoadFromStream(stream);
}

TEST(SimpleTrueTypeFont, LoadsEveryTableOfARealFont) {
  TSimpleTrueTypeFont font;
  ASSERT_TRUE(font.LoadFromFile(testing::kDejaVuSans));
  TTrueTypeTableInfoList& tables = font.Tables();
  ASSERT_EQ(tables.Count(), 20);
  // Ids count from 1 in directory order.
  for (int32_t i = 0; i < tables.Count(); ++i) EXPECT_EQ(tables.Items(i).Id(), i + 1);
  TTrueTypeTableInfo* glyf = tables.GetTableByTag(u"glyf");
  ASSERT_NE(glyf, nullptr);
  // The expected bytes come from a separate reader, not from the class under test.
  const std::vector<uint8_t> expected = testing::ReadSfntTable(testing::kDejaVuSans, "glyf");
  EXPECT_EQ(glyf->Stream().Bytes(), expected);
  EXPECT_EQ(glyf->Entry.Length, expected.size());
  EXPECT_EQ(tables.GetTableByTag(u"cvt ")->GetTag(), u"cvt ");
  EXPECT_EQ(tables.GetTableByTag(u"abcd"), nullptr);
  EXPECT_EQ(font.Size(), static_cast<int64_t>(ReadFileBytes(testing::kDejaVuSans).size()));
  EXPECT_EQ(font.Header().numTables, 20);
}

TEST(SimpleTrueTypeFont, SortsByOffsetByTagAndById) {
  TSimpleTrueTypeFont font;
  ASSERT_TRUE(font.LoadFromFile(testing::kDejaVuSans));
  TTrueTypeTableInfoList& tables = font.Tables();
  tables.SortByOffset();
  for (int32_t i = 1; i < tables.Count(); ++i)
    EXPECT_LT(tables.Items(i - 1).Entry.Offset, tables.Items(i).Entry.Offset);
  tables.SortByWOFF2Order();
  // Tags sort by their numeric value, so the capital O (0x4F) of OS/2 comes before the small c
  // (0x63) of cmap.
  EXPECT_EQ(tables.Items(5).GetTag(), u"OS/2");
  EXPECT_EQ(tables.Items(6).GetTag(), u"cmap");
  for (int32_t i = 1; i < tables.Count(); ++i) EXPECT_LT(tables.Items(i - 1).Entry.tag, tables.Items(i).Entry.tag);
  // The ids given at loading survive the earlier sorts, which lets this one restore the directory
  // order.
  tables.SortByIndex();
  for (int32_t i = 0; i < tables.Count(); ++i) EXPECT_EQ(tables.Items(i).Id(), i + 1);
}

TEST(SimpleTrueTypeFont, SavedAfterSortingIsTheSameFontAligned) {
  testing::TempDir folder;
  TSimpleTrueTypeFont font;
  ASSERT_TRUE(font.LoadFromFile(testing::kDejaVuSans));
  font.Tables().SortByOffset();
  font.Tables().SortByWOFF2Order();
  const std::filesystem::path file = folder.path() / "copy.ttf";
  font.SaveToFile(file);
  EXPECT_EQ(testing::RunOts(file), "ots 0");
  TSimpleTrueTypeFont copy;
  ASSERT_TRUE(copy.LoadFromFile(file));
  ASSERT_EQ(copy.Tables().Count(), 20);
  // Header plus 20 records make 332 bytes. Each table then adds its length rounded up to a
  // multiple of 4: (5 + 3) / 4 * 4 is 8, and a length of 8 stays 8.
  int64_t padded = 12 + 16 * 20;
  for (int32_t i = 0; i < copy.Tables().Count(); ++i) {
    const TTrueTypeTableInfo& info = copy.Tables().Items(i);
    EXPECT_EQ(info.Entry.Offset % 4, 0u);
    // Tables are matched by tag, so this part of the check does not depend on their order in the
    // copy.
    EXPECT_EQ(info.Stream().Bytes(), font.Tables().GetTableByTag(info.GetTag())->Stream().Bytes());
    EXPECT_EQ(info.Entry.CheckSum, font.Tables().GetTableByTag(info.GetTag())->Entry.CheckSum);
    padded += (info.Entry.Length + 3) / 4 * 4;
  }
  EXPECT_EQ(copy.Size(), padded);
  // The largest power of two not above 20 is 16, so searchRange is 16 * 16 = 256 and rangeShift is
  // 20 * 16 - 256 = 64.
  EXPECT_EQ(copy.Header().searchRange, 256);
  EXPECT_EQ(copy.Header().rangeShift, 64);
}

TEST(SimpleTrueTypeFont, EmptyTableGetsAnEmptyStream) {
  TSimpleTrueTypeFont font;
  // The first record's offset lies far past the end, yet its length is zero, so loading must
  // succeed. The second covers the four tail bytes at 44.
  ASSERT_TRUE(Load(font, Directory(2, {{0x61626364, 0, 0xFFFFFFF0, 0}, {0x65666768, 0, 44, 4}}, 4)));
  EXPECT_EQ(font.Tables().Items(0).Stream().Size(), 0);
  EXPECT_EQ(font.Tables().Items(1).Stream().Bytes(), (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0xAB}));
}

TEST(SimpleTrueTypeFont, HostileStreamsFailBeforeAnythingIsRead) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Ten bytes cannot hold the header and get their own message. Two announced tables need 44 bytes
  // where 32 exist, and 28 + 5 passes the end at 32. 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and
  // seem to fit, so the sum needs a wider type.
  const std::vector<Case> cases = {
      {"ten bytes", std::vector<uint8_t>(10, 0), "Not a valid TrueTypeFont"},
      {"65535 tables in 12 bytes", Directory(65535, {}, 0), "Stream index out of bounds"},
      {"directory cut short", Directory(2, {{1, 0, 28, 0}}, 4), "Stream index out of bounds"},
      {"length past the end", Directory(1, {{1, 0, 28, 5}}, 4), "Stream index out of bounds"},
      {"offset + length wraps 32 bits", Directory(1, {{1, 0, 0xFFFFFFFF, 2}}, 4), "Stream index out of bounds"},
      {"huge length", Directory(1, {{1, 0, 0, 0xFFFFFFFF}}, 4), "Stream index out of bounds"},
  };
  for (const Case& c : cases) {
    TSimpleTrueTypeFont font;
    // A valid one-table font is loaded first, so the count at the end can show that a failed load
    // keeps the earlier list.
    ASSERT_TRUE(Load(font, Directory(1, {{0x61626364, 0, 28, 4}}, 4)));
    try {
      Load(font, c.bytes);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const ESimpleTrueTypeFontException& e) {
      EXPECT_EQ(testing::Show(e.Message()), c.message) << c.name;
    }
    // The earlier list stays.
    EXPECT_EQ(font.Tables().Count(), 1) << c.name;
  }
}

}  // namespace
}  // namespace glyphtide
