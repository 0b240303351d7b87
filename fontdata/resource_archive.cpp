/*
 * Packs named byte blocks behind a directory and finds them again. Writing works out the
 * directory's length first, so each offset is known before the first byte goes out and the stream
 * is written in one forward pass. Reading goes through a TFontReader over a memory block, and both
 * read functions share ReadRecord, which reports a short read as false. The directory reader keeps
 * the records it has by then, while the finder also checks the data range of its match.
 */
#include "fontdata/resource_archive.h"

#include <limits>

#include "fontdata/font_reader.h"

namespace glyphtide {

namespace {

void WriteUInt16(TStream& aStream, uint16_t aValue) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(aValue), static_cast<uint8_t>(aValue >> 8)};
  aStream.WriteBuffer(bytes, 2);
}

void WriteUInt32(TStream& aStream, uint32_t aValue) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(aValue), static_cast<uint8_t>(aValue >> 8),
                            static_cast<uint8_t>(aValue >> 16), static_cast<uint8_t>(aValue >> 24)};
  aStream.WriteBuffer(bytes, 4);
}

void WriteShortString(TStream& aStream, const std::string& aText) {
  // Tested before any output, because the cast to 16 bits would wrap: a text of 65536 characters
  // would be stored with length 0.
  if (aText.size() > std::numeric_limits<uint16_t>::max()) throw EWriteError(u"Resource entry name is too long");
  WriteUInt16(aStream, static_cast<uint16_t>(aText.size()));
  aStream.WriteBuffer(aText.data(), static_cast<int64_t>(aText.size()));
}

bool ReadShortString(TFontReader& aReader, std::string& aText) {
  const uint16_t length = aReader.ReadUInt16LE();
  const std::span<const uint8_t> bytes = aReader.ReadSpan(length);
  // The reader's state is checked before the span is used, so aText keeps its old value after a
  // short read.
  if (aReader.Failed()) return false;
  aText.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

bool ReadRecord(TFontReader& aReader, TResourceArchiveRecord& aRecord) {
  if (!ReadShortString(aReader, aRecord.fName) || !ReadShortString(aReader, aRecord.fSource)) return false;
  aRecord.fOffset = aReader.ReadUInt32LE();
  aRecord.fSize = aReader.ReadUInt32LE();
  return aReader.Ok();
}

bool SameAsciiName(const std::string& aName, TTextView aWanted) {
  if (aName.size() != aWanted.size()) return false;
  for (size_t i = 0; i < aName.size(); ++i) {
    if (AsciiLower(static_cast<unsigned char>(aName[i])) != AsciiLower(aWanted[i])) return false;
  }
  return true;
}

}  // namespace

void WriteResourceArchive(const std::vector<TResourceArchiveEntry>& aEntries, TStream& aArchive) {
  if (aEntries.size() > std::numeric_limits<uint16_t>::max()) throw EWriteError(u"Too many resource entries");
  // 2 bytes for the count, then per entry 4 for the two text lengths, the texts, and 8 for offset
  // and size. One entry "a" with source "bc" and 5 data bytes gives 2 + 4 + 1 + 2 + 8 = 17 as its
  // offset and 22 as the total.
  uint64_t directorySize = 2;
  for (const TResourceArchiveEntry& entry : aEntries)
    directorySize += 4 + entry.fName.size() + entry.fSource.size() + 8;
  uint64_t offset = directorySize;
  for (const TResourceArchiveEntry& entry : aEntries) offset += entry.fData.size();
  // The sum is kept in 64 bits so that an excess shows here. Once the total fits 32 bits, so does
  // each offset and size cast below.
  if (offset > std::numeric_limits<uint32_t>::max()) throw EWriteError(u"Resource archive is too large");

  const int64_t start = aArchive.Position();
  WriteUInt16(aArchive, static_cast<uint16_t>(aEntries.size()));
  offset = directorySize;
  for (const TResourceArchiveEntry& entry : aEntries) {
    WriteShortString(aArchive, entry.fName);
    WriteShortString(aArchive, entry.fSource);
    WriteUInt32(aArchive, static_cast<uint32_t>(offset));
    WriteUInt32(aArchive, static_cast<uint32_t>(entry.fData.size()));
    offset += entry.fData.size();
  }
  // A directory of another length than computed would make the stored offsets point to the wrong
  // bytes.
  if (static_cast<uint64_t>(aArchive.Position() - start) != directorySize) throw EWriteError(u"Stream write error");
  for (const TResourceArchiveEntry& entry : aEntries) {
    aArchive.WriteBuffer(entry.fData.data(), static_cast<int64_t>(entry.fData.size()));
  }
}

std::vector<TResourceArchiveRecord> ReadResourceArchiveDirectory(const uint8_t* aArchive, size_t aSize) {
  std::vector<TResourceArchiveRecord> records;
  TFontReader reader(aArchive, aSize);
  const uint16_t count = reader.ReadUInt16LE();
  for (uint16_t i = 0; i < count; ++i) {
    TResourceArchiveRecord record;
    if (!ReadRecord(reader, record)) break;
    records.push_back(std::move(record));
  }
  return records;
}

std::optional<TResourceArchiveRecord> FindResourceArchiveRecord(const uint8_t* aArchive, size_t aSize,
                                                                TTextView aName) {
  TFontReader reader(aArchive, aSize);
  const uint16_t count = reader.ReadUInt16LE();
  for (uint16_t i = 0; i < count; ++i) {
    TResourceArchiveRecord record;
    // Records vary in length, so after an unreadable one the start of the next is unknown.
    if (!ReadRecord(reader, record)) return std::nullopt;
    if (!SameAsciiName(record.fName, aName)) continue;
    // Compares the size with what is left after the offset, as fOffset + fSize could wrap in 32
    // bits. In an archive of 100 bytes, offset 90 passes with size 10 and fails with 11.
    if (record.fOffset > aSize || record.fSize > aSize - record.fOffset) return std::nullopt;
    return record;
  }
  return std::nullopt;
}

}  // namespace glyphtide
