// WOFF 1.0 from a font the exporter wrote: the directory in the input's
// order, the data in its physical order, each table compressed where that
// makes it smaller, and the header's sizes and version. Then files that
// are not fonts, or not whole ones: each a clear error or a written file.
#include <gtest/gtest.h>

#include <filesystem>

#include "container/font_container.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/woff_test_support.h"
#include "fontio/woff_exporter.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Bytes;

// Each test gets its own font and its own export of it in fSfnt, so the tests can derive changed
// inputs from those bytes without affecting one another.
class WoffWriterTest : public ::testing::Test {
 protected:
  WoffWriterTest() {
    testing::BuildTestSansFont(fFont);
    fSfnt = testing::ExportedFont(fFont);
  }

  static Bytes Woff(const Bytes& aSfnt) {
    TWOFFExporter exporter;
    TMemoryStream input(aSfnt);
    exporter.LoadTTFFromStream(input);
    TMemoryStream output;
    exporter.SaveWOFFToStreamWoff(output);
    return output.Bytes();
  }

  // Members are built in declaration order and destroyed in reverse, so this object exists before
  // fFont, outlasts it, and is in place when the constructor body exports the font.
  testing::TScopedTestExportOperations fOperations;
  TFontContainer fFont;
  Bytes fSfnt;
};

TEST_F(WoffWriterTest, DirectoryInInputOrderDataInPhysicalOrderTablesRestoreTheirBytes) {
  const Bytes woff = Woff(fSfnt);
  const testing::TWoffFile file = testing::ReadWoff(woff);
  EXPECT_EQ(file.Signature, 0x774F4646u);
  EXPECT_EQ(file.Flavor, 0x00010000u);
  EXPECT_EQ(file.Length, woff.size());
  EXPECT_EQ(file.TotalSfntSize, fSfnt.size());
  EXPECT_EQ(woff.size() % 4, 0u);
  ASSERT_EQ(file.NumTables, 10);
  std::vector<std::string> tags;
  for (const testing::TWoffRecord& record : file.Records) tags.push_back(record.Tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name",
                                            "post"}));
  // head's data come first, right after the directory.
  const auto head = std::find_if(file.Records.begin(), file.Records.end(), [](auto& r) { return r.Tag == "head"; });
  // The WOFF header takes 44 bytes and each of the ten directory entries 20, so the first table
  // can start at 244 at the earliest.
  EXPECT_EQ(head->Offset, 44u + 20u * 10u);
  for (const testing::TWoffRecord& record : file.Records) {
    SCOPED_TRACE(record.Tag);
    EXPECT_EQ(record.Offset % 4, 0u);
    const Bytes original = testing::TableOf(fSfnt, record.Tag);
    EXPECT_EQ(record.OrigLength, original.size());
    const Bytes stored(woff.begin() + record.Offset, woff.begin() + record.Offset + record.CompLength);
    // A WOFF reader knows a raw table only by its two lengths being equal, so a table that would
    // not shrink has to be stored unchanged, with CompLength the same as OrigLength.
    if (record.CompLength < record.OrigLength) {
      EXPECT_EQ(testing::Inflate(stored, record.OrigLength), original);
    } else {
      EXPECT_EQ(record.CompLength, record.OrigLength);
      EXPECT_EQ(stored, original);
    }
  }
  // If all ten tables shrank, the raw branch of the loop above would go untested.
  EXPECT_LT(std::count_if(file.Records.begin(), file.Records.end(),
                          [](auto& r) { return r.CompLength < r.OrigLength; }),
            10)
      << "some small table should not shrink";
}

TEST_F(WoffWriterTest, SmallTablesStayRawAndPaddedAndTheRevisionSplits) {
  Bytes head = testing::TableOf(fSfnt, "head");
  // The revision is a 16.16 fixed-point number: 0x00018000 is 1 + 0x8000 / 0x10000. The WOFF
  // header takes the upper half as major version 1 and the lower half as minor version 0x8000, not
  // as the decimal digit 5.
  head[4] = 0x00, head[5] = 0x01, head[6] = 0x80, head[7] = 0x00;  // fontRevision 1.5
  // Ten bytes need two bytes of padding and four bytes need none, so the two added tables cover
  // both cases.
  const Bytes input = testing::WithTables(fSfnt, {{"head", head}, {"cvt ", Bytes{0, 10, 0, 20, 0, 30, 0, 40, 0, 50}},
                                                  {"zero", Bytes{1, 2, 3, 4}}});
  const Bytes woff = Woff(input);
  const testing::TWoffFile file = testing::ReadWoff(woff);
  EXPECT_EQ(file.MajorVersion, 1);
  EXPECT_EQ(file.MinorVersion, 0x8000);
  EXPECT_EQ(file.TotalSfntSize, input.size());
  // The search result is dereferenced unchecked, so the tag asked for must be in the file.
  const auto record = [&](const std::string& aTag) {
    return *std::find_if(file.Records.begin(), file.Records.end(), [&](auto& r) { return r.Tag == aTag; });
  };
  const testing::TWoffRecord four = record("zero");
  EXPECT_EQ(four.CompLength, 4u);
  EXPECT_EQ(four.OrigLength, 4u);
  EXPECT_EQ(Bytes(woff.begin() + four.Offset, woff.begin() + four.Offset + 4), (Bytes{1, 2, 3, 4}));
  const testing::TWoffRecord ten = record("cvt ");
  EXPECT_EQ(ten.CompLength, 10u);
  EXPECT_EQ(woff[ten.Offset + 10], 0);
  EXPECT_EQ(woff[ten.Offset + 11], 0);
  // The table after it in the file starts at the next multiple of 4.
  uint32_t next = UINT32_MAX;
  // Records stand in directory order, so the physical neighbour is found as the smallest offset
  // beyond this one. Were "cvt " last in the file, next would stay UINT32_MAX and the check below
  // would fail.
  for (const testing::TWoffRecord& other : file.Records)
    if (other.Offset > ten.Offset) next = std::min(next, other.Offset);
  EXPECT_EQ(next, ten.Offset + 12);
}

