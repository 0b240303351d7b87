// head, hhea, vhea and maxp: layouts, fixed values, versions, short tables
// and the tag check of every table class.
#include <gtest/gtest.h>

#include <functional>

#include "fontdata/warning_collector.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "tables/maxp_table.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "tables/tests/table_test_support.h"
#include "tables/vhea_table.h"
#include "tables/vmtx_table.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::BigEndianAt;
using testing::Bytes;
using testing::LoadTable;
using testing::SaveTable;
using testing::TBytesBuilder;

TEST(TableTagTest, EveryClassTakesOnlyItsOwnTag) {
  struct Case {
    const char* own;
    const char* className;
    std::function<void(const TTag&)> create;
  };
  const Case cases[] = {
      {"head", "TTableHead", [](const TTag& t) { TTableHead table(t); }},
      {"hhea", "TTableHhea", [](const TTag& t) { TTableHhea table(t); }},
      {"vhea", "TTableVhea", [](const TTag& t) { TTableVhea table(t); }},
      {"maxp", "TTableMaxp", [](const TTag& t) { TTableMaxp table(t); }},
      {"hmtx", "TTableHmtx", [](const TTag& t) { TTableHmtx table(t); }},
      {"vmtx", "TTableVmtx", [](const TTag& t) { TTableVmtx table(t); }},
      {"loca", "TTableLoca", [](const TTag& t) { TTableLoca table(t); }},
      {"OS/2", "TTableOS_2", [](const TTag& t) { TTableOS_2 table(t); }},
      {"post", "TTablePost", [](const TTag& t) { TTablePost table(t); }},
  };
  // Each constructor compares the tag it is given with the one its class stands for, after the tag
  // has been cut or padded to four characters.
  for (const Case& c : cases) {
    EXPECT_NO_THROW(c.create(TTag(c.own))) << c.own;
    EXPECT_NO_THROW(c.create(TTag(std::string(c.own) + "x"))) << "cut to four characters";
    try {
      // None of the classes listed has the tag name, so each must refuse it, and the message must
      // give both the class and the tag.
      c.create(TTag("name"));
      ADD_FAILURE() << c.className << " took the tag name";
    } catch (const FontException& e) {
      EXPECT_EQ(testing::Show(e.Message()), std::string("Creating Fonttable ") + c.className + " with tag name");
    }
    // Three characters are padded with a blank, so "hea" becomes "hea " and is refused: a tag may
    // be too long but not too short.
    EXPECT_THROW(c.create(TTag(std::string(c.own).substr(0, 3))), FontException) << c.own;
  }
}

// Builds a 54-byte head table. The parameters are the four fields that the writer sets to fixed
// values; the others are constants that have to come through a load and save unchanged.
Bytes HeadBytes(uint32_t aVersion, uint32_t aMagic, int16_t aDirection, int16_t aGlyphDataFormat) {
  return TBytesBuilder()
      .U32(aVersion).U32(0x00028000).U32(0xDEADBEEF).U32(aMagic).U16(0x000B).U16(1000)
      .I64(3600000000).I64(3700000000).U16(-100).U16(-250).U16(1200).U16(950)
      .U16(3).U16(9).U16(aDirection).U16(1).U16(aGlyphDataFormat)
      .Get();
}

TEST(HeadTableTest, WritesTheFixedFieldsWhateverItHeldAndTheRestAsRead) {
  // The bytes expected from saving: version 1.0, the right magic number, direction hint 2 and
  // glyph data format 0.
  const Bytes canonical = HeadBytes(0x00010000, kHeadMagicNumber, 2, 0);
  ASSERT_EQ(canonical.size(), kHeadTableSize);
  TWarningCapture warnings;
  TTableHead head;
  // All four fixed fields hold other values here. Reading takes them without an exception or a
  // warning, and they are put right only when the table is saved.
  LoadTable(head, HeadBytes(0x00020000, 0x12345678, -1, 7));
  EXPECT_EQ(head.fMagicNumber, 0x12345678u);  // held as read
  EXPECT_EQ(head.fCheckSumAdjustment, 0xDEADBEEFu);
  EXPECT_EQ(head.fUnitsPerEm, 1000);
  EXPECT_EQ(head.Created, 3600000000);
  EXPECT_EQ(head.xMin, -100);
  EXPECT_EQ(head.yMin, -250);
  EXPECT_EQ(head.MacStyle, 3);
  EXPECT_EQ(head.LowestRecPPEM, 9);
  EXPECT_EQ(head.IndexToLocFormat, 1);
  EXPECT_EQ(SaveTable(head), canonical);
  EXPECT_EQ(warnings.Count(), 0u);
}

