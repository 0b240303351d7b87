/*
 * Holds rows of deltas with one column per region, reads and writes them in the OpenType layout,
 * and shrinks them by merging subtables and regrouping columns. Two lazily built caches speed up
 * the work: a map from row values to row index, and a flag per column telling whether it needs 16
 * bits. Appending keeps both usable or marks them stale, but the rows and region indexes are
 * public, so code that edits them in place must call RowsChanged. The list class owns its
 * subtables and searches them by columns, by content or by address.
 */
#include "variations/item_variation_data.h"

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "fontdata/sfnt_values.h"

namespace glyphtide {

namespace {

// The top bit of the stored word count doubles both delta widths, to 32 and 16 bits; the low 15
// bits are the count itself.
constexpr uint16_t kLongWords = 0x8000;
constexpr uint16_t kWordCountMask = 0x7FFF;

}  // namespace

size_t TItemVariationDataSubtable::TRowHash::operator()(const std::vector<int32_t>& aRow) const {
  // Starting from the length makes rows that differ only in trailing zeros hash differently in
  // general. Equality is still decided by comparing the vectors.
  size_t h = aRow.size();
  for (int32_t v : aRow) h = h * 1000003u ^ static_cast<uint32_t>(v);
  return h;
}

void TItemVariationDataSubtable::Clear() {
  DeltaSets.Clear();
  RegionIndexes.Clear();
  RowsChanged();
}

void TItemVariationDataSubtable::RowsChanged() {
  fRowIndex.clear();
  fIndexedRows = 0;
  fWordColumnsValid = false;
  fOptimizedSubtableSize = 0;
}

void TItemVariationDataSubtable::Assign(const TItemVariationDataSubtable& aSource) {
  // Clears first, so aSource must be a different object. The caches start empty and are rebuilt
  // from the copied rows on demand.
  Clear();
  RegionIndexes.Assign(aSource.RegionIndexes);
  DeltaSets.Assign(aSource.DeltaSets);
}

// The caller fills the returned row afterwards, so the column flags cannot be updated here and are
// marked stale. Fill it before the next FindEqualSet, which indexes a row by the values it has at
// that moment.
TDeltaSet& TItemVariationDataSubtable::AddDeltaSet() {
  fWordColumnsValid = false;
  fOptimizedSubtableSize = 0;
  return DeltaSets.AddNew();
}

int32_t TItemVariationDataSubtable::FindEqualSet(const TDeltaSet& aSet) const {
  // Indexes only the rows added since the last search. emplace keeps an existing entry, so among
  // duplicate rows the lowest index is the one returned.
  for (; fIndexedRows < DeltaSets.Count(); ++fIndexedRows)
    fRowIndex.emplace(DeltaSets[fIndexedRows].Values(), fIndexedRows);
  const auto it = fRowIndex.find(aSet.Values());
  if (it == fRowIndex.end()) return -1;
  // A row changed in place behind the index: search afresh.
  if (it->second >= DeltaSets.Count() || !DeltaSets[it->second].Matches(aSet)) {
    fRowIndex.clear();
    fIndexedRows = 0;
    for (int32_t i = 0; i < DeltaSets.Count(); ++i)
      if (DeltaSets[i].Matches(aSet)) return i;
    return -1;
  }
  return it->second;
}

bool TItemVariationDataSubtable::Same(const TItemVariationDataSubtable& aOther) const {
  return RegionIndexes.Matches(aOther.RegionIndexes) && DeltaSets.Matches(aOther.DeltaSets);
}

bool TItemVariationDataSubtable::LoadFromStream(TFontReader& aReader) {
  const uint16_t itemCount = aReader.ReadUInt16();
  const uint16_t wordDeltaCount = aReader.ReadUInt16();
  const uint16_t regionIndexCount = aReader.ReadUInt16();
  const bool longWords = (wordDeltaCount & kLongWords) != 0;
  const int32_t wordCount = wordDeltaCount & kWordCountMask;
  // A word count above the column count would make the narrow part of the row size negative.
  if (aReader.Failed() || wordCount > regionIndexCount || !aReader.CheckRecords(regionIndexCount, 2)) return false;
  TIntegerList regions;
  regions.Reserve(regionIndexCount);
  for (int32_t i = 0; i < regionIndexCount; ++i) regions.Add(aReader.ReadUInt16());
  const size_t wideSize = longWords ? 4 : 2;
  // Wide columns come first, the rest take half the width. With 3 columns, 1 of them wide, a row
  // takes 2 + 2 = 4 bytes, or 8 with long words.
  const size_t rowSize = wideSize * wordCount + (wideSize / 2) * (regionIndexCount - wordCount);
  if (!aReader.CheckRecords(itemCount, rowSize)) return false;
  // The region indexes went into a local list, so this object is untouched until both size checks
  // have passed.
  Clear();
  RegionIndexes.Assign(regions);
  for (int32_t r = 0; r < itemCount; ++r) {
    TDeltaSet& row = DeltaSets.AddNew();
    row.Reserve(regionIndexCount);
    for (int32_t j = 0; j < regionIndexCount; ++j) {
      if (j < wordCount)
        row.Add(longWords ? aReader.ReadInt32() : aReader.ReadInt16());
      else
        row.Add(longWords ? aReader.ReadInt16() : aReader.ReadInt8());
    }
  }
  return aReader.Ok();
}

void TItemVariationDataSubtable::SaveToStream(TStream& aStream, TTextView aTableName) const {
  const TText table(aTableName);
  // All checks run before the first write, so a raise leaves no part of this subtable in the
  // stream. Rows are written only in the 16/8-bit form, which is why 32-bit deltas accepted by
  // LoadFromStream can be refused here.
  if (DeltaSets.Count() > 0xFFFF)
    RaiseFontExceptionFmt(u"%s: an item variation data subtable has too many rows (%d)", {table, DeltaSets.Count()});
  if (RegionIndexes.Count() > 0xFFFF)
    RaiseFontExceptionFmt(u"%s: an item variation data subtable has too many regions (%d)",
                          {table, RegionIndexes.Count()});
  for (int32_t region : RegionIndexes)
    if (region < 0 || region > 0xFFFF) RaiseFontExceptionFmt(u"%s: region index %d is not representable", {table, region});
  for (const auto& row : DeltaSets) {
    if (row->Count() != RegionIndexes.Count())
      RaiseFontExceptionFmt(u"%s: a delta set has %d values for %d regions", {table, row->Count(), RegionIndexes.Count()});
    for (int32_t value : *row)
      if (!IsInt16Value(value)) RaiseFontExceptionFmt(u"%s: the delta %d lies outside int16", {table, value});
  }
  const int32_t wordCount = DeltaSets.CalcShortDeltaCount();
  WriteUInt16BE(aStream, DeltaSets.Count());
  WriteUInt16BE(aStream, wordCount);
  WriteUInt16BE(aStream, RegionIndexes.Count());
  for (int32_t region : RegionIndexes) WriteUInt16BE(aStream, region);
  for (const auto& row : DeltaSets)
    for (int32_t j = 0; j < row->Count(); ++j) {
      if (j < wordCount)
        WriteInt16BE(aStream, (*row)[j]);
      else
        WriteInt8(aStream, (*row)[j]);
    }
}

const std::vector<bool>& TItemVariationDataSubtable::WordColumns() const {
  if (!fWordColumnsValid) {
    fWordColumns.assign(static_cast<size_t>(RegionIndexes.Count()), false);
    for (const auto& row : DeltaSets)
      for (int32_t j = 0; j < row->Count() && j < RegionIndexes.Count(); ++j)
        if (!IsInt8Value((*row)[j])) fWordColumns[static_cast<size_t>(j)] = true;
    fWordColumnsValid = true;
  }
  return fWordColumns;
}

int32_t TItemVariationDataSubtable::CachedShortDeltaCount() const {
  const std::vector<bool>& words = WordColumns();
  // One past the last wide column, because the format allows wide columns only as a leading block:
  // flags {yes, no, yes, no} give 3, and the narrow second column is stored wide as well.
  for (size_t i = words.size(); i > 0; --i)
    if (words[i - 1]) return static_cast<int32_t>(i);
  return 0;
}

int32_t TItemVariationDataSubtable::AppendCopy(const TDeltaSet& aRow) {
  DeltaSets.AddNew().Assign(aRow);
  fOptimizedSubtableSize = 0;
  // A new row can only turn a column wide, never narrow, so raising flags is enough and no rescan
  // is needed. The row index picks the row up at the next search.
  if (fWordColumnsValid)
    for (int32_t j = 0; j < aRow.Count() && j < static_cast<int32_t>(fWordColumns.size()); ++j)
      if (!IsInt8Value(aRow[j])) fWordColumns[static_cast<size_t>(j)] = true;
  return DeltaSets.Count() - 1;
}

int32_t TItemVariationDataSubtable::GetOptimizedSubtableSize() {
  // 0 means not computed yet; a real size is at least the 6 header bytes.
  if (fOptimizedSubtableSize == 0) {
    const int32_t n = RegionIndexes.Count();
    int32_t size = 6 + 2 * n;
    if (n > 0) {
      int32_t w = 0;
      for (bool word : WordColumns()) w += word ? 1 : 0;
      // Counts wide columns wherever they stand, as Optimize will move them to the front. With 3
      // columns, 1 wide, and 10 rows: 6 + 6 + 10 * (2 + 2) = 52.
      size += DeltaSets.Count() * (2 * w + (n - w));
    }
    fOptimizedSubtableSize = size;
  }
  return fOptimizedSubtableSize;
}

bool TItemVariationDataSubtable::Merge(const TItemVariationDataSubtable& aOther) {
  // Works on copies, so a failed merge leaves both subtables as they were.
  TIntegerList regions;
  regions.Assign(aOther.RegionIndexes);
  TDeltaSets rows;
  rows.Assign(aOther.DeltaSets);
  for (int32_t i = 0; i < RegionIndexes.Count(); ++i) {
    if (i < regions.Count() && regions[i] == RegionIndexes[i]) continue;
    // A column aOther lacks is added to its copy with zero deltas. Merging {1, 5} into {1, 3, 5}
    // inserts 3 at position 1 and turns a row (a, b) into (a, 0, b); {5, 1} ends as {1, 3, 5, 1}
    // and is refused.
    regions.Insert(i, RegionIndexes[i]);
    rows.InsertZero(i);
  }
  if (!regions.Matches(RegionIndexes)) return false;
  while (rows.Count() > 0) DeltaSets.Add(rows.Extract(0));
  // Existing rows keep their indexes and aOther's follow in order, so its row r lands at the old
  // count plus r. The row index needs no reset, as these are plain appends.
  fWordColumnsValid = false;
  fOptimizedSubtableSize = 0;
  return true;
}

void TItemVariationDataSubtable::Optimize() {
  const int32_t n = RegionIndexes.Count();
  int32_t i = 0;
  // Exactly n steps visit each column once; looping on i alone would keep rotating narrow columns.
  // With A and C narrow, B and D wide, A B C D becomes B C D A, then B D A C.
  for (int32_t step = 0; step < n; ++step) {
    if (!DeltaSets.IndexFitsInINT8(i)) {
      ++i;
      continue;
    }
    const int32_t region = RegionIndexes[i];
    RegionIndexes.Delete(i);
    RegionIndexes.Add(region);
    for (const auto& row : DeltaSets) {
      const int32_t value = (*row)[i];
      row->Delete(i);
      row->Add(value);
    }
  }
  // Row positions are unchanged, but the values now stand in another column order, so both caches
  // are stale.
  RowsChanged();
}

// --- TItemVariationDataSubtables

TItemVariationDataSubtable& TItemVariationDataSubtables::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseError(u"List index out of bounds (%d)", {aIndex});
  return *fItems[static_cast<size_t>(aIndex)];
}

