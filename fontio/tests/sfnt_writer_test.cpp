// The sfnt writer: search values, padding, checksums, the built-in and
// file orders, progress and abort, and a real font's tables written back
// (ots-sanitize and fontTools read it).
#include "fontio/sfnt_writer.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "foundation/system_utils.h"
#include "fontdata/font_stream.h"
#include "tables/head_table.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::PhysicalOrder;
using testing::RawTable;
using testing::ReadSfntDirectory;
using testing::TProgressRecorder;

// XDG_CONFIG_HOME points at an empty folder of the test's own, so an order file of the user
// running the tests cannot change the results.
class SfntWriterTest : public ::testing::Test {
 protected:
  SfntWriterTest() : fConfig("XDG_CONFIG_HOME", fHome.path().string()) {}

  // Works on the current fTables and can be called again after a change. The progress steps of all
  // calls add up in fProgress.
  std::vector<uint8_t> Write(bool aAsCFF = false) {
    TSfntWriter writer(fTables, fProgress);
    TMemoryStream stream;
    writer.WriteFontStream(stream, aAsCFF ? kSfntVersionCFF : kSfntVersionTrueType, aAsCFF);
    EXPECT_EQ(stream.Position(), stream.Size());
    return stream.Bytes();
  }

  void PutOrderFile(const std::string& aText, const char* aName = kTableOffsetOrderFile) {
    const std::filesystem::path folder = TSystemUtils::GetProductDataFolder();
    std::filesystem::create_directories(folder);
    WriteFileBytes(folder / aName, std::vector<uint8_t>(aText.begin(), aText.end()));
  }

  void AddTables(const std::vector<const char*>& aTags) {
    for (const char* tag : aTags) fTables.Add(RawTable(tag, {1, 2, 3, 4}));
  }

  // Declared before fConfig, whose initializer uses its path: members are initialized in the order
  // of their declaration.
  testing::TempDir fHome;
  testing::ScopedEnv fConfig;
  TFontTables fTables;
  TProgressRecorder fProgress;
};

// Listed neither in tag order nor in the built-in order, so a writer that just kept the order of
// insertion would fail the tests of both.
const std::vector<const char*> kTenTables = {"cmap", "glyf", "head", "hhea", "hmtx",
                                             "loca", "maxp", "name", "OS/2", "post"};

TEST(SfntSearchValues, FollowTheLargestPowerOfTwo) {
  struct Case {
    uint32_t n;
    uint16_t range, selector, shift;
  };
  // The range is 16 times the largest power of two not above n, the selector its exponent, the
  // shift the rest of 16 n. For 10: 8 * 16 = 128, 3, 160 - 128 = 32. 0 has no such power and gives
  // zeros. 4095 is the largest count whose 16 n (65520) fits in 16 bits.
  for (const Case& c : std::vector<Case>{{0, 0, 0, 0}, {1, 16, 0, 0}, {10, 128, 3, 32}, {16, 256, 4, 0},
                                         {17, 256, 4, 16}, {20, 256, 4, 64}, {64, 1024, 6, 0}, {4095, 32768, 11, 32752}}) {
    const TSfntSearchValues values = SfntSearchValues(c.n);
    EXPECT_EQ(values.SearchRange, c.range) << c.n;
    EXPECT_EQ(values.EntrySelector, c.selector) << c.n;
    EXPECT_EQ(values.RangeShift, static_cast<uint16_t>(c.shift)) << c.n;
  }
}

TEST_F(SfntWriterTest, OffsetTableOfSixteenSeventeenAndTwentyTables) {
  for (const auto& [count, range, selector, shift] :
       std::vector<std::array<int, 4>>{{16, 256, 4, 0}, {17, 256, 4, 16}, {20, 256, 4, 64}}) {
    fTables.Clear();
    // Counting from 100 gives distinct tags of exactly four characters, t100 to t119.
    for (int i = 0; i < count; ++i) fTables.Add(RawTable(("t" + std::to_string(100 + i)).c_str(), {7}));
    const std::vector<uint8_t> font = Write();
    EXPECT_EQ((font[4] << 8) | font[5], count);
    EXPECT_EQ((font[6] << 8) | font[7], range) << count;
    EXPECT_EQ((font[8] << 8) | font[9], selector) << count;
    EXPECT_EQ((font[10] << 8) | font[11], shift) << count;
    // Each table of one byte takes four with its padding: 16 tables give 12 + 256 + 64 = 332
    // bytes.
    EXPECT_EQ(font.size(), 12u + 16u * count + 4u * count);
  }
}

