/*
 * Loads one face of a collection, reads just its names for a listing, or writes it back as a
 * standalone sfnt font. Both readers start at the stream's current position, so the caller must
 * seek to the face first. LoadFromStream keeps the raw bytes of the tables sorted by tag, and
 * saving works from these bytes, not from the parsed head, name and OS/2 objects, so changes made
 * to those objects do not reach the output. SaveToStream then combines two orders: directory
 * records by tag, table data by LayoutOrder.
 */
#include "fontio/true_type_collection_font.h"

#include <algorithm>
#include <type_traits>
#include <unordered_set>

#include "fontdata/font_exception.h"
#include "fontdata/name_table.h"
#include "fontdata/sfnt_values.h"
#include "fontio/sfnt_file_directory.h"
#include "fontio/sfnt_writer.h"
#include "foundation/system_utils.h"
#include "tables/head_table.h"
#include "tables/os2_table.h"

namespace glyphtide {

namespace {

constexpr uint32_t kCheckSumMagic = 0xB1B0AFBA;
constexpr size_t kCheckSumAdjustmentOffset = 8;
constexpr size_t kOffsetTableSize = 12;
constexpr size_t kTableRecordSize = 16;

// Big-endian, as sfnt requires; the vector must already reach past the written bytes.
void PutUInt16(std::vector<uint8_t>& aBytes, size_t aAt, uint16_t aValue) {
  aBytes[aAt] = static_cast<uint8_t>(aValue >> 8);
  aBytes[aAt + 1] = static_cast<uint8_t>(aValue);
}

void PutUInt32(std::vector<uint8_t>& aBytes, size_t aAt, uint32_t aValue) {
  for (size_t i = 0; i < 4; ++i) aBytes[aAt + i] = static_cast<uint8_t>(aValue >> (24 - 8 * i));
}

// The wrapping sum of the big-endian words of [aFrom, aFrom + aLength), a
// multiple of 4.
uint32_t SumWords(const std::vector<uint8_t>& aBytes, size_t aFrom, size_t aLength) {
  uint32_t sum = 0;
  for (size_t i = aFrom; i < aFrom + aLength; i += 4) {
    sum += uint32_t{aBytes[i]} << 24 | uint32_t{aBytes[i + 1]} << 16 | uint32_t{aBytes[i + 2]} << 8 | aBytes[i + 3];
  }
  return sum;
}

template <class T>
std::unique_ptr<T> ParseTable(const std::vector<uint8_t>& aBytes, bool aLight = false) {
  auto table = std::make_unique<T>();
  TMemoryStream stream(aBytes);
  // The compile-time branch keeps LoadFromStreamLight from being required of the other table
  // classes. For those aLight has no effect.
  if constexpr (std::is_same_v<T, TTableName>) {
    if (aLight) {
      table->LoadFromStreamLight(stream);
      return table;
    }
  }
  table->LoadFromStream(stream);
  return table;
}

void CheckTablesFitStream(const TSfntFileDirectory& aDirectory, int64_t aStreamSize) {
  uint64_t total = 0;
  std::unordered_set<uint32_t> tags;
  for (const TSfntFileTableRecord& record : aDirectory.Tables) {
    // Tables may each fit the stream and still overlap: in 1000 bytes, two of 600 add up to 1200
    // and are refused. This bounds the memory a load can take. The 64-bit total cannot wrap for
    // 65,535 lengths of 32 bits.
    total += record.Length;
    if (!tags.insert(TagToUInt32(record.Tag)).second || total > static_cast<uint64_t>(aStreamSize))
      RaiseFontException(kNotAValidFontFile);
  }
}

}  // namespace

TTrueTypeCollectionFont::TTrueTypeCollectionFont()
    : PreferredTableOffsetOrderStringList(BuiltInTableOffsetOrder(false)) {}

TTrueTypeCollectionFont::~TTrueTypeCollectionFont() = default;

void TTrueTypeCollectionFont::Clear() {
  FontTables.clear();
  fHead.reset();
  fOS2.reset();
  fName.reset();
  fTrueTypeBasedOutlines = false;
}

void TTrueTypeCollectionFont::LoadFromStream(TStream& aFontStream) {
  Clear();
  const TSfntFileDirectory directory = ReadSfntFileDirectory(aFontStream, aFontStream.Position());
  // Must precede the loop below, which allocates and reads every table.
  CheckTablesFitStream(directory, aFontStream.Size());
  FVersion = directory.Version;
  // Collected locally and moved into FontTables at the very end, so an exception on the way leaves
  // that list empty.
  std::vector<TRawTable> tables;
  tables.reserve(directory.Tables.size());
  for (const TSfntFileTableRecord& record : directory.Tables) {
    tables.push_back({record.Tag, ReadSfntTableBytes(aFontStream, record)});
  }
  // A directory must be in ascending tag order for binary search, and SaveToStream uses the index
  // in this order as the record's place.
  std::sort(tables.begin(), tables.end(),
            [](const TRawTable& a, const TRawTable& b) { return TagToUInt32(a.Tag) < TagToUInt32(b.Tag); });
  for (const TRawTable& table : tables) {
    if (table.Tag == TTag("head")) {
      // Also guarantees that the four bytes at offset 8, which SaveToStream overwrites, lie inside
      // the table.
      if (table.Bytes.size() < kHeadTableSize) RaiseFontException(kNotAValidFontFile);
      fHead = ParseTable<TTableHead>(table.Bytes);
    } else if (table.Tag == TTag("name")) {
      fName = ParseTable<TTableName>(table.Bytes);
    } else if (table.Tag == TTag("OS/2")) {
      fOS2 = ParseTable<TTableOS_2>(table.Bytes);
    } else if (table.Tag == TTag("glyf")) {
      fTrueTypeBasedOutlines = true;
    }
  }
  FontTables = std::move(tables);
}

uint64_t TTrueTypeCollectionFont::ExtractFontNameFromStream(TStream& aFontStream, TGeneralFontInfoList& aList) {
  const TSfntFileDirectory directory = ReadSfntFileDirectory(aFontStream, aFontStream.Position());
  // Starts with the directory itself: ten tables cost 12 + 160 = 172 before any table is read. The
  // listing charges the sum against its work budget.
  uint64_t bytesRead = kOffsetTableSize + kTableRecordSize * directory.Tables.size();
  bool trueType = false;
  std::unique_ptr<TTableName> name;
  std::unique_ptr<TTableOS_2> os2;
  for (const TSfntFileTableRecord& record : directory.Tables) {
    if (record.Tag == TTag("glyf")) {
      // The mere presence of glyf decides the outline type; its data are not read.
      trueType = true;
    } else if (record.Tag == TTag("name") && !name) {
      // Only the names the face record takes.
      name = ParseTable<TTableName>(ReadSfntTableBytes(aFontStream, record), true);
      bytesRead += record.Length;
    } else if (record.Tag == TTag("OS/2") && !os2) {
      os2 = ParseTable<TTableOS_2>(ReadSfntTableBytes(aFontStream, record));
      bytesRead += record.Length;
    }
  }
  fTrueTypeBasedOutlines = trueType;
  // Added only after the reads and parsing above, so a face that fails there leaves no half-filled
  // record in the list.
  TGeneralFontInfoItem& item = aList.Add();
  item.FVFontType = trueType ? fdtTrueTypeCollectionTT : fdtTrueTypeCollectionCFF;
  if (name) name->AddFontNameInfo(item, -1, -1);
  if (os2) os2->AddGeneralFontInfo(item);
  return bytesRead;
}

std::vector<size_t> TTrueTypeCollectionFont::LayoutOrder() const {
  std::vector<size_t> order;
  std::vector<bool> placed(FontTables.size(), false);
  // Preferred tags come first, in the list's order, and the remaining tables follow by tag. With
  // tables A, B, C and the preferred list C, A the result is 2, 0, 1. The placed flags keep a
  // table from being laid out twice.
  for (const TText& wanted : PreferredTableOffsetOrderStringList) {
    const TTag tag = TTag::FromText(wanted);
    for (size_t i = 0; i < FontTables.size(); ++i) {
      if (!placed[i] && SameTag(FontTables[i].Tag, tag)) {
        order.push_back(i);
        placed[i] = true;
      }
    }
  }
  for (size_t i = 0; i < FontTables.size(); ++i)
    if (!placed[i]) order.push_back(i);
  return order;
}

void TTrueTypeCollectionFont::SaveToStream(TStream& aStream) const {
  const size_t count = FontTables.size();
  const size_t directorySize = kOffsetTableSize + kTableRecordSize * count;
  size_t total = directorySize;
  // Rounds up to a multiple of 4: 10 becomes 12, and 12 stays 12.
  for (const TRawTable& table : FontTables) total += (table.Bytes.size() + 3) & ~size_t{3};
  // Table offsets are 32-bit fields, so a larger font could not be described; this is tested
  // before the buffer is allocated.
  if (total > UINT32_MAX) RaiseError(u"Can't write a font of more than 4 GB");
  // Zero-filled, so the padding after each table is already in place and adds nothing to the
  // checksums.
  std::vector<uint8_t> font(count ? total : kOffsetTableSize, 0);
  // For ten tables the sfnt rules give a searchRange of 8 * 16 = 128, an entrySelector of 3 and a
  // rangeShift of 160 - 128 = 32.
  const TBinarySearchParams search = CalcBinarySearchParams(static_cast<uint32_t>(count), kTableRecordSize);
  PutUInt32(font, 0, FVersion);
  PutUInt16(font, 4, static_cast<uint16_t>(count));
  PutUInt16(font, 6, search.searchRange);
  PutUInt16(font, 8, search.entrySelector);
  PutUInt16(font, 10, search.rangeShift);
  if (count == 0) {
    aStream.WriteBuffer(font.data(), static_cast<int64_t>(font.size()));
    return;
  }
  size_t position = directorySize;
  size_t adjustmentAt = 0;
  bool hasHead = false;
  uint32_t sum = 0;
  for (size_t index : LayoutOrder()) {
    const TRawTable& table = FontTables[index];
    std::copy(table.Bytes.begin(), table.Bytes.end(), font.begin() + static_cast<ptrdiff_t>(position));
    if (table.Tag == TTag("head")) {
      hasHead = true;
      adjustmentAt = position + kCheckSumAdjustmentOffset;
      // The head checksum is defined with this field at zero. The value copied from the collection
      // would otherwise enter both the table's checksum and the total.
      PutUInt32(font, adjustmentAt, 0);
    }
    const size_t padded = (table.Bytes.size() + 3) & ~size_t{3};
    const uint32_t checkSum = SumWords(font, position, padded);
    sum += checkSum;
    // The record's place follows the tag index while position follows the layout: table 3 has its
    // record at 12 + 48 = 60 wherever its data lie.
    const size_t record = kOffsetTableSize + kTableRecordSize * index;
    PutUInt32(font, record, TagToUInt32(table.Tag));
    PutUInt32(font, record + 4, checkSum);
    PutUInt32(font, record + 8, static_cast<uint32_t>(position));
    // The true length, without the padding that the checksum and the next position include.
    PutUInt32(font, record + 12, static_cast<uint32_t>(table.Bytes.size()));
    position += padded;
  }
  // Only now are all records filled in, so the directory can be summed. The subtraction wraps
  // modulo 2^32: a total of 0x10 gives 0xB1B0AFAA, and adding the two yields the magic number
  // again.
  if (hasHead) PutUInt32(font, adjustmentAt, kCheckSumMagic - (sum + SumWords(font, 0, directorySize)));
  aStream.WriteBuffer(font.data(), static_cast<int64_t>(font.size()));
}

void TTrueTypeCollectionFont::SaveToFile(const std::filesystem::path& aFilename) const {
  TMemoryStream font;
  // The whole font is built in memory first, so an error raised here comes before the target file
  // is touched.
  SaveToStream(font);
  const std::vector<uint8_t>& bytes = font.Bytes();
  TSystemUtils::WriteFileSafely(aFilename, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace glyphtide