TItemVariationDataSubtable& TItemVariationDataSubtables::Add(std::unique_ptr<TItemVariationDataSubtable> aSubtable) {
  // Subtables live behind pointers, so references to them survive growth of the list.
  fItems.push_back(std::move(aSubtable));
  return *fItems.back();
}

void TItemVariationDataSubtables::Delete(int32_t aIndex) {
  // Called only for its bounds check, which raises before erase can run. Later subtables move down
  // by one, so outer indexes held elsewhere must be adjusted.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

int32_t TItemVariationDataSubtables::IndexOf(const TItemVariationDataSubtable* aSubtable) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].get() == aSubtable) return static_cast<int32_t>(i);
  return -1;
}

int32_t TItemVariationDataSubtables::FindOptimalOuterIndex(const TItemVariationDataSubtable& aOther) const {
  // Halving treats neighbouring counts as equal: 2 and 3 both give 1, while 1 gives 0 and 4 gives
  // 2.
  const int32_t wanted = aOther.DeltaSets.CalcShortDeltaCount() / 2;
  for (int32_t i = 0; i < Count(); ++i) {
    const TItemVariationDataSubtable& subtable = *fItems[static_cast<size_t>(i)];
    if (subtable.RegionIndexes.Matches(aOther.RegionIndexes) && subtable.CachedShortDeltaCount() / 2 == wanted)
      return i;
  }
  return -1;
}

int32_t TItemVariationDataSubtables::FindEqualRegion(const TIntegerList& aRegionIndexes) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->RegionIndexes.Matches(aRegionIndexes)) return i;
  return -1;
}

int32_t TItemVariationDataSubtables::FindEqualSubtable(const TItemVariationDataSubtable& aOther, int32_t aIndexStart,
                                                       int32_t aIndexEnd) const {
  // The range is inclusive and clipped to the list; an empty range gives -1.
  for (int32_t i = std::max(aIndexStart, 0); i <= aIndexEnd && i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->Same(aOther)) return i;
  return -1;
}

void TItemVariationDataSubtables::OptimizeAll() {
  // Merging comes first because Merge needs one column list to be a subsequence of the other, and
  // Optimize reorders each subtable's columns by its own widths.
  MergeSubtables();
  for (const auto& subtable : fItems) subtable->Optimize();
}

}  // namespace glyphtide