TEST_F(WoffWriterTest, AbortEndsTheConversion) {
  TWOFFExporter exporter;
  TMemoryStream input(fSfnt);
  exporter.LoadTTFFromStream(input);
  exporter.Abort();
  TMemoryStream output;
  EXPECT_THROW(exporter.SaveWOFFToStreamWoff(output), EWOFFExportAborted);
  // The second save must fail too: the abort request is not used up by the first refused save.
  EXPECT_THROW(exporter.SaveWOFFToStreamWoff2(output), EWOFFExportAborted);
  TWOFFExporter asked;
  asked.LoadTTFFromStream(input);
  // A stop asked for through the callback is expected as ETTFExportAborted, while Abort above
  // gives EWOFFExportAborted.
  asked.AbortRequested = [] { return true; };
  EXPECT_THROW(asked.SaveWOFFToStreamWoff2(output), ETTFExportAborted);
}

// Outside files: the message each raises, or "" for a file written (both
// formats, which then must be whole).
TEST_F(WoffWriterTest, HostileInputsGiveAClearErrorOrAWrittenFile) {
  const auto withDirectory = [&](size_t aAt, uint16_t aValue) {
    Bytes bytes = fSfnt;
    bytes[aAt] = static_cast<uint8_t>(aValue >> 8);
    bytes[aAt + 1] = static_cast<uint8_t>(aValue);
    return bytes;
  };
  const auto recordOf = [&](const std::string& aTag) {
    // The ten 16-byte records follow the 12-byte header, so they start at 12, 28 and so on up to
    // 156. A result of 0 means the tag is absent, since no record can start there.
    for (size_t at = 12; at + 16 <= 12 + 16 * 10; at += 16)
      if (std::string(fSfnt.begin() + at, fSfnt.begin() + at + 4) == aTag) return at;
    return size_t{0};
  };
  Bytes pastEnd = fSfnt;
  const size_t name = recordOf("name");
  // Bytes 8 to 11 of a record hold the table offset, high byte first, so this makes it at least
  // 0x7F000000, about 2 GB.
  pastEnd[name + 8] = 0x7F;  // offset far past the end
  Bytes maxp = testing::TableOf(fSfnt, "maxp");
  maxp[4] = 0, maxp[5] = 40;  // numGlyphs 40 beside a loca of 6 glyphs
  const Bytes fullHead = testing::TableOf(fSfnt, "head");
  struct TCase {
    const char* Name;
    Bytes Input;
    std::u16string Error;
  };
  const std::u16string head = u"Input font does not contain a (valid) HEAD table";
  const std::u16string bounds = u"Stream index out of bounds";
  // The first inputs break the header or directory: eleven bytes are one short of the header, and
  // the cut file keeps five records while its count still says ten. The later ones have an intact
  // directory but a missing, short or contradicting table.
  const std::vector<TCase> cases = {
      {"eleven bytes", Bytes(fSfnt.begin(), fSfnt.begin() + 11), u"Not a valid TrueTypeFont"},
      {"cut directory", Bytes(fSfnt.begin(), fSfnt.begin() + 12 + 16 * 5), bounds},
      {"table past the end", pastEnd, bounds},
      {"numTables 0", withDirectory(4, 0), head},
      {"numTables 0xFFFF", withDirectory(4, 0xFFFF), bounds},
      {"no head", testing::WithTables(fSfnt, {{"head", Bytes()}}), head},
      {"10-byte head", testing::WithTables(fSfnt, {{"head", Bytes(fullHead.begin(), fullHead.begin() + 10)}}), head},
      {"glyf without loca", testing::WithTables(fSfnt, {{"loca", Bytes()}}), u"Input font does not contain a (valid) loca table"},
      {"glyph count unlike maxp's", testing::WithTables(fSfnt, {{"maxp", maxp}}), u""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    std::u16string error;
    // Loading and both saves share one try block, so the expected message may come from any of the
    // three. The checks on the written files run only when none of them raised, and error then
    // stays empty to match the "" case.
    try {
      TWOFFExporter exporter;
      TMemoryStream input(test.Input);
      exporter.LoadTTFFromStream(input);
      TMemoryStream woff, woff2;
      exporter.SaveWOFFToStreamWoff(woff);
      exporter.SaveWOFFToStreamWoff2(woff2);
      EXPECT_EQ(testing::ReadWoff(woff.Bytes()).Length, woff.Size());
      EXPECT_FALSE(testing::ReadWoff2(woff2.Bytes()).Data.empty());
    } catch (const Exception& e) {
      error = e.Message();
    }
    EXPECT_EQ(testing::Show(error), testing::Show(test.Error));
  }
}

TEST(WoffWriterCff, CffOutlinesAreRead) {
  const std::filesystem::path font = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
  // The font has to be installed on the machine; without it the test fails rather than being
  // skipped.
  ASSERT_TRUE(std::filesystem::exists(font));
  TWOFFExporter exporter;
  EXPECT_NO_THROW(exporter.LoadTTFFromFile(font));
}

}  // namespace
}  // namespace glyphtide
