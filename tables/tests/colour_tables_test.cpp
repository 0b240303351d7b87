// COLR, CPAL and 'SVG ': layouts, version rules, hostile counts and offsets,
// and fontTools reading what we write.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "fontdata/warning_collector.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "tables/colr_table.h"
#include "tables/cpal_table.h"
#include "tables/svg_table.h"
#include "tables/tests/table_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::BigEndianAt;
using testing::Bytes;
using testing::LoadTable;
using testing::SaveTable;
using testing::RunPython;
using testing::TBytesBuilder;
using testing::TempDir;

// Compresses in one call: the buffer holds deflateBound bytes, so a single deflate with Z_FINISH
// must reach the end of the stream. Any other return code fails the calling test through
// EXPECT_EQ.
Bytes Gzipped(const std::string& aText, int aLevel = 9) {
  z_stream zs{};
  // Window bits of 31 mean 15, the largest window, plus 16, which makes zlib write a gzip header
  // and trailer instead of its own. The result therefore starts with the bytes 0x1F 0x8B.
  EXPECT_EQ(deflateInit2(&zs, aLevel, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The bound depends on the settings held in zs, including the gzip wrapper, so this has to come
  // after deflateInit2.
  Bytes out(deflateBound(&zs, aText.size()));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aText.data()));
  zs.avail_in = static_cast<uInt>(aText.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  // Cuts the buffer from the bound to the bytes really written; the tests use this size as the
  // stored length in the SVG records.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::string Text(std::span<const uint8_t> aBytes) { return std::string(aBytes.begin(), aBytes.end()); }

// An SVG table of the given stored documents, each record naming one of them.
struct TStoredRecord {
  // Both ends of the glyph range are included, so {5, 7, 0} covers glyphs 5, 6 and 7.
  uint16_t Start, End;
  // An index into the stored documents passed to SvgTable, not an offset. It is used there without
  // a check, so it must be smaller than their number. Several records may use the same index.
  size_t Document;
};
// Lays out the 10-byte header, the document list and then the document bytes. Offsets are worked
// out before anything is appended, because the records come ahead of the documents they point to.
Bytes SvgTable(const std::vector<Bytes>& aStored, const std::vector<TStoredRecord>& aRecords) {
  TBytesBuilder table;
  // The version, the offset of the document list (10, right after this header), a reserved word,
  // and then the count that opens the list.
  table.U16(0).U32(10).U32(0).U16(static_cast<uint32_t>(aRecords.size()));
  std::vector<uint32_t> offsets;
  // Offsets count from the start of the list, not of the table: 2 bytes of count and 12 for each
  // record. With 4 records the first document is at 50 in the list, which is byte 60 of the table.
  uint32_t offset = 2 + 12 * static_cast<uint32_t>(aRecords.size());
  for (const Bytes& stored : aStored) {
    offsets.push_back(offset);
    offset += static_cast<uint32_t>(stored.size());
  }
  for (const TStoredRecord& record : aRecords) {
    // Records with the same Document index get the same offset and length, which is how the tests
    // below build shared documents.
    table.U16(record.Start).U16(record.End).U32(offsets[record.Document]);
    table.U32(static_cast<uint32_t>(aStored[record.Document].size()));
  }
  Bytes bytes = table.Get();
  // The documents must follow in the order of aStored with no gaps, since the offsets were summed
  // that way.
  for (const Bytes& stored : aStored) bytes.insert(bytes.end(), stored.begin(), stored.end());
  return bytes;
}

// The size is 14 bytes of header, 2 base records of 6 bytes and 3 layers of 4 bytes: 14 + 12 + 12
// = 38.
TEST(ColrTable, TwoBasesAndThreeLayersTakeThirtyEightBytes) {
  TTableCOLR colr;
  colr.BaseGlyphs = {{5, 0, 2}, {9, 2, 1}};
  // Palette index 0xFFFF is the value COLR reserves for the text colour, so it has to come back as
  // 65535 and not be taken for an ordinary index or a negative number.
  colr.GlyphLayers = {{10, 0}, {11, 0xFFFF}, {12, 3}};
  const Bytes bytes = SaveTable(colr);
  ASSERT_EQ(bytes.size(), 38u);
  // Base records start right after the header at 14 and the layers after them at 14 + 2 * 6 = 26.
  // The word at 12 is the layer count.
  EXPECT_EQ(BigEndianAt(bytes, 4, 4), 14u);
  EXPECT_EQ(BigEndianAt(bytes, 8, 4), 26u);
  EXPECT_EQ(BigEndianAt(bytes, 12, 2), 3u);
  TTableCOLR back;
  LoadTable(back, bytes);
  ASSERT_EQ(back.BaseGlyphs.size(), 2u);
  EXPECT_EQ(back.BaseGlyphs[1].GlyphIndex, 9);
  EXPECT_EQ(back.BaseGlyphs[1].FirstLayerIndex, 2);
  ASSERT_EQ(back.GlyphLayers.size(), 3u);
  EXPECT_EQ(back.GlyphLayers[1].PaletteIndex, 0xFFFF);
  // Saving what was loaded gives the same bytes, so the reader loses nothing that the writer
  // needs.
  EXPECT_EQ(SaveTable(back), bytes);
}

TEST(ColrTable, VersionOneKeepsItsVersionZeroRecordsAndWritesNothing) {
  TTableCOLR empty;
  // A version 1 table with no version 0 records: both counts and both offsets are 0. It loads
  // without an error, keeps its version number, counts as empty and saves as no bytes.
  LoadTable(empty, TBytesBuilder().U16(1).U16(0).U32(0).U32(0).U16(0).U32(0).U32(0).Get());
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Version(), 1);
  EXPECT_TRUE(SaveTable(empty).empty());

  // Version 1 header: the version-0 fields, then the paint offsets.
  TTableCOLR withRecords;
  // The version 1 header takes 14 + 5 * 4 = 34 bytes, so the one base record is at 34 and the one
  // layer at 40. A reader that assumed the records begin at 14 would pick up the zero paint
  // offsets instead.
  LoadTable(withRecords, TBytesBuilder().U16(1).U16(1).U32(34).U32(40).U16(1).U32(0).U32(0).U32(0).U32(0).U32(0)
                             .U16(4).U16(0).U16(1).U16(7).U16(2).Get());
  ASSERT_EQ(withRecords.BaseGlyphs.size(), 1u);
  EXPECT_EQ(withRecords.BaseGlyphs[0].GlyphIndex, 4);
  ASSERT_EQ(withRecords.GlyphLayers.size(), 1u);
  EXPECT_EQ(withRecords.GlyphLayers[0].GlyphIndex, 7);
  EXPECT_EQ(withRecords.GlyphLayers[0].PaletteIndex, 2);

  TTableCOLR later;
  // The 12 zeros complete a 14-byte header, so the table is long enough and only its version can
  // cause the exception.
  EXPECT_THROW(LoadTable(later, TBytesBuilder().U16(2).Zeros(12).Get()), FontException);
}

TEST(ColrTable, HostileCountsAndValuesFail) {
  struct TCase {
    const char* Name;
    Bytes Table;
  } cases[] = {
      {"layer count 0xFFFF in 14 bytes", TBytesBuilder().U16(0).U16(0).U32(14).U32(14).U16(0xFFFF).Get()},
      {"base records past the end", TBytesBuilder().U16(0).U16(2).U32(14).U32(14).U16(0).U16(1).Get()},
      {"offset past the end", TBytesBuilder().U16(0).U16(1).U32(0xFFFFFFF0).U32(14).U16(0).Zeros(6).Get()},
      {"short header", TBytesBuilder().U16(0).U16(1).Get()},
  };
  // The first case claims 65,535 layers, or 262,140 bytes, in a 14-byte table. The second needs 12
  // bytes of base records where 2 are left, the third puts them far beyond its 20 bytes, and the
  // last stops after 4 bytes of header.
  for (const TCase& c : cases) {
    TTableCOLR colr;
    EXPECT_THROW(LoadTable(colr, c.Table), FontException) << c.Name;
  }
  TTableCOLR wide;
  // The field in memory is wider than the 16 bits in the file. Cut to 16 bits, 70000 would be
  // written as glyph 4464, so saving has to raise instead.
  wide.BaseGlyphs = {{70000, 0, 1}};
  EXPECT_THROW(SaveTable(wide), FontException);
  // Puts a valid base record back, so that the next exception can come only from the number of
  // layers.
  wide.BaseGlyphs = {{1, 0, 1}};
  // One more layer than a 16-bit count can hold; written without a check the count would be 0.
  wide.GlyphLayers.resize(65536);
  EXPECT_THROW(SaveTable(wide), FontException);
}

// The size is 12 bytes of header, one 2-byte palette index and two 4-byte colours: 12 + 2 + 8 =
// 22, with the colours at 14.
TEST(CpalTable, OnePaletteOfTwoColoursTakesTwentyTwoBytes) {
  TTableCPAL cpal;
  cpal.NumPaletteEntries = 2;
  // A palette is held as the index of its first colour record, so this one covers records 0 and 1.
  cpal.Palettes = {{0}};
  cpal.Colors = {{0x40302010}, {0xFF0000FF}};
  const Bytes bytes = SaveTable(cpal);
  ASSERT_EQ(bytes.size(), 22u);
  EXPECT_EQ(BigEndianAt(bytes, 8, 4), 14u);
  // A colour is written low byte first, unlike the big-endian numbers around it: 0x40302010
  // becomes 10 20 30 40, the blue, green, red, alpha order of CPAL.
  EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.begin() + 18), (Bytes{0x10, 0x20, 0x30, 0x40}));
  TTableCPAL back;
  LoadTable(back, bytes);
  ASSERT_EQ(back.Colors.size(), 2u);
  EXPECT_EQ(back.Colors[0].Color, 0x40302010u);
  EXPECT_EQ(SaveTable(back), bytes);
}

