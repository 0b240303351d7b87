// WOFF 2.0: the triplet encoding and the known tags, the transformed glyf
// of a small font, the directory and the Brotli stream of whole files
// (transformed and kept glyf and loca, tags outside the known list), and
// the write-only compression stream.
#include <gtest/gtest.h>

#include <numeric>

#include "container/font_container.h"
#include "fontio/brotli_compression_stream.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/tests/sfnt_fixture.h"
#include "fontio/tests/woff_test_support.h"
#include "fontio/woff2_encoding.h"
#include "fontio/woff2_glyf_transform.h"
#include "fontio/woff_exporter.h"
#include "foundation/file_streams.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Bytes;

// The parameter type takes a literal of exactly four characters and its closing zero, so "cvt "
// needs its space. The casts to uint8_t keep a negative char from spreading its sign over the
// other bytes.
uint32_t Tag(const char (&aTag)[5]) {
  return uint32_t(uint8_t(aTag[0])) << 24 | uint32_t(uint8_t(aTag[1])) << 16 | uint32_t(uint8_t(aTag[2])) << 8 |
         uint32_t(uint8_t(aTag[3]));
}

// Each case gives a delta, the expected index and the bytes that follow the flag, high byte first.
TEST(Woff2Triplets, DeltasTakeTheFirstIndexThatFits) {
  struct TCase {
    int32_t Dx, Dy, Index;
    Bytes Packed;
  };
  // The packed bytes hold the distance above the index's base value. For (3, -2) they are 3 - 1 =
  // 2 and 2 - 1 = 1 in four bits each, so 0x21. For (1000, 1000) they are 0x3E8 twice in twelve
  // bits each, so 3E 83 E8. A dy of -1279 is the last to fit one byte, as 1279 - 1024 = 255; 1280
  // needs three.
  const std::vector<TCase> cases = {
      {0, 0, 0, {0x00}},           {0, 5, 1, {0x05}},
      {-7, 0, 10, {0x07}},         {3, -2, 21, {0x21}},
      {300, -300, 101, {0x2B, 0x2B}}, {1000, 1000, 123, {0x3E, 0x83, 0xE8}},
      {5000, -5000, 125, {0x13, 0x88, 0x13, 0x88}},
      {0, -1279, 8, {0xFF}},       {0, 1280, 122, {0x00, 0x05, 0x00}},
      {-65535, 65535, 126, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.Dx) + ", " + std::to_string(test.Dy));
    const TWOFF2Triplet triplet = EncodeTriplet(test.Dx, test.Dy);
    EXPECT_EQ(triplet.Index, test.Index);
    ASSERT_EQ(triplet.ByteCount, static_cast<int32_t>(test.Packed.size()));
    uint32_t packed = 0;
    // Joins the bytes as a big-endian number, so 2B 2B becomes 0x2B2B. Four bytes, the longest
    // case, just fill the 32 bits.
    for (uint8_t b : test.Packed) packed = packed << 8 | b;
    EXPECT_EQ(triplet.Value, packed);
  }
}

// The decoding of every index gives back the delta, over a grid of deltas.
TEST(Woff2Triplets, EveryDeltaDecodesToItself) {
  // dx takes 271 values, from -5000 to 4990, and each meets 16 values of dy, among them neighbours
  // such as 768 and 769 where the fitting index may change.
  for (int32_t dx = -5000; dx <= 5000; dx += 37) {
    for (int32_t dy : {-4097, -1025, -300, -64, -17, -1, 0, 1, 16, 49, 65, 768, 769, 1279, 4095, 4096}) {
      const TWOFF2Triplet t = EncodeTriplet(dx, dy);
      ASSERT_GE(t.Index, 0);
      const TWOFF2TripletEntry& e = WOFF2TripletEntry(t.Index);
      // Value holds x above y, with y in the low YBits bits. For (300, -300) it is 0x2B2B with
      // eight bits each, so both parts are 43; adding the base 257 gives 300, and the signs do the
      // rest.
      const int32_t x = static_cast<int32_t>(t.Value >> e.YBits), y = static_cast<int32_t>(t.Value & ((1u << e.YBits) - 1));
      // An entry without bits for an axis stands for a delta of 0 there, whatever its base and
      // sign are.
      EXPECT_EQ(e.XBits == 0 ? 0 : (x + e.DeltaX) * e.XSign, dx) << dx << ", " << dy;
      EXPECT_EQ(e.YBits == 0 ? 0 : (y + e.DeltaY) * e.YSign, dy) << dx << ", " << dy;
      EXPECT_EQ(t.ByteCount, (e.XBits + e.YBits) / 8);
    }
  }
}

