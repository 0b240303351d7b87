/*
 * Takes web fonts apart for the tests and builds the sfnt files they start from. ReadWoff and
 * ReadWoff2 share the start of the header; the first only records where each table lies, while the
 * second also decodes the one Brotli stream that holds all tables. Broken input is reported as a
 * test failure without stopping the test, so a caller may get a partly filled result. WithTables,
 * TableOf and ExportedFont work on whole sfnt files in memory.
 */
#include "fontio/tests/woff_test_support.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "fontdata/font_reader.h"
#include "fontdata/woff2_integers.h"
#include "fontio/export_options.h"
#include "fontio/open_type_exporter.h"
#include "fontio/simple_truetype_font.h"

namespace glyphtide::testing {

namespace {

// Packs the characters high byte first, so "glyf" becomes 0x676C7966 and numeric order equals tag
// order. The tag should have four characters, as a fifth would push out the first.
uint32_t TagValue(const std::string& aTag) {
  uint32_t value = 0;
  for (char c : aTag) value = value << 8 | static_cast<uint8_t>(c);
  return value;
}

std::string TagText(uint32_t aValue) {
  return {char(aValue >> 24), char(aValue >> 16), char(aValue >> 8), char(aValue)};
}

// Reads the first 20 bytes, which both formats lay out alike, and leaves the reader where they
// part.
void ReadHeaderStart(TFontReader& aFile, TWoffFile& aResult) {
  aResult.Signature = aFile.ReadUInt32();
  aResult.Flavor = aFile.ReadUInt32();
  aResult.Length = aFile.ReadUInt32();
  aResult.NumTables = aFile.ReadUInt16();
  aFile.Skip(2);
  aResult.TotalSfntSize = aFile.ReadUInt32();
}

}  // namespace

TWoffFile ReadWoff(const Bytes& aFile) {
  TFontReader file(aFile);
  TWoffFile result;
  ReadHeaderStart(file, result);
  result.MajorVersion = file.ReadUInt16();
  result.MinorVersion = file.ReadUInt16();
  // Skips the five 32-bit fields for metadata and private data, which brings the reader from byte
  // 24 to the directory at 44.
  file.Skip(20);
  for (int i = 0; i < result.NumTables; ++i) {
    TWoffRecord record;
    record.Tag = TagText(file.ReadUInt32());
    record.Offset = file.ReadUInt32();
    record.CompLength = file.ReadUInt32();
    record.OrigLength = file.ReadUInt32();
    record.CheckSum = file.ReadUInt32();
    // The sum is made in 64 bits, so a large offset cannot wrap round and seem to lie inside the
    // file.
    if (uint64_t{record.Offset} + record.CompLength > aFile.size()) ADD_FAILURE() << record.Tag << " lies outside";
    result.Records.push_back(record);
  }
  EXPECT_TRUE(file.Ok()) << "the WOFF file is cut off";
  return result;
}

TWoff2File ReadWoff2(const Bytes& aFile) {
  TWoff2File result;
  {
    TFontReader file(aFile);
    ReadHeaderStart(file, result);
    result.TotalCompressedSize = file.ReadUInt32();
    result.MajorVersion = file.ReadUInt16();
    result.MinorVersion = file.ReadUInt16();
    EXPECT_TRUE(file.Ok()) << "the WOFF 2.0 header is cut off";
  }
  TMemoryStream stream(aFile);
  // The WOFF 2.0 header has 48 bytes. The directory is read from a stream of its own because
  // ReadUIntBase128 takes one.
  stream.SetPosition(48);
  for (int i = 0; i < result.NumTables; ++i) {
    TWoff2Entry entry;
    if (stream.Read(&entry.Flags, 1) != 1) {
      ADD_FAILURE() << "the directory is cut off";
      return result;
    }
    const int index = entry.Flags & 63;
    // Only index 63 is followed by a written tag; for known tables Tag stays unset and callers go
    // by the index.
    if (index == 63) {
      uint8_t tag[4];
      stream.ReadBuffer(tag, 4);
      entry.Tag = TagText(uint32_t(tag[0]) << 24 | uint32_t(tag[1]) << 16 | uint32_t(tag[2]) << 8 | tag[3]);
    }
    EXPECT_TRUE(ReadUIntBase128(stream, entry.OrigLength));
    const int version = entry.Flags >> 6;
    // Of glyf (10) and loca (11), only version 0 carries a second length: flags 0x0A has one, 0xCA
    // does not. Reading it wrongly would shift all later entries.
    if (index == 10 || index == 11 ? version == 0 : false) {
      uint32_t length = 0;
      EXPECT_TRUE(ReadUIntBase128(stream, length));
      entry.TransformLength = length;
    }
    result.Entries.push_back(entry);
  }
  // Entries vary in length, so the start of the compressed data is known only after the last one
  // is read.
  result.DirectoryEnd = static_cast<size_t>(stream.Position());
  // Checked before the iterators are formed, which must not point past the end of the file.
  if (result.DirectoryEnd + result.TotalCompressedSize > aFile.size()) {
    ADD_FAILURE() << "the compressed stream is cut off";
    return result;
  }
  result.Data = BrotliDecode(Bytes(aFile.begin() + static_cast<ptrdiff_t>(result.DirectoryEnd),
                                   aFile.begin() + static_cast<ptrdiff_t>(result.DirectoryEnd + result.TotalCompressedSize)));
  return result;
}

// aSize must be at least the unpacked size, or zlib reports an error; the result is cut to the
// size it really gave.
Bytes Inflate(const Bytes& aCompressed, size_t aSize) {
  Bytes out(aSize);
  uLongf size = static_cast<uLongf>(aSize);
  EXPECT_EQ(uncompress(out.data(), &size, aCompressed.data(), static_cast<uLong>(aCompressed.size())), Z_OK);
  out.resize(size);
  return out;
}

Bytes BrotliDecode(const Bytes& aCompressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  Bytes out;
  size_t availableIn = aCompressed.size();
  const uint8_t* nextIn = aCompressed.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Goes on while the decoder has more output than the buffer holds. A cut-off stream ends the
  // loop by asking for more input, and the check below then fails.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t buffer[65536];
    size_t availableOut = sizeof buffer;
    uint8_t* nextOut = buffer;
    result = BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    // nextOut has moved past the last byte written, so only the filled part of the buffer is
    // added.
    out.insert(out.end(), buffer, nextOut);
  }
  EXPECT_EQ(result, BROTLI_DECODER_RESULT_SUCCESS) << "not a complete Brotli stream";
  EXPECT_EQ(availableIn, 0u) << "bytes after the Brotli stream";
  BrotliDecoderDestroyInstance(state);
  return out;
}