TEST(CpalTable, NoColourRecordsKeepTheEntryCount) {
  TTableCPAL cpal;
  // One palette of 5 entries but no colour records; the colour offset 14 is exactly the end of the
  // table. That is accepted, the palette is dropped because nothing backs it, and the entry count
  // stays.
  LoadTable(cpal, TBytesBuilder().U16(0).U16(5).U16(1).U16(0).U32(14).U16(0).Get());
  EXPECT_EQ(cpal.NumPaletteEntries, 5);
  EXPECT_TRUE(cpal.Palettes.empty());
  EXPECT_TRUE(cpal.Colors.empty());
}

TEST(CpalTable, VersionOneReadsAndWritesNothingAndLaterVersionsRaise) {
  TTableCPAL cpal;
  LoadTable(cpal, TBytesBuilder().U16(1).U16(1).U16(1).U16(1).U32(14).U16(0).U32(0x11223344).Zeros(12).Get());
  EXPECT_EQ(cpal.Version(), 1);
  ASSERT_EQ(cpal.Colors.size(), 1u);
  // The bytes 11 22 33 44 are read low byte first, giving 0x44332211.
  EXPECT_EQ(cpal.Colors[0].Color, 0x44332211u);
  // The colours were read, yet a table loaded as version 1 saves as no bytes.
  EXPECT_TRUE(SaveTable(cpal).empty());
  // Twelve bytes make a full version 0 header, so it is the version that raises here and not the
  // length.
  EXPECT_THROW(LoadTable(cpal, TBytesBuilder().U16(2).Zeros(10).Get()), FontException);
}

