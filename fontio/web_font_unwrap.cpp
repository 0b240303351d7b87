/*
 * Takes the first four bytes to choose a decoder and hands back plain sfnt bytes. The WOFF path
 * checks the header and the whole directory before it allocates the output, then fills a zeroed
 * buffer in two passes: table data first, which fixes the offsets, then the sorted records that
 * point to them. The WOFF2 path leaves the work to the woff2 library and caps its output.
 */
#include "fontio/web_font_unwrap.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include <woff2/decode.h>
#include <woff2/output.h>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"

namespace glyphtide {

namespace {

constexpr size_t kWoffHeaderSize = 44;
constexpr size_t kWoffEntrySize = 20;
constexpr size_t kSfntRecordSize = 16;

struct TWoffEntry {
  uint32_t Tag = 0;
  uint32_t Offset = 0;
  uint32_t CompLength = 0;
  uint32_t OrigLength = 0;
  uint32_t Checksum = 0;
};

// Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8. The 64-bit type keeps a length close
// to 2^32 from wrapping to a small number.
uint64_t Padded(uint64_t aLength) { return (aLength + 3) & ~uint64_t(3); }

void PutUInt16(std::vector<uint8_t>& aOut, size_t aAt, uint32_t aValue) {
  aOut[aAt] = uint8_t(aValue >> 8);
  aOut[aAt + 1] = uint8_t(aValue);
}

void PutUInt32(std::vector<uint8_t>& aOut, size_t aAt, uint32_t aValue) {
  PutUInt16(aOut, aAt, aValue >> 16);
  PutUInt16(aOut, aAt + 2, aValue & 0xFFFF);
}

// Gives 0 when four bytes cannot be read; that matches neither signature, so UnwrapWebFont returns
// such input as it came.
uint32_t ReadSignature(const std::vector<uint8_t>& aBytes) {
  TFontReader reader(aBytes);
  const uint32_t signature = reader.ReadUInt32();
  return reader.Ok() ? signature : 0;
}

// The sfnt offset table's search fields for aCount tables.
void PutOffsetTable(std::vector<uint8_t>& aOut, uint32_t aFlavor, uint16_t aCount) {
  // Ends as the exponent of the largest power of two not above aCount. Ten tables give
  // entrySelector 3, searchRange 128 and a last field of 160 - 128 = 32.
  uint32_t entrySelector = 0;
  while ((2u << entrySelector) <= aCount) ++entrySelector;
  const uint32_t searchRange = (1u << entrySelector) * 16;
  PutUInt32(aOut, 0, aFlavor);
  PutUInt16(aOut, 4, aCount);
  PutUInt16(aOut, 6, searchRange);
  PutUInt16(aOut, 8, entrySelector);
  PutUInt16(aOut, 10, uint32_t(aCount) * 16 - searchRange);
}

}  // namespace

std::vector<uint8_t> DecodeWoff(const std::vector<uint8_t>& aBytes) {
  TFontReader reader(aBytes);
  if (reader.ReadUInt32() != kWoffSignature) RaiseFontException(u"The file is not a WOFF font.");
  const uint32_t flavor = reader.ReadUInt32();
  const uint32_t length = reader.ReadUInt32();
  const uint16_t numTables = reader.ReadUInt16();
  reader.Skip(2);
  const uint32_t totalSfntSize = reader.ReadUInt32();
  // Twenty bytes are read or skipped by now; this passes the other 24 to reach the first directory
  // entry.
  reader.Skip(kWoffHeaderSize - 20);
  // The declared length must equal the real one, so a truncated file and one with extra bytes at
  // the end are both refused.
  if (!reader.Ok() || length != aBytes.size() || numTables == 0 || !reader.CheckRecords(numTables, kWoffEntrySize)) {
    RaiseFontException(u"The WOFF font's header is damaged.");
  }
  if (totalSfntSize > kMaxUnwrappedFontSize) RaiseFontException(u"The WOFF font is too large.");
  std::vector<TWoffEntry> entries(numTables);
  uint64_t sfntSize = 12 + uint64_t(numTables) * kSfntRecordSize;
  for (TWoffEntry& entry : entries) {
    // Braced initialisers are evaluated left to right, so the five reads follow the order of the
    // fields in the file.
    entry = {reader.ReadUInt32(), reader.ReadUInt32(), reader.ReadUInt32(), reader.ReadUInt32(),
             reader.ReadUInt32()};
    // The sum is taken in 64 bits so that a large offset cannot wrap past the check. A compressed
    // length above the original has no meaning here, as equal lengths already mark a stored table.
    if (uint64_t(entry.Offset) + entry.CompLength > aBytes.size() || entry.CompLength > entry.OrigLength) {
      RaiseFontException(u"A table of the WOFF font lies outside the file.");
    }
    sfntSize += Padded(entry.OrigLength);
  }
  // One check covers the reads of all entries. The computed size may be below the declared one but
  // not above it, which also keeps it within kMaxUnwrappedFontSize and every offset within 32
  // bits.
  if (!reader.Ok() || sfntSize > totalSfntSize) RaiseFontException(u"The WOFF font's table sizes are damaged.");

  // The zero fill doubles as the padding between tables, which is never written separately.
  std::vector<uint8_t> sfnt(sfntSize, 0);
  PutOffsetTable(sfnt, flavor, numTables);
  // Records sorted by tag, as sfnt asks; tables in the WOFF file's order.
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return entries[a].Tag < entries[b].Tag; });
  std::vector<uint32_t> offsets(entries.size());
  uint64_t at = 12 + uint64_t(numTables) * kSfntRecordSize;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TWoffEntry& entry = entries[i];
    offsets[i] = uint32_t(at);
    const uint8_t* source = aBytes.data() + entry.Offset;
    if (entry.CompLength == entry.OrigLength) {
      std::copy_n(source, entry.CompLength, sfnt.data() + at);
    } else {
      // Goes in as the room available and comes back as the bytes written, so zlib cannot run into
      // the next table; a shorter result is refused as well.
      uLongf produced = entry.OrigLength;
      if (uncompress(sfnt.data() + at, &produced, source, entry.CompLength) != Z_OK ||
          produced != entry.OrigLength) {
        RaiseFontException(u"A table of the WOFF font cannot be decompressed.");
      }
    }
    at += Padded(entry.OrigLength);
  }
  // k is the place in the sorted directory, order[k] the entry's place in the WOFF file, which is
  // also how offsets is indexed.
  for (size_t k = 0; k < order.size(); ++k) {
    const TWoffEntry& entry = entries[order[k]];
    const size_t record = 12 + k * kSfntRecordSize;
    PutUInt32(sfnt, record, entry.Tag);
    PutUInt32(sfnt, record + 4, entry.Checksum);
    PutUInt32(sfnt, record + 8, offsets[order[k]]);
    PutUInt32(sfnt, record + 12, entry.OrigLength);
  }
  return sfnt;
}

std::vector<uint8_t> DecodeWoff2(const std::vector<uint8_t>& aBytes) {
  const size_t declared = woff2::ComputeWOFF2FinalSize(aBytes.data(), aBytes.size());
  if (declared == 0 || declared > kMaxUnwrappedFontSize) {
    RaiseFontException(u"The WOFF2 font's declared size is damaged or too large.");
  }
  std::string buffer;
  woff2::WOFF2StringOut out(&buffer);
  // The decoder's writes fail beyond this size, so the output cannot outgrow the size checked
  // above.
  out.SetMaxSize(declared);
  if (!woff2::ConvertWOFF2ToTTF(aBytes.data(), aBytes.size(), &out)) {
    RaiseFontException(u"The WOFF2 font cannot be decoded.");
  }
  buffer.resize(out.Size());
  return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

std::vector<uint8_t> UnwrapWebFont(std::vector<uint8_t> aBytes) {
  switch (ReadSignature(aBytes)) {
    case kWoffSignature:
      return DecodeWoff(aBytes);
    case kWoff2Signature:
      return DecodeWoff2(aBytes);
    default:
      return aBytes;
  }
}

}  // namespace glyphtide
