/*
 * Parses and builds INDEX structures: a 16-bit count, an offset size, count + 1 offsets, then the
 * item bytes. Reading yields windows onto the reader's bytes, which
 * TCFFStreamIndex::LoadFromStream copies into its own list. The writer and the size calculation
 * both take the offset width from CFFIndexOffSize, so a size planned ahead matches the bytes
 * written. A subroutine list needs CalculateBias after each load, because loading clears the bias.
 */
#include "tables/cff/cff_index.h"

#include "fontdata/font_exception.h"

namespace glyphtide {

namespace {

constexpr size_t kMaxIndexItems = 0xFFFF;

[[noreturn]] void InvalidIndex() { RaiseFontException(u"Invalid CFF INDEX"); }

// The default branch means four bytes; ReadCFFIndexItems has already limited the size to 1..4.
uint32_t ReadOffset(TFontReader& aReader, int aOffSize) {
  switch (aOffSize) {
    case 1:
      return aReader.ReadUInt8();
    case 2:
      return aReader.ReadUInt16();
    case 3:
      return aReader.ReadUInt24();
    default:
      return aReader.ReadUInt32();
  }
}

void WriteOffset(TCFFBytes& aOut, uint32_t aOffset, int aOffSize) {
  for (int shift = (aOffSize - 1) * 8; shift >= 0; shift -= 8)
    aOut.push_back(static_cast<uint8_t>((aOffset >> shift) & 0xFF));
}

uint64_t TotalSize(const std::vector<TCFFBytes>& aItems) {
  uint64_t sum = 0;
  for (const TCFFBytes& item : aItems) sum += item.size();
  return sum;
}

}  // namespace

std::vector<std::span<const uint8_t>> ReadCFFIndexItems(TFontReader& aReader) {
  std::vector<std::span<const uint8_t>> items;
  const uint16_t count = aReader.ReadUInt16();
  if (aReader.Failed()) InvalidIndex();
  // An empty INDEX is just its two count bytes, so no offset size may be read here.
  if (count == 0) return items;
  const uint8_t offSize = aReader.ReadUInt8();
  if (aReader.Failed() || offSize < 1 || offSize > 4) InvalidIndex();
  // Checked before the vector is allocated and filled.
  if (!aReader.CheckRecords(size_t(count) + 1, offSize)) InvalidIndex();
  std::vector<uint32_t> offsets(size_t(count) + 1);
  for (uint32_t& offset : offsets) offset = ReadOffset(aReader, offSize);
  const size_t dataStart = aReader.Position();
  if (offsets[0] != 1) InvalidIndex();
  for (size_t i = 1; i < offsets.size(); ++i)
    if (offsets[i] < offsets[i - 1]) InvalidIndex();
  // As the offsets never decrease, checking the last one bounds them all. It is at least 1, so the
  // subtraction cannot wrap.
  if (size_t(offsets.back()) - 1 > aReader.Remaining()) InvalidIndex();
  items.reserve(count);
  // Offsets count from the byte before the data, hence the - 1. Offsets 1, 4, 4 give a 3-byte item
  // at the data start and an empty one. The windows are usable only while the reader's data lives.
  for (size_t i = 0; i < count; ++i)
    items.emplace_back(aReader.Data() + dataStart + offsets[i] - 1, offsets[i + 1] - offsets[i]);
  aReader.Seek(dataStart + offsets.back() - 1);
  return items;
}

// The tests add the size of the offset array to the data, so the width can be larger than the last
// offset needs: 10 items of 250 bytes in all give 260, hence 2, though the last offset is 251.
int CFFIndexOffSize(uint64_t aSum, uint64_t aCount) {
  if (aSum + aCount < 256) return 1;
  if (aSum + 2 * aCount <= 65535) return 2;
  if (aSum + 3 * aCount > 16777215) return 4;
  return 3;
}

uint64_t CFFIndexSize(const std::vector<TCFFBytes>& aItems) {
  if (aItems.empty()) return 2;
  const uint64_t sum = TotalSize(aItems);
  return 3 + (aItems.size() + 1) * CFFIndexOffSize(sum, aItems.size()) + sum;
}

// Items of 3 and 4 bytes give 00 02, 01, the offsets 01 04 08 and 7 data bytes, 13 in all, as
// CFFIndexSize computes: 3 + 3 * 1 + 7.
void WriteCFFIndex(TCFFBytes& aOut, const std::vector<TCFFBytes>& aItems) {
  if (aItems.size() > kMaxIndexItems) RaiseFontException(u"Too many items to store");
  const uint64_t sum = TotalSize(aItems);
  if (sum + 1 > UINT32_MAX) RaiseFontException(u"Too many items to store");
  aOut.push_back(static_cast<uint8_t>(aItems.size() >> 8));
  aOut.push_back(static_cast<uint8_t>(aItems.size() & 0xFF));
  if (aItems.empty()) return;
  const int offSize = CFFIndexOffSize(sum, aItems.size());
  aOut.push_back(static_cast<uint8_t>(offSize));
  uint32_t offset = 1;
  WriteOffset(aOut, offset, offSize);
  for (const TCFFBytes& item : aItems) {
    offset += static_cast<uint32_t>(item.size());
    WriteOffset(aOut, offset, offSize);
  }
  aOut.reserve(aOut.size() + sum);
  for (const TCFFBytes& item : aItems) aOut.insert(aOut.end(), item.begin(), item.end());
}

uint32_t TCFFObject::LogTag() {
  static const uint32_t tag = RegLogTag(u"CFF");
  return tag;
}

const TCFFBytes& TCFFStreamIndex::GetItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GetCount())
    RaiseFontExceptionFmt(u"Index %d out of range (0..%d)", {aIndex, GetCount() - 1});
  return fItems[static_cast<size_t>(aIndex)];
}

void TCFFStreamIndex::LoadFromStream(TFontReader& aReader) {
  // Clearing before parsing leaves the list empty if the data is invalid. The call is virtual, so
  // a subroutine list also resets its bias.
  Clear();
  const std::vector<std::span<const uint8_t>> items = ReadCFFIndexItems(aReader);
  fItems.reserve(items.size());
  for (const std::span<const uint8_t> item : items) fItems.emplace_back(item.begin(), item.end());
}

// Charstrings store a subroutine number minus this bias, so it must follow the final count: 1239
// items give 107 and 1240 give 1131. With 107, operand -107 calls subroutine 0.
void TCFFSubroutines::CalculateBias(int32_t aCharstringType) {
  if (aCharstringType == 1)
    fBias = 0;
  else if (GetCount() < 1240)
    fBias = 107;
  else if (GetCount() < 33900)
    fBias = 1131;
  else
    fBias = 32768;
}

}  // namespace glyphtide