// Version 1: the types and labels after the palette indexes, each array
// checked against the table; one outside it is left out with a warning.
TEST(CpalTable, VersionOneTypesAndLabelsAreReadWithinTheTable) {
  // Created before the first load, since the warning is given while the table is read.
  TWarningCapture warnings;
  TTableCPAL cpal;
  // One palette of one entry; types at 30, palette labels at 34, entry labels past the end.
  LoadTable(cpal, TBytesBuilder().U16(1).U16(1).U16(1).U16(1).U32(26).U16(0).U32(30).U32(34).U32(40)
                      .U32(0x11223344).U32(2).U16(256).Zeros(2).Get());
  // The three offsets fill bytes 14 to 25, the colour is at 26, one 32-bit type at 30 and one
  // 16-bit label at 34. The table ends at 38, so the entry labels at 40 fall outside it and only
  // they are lost.
  EXPECT_EQ(cpal.PaletteTypes, std::vector<uint32_t>{2});
  EXPECT_EQ(cpal.PaletteLabels, std::vector<uint16_t>{256});
  EXPECT_TRUE(cpal.PaletteEntryLabels.empty());
  EXPECT_TRUE(warnings.Contains(u"CPAL. The palette entry labels lie outside the table"));
  ASSERT_EQ(cpal.Colors.size(), 1u);
  EXPECT_EQ(cpal.Colors[0].Color, 0x44332211u);
  // A header cut before the offsets keeps the colours.
  LoadTable(cpal, TBytesBuilder().U16(1).U16(1).U16(1).U16(1).U32(14).U16(0).U32(0x11223344).Get());
  // This table ends at 18, short of the 26 bytes a version 1 header needs here. The same object is
  // loaded again, so the type 2 from the first load must also have been cleared.
  EXPECT_TRUE(cpal.PaletteTypes.empty());
  ASSERT_EQ(cpal.Colors.size(), 1u);
}

