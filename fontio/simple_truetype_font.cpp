/*
 * Loads an sfnt font into a list of raw tables and writes such a list back. LoadFromStream checks
 * the whole directory, then gives each record its own memory stream with a copy of the table's
 * bytes. The list can be reordered by id, offset or tag, and SaveToStream follows whatever order
 * it finds. The file variants go through a memory stream.
 */
#include "fontio/simple_truetype_font.h"

#include <algorithm>

#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "fontdata/tag.h"
#include "fontio/sfnt_writer.h"
#include "foundation/file_streams.h"

namespace glyphtide {

namespace {

constexpr char16_t kOutOfBounds[] = u"Stream index out of bounds";

}  // namespace

TTrueTypeTableInfo::TTrueTypeTableInfo(TTrueTypeTableInfoList& aInfoList)
    : fId(++aInfoList.fLastId), fStream(std::make_unique<TMemoryStream>()) {}

TText TTrueTypeTableInfo::GetTag() const { return TagToString(UInt32ToTag(Entry.tag)); }

TTrueTypeTableInfo& TTrueTypeTableInfoList::Add() {
  fItems.push_back(std::make_unique<TTrueTypeTableInfo>(*this));
  return *fItems.back();
}

void TTrueTypeTableInfoList::Clear() {
  fItems.clear();
  // Ids restart at 1, so after a reload they again follow the directory order that SortByIndex
  // restores.
  fLastId = 0;
}

// The list keeps ownership of the result. Sorting moves only the owning pointers, so the result
// stays valid across sorts, but not after Clear.
TTrueTypeTableInfo* TTrueTypeTableInfoList::GetTableByTag(TTextView aTag) const {
  for (const auto& info : fItems) {
    if (info->GetTag() == aTag) return info.get();
  }
  return nullptr;
}

void TTrueTypeTableInfoList::SortByIndex() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->Id() < b->Id(); });
}

void TTrueTypeTableInfoList::SortByOffset() {
  // The sort is stable: tables with equal offsets, such as empty ones, keep their relative order.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->Entry.Offset < b->Entry.Offset; });
}

void TTrueTypeTableInfoList::SortByWOFF2Order() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->Entry.tag < b->Entry.tag; });
}

bool TSimpleTrueTypeFont::LoadFromStream(TStream& aStream) {
  aStream.SetPosition(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(0, aStream.Size())));
  aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  if (bytes.size() < kSfntOffsetTableSize) RaiseError(u"Not a valid TrueTypeFont");
  TFontReader file(bytes);
  TTrueTypeFontHeader header;
  header.SFNTVersion = file.ReadUInt32();
  header.numTables = file.ReadUInt16();
  header.searchRange = file.ReadUInt16();
  header.entrySelector = file.ReadUInt16();
  header.rangeShift = file.ReadUInt16();
  if (!file.CheckRecords(header.numTables, kSfntTableRecordSize)) RaiseError(kOutOfBounds);
  std::vector<TTrueTypeTableEntry> entries(header.numTables);
  for (TTrueTypeTableEntry& entry : entries) {
    entry.tag = file.ReadUInt32();
    entry.CheckSum = file.ReadUInt32();
    entry.Offset = file.ReadUInt32();
    entry.Length = file.ReadUInt32();
    // An empty table may carry any offset, since nothing is copied for it. The sum is made in 64
    // bits so that it cannot wrap.
    if (entry.Length > 0 && uint64_t{entry.Offset} + entry.Length > bytes.size()) RaiseError(kOutOfBounds);
  }
  TTrueTypeTableInfoList& tables = fTables;
  // The old list is dropped only after each record has passed its checks, so a malformed directory
  // leaves the previous font in place.
  tables.Clear();
  for (const TTrueTypeTableEntry& entry : entries) {
    TTrueTypeTableInfo& info = tables.Add();
    info.Entry = entry;
    if (entry.Length > 0) info.Stream().WriteBuffer(bytes.data() + entry.Offset, entry.Length);
    // Writing left the position at the end; the rewind lets a reader start at the table's first
    // byte.
    info.Stream().SetPosition(0);
  }
  fHeader = header;
  fSize = static_cast<int64_t>(bytes.size());
  return true;
}

bool TSimpleTrueTypeFont::LoadFromFile(const std::filesystem::path& aFileName) {
  TMemoryStream stream(ReadFileBytes(aFileName));
  return LoadFromStream(stream);
}

void TSimpleTrueTypeFont::SaveToStream(TStream& aStream) {
  static constexpr uint8_t kZeros[3] = {};
  // The count and search values come from the list as it stands, not from fHeader, so added tables
  // are counted.
  const uint32_t count = static_cast<uint32_t>(fTables.Count());
  const TSfntSearchValues search = SfntSearchValues(count);
  aStream.SetPosition(0);
  WriteUInt32BE(aStream, fHeader.SFNTVersion);
  WriteUInt16BE(aStream, static_cast<int32_t>(count));
  WriteUInt16BE(aStream, search.SearchRange);
  WriteUInt16BE(aStream, search.EntrySelector);
  WriteUInt16BE(aStream, search.RangeShift);
  // Reserves the directory with zeros, because offsets are known only once the tables are written;
  // the second loop fills it in.
  const std::vector<uint8_t> directory(kSfntTableRecordSize * count, 0);
  aStream.WriteBuffer(directory.data(), static_cast<int64_t>(directory.size()));
  for (int32_t i = 0; i < fTables.Count(); ++i) {
    TTrueTypeTableInfo& info = fTables.Items(i);
    // Saving changes the entries: they now describe the written font, and a later SortByOffset
    // sorts by these new offsets.
    info.Entry.Offset = static_cast<uint32_t>(aStream.Position());
    info.Entry.Length = static_cast<uint32_t>(info.Stream().Size());
    aStream.WriteBuffer(info.Stream().Memory(), info.Stream().Size());
    // Padding by length is enough for alignment, because the font starts at 0 and 12 + 16 * n is a
    // multiple of 4. A length of 10 gets 2 zeros, a length of 8 none.
    aStream.WriteBuffer(kZeros, (4 - info.Entry.Length % 4) % 4);
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(kSfntOffsetTableSize);
  for (int32_t i = 0; i < fTables.Count(); ++i) {
    const TTrueTypeTableEntry& entry = fTables.Items(i).Entry;
    WriteUInt32BE(aStream, entry.tag);
    WriteUInt32BE(aStream, entry.CheckSum);
    WriteUInt32BE(aStream, entry.Offset);
    WriteUInt32BE(aStream, entry.Length);
  }
  aStream.SetPosition(end);
}

void TSimpleTrueTypeFont::SaveToFile(const std::filesystem::path& aFileName) {
  TMemoryStream stream;
  SaveToStream(stream);
  SaveMemoryStreamToFile(stream, aFileName);
}

// Changes the held header only. SaveToStream uses the version from here but takes the table count
// from the list.
void TSimpleTrueTypeFont::SetHeaderFields(uint32_t aSFNTVersion, uint16_t aNumTables) {
  fHeader.SFNTVersion = aSFNTVersion;
  fHeader.numTables = aNumTables;
}

}  // namespace glyphtide
