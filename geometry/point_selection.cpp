/*
 * Keeps an ordered list of selected points, each named by an element index and a point index.
 * Additions and removals go through Insert and Delete, which report every single change to
 * OnNotify, while sorting and index shifts are silent. The adding methods look a pair up first to
 * keep it unique, by a linear search. Copying runs through the stream format, so saving and
 * loading must agree on its layout.
 */
#include "geometry/point_selection.h"

#include <algorithm>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "geometry/geometry_types.h"
#include "geometry/selection_streams.h"

namespace glyphtide {

const TPointSelectionItem& TPointSelection::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

void TPointSelection::Delete(int32_t aIndex) {
  // Called only for its range check, which raises before the erase could touch an invalid place.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
  Changed();
}

void TPointSelection::Clear() {
  while (!fItems.empty()) Delete(Count() - 1);
}

int32_t TPointSelection::IndexOf(int32_t aElementIndex, int32_t aPointIndex) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TPointSelectionItem& item = *fItems[static_cast<size_t>(i)];
    if (item.ElementIndex == aElementIndex && item.PointIndex == aPointIndex) return i;
  }
  return -1;
}

// Checks neither the index nor duplicates; the callers do. They pass 0 or Count.
void TPointSelection::Insert(int32_t aIndex, int32_t aElementIndex, int32_t aPointIndex) {
  fItems.insert(fItems.begin() + aIndex,
                std::unique_ptr<TPointSelectionItem>(new TPointSelectionItem{aElementIndex, aPointIndex}));
  Changed();
}

void TPointSelection::Changed() const {
  if (OnNotify) OnNotify();
}

// A pair already selected keeps its place and causes no notification.
void TPointSelection::AddSelection(int32_t aElementIndex, int32_t aPointIndex) {
  if (IndexOf(aElementIndex, aPointIndex) < 0) Insert(Count(), aElementIndex, aPointIndex);
}

// Moves an existing pair to the front, which notifies twice, once for the removal and once for the
// insertion.
void TPointSelection::AddFirstSelection(int32_t aElementIndex, int32_t aPointIndex) {
  RemoveSelection(aElementIndex, aPointIndex);
  Insert(0, aElementIndex, aPointIndex);
}

void TPointSelection::RemoveSelection(int32_t aElementIndex, int32_t aPointIndex) {
  const int32_t index = IndexOf(aElementIndex, aPointIndex);
  if (index >= 0) Delete(index);
}

void TPointSelection::ToggleSelection(int32_t aElementIndex, int32_t aPointIndex) {
  const int32_t index = IndexOf(aElementIndex, aPointIndex);
  if (index >= 0)
    Delete(index);
  else
    Insert(Count(), aElementIndex, aPointIndex);
}

bool TPointSelection::PointSelectionExists(int32_t aElementIndex, int32_t aPointIndex) const {
  return IndexOf(aElementIndex, aPointIndex) >= 0;
}

// The answer is an index into this list, not into aOther, or -1 when they share no pair.
int32_t TPointSelection::FindFirst(const TPointSelection& aOther) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TPointSelectionItem& item = *fItems[static_cast<size_t>(i)];
    if (aOther.PointSelectionExists(item.ElementIndex, item.PointIndex)) return i;
  }
  return -1;
}

void TPointSelection::SortByIndex() {
  std::sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    return a->ElementIndex != b->ElementIndex ? a->ElementIndex < b->ElementIndex : a->PointIndex < b->PointIndex;
  });
}

// Keeps the selection on the same points after an insertion. The point at the insertion place
// moves up too, hence >=: inserting at 3 turns 2, 3, 5 into 2, 4, 6.
void TPointSelection::PointInserted(int32_t aElementIndex, int32_t aPointIndex) {
  for (const auto& item : fItems)
    if (item->ElementIndex == aElementIndex && item->PointIndex >= aPointIndex) ++item->PointIndex;
}

void TPointSelection::RestrictOnePerElement() {
  if (Count() < 2) return;
  // Sorting puts pairs of one element side by side, so the lowest point index survives: (1,7),
  // (1,2), (3,4) leaves (1,2), (3,4). The order of selection is lost.
  SortByIndex();
  for (int32_t i = Count() - 1; i >= 1; --i)
    if (fItems[static_cast<size_t>(i)]->ElementIndex == fItems[static_cast<size_t>(i - 1)]->ElementIndex) Delete(i);
}

void TPointSelection::Assign(const TPointSelection& aSource) {
  // Loading clears this list, so copying onto itself is left out. The mode is copied along with
  // the pairs, OnNotify is not.
  if (&aSource == this) return;
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TPointSelection::SaveToStream(TStream& aStream) const {
  WriteByte(aStream, static_cast<int32_t>(fPointSelectionMode));
  WriteInteger(aStream, Count());
  for (const auto& item : fItems) {
    WriteInteger(aStream, item->ElementIndex);
    WriteInteger(aStream, item->PointIndex);
  }
}

void TPointSelection::LoadFromStream(TStream& aStream) {
  const auto mode = static_cast<TPointSelectionMode>(ReadSelectionMode(aStream, psmRotateAndSkew));
  const int32_t count = ReadSelectionCount(aStream, 8);
  // All entries are read before the list is touched, so a read that raises leaves the old
  // selection and mode in place.
  std::vector<TPointSelectionItem> entries(static_cast<size_t>(count));
  for (auto& entry : entries) {
    entry.ElementIndex = ReadInteger(aStream);
    entry.PointIndex = ReadInteger(aStream);
  }
  Clear();
  fPointSelectionMode = mode;
  // Inserts directly, so the stored order is kept and repeated pairs are not filtered.
  for (const auto& entry : entries) Insert(Count(), entry.ElementIndex, entry.PointIndex);
}

}  // namespace glyphtide