TEST(CpalTable, PalettesPastTheRecordsAreDroppedAndRecordsPastTheTableFail) {
  TWarningCapture warnings;
  TTableCPAL cpal;
  // Two entries per palette, three records: palette 1 starting at 2 runs past them.
  LoadTable(cpal, TBytesBuilder().U16(0).U16(2).U16(2).U16(3).U32(16).U16(0).U16(2).U32(1).U32(2).U32(3).Get());
  // Palette 0 uses records 0 and 1 and stays. Palette 1 would use 2 and 3, but the last record is
  // 2, so it is dropped with a warning and the load goes on.
  ASSERT_EQ(cpal.Palettes.size(), 1u);
  EXPECT_TRUE(warnings.Contains(u"Palette 1 runs past the 3 colour records"));
  // The table ends where its 65,535 colour records should start. Unlike a single bad palette, this
  // fails the whole load.
  EXPECT_THROW(LoadTable(cpal, TBytesBuilder().U16(0).U16(2).U16(1).U16(0xFFFF).U32(14).U16(0).Get()),
               FontException);
  // Here 65,535 palettes need 131,070 bytes of indexes after a header that is also the end of the
  // table.
  EXPECT_THROW(LoadTable(cpal, TBytesBuilder().U16(0).U16(2).U16(0xFFFF).U16(2).U32(14).Get()), FontException);
}

TEST(SvgTable, AddDocumentStampsTheRootIdOrKeepsTheBytes) {
  TTableSVG svg;
  const std::string document = R"(<svg xmlns="http://www.w3.org/2000/svg" id="other"><path d="M0 0L10 0"/></svg>)";
  svg.AddDocument(12, Bytes(document.begin(), document.end()));
  const std::string notXml = "<svg unclosed";
  // This text cannot be parsed as XML, so there is no root element to give an id.
  svg.AddDocument(13, Bytes(notXml.begin(), notXml.end()));
  ASSERT_EQ(svg.SVGDocuments.size(), 2u);
  const std::string stamped = Text(svg.SVGDocuments[0]->Document());
  // The id is built from the glyph number, and the next check shows that it replaces the old id
  // instead of joining it.
  EXPECT_NE(stamped.find(R"(id="glyph12")"), std::string::npos) << stamped;
  EXPECT_EQ(stamped.find("other"), std::string::npos) << stamped;
  // The search stops before the end of the tag, so it does not depend on how the document is
  // written out after the id is changed.
  EXPECT_NE(stamped.find(R"(<path d="M0 0L10 0")"), std::string::npos) << stamped;
  EXPECT_EQ(svg.SVGDocuments[0]->StartGlyphID, 12);
  EXPECT_EQ(svg.SVGDocuments[0]->EndGlyphID, 12);
  // Text that does not parse is kept byte for byte, and adding it raises no exception.
  EXPECT_EQ(Text(svg.SVGDocuments[1]->Document()), notXml);
}