TEST(HeadTableTest, DefaultsOfANewTable) {
  TTableHead head;
  // Raw values are 16.16 fixed point, so 0x00010000 is 1.0.
  EXPECT_EQ(head.fVersion.AsRaw(), 0x00010000);
  EXPECT_EQ(head.fFontRevision.AsRaw(), 0x00010000);
  EXPECT_EQ(head.fMagicNumber, kHeadMagicNumber);
  EXPECT_EQ(head.fFontDirectionHint, 2);
  EXPECT_EQ(head.fFlags, 3);
  EXPECT_EQ(head.fUnitsPerEm, 2048);
  EXPECT_EQ(head.LowestRecPPEM, 7);
  // Seconds since 1904: after 2020-01-01 (3660681600).
  EXPECT_GT(head.Created, 3660681600);
  // Both dates must be the same to the second, as for a font that has not been changed since it
  // was made.
  EXPECT_EQ(head.Created, head.Modified);
}

// Tables of a fixed layout cut short: the fields present are read, the
// missing ones are 0, and one warning names the table.
TEST(HeaderTablesTest, ShortTablesReadZeroForTheMissingFieldsWithOneWarning) {
  {
    // Each block has its own capture, so the count of 1 belongs to one table alone.
    TWarningCapture warnings;
    TTableHead head;
    Bytes bytes = HeadBytes(0x00010000, kHeadMagicNumber, 2, 0);
    bytes.resize(14);  // into the magic number
    LoadTable(head, bytes);
    EXPECT_EQ(head.fCheckSumAdjustment, 0xDEADBEEFu);
    // The first three fields take 12 bytes, which leaves 2 of the 4 bytes of the magic number. A
    // field that is only partly there reads as 0, not as the half that is present.
    EXPECT_EQ(head.fMagicNumber, 0u);
    // The value is 0 and not the 2048 of a new table: missing fields are cleared, not left at
    // their defaults.
    EXPECT_EQ(head.fUnitsPerEm, 0);
    EXPECT_EQ(head.IndexToLocFormat, 0);
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_TRUE(warnings.Contains(u"head table too short (14 of 54 bytes)"));
  }
  {
    TWarningCapture warnings;
    TTableHhea hhea;
    // These 9 bytes end after the first byte of LineGap, so that field reads as 0 too.
    LoadTable(hhea, TBytesBuilder().U32(0x00010000).U16(800).U16(-200).U8(1).Get());
    EXPECT_EQ(hhea.Ascender, 800);
    EXPECT_EQ(hhea.Descender, -200);
    EXPECT_EQ(hhea.LineGap, 0);
    EXPECT_EQ(hhea.NumberOfHMetrics, 0);
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_TRUE(warnings.Contains(u"hhea table too short (9 of 36 bytes)"));
  }
  {
    TWarningCapture warnings;
    TTableVhea vhea;
    // Even a table of no bytes loads with a warning instead of an exception, and its version
    // becomes 0 in place of the default.
    LoadTable(vhea, {});
    EXPECT_EQ(vhea.VertTypoAscender, 0);
    EXPECT_EQ(vhea.FTableVersionNumber.AsRaw(), 0);
    EXPECT_TRUE(warnings.Contains(u"vhea table too short (0 of 36 bytes)"));
  }
  {
    TWarningCapture warnings;
    TTableMaxp maxp;
    // Version 1.0 asks for 32 bytes and 10 are here: the version, the glyph count and two maxima.
    // The other maxima read as 0.
    LoadTable(maxp, TBytesBuilder().U32(0x00010000).U16(12).U16(50).U16(4).Get());
    EXPECT_EQ(maxp.fNumGlyphs, 12);
    EXPECT_EQ(maxp.maxPoints, 50);
    EXPECT_EQ(maxp.maxContours, 4);
    EXPECT_EQ(maxp.maxComponentDepth, 0);
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_TRUE(warnings.Contains(u"maxp table too short (10 of 32 bytes)"));
  }
}