// 63 is not a table's index but says that the tag itself follows in the directory. The match is
// exact: "glyF" and "CFF2" get 63 although "glyf" and "CFF " are known.
TEST(Woff2KnownTags, IndexesOfTheSpecificationAndSixtyThreeForOthers) {
  const std::vector<std::pair<uint32_t, int32_t>> cases = {
      {Tag("cmap"), 0}, {Tag("OS/2"), 6},  {Tag("cvt "), 8},  {Tag("glyf"), 10}, {Tag("loca"), 11},
      {Tag("CFF "), 13}, {Tag("GSUB"), 28}, {Tag("SVG "), 36}, {Tag("Sill"), 62}, {Tag("STAT"), 63},
      {Tag("meta"), 63}, {Tag("HVAR"), 63}, {Tag("CFF2"), 63}, {Tag("glyF"), 63}};
  for (const auto& [tag, index] : cases) EXPECT_EQ(WOFF2KnownTagIndex(tag), index) << std::hex << tag;
}

// Nine glyphs, glyph 8 a composite of glyphs 1 and 2.
TEST(Woff2GlyfTransform, NineGlyphsWithTheLastCompositeSetTheBitmapsSecondByte) {
  testing::TScopedTestExportOperations operations;
  TFontContainer font;
  font.FontMasters().AddDefault();
  // Box i spans 10i to 10i + 300 across and 0 to 700 upwards. Only glyph 1 gets instructions, so
  // the instruction stream can be told byte for byte.
  for (int i = 0; i < 8; ++i) {
    testing::TTestLayer layer = testing::Box(10 * i, 0, 10 * i + 300, 700, 400);
    if (i == 1) layer.Instructions = {0xB0, 0x01};
    testing::AddTestGlyph(font, FromUtf8("g" + std::to_string(i)), {}, layer);
  }
  testing::TTestLayer composite;
  // g1 spans 10 to 310, and g2 spans 20 to 320 before it is moved by 500. The composite's box
  // therefore runs from 10 to 820, which is checked below.
  composite.Members = {{u"g1", 0, 0}, {u"g2", 500, 0}};
  testing::AddTestGlyph(font, u"g8", {}, composite);
  TMemoryStream out;
  const TWOFF2GlyfStreams streams = WriteWOFF2TransformedGlyf(font, 0, out);
  const Bytes& bytes = out.Bytes();
  ASSERT_GE(bytes.size(), 36u);
  EXPECT_EQ(testing::GetUInt16(bytes, 4), 9);  // numGlyphs
  EXPECT_EQ(testing::GetUInt16(bytes, 6), 0);  // indexFormat
  // The header takes 36 bytes: 8 before the sizes and seven sizes of 4 bytes. starts[s] is where
  // stream s begins, as the streams lie end to end in the order of their sizes.
  std::vector<size_t> starts = {36};
  for (int s = 0; s < TWOFF2GlyfStreams::kCount; ++s) {
    EXPECT_EQ(testing::GetUInt32(bytes, 8 + 4 * s), streams.Sizes[s]);
    starts.push_back(starts.back() + testing::GetUInt32(bytes, 8 + 4 * s));
  }
  // The last start is the end of the last stream, so there are no stray bytes after it.
  EXPECT_EQ(starts.back(), bytes.size());
  // nContour: eight 1, then -1.
  for (int g = 0; g < 8; ++g) EXPECT_EQ(testing::GetUInt16(bytes, starts[0] + 2 * g), 1);
  // Glyph 8's count lies after eight counts of two bytes; 0xFFFF is -1, the mark of a composite.
  EXPECT_EQ(testing::GetUInt16(bytes, starts[0] + 16), 0xFFFF);
  // Four points per box; the first point's triplet from the origin.
  EXPECT_EQ(streams.Sizes[TWOFF2GlyfStreams::nPoints], 8);
  // Eight boxes of four points give 32 flags of one byte; the composite has no points of its own.
  EXPECT_EQ(streams.Sizes[TWOFF2GlyfStreams::flag], 32);
  // bbox stream: bitmap 00 80 00 00, then the composite's box.
  const size_t box = starts[TWOFF2GlyfStreams::bbox];
  // The bitmap has one bit per glyph, rounded up to whole groups of 32, so nine glyphs take 4
  // bytes. Glyph 8 is the top bit of the second byte. Its box adds four 16-bit numbers, while the
  // boxes of the simple glyphs are left out because their points give them.
  ASSERT_EQ(streams.Sizes[TWOFF2GlyfStreams::bbox], 4 + 8);
  EXPECT_EQ(Bytes(bytes.begin() + box, bytes.begin() + box + 4), (Bytes{0x00, 0x80, 0x00, 0x00}));
  EXPECT_EQ(static_cast<int16_t>(testing::GetUInt16(bytes, box + 4)), 10);
  // The box is stored as xMin, yMin, xMax, yMax, so xMax lies 4 bytes after xMin.
  EXPECT_EQ(static_cast<int16_t>(testing::GetUInt16(bytes, box + 8)), 820);
  // The instructions of glyph 1 alone; each simple glyph gives its length.
  EXPECT_EQ(streams.Sizes[TWOFF2GlyfStreams::instruction], 2);
  // The instruction stream comes last, so its two bytes end the table.
  EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), (Bytes{0xB0, 0x01}));
  // The composite records: two members, the first with MORE_COMPONENTS.
  EXPECT_GT(streams.Sizes[TWOFF2GlyfStreams::composite], 8);
  // A composite record starts with the flags of its first member, and 0x20 says that another
  // member follows.
  EXPECT_TRUE(testing::GetUInt16(bytes, starts[TWOFF2GlyfStreams::composite]) & 0x20);
}