TEST(SvgTable, DocumentsAreWrittenCompressedOneAfterAnother) {
  TTableSVG svg;
  const std::string first(300, 'a'), second = "<svg/>";
  svg.AddDocument(3, Bytes(first.begin(), first.end()));
  svg.AddDocument(4, Bytes(second.begin(), second.end()));
  const Bytes bytes = SaveTable(svg);
  // The document list follows the 10-byte header. Its records begin 2 bytes in, after the count,
  // and take 12 bytes each.
  const size_t list = 10;
  ASSERT_EQ(BigEndianAt(bytes, list, 2), 2u);
  // Inside a record the offset comes after two 16-bit glyph numbers, so the first is at 2 + 4 = 6
  // and its length at 10. The second record has the same fields 12 bytes on, at 18 and 22.
  const uint32_t offset0 = BigEndianAt(bytes, list + 6, 4), length0 = BigEndianAt(bytes, list + 10, 4);
  const uint32_t offset1 = BigEndianAt(bytes, list + 18, 4), length1 = BigEndianAt(bytes, list + 22, 4);
  // The count and two records take 2 + 2 * 12 = 26 bytes, and the first document follows at once.
  EXPECT_EQ(offset0, 26u);
  EXPECT_EQ(offset1, offset0 + length0);
  // The table ends with the last document, so there is no padding after it.
  EXPECT_EQ(bytes.size(), list + offset1 + length1);
  // 0x1F is the first byte of a gzip stream; the plain documents begin with 'a' and '<'.
  EXPECT_EQ(bytes[list + offset0], 0x1F);
  EXPECT_EQ(bytes[list + offset1], 0x1F);  // compressed even when longer
  TTableSVG back;
  LoadTable(back, bytes);
  ASSERT_EQ(back.SVGDocuments.size(), 2u);
  EXPECT_EQ(Text(back.SVGDocuments[0]->Document()), first);
  EXPECT_EQ(back.SVGDocuments[1]->StartGlyphID, 4);
}

TEST(SvgTable, StoredDocumentsReadPlainOrInflatedAndSharedOnce) {
  const std::string plain = "<svg id='glyph5'/>";
  // Only the two bytes that mark a gzip stream, with nothing to inflate. Such a short document is
  // handed back as stored.
  const Bytes twoBytes = {0x1F, 0x8B};
  TTableSVG svg;
  LoadTable(svg, SvgTable({Bytes(plain.begin(), plain.end()), Gzipped("<svg>zipped</svg>"), twoBytes},
                          {{5, 7, 0}, {8, 8, 1}, {9, 9, 1}, {10, 10, 2}}));
  // There are three stored documents but four records: the list keeps one entry for each record,
  // shared or not.
  ASSERT_EQ(svg.SVGDocuments.size(), 4u);
  EXPECT_EQ(svg.SVGDocuments[0]->EndGlyphID, 7);
  EXPECT_EQ(Text(svg.SVGDocuments[0]->Document()), plain);
  EXPECT_EQ(Text(svg.SVGDocuments[1]->Document()), "<svg>zipped</svg>");
  // Records 1 and 2 have the same offset and length, so they must hold the very same object and
  // not two equal copies.
  EXPECT_EQ(svg.SVGDocuments[1]->SharedDocument(), svg.SVGDocuments[2]->SharedDocument());
  EXPECT_EQ(Text(svg.SVGDocuments[3]->Document()), Text(twoBytes));
}