TEST_F(SfntWriterTest, FiveByteTableIsPaddedAndChecksummedOverEightBytes) {
  fTables.Add(RawTable("abcd", {1, 2, 3, 4, 5}));
  fTables.Add(RawTable("efgh", {9}));
  const std::vector<uint8_t> font = Write();
  const std::vector<testing::TSfntRecord> records = ReadSfntDirectory(font);
  ASSERT_EQ(records.size(), 2u);
  // The record states the real length; padding counts only for the checksum and for the next
  // offset.
  EXPECT_EQ(records[0].Length, 5u);
  EXPECT_EQ(records[0].Offset, 12u + 32u);
  EXPECT_EQ(records[0].CheckSum, 0x01020304u + 0x05000000u);
  // The body fills bytes 44 to 48, and the padding 49 to 51 must be zeros, as the checksum takes
  // them in.
  EXPECT_EQ(std::vector<uint8_t>(font.begin() + 49, font.begin() + 52), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(records[1].Offset, 52u);
  EXPECT_EQ(records[1].Offset % 4, 0u);
  EXPECT_EQ(records[1].CheckSum, 0x09000000u);
  // The last table is padded too: 52 + 4.
  EXPECT_EQ(font.size(), 56u);
}

// Bodies and directory are ordered independently. The directory is sorted by tag bytes, where
// capitals come before small letters, hence OS/2 before cmap.
TEST_F(SfntWriterTest, BuiltInOrderLaysOutTheTablesAndTheDirectoryIsInTagOrder) {
  AddTables(kTenTables);
  const std::vector<uint8_t> font = Write();
  EXPECT_EQ(PhysicalOrder(font), (std::vector<std::string>{"head", "hhea", "maxp", "OS/2", "hmtx", "cmap", "loca",
                                                           "glyf", "name", "post"}));
  std::vector<std::string> directory;
  for (const auto& record : ReadSfntDirectory(font)) directory.push_back(record.Tag);
  EXPECT_EQ(directory, (std::vector<std::string>{"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp",
                                                 "name", "post"}));
}

TEST_F(SfntWriterTest, CffOrderAndUnlistedTablesFollowInTagOrder) {
  AddTables({"CFF ", "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "GSUB", "GPOS", "GDEF", "STAT"});
  // hmtx before GDEF shows that it is part of the built-in CFF order: among the unlisted tables it
  // would come after STAT.
  EXPECT_EQ(PhysicalOrder(Write(true)),
            (std::vector<std::string>{"head", "hhea", "maxp", "OS/2", "name", "cmap", "post", "CFF ", "hmtx", "GDEF",
                                      "GPOS", "GSUB", "STAT"}));
}

TEST_F(SfntWriterTest, OrderFileDecidesThePhysicalOrder) {
  AddTables(kTenTables);
  struct Case {
    std::string file;
    std::vector<std::string> order;
  };
  const std::vector<std::string> tagOrder = {"OS/2", "cmap", "glyf", "head", "hhea",
                                             "hmtx", "loca", "maxp", "name", "post"};
  // In turn: a comment line and CRLF ends; an empty file, which gives tag order and not the
  // built-in one; lines cut to four characters, where "headless" names head but "Head" and " hea"
  // match nothing; and a repeated, an unknown and a blank line, which have no effect.
  const std::vector<Case> cases = {
      {"; our order\r\nglyf\r\nhead\r\n",
       {"glyf", "head", "OS/2", "cmap", "hhea", "hmtx", "loca", "maxp", "name", "post"}},
      {"", tagOrder},
      {"Head\n head\nheadless\n", {"head", "OS/2", "cmap", "glyf", "hhea", "hmtx", "loca", "maxp", "name", "post"}},
      {"post\npost\nloca\nzzzz\n\n", {"post", "loca", "OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "maxp", "name"}},
  };
  for (const Case& c : cases) {
    PutOrderFile(c.file);
    EXPECT_EQ(PhysicalOrder(Write()), c.order) << c.file;
  }
  // The CFF order file is another file: the TrueType one does not steer CFF exports.
  PutOrderFile("name\n", kTableOffsetOrderFileCFF);
  // The TrueType file of the last case is still there and would put post first.
  EXPECT_EQ(PhysicalOrder(Write(true))[0], "name");
}

// The comment line is dropped, but the blank line stays as an entry of four spaces. Leading spaces
// are kept, so "  ab" is a tag of its own.
TEST(TableOffsetOrder, LinesArePaddedAndCut) {
  EXPECT_EQ(ParseTableOffsetOrder(u";x\ncvt\n\nglyfx\n  ab"),
            (std::vector<TText>{u"cvt ", u"    ", u"glyf", u"  ab"}));
}

TEST_F(SfntWriterTest, HeadReceivesTheChecksumAdjustment) {
  auto head = std::make_unique<TTableHead>();
  head->fUnitsPerEm = 1000;
  // Kept for the checks below; after the move fTables owns the table.
  TTableHead* headTable = head.get();
  fTables.Add(std::move(head));
  AddTables({"name", "post", "abc "});
  const std::vector<uint8_t> font = Write();
  // The adjustment is the magic number minus the sum of the font with that field at 0, so the sum
  // of the finished font is the magic number itself.
  EXPECT_EQ(testing::SumWords(font), kSfntChecksumMagic);
  for (const auto& record : ReadSfntDirectory(font)) {
    if (record.Tag != "head") continue;
    const uint32_t stored = (font[record.Offset + 8] << 24) | (font[record.Offset + 9] << 16) |
                            (font[record.Offset + 10] << 8) | font[record.Offset + 11];
    // The writer stores the value in the table object as well as in the bytes. The next check
    // rules out that both are merely untouched zeros.
    EXPECT_EQ(stored, headTable->fCheckSumAdjustment);
    EXPECT_NE(stored, 0u);
    // The directory checksum was taken while the field was 0.
    std::vector<uint8_t> table(font.begin() + record.Offset, font.begin() + record.Offset + 56);
    // head has 54 bytes, 56 with padding. Clearing the field at offset 8 restores the state the
    // record's checksum was taken in.
    table[8] = table[9] = table[10] = table[11] = 0;
    EXPECT_EQ(testing::SumWords(table), record.CheckSum);
  }
}

// Offsets count from the font's start, not the stream's. The directory of three tables ends at 60,
// which is stream position 63; padding by stream position would add a byte and put the first table
// at 61.
TEST_F(SfntWriterTest, AFontWrittenAtAnUnalignedPositionKeepsItsTablesAligned) {
  AddTables({"abcd", "efgh"});
  fTables.Add(RawTable("ijkl", {1, 2, 3}));
  TSfntWriter writer(fTables, fProgress);
  TMemoryStream stream;
  stream.WriteBuffer("xyz", 3);
  writer.WriteFontStream(stream, kSfntVersionTrueType, false);
  const std::vector<uint8_t> font(stream.Bytes().begin() + 3, stream.Bytes().end());
  for (const auto& record : ReadSfntDirectory(font)) EXPECT_EQ(record.Offset % 4, 0u) << record.Tag;
  EXPECT_EQ(font.size() % 4, 0u);
}

TEST_F(SfntWriterTest, ProgressRunsFrom67To90AndAnAbortStopsTheWriter) {
  AddTables(kTenTables);
  Write();
  ASSERT_FALSE(fProgress.Steps.empty());
  EXPECT_EQ(fProgress.Steps.front(), 67);
  EXPECT_EQ(fProgress.Steps.back(), 90);
  EXPECT_TRUE(std::is_sorted(fProgress.Steps.begin(), fProgress.Steps.end()));
  EXPECT_EQ(fProgress.Activities, (std::vector<TText>{u"Export font data"}));

  // A recorder of its own, so that the steps of the finished export do not mix with those of the
  // aborted one.
  TProgressRecorder aborting;
  aborting.AbortAtStep = 71;
  TSfntWriter writer(fTables, aborting);
  TMemoryStream stream;
  EXPECT_THROW(writer.WriteFontStream(stream, kSfntVersionTrueType, false), ETTFExportAborted);
  // No step is reported after the one that aborted.
  EXPECT_EQ(aborting.Steps.back(), 71);
}

// Apart from head, where the adjustment is stored anew, each table must come back byte for byte.
// With checkChecksums=2 fontTools raises an error on a wrong checksum instead of only logging it.
TEST_F(SfntWriterTest, DejaVuTablesWrittenBackPassOtsAndFontTools) {
  testing::AddTablesOfFile(fTables, testing::kDejaVuSans);
  // The source's adjustment would be summed in; the writer stores a new one.
  auto* head = fTables.TableAs<TTableStream>("head");
  ASSERT_NE(head, nullptr);
  head->Stream().SetPosition(8);
  WriteUInt32BE(head->Stream(), 0);
  const std::vector<uint8_t> font = Write();
  EXPECT_EQ(testing::SumWords(font), kSfntChecksumMagic);
  std::filesystem::path file;
  testing::WriteToTempAndRead(fHome.path(), font, file);
  EXPECT_EQ(testing::RunOts(file), "ots 0");
  const std::string out = testing::RunFontTools(file, R"(
from fontTools.ttLib import TTFont
a = TTFont(FONT, checkChecksums=2)
b = TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')
same = all(a.reader[t] == b.reader[t] for t in b.reader.keys() if t != 'head')
print(len(a.reader.keys()), len(b.reader.keys()), same)
)");
  EXPECT_EQ(testing::SplitLines(out).back(), "20 20 True") << out;
}

}  // namespace
}  // namespace glyphtide
