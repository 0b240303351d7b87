// The element selection of a glyph layer: an owning list of element
// indexes in the order of selection, each at most once. Also serves as a
// plain set of element (or colour-layer) positions in checks and hit tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace glyphtide {

class TPointSelection;
class TStream;

struct TElementSelectionItem {
  int32_t ElementIndex = 0;  // an element of the outline, or a colour layer of the glyph
};

class TElementSelection {
 public:
  TElementSelection() = default;
  TElementSelection(const TElementSelection&) = delete;
  TElementSelection& operator=(const TElementSelection&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  // Raises EListError outside 0..Count-1.
  const TElementSelectionItem& Items(int32_t aIndex) const;
  int32_t operator[](int32_t aIndex) const { return Items(aIndex).ElementIndex; }
  void Delete(int32_t aIndex);
  void Clear();

  // Appends the index unless present.
  void AddSelection(int32_t aElementIndex);
  // Removes the index when present, then inserts it at the front.
  void AddFirstSelection(int32_t aElementIndex);
  void RemoveSelection(int32_t aElementIndex);
  // Removes the index when present, else appends it.
  void ToggleSelection(int32_t aElementIndex);
  bool SelectionExists(int32_t aElementIndex) const;
  // Position of the first own entry that aOther also holds; -1 when none.
  int32_t FindFirst(const TElementSelection& aOther) const;
  void SortByIndex();
  // Clears the list, then the element of every point entry, each once.
  void FromPoints(const TPointSelection& aPointSelection);

  void Assign(const TElementSelection& aSource);
  // int32 count; count x int32 element index, little-endian.
  void SaveToStream(TStream& aStream) const;
  // Replaces the list; a count beyond the bytes that remain raises
  // EReadError and leaves the list unchanged.
  void LoadFromStream(TStream& aStream);

  // Called after every single addition or removal of an entry.
  std::function<void()> OnNotify;

 private:
  int32_t IndexOf(int32_t aElementIndex) const;
  void Insert(int32_t aIndex, int32_t aElementIndex);
  void Changed() const;

  std::vector<std::unique_ptr<TElementSelectionItem>> fItems;
};

}  // namespace glyphtide