TEST(SvgTable, HostileTablesFailOrSkipCleanly) {
  struct TCase {
    const char* Name;
    Bytes Table;
  } failing[] = {
      {"65535 entries in 12 bytes", TBytesBuilder().U16(0).U32(10).U32(0).U16(0xFFFF).Get()},
      {"list past the end", TBytesBuilder().U16(0).U32(400).U32(0).Get()},
      {"document past the end", TBytesBuilder().U16(0).U32(10).U32(0).U16(1).U16(1).U16(1).U32(14).U32(100).Get()},
      {"version 1", TBytesBuilder().U16(1).U32(10).U32(0).U16(0).Get()},
  };
  // Broken structure fails the whole load: 65,535 records would need 786,420 bytes, the second
  // list starts at 400 in a 10-byte table, and the third table's document starts at 10 + 14 = 24,
  // just where that table ends.
  for (const TCase& c : failing) {
    TTableSVG svg;
    EXPECT_THROW(LoadTable(svg, c.Table), FontException) << c.Name;
  }

  TWarningCapture warnings;
  // Half a gzip stream has a good header but no end, so the failure shows only while inflating.
  Bytes truncated = Gzipped(std::string(5000, 'x'));
  truncated.resize(truncated.size() / 2);
  // Zeros compress to about a thousandth of their size, so the stored length gives no hint of the
  // 64 MiB that come out. The limit has to be applied during inflation.
  const Bytes bomb = Gzipped(std::string(64u << 20, '\0'));  // inflates past the cap
  TTableSVG svg;
  LoadTable(svg, SvgTable({truncated, bomb, Gzipped("<svg/>")}, {{1, 1, 0}, {2, 2, 1}, {3, 3, 2}}));
  // A document that does not inflate costs only its own record; the good one after the two bad
  // ones is still read.
  ASSERT_EQ(svg.SVGDocuments.size(), 1u);
  EXPECT_EQ(svg.SVGDocuments[0]->StartGlyphID, 3);
  EXPECT_EQ(warnings.Count(), 2u);
  // Documents are numbered from 0 in the warning, so the one for glyph 2 is document 1.
  EXPECT_TRUE(warnings.Contains(u"Document 1 for glyphs 2 to 2 does not inflate"));
}

// 65,535 records over one document hold one copy of it.
TEST(SvgTable, ManyRecordsOverOneDocumentShareIt) {
  std::vector<TStoredRecord> records;
  // 65,535 is the most a 16-bit count can hold. The counter is wider than 16 bits and is cut only
  // when stored in the record.
  for (uint32_t i = 0; i < 0xFFFF; ++i) records.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(i), 0});
  TTableSVG svg;
  // One document of 1 MiB; inflated again for each record it would take nearly 64 GiB.
  LoadTable(svg, SvgTable({Gzipped(std::string(1 << 20, 'q'))}, records));
  ASSERT_EQ(svg.SVGDocuments.size(), 0xFFFFu);
  EXPECT_EQ(svg.SVGDocuments.back()->SharedDocument(), svg.SVGDocuments.front()->SharedDocument());
  // One owner for each record and no more. The exact number also needs SharedDocument to return a
  // reference, since a returned copy would add one to the count.
  EXPECT_EQ(svg.SVGDocuments.front()->SharedDocument().use_count(), 0xFFFF);
}

// Records over one region with ever other lengths are each a document of
// their own: together they stop at the table's budget.
TEST(SvgTable, DocumentsTogetherStopAtTheTableBudget) {
  // Kept 1000 bytes under the limit for one document, so each passes that check and only the total
  // for the table can stop the load.
  const Bytes stored = Gzipped(std::string(kMaxSVGDocumentSize - 1000, 'w'));
  std::vector<Bytes> documents;
  std::vector<TStoredRecord> records;
  for (size_t i = 0; i < 20; ++i) {
    Bytes longer = stored;
    // The i-th copy gets i extra zero bytes, so no two have the same length, and SvgTable also
    // stores each at its own offset. None can be shared, though all inflate to the same text.
    longer.resize(stored.size() + i, 0);  // trailing bytes after the member
    documents.push_back(longer);
    records.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(i), i});
  }
  TWarningCapture warnings;
  TTableSVG svg;
  LoadTable(svg, SvgTable(documents, records));
  // The division rounds down: a document that would pass the total is not kept. The result must
  // stay below the 20 documents offered, or the budget would never be reached.
  EXPECT_EQ(svg.SVGDocuments.size(), kMaxSVGTableSize / (kMaxSVGDocumentSize - 1000));
  EXPECT_TRUE(warnings.Contains(u"passes the table's 256 MiB"));
}