// Shared by the tests of whole files: Woff2 converts an sfnt in memory, and CheckFile compares the
// header and directory with the sfnt they came from.
class Woff2WriterTest : public ::testing::Test {
 protected:
  static Bytes Woff2(const Bytes& aSfnt, bool* aTransformed = nullptr) {
    TWOFFExporter exporter;
    TMemoryStream input(aSfnt);
    exporter.LoadTTFFromStream(input);
    TMemoryStream output;
    exporter.SaveWOFFToStreamWoff2(output);
    // Asked only after the save, since the choice is made while writing.
    if (aTransformed) *aTransformed = exporter.GlyfTransformed();
    return output.Bytes();
  }

  // The directory holds every table of aSfnt in tag order; the stream the
  // tables' bytes (or the transform) one after the other.
  static void CheckFile(const Bytes& aSfnt, const Bytes& aWoff2, const testing::TWoff2File& aFile) {
    EXPECT_EQ(aFile.Signature, 0x774F4632u);
    EXPECT_EQ(aFile.Flavor, 0x00010000u);
    EXPECT_EQ(aFile.Length, aWoff2.size());
    EXPECT_EQ(aWoff2.size() % 4, 0u);
    // At most three bytes of padding may follow the compressed stream to bring the file to a
    // multiple of four.
    EXPECT_LT(aWoff2.size() - (aFile.DirectoryEnd + aFile.TotalCompressedSize), 4u);
    EXPECT_EQ(aFile.TotalSfntSize, aSfnt.size());
    std::vector<testing::TSfntRecord> records = testing::ReadSfntDirectory(aSfnt);
    // This must stop the check on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(aFile.Entries.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(aFile.Entries[i].OrigLength, records[i].Length);
  }

