/*
 * Keeps an ordered list of selected contour indexes and tells a listener about its changes. Insert
 * and Delete are the two primitives that alter the list, and both end in Changed, so the add,
 * remove, toggle, clear and load operations notify entry by entry. The add methods look an index
 * up through IndexOf before inserting it. Assign copies by writing the source to a memory stream
 * and loading it back, so it notifies in the same way.
 */
#include "geometry/contour_selection.h"

#include <algorithm>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "geometry/geometry_types.h"
#include "geometry/selection_streams.h"

namespace glyphtide {

const TContourSelectionItem& TContourSelection::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

void TContourSelection::Delete(int32_t aIndex) {
  // Called for its range check alone; erasing at an index outside the list would be undefined
  // behaviour.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
  Changed();
}

void TContourSelection::Clear() {
  while (!fItems.empty()) Delete(Count() - 1);
}

int32_t TContourSelection::IndexOf(int32_t aContourIndex) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->ContourIndex == aContourIndex) return i;
  return -1;
}

void TContourSelection::Insert(int32_t aIndex, int32_t aContourIndex) {
  fItems.insert(fItems.begin() + aIndex,
                std::unique_ptr<TContourSelectionItem>(new TContourSelectionItem{aContourIndex}));
  Changed();
}

void TContourSelection::Changed() const {
  // Calling an empty std::function would throw, so a selection without a listener skips the call.
  if (OnNotify) OnNotify();
}

void TContourSelection::AddSelection(int32_t aContourIndex) {
  if (IndexOf(aContourIndex) < 0) Insert(Count(), aContourIndex);
}

void TContourSelection::AddFirstSelection(int32_t aContourIndex) {
  if (IndexOf(aContourIndex) < 0) Insert(0, aContourIndex);
}

void TContourSelection::RemoveSelection(int32_t aContourIndex) {
  const int32_t index = IndexOf(aContourIndex);
  if (index >= 0) Delete(index);
}

// An index that is toggled off and on again moves to the end: 5, 2, 7 becomes 2, 7, 5 after
// toggling 5 twice.
void TContourSelection::ToggleSelection(int32_t aContourIndex) {
  const int32_t index = IndexOf(aContourIndex);
  if (index >= 0)
    Delete(index);
  else
    Insert(Count(), aContourIndex);
}

bool TContourSelection::ContourSelectionExists(int32_t aContourIndex) const { return IndexOf(aContourIndex) >= 0; }

// Returns a position in this list, not a contour index: with 4, 9, 2 here and 2, 9 in aOther the
// result is 1. It is -1 when nothing is shared.
int32_t TContourSelection::FindFirst(const TContourSelection& aOther) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (aOther.ContourSelectionExists(fItems[static_cast<size_t>(i)]->ContourIndex)) return i;
  return -1;
}

// Reorders without calling OnNotify.
void TContourSelection::SortByIndex() {
  std::sort(fItems.begin(), fItems.end(),
            [](const auto& a, const auto& b) { return a->ContourIndex < b->ContourIndex; });
}

void TContourSelection::Assign(const TContourSelection& aSource) {
  if (&aSource == this) return;
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  // Writing leaves the position at the end, so it must go back before loading.
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TContourSelection::SaveToStream(TStream& aStream) const {
  WriteByte(aStream, static_cast<int32_t>(fContourSelectionMode));
  WriteInteger(aStream, Count());
  for (const auto& item : fItems) WriteInteger(aStream, item->ContourIndex);
}

void TContourSelection::LoadFromStream(TStream& aStream) {
  const auto mode = static_cast<TContourSelectionMode>(ReadSelectionMode(aStream, csmRotateAndSkew));
  const int32_t count = ReadSelectionCount(aStream, 4);
  std::vector<int32_t> entries(static_cast<size_t>(count));
  for (auto& entry : entries) entry = ReadInteger(aStream);
  // Everything has been read by now, so a failed read cannot cost the old entries. The mode
  // changes between clearing and inserting: listeners see the old mode during the removals and the
  // new one during the additions.
  Clear();
  fContourSelectionMode = mode;
  for (const int32_t entry : entries) Insert(Count(), entry);
}

}  // namespace glyphtide
