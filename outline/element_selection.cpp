/*
 * Edits, searches and streams a list of selected element indexes. Single additions go through
 * Insert and removals through Delete, and both change the list first and notify afterwards, so a
 * listener sees the finished step. Insert does not look for duplicates itself, which is why the
 * adding and toggling methods search or remove beforehand. Assign copies by writing the source to
 * a memory stream and loading it again.
 */
#include "outline/element_selection.h"

#include <algorithm>

#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "geometry/geometry_types.h"
#include "geometry/point_selection.h"
#include "geometry/selection_streams.h"

namespace glyphtide {

const TElementSelectionItem& TElementSelection::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

void TElementSelection::Delete(int32_t aIndex) {
  // Called for its range check alone, which raises before erase could be given an invalid
  // iterator.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
  Changed();
}

// Entries go one by one from the end, so three entries cause three notifications and an empty list
// causes none.
void TElementSelection::Clear() {
  while (!fItems.empty()) Delete(Count() - 1);
}

int32_t TElementSelection::IndexOf(int32_t aElementIndex) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->ElementIndex == aElementIndex) return i;
  return -1;
}

void TElementSelection::Insert(int32_t aIndex, int32_t aElementIndex) {
  fItems.insert(fItems.begin() + aIndex, std::unique_ptr<TElementSelectionItem>(new TElementSelectionItem{aElementIndex}));
  Changed();
}

void TElementSelection::Changed() const {
  if (OnNotify) OnNotify();
}

void TElementSelection::AddSelection(int32_t aElementIndex) {
  if (IndexOf(aElementIndex) < 0) Insert(Count(), aElementIndex);
}

void TElementSelection::AddFirstSelection(int32_t aElementIndex) {
  // An index that is already present causes two notifications, one for the removal and one for the
  // insertion, even if it was at the front.
  RemoveSelection(aElementIndex);
  Insert(0, aElementIndex);
}

void TElementSelection::RemoveSelection(int32_t aElementIndex) {
  const int32_t index = IndexOf(aElementIndex);
  if (index >= 0) Delete(index);
}

void TElementSelection::ToggleSelection(int32_t aElementIndex) {
  const int32_t index = IndexOf(aElementIndex);
  if (index >= 0)
    Delete(index);
  else
    Insert(Count(), aElementIndex);
}

bool TElementSelection::SelectionExists(int32_t aElementIndex) const { return IndexOf(aElementIndex) >= 0; }

int32_t TElementSelection::FindFirst(const TElementSelection& aOther) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (aOther.SelectionExists(fItems[static_cast<size_t>(i)]->ElementIndex)) return i;
  return -1;
}

void TElementSelection::SortByIndex() {
  // Reorders the owning pointers without a notification.
  std::sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->ElementIndex < b->ElementIndex; });
}

void TElementSelection::FromPoints(const TPointSelection& aPointSelection) {
  Clear();
  // Several points of one element add it once, at the place of its first point.
  for (int32_t i = 0; i < aPointSelection.Count(); ++i) AddSelection(aPointSelection.Items(i).ElementIndex);
}

void TElementSelection::Assign(const TElementSelection& aSource) {
  if (&aSource == this) return;
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  // Writing left the position at the end, so loading has to start over from the beginning.
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TElementSelection::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& item : fItems) WriteInteger(aStream, item->ElementIndex);
}

void TElementSelection::LoadFromStream(TStream& aStream) {
  // Each entry takes 4 bytes. All entries are read before the list is cleared, so a failing read
  // changes nothing.
  const int32_t count = ReadSelectionCount(aStream, 4);
  std::vector<int32_t> entries(static_cast<size_t>(count));
  for (int32_t& entry : entries) entry = ReadInteger(aStream);
  Clear();
  for (int32_t entry : entries) Insert(Count(), entry);
}

}  // namespace glyphtide
