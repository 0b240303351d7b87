/*
 * Saves selected subtables of a lookup to an undo stream and restores them from it. The writer
 * records them by rising index, and the reader replays them in that order, inserting a subtable or
 * reloading the one in place. With A, B, C and the last two deleted, index 1 goes in first and
 * makes index 2 valid. Both functions must keep the same field order and widths.
 */
#include "layout/lookups/subtable_undo_entries.h"

#include <memory>

#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

}  // namespace

void SaveSubTableUndoEntries(TStream& aStream, const TAbstractFeatureSetLookup& aLookup,
                             const TSubTableUndoEntryOf& aEntryOf) {
  aLookup.SaveFilterClass(aStream);
  const int64_t countPosition = aStream.Position();
  // Holds the place of the count, which is known only after the callback has been asked about each
  // subtable.
  WriteInt32(aStream, 0);
  int32_t count = 0;
  const TFeatureSetLookupSubList& subTables = aLookup.SubTables();
  for (int32_t i = 0; i < subTables.Count(); ++i) {
    const TAbstractFeatureSetLookupSub* sub = subTables.Items(i);
    if (sub == nullptr) continue;
    const std::optional<bool> inserts = aEntryOf(*sub);
    if (!inserts) continue;
    WriteInt32(aStream, i);
    stream_bytes::WriteLittleEndian<1>(aStream, *inserts ? 1 : 0);
    sub->SaveToUndoStream(aStream);
    ++count;
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(countPosition);
  WriteInt32(aStream, count);
  // Back to the end, so that whatever is written next does not overwrite the entries.
  aStream.SetPosition(end);
}

void LoadSubTableUndoEntries(TStream& aStream, TAbstractFeatureSetLookup& aLookup, TTextView aEntryName,
                             const std::function<void(int32_t)>& aRaiseBadIndex) {
  aLookup.LoadFilterClass(aStream);
  TFeatureSetLookupSubList& subTables = aLookup.SubTables();
  // 5 bytes are the fixed part of an entry: a 4-byte index and a 1-byte flag.
  const int32_t count = project_stream::ReadCount(aStream, 5, aEntryName);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = project_stream::ReadInt32(aStream);
    const bool inserted = project_stream::ReadUInt8(aStream) == 1;
    // An index equal to the count is valid only for an insertion, where it appends.
    if (index < 0 || index > subTables.Count() || (!inserted && index == subTables.Count())) {
      aRaiseBadIndex(index);
      return;  // not reached: aRaiseBadIndex raises
    }
    TAbstractFeatureSetLookupSub* sub = nullptr;
    if (inserted) {
      std::unique_ptr<TAbstractFeatureSetLookupSub> made = aLookup.CreateSubTable();
      sub = made.get();
      subTables.Insert(index, std::move(made));
    } else {
      sub = subTables.Items(index);
    }
    sub->LoadFromUndoStream(aStream);
  }
  // Runs once all entries are loaded, when the restored subtables are all in the list.
  aLookup.ResolveReferences(nullptr);
}

}  // namespace glyphtide
