/*
 * Keeps font tables as tagged raw bytes: copies them in, writes them as a versioned list and reads
 * that list back. Saving and loading must stay in step, each entry being a tag followed by the
 * table's own sized record. Lookup and removal by tag go through one comparison, so both agree on
 * what matches.
 */
#include "container/raw_table_lists.h"

#include <algorithm>

#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

constexpr int32_t kTableListVersion = 2;
// A table entry: its tag and byte count.
constexpr int64_t kMinTableEntryBytes = 8;

bool HasTag(const TTableStream& aTable, std::string_view aTag) {
  return aTable.TableTag().AsString() == aTag.substr(0, 4);
}

}  // namespace

int32_t TRawTableList::AddCopy(const TFontTable& aTable) {
  // Going through a memory stream turns a table of whatever class into plain bytes; the rewind
  // makes the load start at the first of them.
  auto table = std::make_unique<TTableStream>(aTable.TableTag());
  TMemoryStream bytes;
  aTable.SaveToStream(bytes);
  bytes.SetPosition(0);
  table->LoadFromStream(bytes);
  fTables.push_back(std::move(table));
  return static_cast<int32_t>(fTables.size()) - 1;
}

void TRawTableList::Assign(const TRawTableList& aSource) {
  // Without this check, clearing the list would destroy the very tables to be copied.
  if (&aSource == this) return;
  fTables.clear();
  for (const auto& table : aSource.fTables) AddCopy(*table);
}

void TRawTableList::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, kTableListVersion);
  WriteInteger(aStream, static_cast<int32_t>(fTables.size()));
  for (const auto& table : fTables) {
    WriteTag(aStream, table->TableTag());
    table->SaveToStreamEx(aStream);
  }
}

void TRawTableList::LoadFromStream(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  const int32_t version = ReadInteger(aStream);
  if (version != 1 && version != kTableListVersion)
    throw EReadError(SafeFormat(u"Unsupported table list version %d", {version}));
  if (version == 1) return;
  const int32_t count = ReadCheckedCount(aStream, kMinTableEntryBytes);
  // A throw in the loop frees the tables read so far and leaves fTables as it was.
  TTables read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    RequireStreamBytes(aStream, kMinTableEntryBytes);
    auto table = std::make_unique<TTableStream>(ReadTag(aStream));
    table->LoadFromStreamEx(aStream);
    read.push_back(std::move(table));
  }
  // Tables already held stay in front and equal tags are not merged, so TableByTag finds the older
  // one first.
  for (auto& table : read) fTables.push_back(std::move(table));
}

TTableStream* TUnknownTables::TableByTag(std::string_view aTag) const {
  for (const auto& table : fTables)
    if (HasTag(*table, aTag)) return table.get();
  return nullptr;
}

void TUnknownTables::RemoveTable(std::string_view aTag) {
  std::erase_if(fTables, [aTag](const std::unique_ptr<TTableStream>& aTable) { return HasTag(*aTable, aTag); });
}

}  // namespace glyphtide