  // GoogleTest builds a new fixture for each test, so this is in place before the test body starts
  // and goes after it ends.
  testing::TScopedTestExportOperations fOperations;
};

// The generated .notdef and a space: the transform's 40 bytes of header
// and bitmap outweigh what it saves.
TEST_F(Woff2WriterTest, ASmallFontKeepsGlyfAndLocaWithVersionThree) {
  TFontContainer font;
  font.FontMasters().AddDefault();
  testing::TTestLayer space;
  space.AdvanceWidth = 250;
  testing::AddTestGlyph(font, u"space", {0x20}, space);
  const Bytes sfnt = testing::ExportedFont(font);
  // Starts as the opposite of the expected answer, so the check also shows that it was set.
  bool transformed = true;
  const Bytes woff2 = Woff2(sfnt, &transformed);
  EXPECT_FALSE(transformed);
  const testing::TWoff2File file = testing::ReadWoff2(woff2);
  CheckFile(sfnt, woff2, file);
  std::vector<int> flags;
  Bytes expected;
  for (const testing::TWoff2Entry& entry : file.Entries) {
    // The low six bits are the tag's index and the top two the transform version: 0xCA is 3 * 64 +
    // 10. For glyf and loca, version 3 means the table is stored as it is.
    flags.push_back(entry.Flags);
    EXPECT_FALSE(entry.TransformLength.has_value());
  }
  // OS/2 cmap glyf head hhea hmtx loca maxp name post
  EXPECT_EQ(flags, (std::vector<int>{6, 0, 0xCA, 1, 2, 3, 0xCB, 4, 5, 7}));
  // The tables follow each other in directory order without padding between them.
  for (const char* tag : {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"}) {
    const Bytes table = testing::TableOf(sfnt, tag);
    expected.insert(expected.end(), table.begin(), table.end());
  }
  EXPECT_EQ(file.Data, expected);
}

TEST_F(Woff2WriterTest, TheAccentFontIsTransformedAndUnknownTagsFollowTheirFlags) {
  const Bytes accents = ReadFileBytes(testing::kAccentsFont);
  Bytes head = testing::TableOf(accents, "head");
  // The revision is a 16.16 number: 0x00024000 is 2 + 0x4000 / 65536 = 2.25. The WOFF 2.0 header
  // is expected to carry its halves, 2 and 0x4000, as the major and minor version.
  head[4] = 0x00, head[5] = 0x02, head[6] = 0x40, head[7] = 0x00;  // fontRevision 2.25
  // A bare meta header: version 1 and no data maps.
  const Bytes meta = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // A "CFF " table beside glyf: the importer reads the glyf outlines and keeps it.
  const Bytes sfnt = testing::WithTables(
      accents, {{"head", head}, {"STAT", Bytes(20, 7)}, {"meta", meta}, {"CFF ", Bytes(12, 1)}});
  // The exporter is kept here instead of calling Woff2, because TransformedGlyfSize is needed
  // further down.
  TWOFFExporter exporter;
  TMemoryStream input(sfnt);
  exporter.LoadTTFFromStream(input);
  TMemoryStream output;
  exporter.SaveWOFFToStreamWoff2(output);
  ASSERT_TRUE(exporter.GlyfTransformed());
  const Bytes& woff2 = output.Bytes();
  const testing::TWoff2File file = testing::ReadWoff2(woff2);
  CheckFile(sfnt, woff2, file);
  EXPECT_EQ(file.MajorVersion, 2);
  EXPECT_EQ(file.MinorVersion, 0x4000);
  // Adds up what each table takes in the decompressed data, to be compared with its full size
  // after the loop.
  size_t at = 0;
  for (const testing::TWoff2Entry& entry : file.Entries) {
    const int index = entry.Flags & 63;
    SCOPED_TRACE(index);
    // Version 0 means transformed for glyf and loca but untransformed for the other tables.
    EXPECT_EQ(entry.Flags >> 6, 0);
    if (index == 10) {
      EXPECT_EQ(entry.TransformLength, static_cast<uint32_t>(exporter.TransformedGlyfSize()));
      at += *entry.TransformLength;
    } else if (index == 11) {
      // The transformed loca takes no bytes, as a decoder rebuilds it from glyf, so `at` does not
      // move.
      EXPECT_EQ(entry.TransformLength, 0u);
    } else {
      EXPECT_FALSE(entry.TransformLength.has_value());
      at += entry.OrigLength;
    }
    if (index == 63) EXPECT_TRUE(entry.Tag == "STAT" || entry.Tag == "meta") << entry.Tag;
  }
  EXPECT_EQ(at, file.Data.size());
  EXPECT_EQ(std::count_if(file.Entries.begin(), file.Entries.end(), [](auto& e) { return (e.Flags & 63) == 63; }), 2);
  EXPECT_EQ(std::count_if(file.Entries.begin(), file.Entries.end(), [](auto& e) { return e.Flags == 13; }), 1);
  // The transformed table starts version 0, optionFlags 0, the glyph count.
  const Bytes maxp = testing::TableOf(sfnt, "maxp");
  const auto glyf = std::find_if(file.Entries.begin(), file.Entries.end(), [](auto& e) { return e.Flags == 10; });
  size_t glyfAt = 0;
  // A table takes its transformed length when it has one and its original length otherwise; the
  // sum over the entries before glyf is where glyf starts.
  for (auto e = file.Entries.begin(); e != glyf; ++e) glyfAt += e->TransformLength.value_or(e->OrigLength);
  EXPECT_EQ(testing::GetUInt32(file.Data, glyfAt), 0u);
  // The glyph count is at byte 4 in both maxp and the transformed glyf.
  EXPECT_EQ(testing::GetUInt16(file.Data, glyfAt + 4), testing::GetUInt16(maxp, 4));
}

// Glyph 1's record claims 32767 contours: the import drops its outline, and
// the transform, which would lose it, is not used.
TEST_F(Woff2WriterTest, AGlyphTheImportDroppedKeepsGlyfAsItIs) {
  const Bytes accents = ReadFileBytes(testing::kAccentsFont);
  bool transformed = false;
  Woff2(accents, &transformed);
  // The undamaged font must be transformed, so that the later refusal can only come from the
  // damage.
  ASSERT_TRUE(transformed);
  Bytes glyf = testing::TableOf(accents, "glyf");
  const Bytes loca = testing::TableOf(accents, "loca");
  const Bytes head = testing::TableOf(accents, "head");
  const bool shortLoca = head.at(51) == 0;
  // Short loca stores half the offset in 16 bits, long loca the full offset in 32.
  const auto offset = [&](int aGlyph) {
    return shortLoca ? 2u * testing::GetUInt16(loca, 2 * aGlyph) : testing::GetUInt32(loca, 4 * aGlyph);
  };
  // Two equal offsets mean a glyph without a record, so the search moves on to the first glyph
  // from 1 that has bytes to damage.
  int damaged = 1;
  while (offset(damaged + 1) == offset(damaged)) ++damaged;
  // A glyph record starts with its contour count as a signed 16-bit number, high byte first, so 7F
  // FF reads as 32767.
  glyf.at(offset(damaged)) = 0x7F;
  glyf.at(offset(damaged) + 1) = 0xFF;
  const Bytes sfnt = testing::WithTables(accents, {{"glyf", glyf}});
  const testing::TWoff2File file = testing::ReadWoff2(Woff2(sfnt, &transformed));
  EXPECT_FALSE(transformed);
  std::vector<int> flags;
  for (const testing::TWoff2Entry& entry : file.Entries)
    if ((entry.Flags & 63) == 10 || (entry.Flags & 63) == 11) flags.push_back(entry.Flags);
  EXPECT_EQ(flags, (std::vector<int>{0xCA, 0xCB}));
}

TEST(BrotliCompressionStream, CompressesWhatIsWrittenAndRefusesEverythingElse) {
  Bytes input(200000);
  // The first part repeats every 251 bytes and the second changes every 512, which makes data that
  // compresses well without being constant.
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<uint8_t>((i * 7919) % 251 ^ (i >> 9));
  for (TBrotliCompressionLevel level : {bcMin, bcGood, bcBetter, bcMax}) {
    SCOPED_TRACE(static_cast<int>(level));
    TMemoryStream dest;
    // Two bytes are already in the target, to show that the compressed data is appended and that
    // TotalOut does not count them.
    dest.WriteBuffer("ab", 2);
    TBrotliCompressionStream brotli(dest, level, 30);
    int progress = 0;
    brotli.OnProgress = [&](TCustomBrotliStream&) { ++progress; };
    EXPECT_EQ(brotli.CompressionRate(), 0);
    // Writes pieces of 70000, 70000 and 60000 bytes, so the input reaches the encoder over several
    // calls.
    for (size_t at = 0; at < input.size(); at += 70000) {
      const int64_t count = std::min<int64_t>(70000, static_cast<int64_t>(input.size() - at));
      EXPECT_EQ(brotli.Write(input.data() + at, count), count);
    }
    // Position counts the bytes taken in, not those written to the target.
    EXPECT_EQ(brotli.Position(), static_cast<int64_t>(input.size()));
    // Finish must come before the sizes are compared and the data decoded, because the encoder
    // holds output back until then.
    brotli.Finish();
    EXPECT_GT(progress, 0);
    EXPECT_EQ(brotli.TotalOut() + 2, dest.Size());
    // The rate is the share saved in percent: 200000 bytes packed into 50000 would give 75.
    EXPECT_NEAR(brotli.CompressionRate(), (1.0 - double(brotli.TotalOut()) / double(input.size())) * 100, 1e-9);
    EXPECT_GT(brotli.CompressionRate(), 0);
    const Bytes written(dest.Bytes().begin() + 2, dest.Bytes().end());
    EXPECT_EQ(testing::BrotliDecode(written), input);
    uint8_t byte = 0;
    // Reading and moving the position are refused, and so is writing once the stream is finished.
    // Each must throw the same message.
    for (const auto& refused : std::vector<std::function<void()>>{
             [&] { brotli.Read(&byte, 1); }, [&] { brotli.Seek(1, soCurrent); }, [&] { brotli.Seek(0, soBeginning); },
             [&] { brotli.Write(&byte, 1); }}) {
      try {
        refused();
        ADD_FAILURE() << "not refused";
      } catch (const EBrotliCompressionError& e) {
        EXPECT_EQ(testing::Show(e.Message()), "Invalid Brotli stream operation");
      }
    }
  }
}

TEST(BrotliCompressionStream, DestroyedUnfinishedItWritesNothingMore) {
  TMemoryStream dest;
  {
    // The inner scope destroys the stream before the size of its target is checked.
    TBrotliCompressionStream brotli(dest);
    brotli.WriteBuffer("0123456789", 10);
  }
  // Nothing finished the stream: quality 4 holds ten bytes back.
  EXPECT_EQ(dest.Size(), 0);
  uint8_t byte = 0;
  TMemoryStream other;
  TBrotliCompressionStream brotli(other);
  // The refused read does no harm to the stream: it can still be finished, and without input it
  // gives a valid stream that decodes to nothing.
  EXPECT_THROW(brotli.Read(&byte, 1), EBrotliCompressionError);
  brotli.Finish();
  EXPECT_EQ(testing::BrotliDecode(other.Bytes()), Bytes());
}

}  // namespace
}  // namespace glyphtide