TEST(HheaTableTest, ReservedWordsAndMetricDataFormatRoundTrip) {
  // The reserved words 5 to 8 and the format 9 all differ, so a field dropped or swapped would
  // show in the saved bytes.
  const Bytes bytes = TBytesBuilder()
                          .U32(0x00010000).U16(1900).U16(-500).U16(60).U16(2400).U16(-300).U16(-200).U16(2300)
                          .U16(1).U16(0).U16(0).U16(5).U16(6).U16(7).U16(8).U16(9).U16(1234)
                          .Get();
  TTableHhea hhea;
  LoadTable(hhea, bytes);
  EXPECT_EQ(hhea.AdvanceWidthMax, 2400);
  EXPECT_EQ(hhea.MinLeftSideBearing, -300);
  EXPECT_EQ(hhea.FReserved1, 5);
  EXPECT_EQ(hhea.FMetricDataFormat, 9);
  EXPECT_EQ(hhea.NumberOfHMetrics, 1234);
  EXPECT_EQ(SaveTable(hhea), bytes);
  TTableVhea vhea;
  // The same 36 bytes serve here because vhea has the layout of hhea under other field names. The
  // version is saved as read, 0x00010000, and not as the default of a new vhea.
  LoadTable(vhea, bytes);
  EXPECT_EQ(vhea.advanceHeightMax, 2400);
  EXPECT_EQ(vhea.NumOfLongVerMetrics, 1234);
  EXPECT_EQ(SaveTable(vhea), bytes);
}

TEST(HheaTableTest, DefaultsOfNewTables) {
  const TTableHhea hhea;
  EXPECT_EQ(hhea.fVersion.AsRaw(), 0x00010000);
  EXPECT_EQ(hhea.Ascender, 1854);
  EXPECT_EQ(hhea.Descender, -434);
  EXPECT_EQ(hhea.LineGap, 67);
  EXPECT_EQ(hhea.CaretSlopeRise, 1);
  const TTableVhea vhea;
  // vhea marks its version 1.1 as 0x00011000, which as a true 16.16 number would be 1.0625. The
  // value has to be written raw and not worked out from 1.1.
  EXPECT_EQ(vhea.FTableVersionNumber.AsRaw(), 0x00011000);
  EXPECT_EQ(BigEndianAt(SaveTable(vhea), 0, 4), 0x00011000u);
  EXPECT_EQ(vhea.VertTypoDescender, -434);
}

// Fills the 13 maxima with numbers counting up from aFirst, so each field has its own value:
// maxPoints is aFirst and maxComponentDepth, the last, is aFirst + 12.
Bytes Maxp10(uint16_t aNumGlyphs, uint16_t aFirst, uint32_t aVersion = 0x00010000) {
  TBytesBuilder builder;
  builder.U32(aVersion).U16(aNumGlyphs);
  for (uint16_t i = 0; i < 13; ++i) builder.U16(aFirst + i);
  return builder.Get();
}

