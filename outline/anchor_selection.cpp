/*
 * Holds a list of anchor triples and reports its changes through OnNotify. Adding, removing and
 * toggling first look the triple up with a linear scan, then go through Insert or Delete, which
 * each make one change and call Changed. Sorting reorders the entries without a call. Copying and
 * loading share one path, the stream format, so both replace the list entry by entry and notify
 * along the way.
 */
#include "outline/anchor_selection.h"

#include <algorithm>
#include <tuple>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "geometry/geometry_types.h"
#include "geometry/selection_streams.h"

namespace glyphtide {

namespace {

// Equality and sort order both come from this tuple, compared left to right: (2, false, 5) sorts
// before (2, true, 0).
auto Key(const TAnchorSelectionItem& aItem) { return std::make_tuple(aItem.AnchorClassIndex, aItem.Mark, aItem.ComponentIndex); }

}  // namespace

const TAnchorSelectionItem& TAnchorSelection::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

void TAnchorSelection::Delete(int32_t aIndex) {
  // Called only for its range check, which raises before anything is erased or notified.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
  Changed();
}

// Deletes from the back, so no entries shift; three entries give three notifications, an empty
// list none.
void TAnchorSelection::Clear() {
  while (!fItems.empty()) Delete(Count() - 1);
}

int32_t TAnchorSelection::IndexOf(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) const {
  const TAnchorSelectionItem key{aAnchorClassIndex, aMark, aComponentIndex};
  for (int32_t i = 0; i < Count(); ++i)
    if (Key(*fItems[static_cast<size_t>(i)]) == Key(key)) return i;
  return -1;
}

void TAnchorSelection::Insert(int32_t aIndex, const TAnchorSelectionItem& aItem) {
  fItems.insert(fItems.begin() + aIndex, std::make_unique<TAnchorSelectionItem>(aItem));
  Changed();
}

void TAnchorSelection::Changed() const {
  if (OnNotify) OnNotify();
}

void TAnchorSelection::AddSelection(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) {
  if (IndexOf(aAnchorClassIndex, aMark, aComponentIndex) < 0)
    Insert(Count(), {aAnchorClassIndex, aMark, aComponentIndex});
}

void TAnchorSelection::RemoveSelection(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) {
  const int32_t index = IndexOf(aAnchorClassIndex, aMark, aComponentIndex);
  if (index >= 0) Delete(index);
}

void TAnchorSelection::ToggleSelection(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) {
  const int32_t index = IndexOf(aAnchorClassIndex, aMark, aComponentIndex);
  if (index >= 0)
    Delete(index);
  else
    Insert(Count(), {aAnchorClassIndex, aMark, aComponentIndex});
}

bool TAnchorSelection::AnchorSelectionExists(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) const {
  return IndexOf(aAnchorClassIndex, aMark, aComponentIndex) >= 0;
}

// Answers an index into this list, not into aOther, or -1 when they share no triple.
int32_t TAnchorSelection::FindFirst(const TAnchorSelection& aOther) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TAnchorSelectionItem& item = *fItems[static_cast<size_t>(i)];
    if (aOther.AnchorSelectionExists(item.AnchorClassIndex, item.Mark, item.ComponentIndex)) return i;
  }
  return -1;
}

void TAnchorSelection::SortByIndex() {
  std::sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return Key(*a) < Key(*b); });
}

bool TAnchorSelection::EqualAnchorSelection(TAnchorSelection& aAnchorSelection) {
  if (Count() != aAnchorSelection.Count()) return false;
  // Sorting both lists makes the order of selection irrelevant, so comparing position by position
  // is enough.
  SortByIndex();
  aAnchorSelection.SortByIndex();
  for (size_t i = 0; i < fItems.size(); ++i)
    if (Key(*fItems[i]) != Key(*aAnchorSelection.fItems[i])) return false;
  return true;
}

void TAnchorSelection::Assign(const TAnchorSelection& aSource) {
  // Without this, assigning a list to itself would remove and add back every entry, notifying each
  // time.
  if (&aSource == this) return;
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  // Writing leaves the position at the end, so loading needs the rewind.
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TAnchorSelection::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& item : fItems) {
    WriteInteger(aStream, item->AnchorClassIndex);
    WriteByte(aStream, item->Mark ? 1 : 0);
    WriteInteger(aStream, item->ComponentIndex);
  }
}

void TAnchorSelection::LoadFromStream(TStream& aStream) {
  // An entry takes 9 bytes: 4 for the class, 1 for the mark, 4 for the component. Keep this in
  // step with SaveToStream.
  const int32_t count = ReadSelectionCount(aStream, 9);
  std::vector<TAnchorSelectionItem> entries(static_cast<size_t>(count));
  // All entries are read before Clear, so a read that raises midway leaves the old list intact.
  // Replacing 2 entries by 3 then notifies 5 times.
  for (auto& entry : entries) {
    entry.AnchorClassIndex = ReadInteger(aStream);
    entry.Mark = ReadByte(aStream) != 0;
    entry.ComponentIndex = ReadInteger(aStream);
  }
  Clear();
  for (const auto& entry : entries) Insert(Count(), entry);
}

}  // namespace glyphtide
