/*
 * Reads the header and table records of one sfnt font from a stream and checks each size against
 * the stream before relying on it. ReadSfntFileDirectory yields the records, and
 * ReadSfntTableBytes later fetches the bytes of a chosen one from the same stream.
 */
#include "fontio/sfnt_file_directory.h"

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"

namespace glyphtide {

const char16_t* const kNotAValidFontFile = u"This is not a valid font file.";

namespace {

constexpr int64_t kOffsetTableSize = 12;
constexpr int64_t kTableRecordSize = 16;

// The buffer is allocated before anything is read, so aCount should be bounded beforehand, as
// ReadSfntFileDirectory does for its own two calls.
std::vector<uint8_t> ReadExactly(TStream& aStream, int64_t aPosition, int64_t aCount) {
  std::vector<uint8_t> bytes(static_cast<size_t>(aCount));
  aStream.SetPosition(aPosition);
  aStream.ReadBuffer(bytes.data(), aCount);
  return bytes;
}

}  // namespace

TSfntFileDirectory ReadSfntFileDirectory(TStream& aStream, int64_t aStart) {
  const int64_t size = aStream.Size();
  // The range tests come first so that the subtraction cannot overflow or go negative.
  if (aStart < 0 || aStart > size || size - aStart < kOffsetTableSize) RaiseFontException(kNotAValidFontFile);
  const std::vector<uint8_t> header = ReadExactly(aStream, aStart, kOffsetTableSize);
  TFontReader headerReader(header);
  TSfntFileDirectory directory;
  directory.Version = headerReader.ReadUInt32();
  const uint16_t numTables = headerReader.ReadUInt16();
  const int64_t recordsSize = int64_t{numTables} * kTableRecordSize;
  if (size - aStart - kOffsetTableSize < recordsSize) RaiseFontException(kNotAValidFontFile);
  const std::vector<uint8_t> records = ReadExactly(aStream, aStart + kOffsetTableSize, recordsSize);
  TFontReader reader(records);
  directory.Tables.reserve(numTables);
  for (uint16_t i = 0; i < numTables; ++i) {
    TSfntFileTableRecord record;
    record.Tag = reader.ReadTag();
    record.CheckSum = reader.ReadUInt32();
    record.Offset = reader.ReadUInt32();
    record.Length = reader.ReadUInt32();
    // The limit is the whole stream, not the part after aStart, because offsets count from the
    // stream's start. In 32 bits an offset of 0xFFFFFFFF plus a length of 2 would wrap to 1 and
    // pass.
    if (uint64_t{record.Offset} + record.Length > static_cast<uint64_t>(size)) RaiseFontException(kNotAValidFontFile);
    directory.Tables.push_back(record);
  }
  return directory;
}

std::vector<uint8_t> ReadSfntTableBytes(TStream& aStream, const TSfntFileTableRecord& aRecord) {
  return ReadExactly(aStream, aRecord.Offset, aRecord.Length);
}

}  // namespace glyphtide