// fontTools builds COLR, CPAL and SVG; we read them, write them again, and
// fontTools reads ours back to the same layers, palettes and documents.
TEST(ColourTablesFontTools, OurWritesReadBackInFontTools) {
  TempDir dir;
  // The first script writes one .bin file per table into the directory given as its argument. Tags
  // are stripped for the file names, so 'SVG ' becomes SVG.bin, the name used on the C++ side.
  const std::string build = R"(
import sys, gzip
from fontTools.ttLib import TTFont, newTable
from fontTools.colorLib.builder import buildCOLR, buildCPAL
d = sys.argv[1]
font = TTFont()
font.setGlyphOrder(['glyph%d' % i for i in range(20)])
colr = buildCOLR({'glyph3': [('glyph4', 0), ('glyph5', 0xFFFF)], 'glyph6': [('glyph7', 1)]}, version=0)
cpal = buildCPAL([[(1, 0, 0, 1), (0, 0, 1, 0.5)], [(0, 1, 0, 1), (1, 1, 1, 1)]])
svg = newTable('SVG ')
svg.docList = [('<svg xmlns="http://www.w3.org/2000/svg" id="glyph8"><path d="M0 0h5v5z"/></svg>', 8, 9)]
svg.compressed = True
for tag, table in (('COLR', colr), ('CPAL', cpal), ('SVG ', svg)):
    font[tag] = table
for tag in ('COLR', 'CPAL', 'SVG '):
    open(d + '/' + tag.strip() + '.bin', 'wb').write(font[tag].compile(font))
)";
  // The second script reads the .out files and prints their contents in a fixed order, with the
  // COLR bases sorted, so the output can be compared as one string.
  const std::string read = R"(
import sys
from fontTools.ttLib import TTFont, newTable
d = sys.argv[1]
font = TTFont()
font.setGlyphOrder(['glyph%d' % i for i in range(20)])
for tag in ('COLR', 'CPAL', 'SVG '):
    table = newTable(tag)
    table.decompile(open(d + '/' + tag.strip() + '.out', 'rb').read(), font)
    font[tag] = table
for base, layers in sorted(font['COLR'].ColorLayers.items()):
    print(base, [(l.name, l.colorID) for l in layers])
for palette in font['CPAL'].palettes:
    print([(c.red, c.green, c.blue, c.alpha) for c in palette])
for doc, start, end in font['SVG '].docList:
    print(start, end, doc)
)";
  std::string output;
  ASSERT_EQ(RunPython(build, {dir.path().string()}, output), 0) << output;
  // Takes one table from .bin to .out through our reader and writer. All three tables must go
  // through it before the second script runs, since that script opens every .out file.
  auto load = [&](TFontTable& aTable, const char* aName) {
    TMemoryStream file;
    LoadMemoryStreamFromFile(file, dir.path() / (std::string(aName) + ".bin"));
    LoadTable(aTable, file.Bytes());
    SaveMemoryStreamToFile(TMemoryStream(SaveTable(aTable)), dir.path() / (std::string(aName) + ".out"));
  };
  TTableCOLR colr;
  TTableCPAL cpal;
  TTableSVG svg;
  load(colr, "COLR");
  load(cpal, "CPAL");
  load(svg, "SVG");
  ASSERT_EQ(RunPython(read, {dir.path().string()}, output), 0) << output;
  // The alpha of 0.5 is 127.5 out of 255 and comes back as 128, and palette index 0xFFFF prints as
  // 65535. The SVG text, which was stored compressed, returns unchanged with its range 8 to 9.
  EXPECT_EQ(output,
            "glyph3 [('glyph4', 0), ('glyph5', 65535)]\n"
            "glyph6 [('glyph7', 1)]\n"
            "[(255, 0, 0, 255), (0, 0, 255, 128)]\n"
            "[(0, 255, 0, 255), (255, 255, 255, 255)]\n"
            "8 9 <svg xmlns=\"http://www.w3.org/2000/svg\" id=\"glyph8\"><path d=\"M0 0h5v5z\"/></svg>\n");
}

}  // namespace
}  // namespace glyphtide