TEST(MaxpTableTest, VersionsReadAsOnePointZero) {
  struct Case {
    Bytes bytes;
    uint16_t maxPoints;  // the first maximum
    uint16_t maxComponentDepth;
  };
  const Case cases[] = {
      {Maxp10(40, 100), 100, 112},
      {TBytesBuilder().U32(0x00005000).U16(40).Get(), 0, 0},
      {TBytesBuilder().U32(0x00005000).U16(40).Zeros(26).Get(), 0, 0},
      {Maxp10(40, 7, 0x00018000), 7, 19},  // any fraction of version 1
      {TBytesBuilder().U32(0x00030000).U16(40).Zeros(26).Get(), 0, 0},  // unknown: kept (0 when new)
  };
  // The maxima from 100 end at 112 and those from 7 at 19. 0x00018000 is 1.5 and reads like 1.0,
  // as only the whole part counts. The 6-byte version 0.5 table is complete, so it gives no
  // warning about its length.
  for (const Case& c : cases) {
    TWarningCapture warnings;
    TTableMaxp maxp;
    LoadTable(maxp, c.bytes);
    // Whatever version was in the file, the table holds 1.0 after loading.
    EXPECT_EQ(maxp.fVersion.AsRaw(), kMaxpVersion10);
    EXPECT_EQ(maxp.fNumGlyphs, 40);
    EXPECT_EQ(maxp.maxPoints, c.maxPoints);
    EXPECT_EQ(maxp.maxComponentDepth, c.maxComponentDepth);
    EXPECT_EQ(warnings.Count(), 0u);
  }
}

TEST(MaxpTableTest, AnUnknownVersionKeepsTheMaximaItHeld) {
  TTableMaxp maxp;
  LoadTable(maxp, Maxp10(3, 20));
  // Only the glyph count is taken from a version 2 table. The object was loaded before, so
  // maxPoints is still the 20 from that load and not 0.
  LoadTable(maxp, TBytesBuilder().U32(0x00020000).U16(5).Get());
  EXPECT_EQ(maxp.fNumGlyphs, 5);
  EXPECT_EQ(maxp.maxPoints, 20);
}

TEST(MaxpTableTest, VersionZeroPointFiveComesOutAsOnePointZeroWithZeroMaxima) {
  TTableMaxp maxp;
  LoadTable(maxp, TBytesBuilder().U32(0x00005000).U16(300).Get());
  const Bytes written = SaveTable(maxp);
  ASSERT_EQ(written.size(), kMaxpTableSize10);
  // The 6 bytes read become 32: the version turns into 1.0 and 13 maxima of 0 are added.
  EXPECT_EQ(written, TBytesBuilder().U32(0x00010000).U16(300).Zeros(26).Get());
}

TEST(MaxpTableTest, AVersionOtherThanZeroPointFiveOrOneRaisesBeforeWriting) {
  TTableMaxp maxp;
  // Set by hand, because a load would have turned this version into 1.0.
  maxp.fVersion = TFixedRec::FromRaw(0x00020000);
  TMemoryStream stream;
  try {
    maxp.SaveToStream(stream);
    FAIL() << "no exception";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Unknown maxp table version (2,0)");
  }
  // The version is checked before the first write, so a refused table leaves no partial bytes in
  // the stream.
  EXPECT_EQ(stream.Size(), 0);
}

TEST(MaxpTableTest, AssignCopiesVersionCountAndMaxima) {
  TTableMaxp source;
  LoadTable(source, Maxp10(9, 30));
  // Also set by hand, so that Assign has a version to copy that loading would not leave behind.
  source.fVersion = TFixedRec::FromRaw(kMaxpVersion05);
  TTableMaxp copy;
  copy.Assign(source);
  EXPECT_EQ(copy.fVersion.AsRaw(), kMaxpVersion05);
  EXPECT_EQ(copy.fNumGlyphs, 9);
  EXPECT_EQ(copy.maxPoints, 30);
  // The last maximum is 30 + 12 = 42. The maxima are copied even though the version is now 0.5.
  EXPECT_EQ(copy.maxComponentDepth, 42);
  // The version held decides the size written: set to 0.5, the table saves in the short form,
  // without its maxima.
  EXPECT_EQ(SaveTable(copy).size(), kMaxpTableSize05);
}

}  // namespace
}  // namespace glyphtide