// Gives a copy of aFont in which the named tables are replaced or added; an empty value removes
// the table instead.
Bytes WithTables(const Bytes& aFont, const std::vector<std::pair<std::string, Bytes>>& aAdded) {
  TSimpleTrueTypeFont font;
  TMemoryStream stream(aFont);
  font.LoadFromStream(stream);
  // The bytes are copied out before the font's list is cleared, and the map brings the tables into
  // tag order for the new directory.
  std::map<uint32_t, Bytes> tables;
  for (int32_t i = 0; i < font.Tables().Count(); ++i)
    tables[font.Tables().Items(i).Entry.tag] = font.Tables().Items(i).Stream().Bytes();
  for (const auto& [tag, bytes] : aAdded) {
    if (bytes.empty()) {
      tables.erase(TagValue(tag));
    } else {
      tables[TagValue(tag)] = bytes;
    }
  }
  font.Tables().Clear();
  for (const auto& [tag, bytes] : tables) {
    TTrueTypeTableInfo& info = font.Tables().Add();
    info.Entry.tag = tag;
    info.Stream().WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  // The table count in the header must follow the additions and removals; the sfnt version stays
  // as it was.
  font.SetHeaderFields(font.Header().SFNTVersion, static_cast<uint16_t>(font.Tables().Count()));
  TMemoryStream out;
  font.SaveToStream(out);
  return out.Bytes();
}

// A missing table gives empty bytes, just as a table without content does.
Bytes TableOf(const Bytes& aFont, const std::string& aTag) {
  TSimpleTrueTypeFont font;
  TMemoryStream stream(aFont);
  font.LoadFromStream(stream);
  const TTrueTypeTableInfo* info = font.Tables().GetTableByTag(FromUtf8(aTag));
  return info != nullptr ? info->Stream().Bytes() : Bytes();
}

// Exports with the default options into memory.
Bytes ExportedFont(const TFontContainer& aFont) {
  TCustomTTFExportOptions options;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  return stream.Bytes();
}

}  // namespace glyphtide::testing
