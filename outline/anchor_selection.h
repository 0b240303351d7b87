// The anchor selection of a glyph: an owning list of (anchor class, mark
// flag, component) triples in the order of selection, each at most once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace glyphtide {

class TStream;

struct TAnchorSelectionItem {
  int32_t AnchorClassIndex = 0;  // the anchor class of an anchor set of the glyph
  bool Mark = false;             // the anchor set's mark flag
  int32_t ComponentIndex = 0;    // the anchor's position in its set (a ligature's component)
};

class TAnchorSelection {
 public:
  TAnchorSelection() = default;
  TAnchorSelection(const TAnchorSelection&) = delete;
  TAnchorSelection& operator=(const TAnchorSelection&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0..Count-1.
  const TAnchorSelectionItem& Items(int32_t aIndex) const;
  void Delete(int32_t aIndex);
  void Clear();

  void AddSelection(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex);
  void RemoveSelection(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex);
  void ToggleSelection(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex);
  bool AnchorSelectionExists(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) const;
  int32_t FindFirst(const TAnchorSelection& aOther) const;
  // By anchor class, then mark flag (false first), then component.
  void SortByIndex();
  // Same count and, after sorting both lists (which stay sorted), the same
  // triples; lists of different counts stay as they are.
  bool EqualAnchorSelection(TAnchorSelection& aAnchorSelection);

  void Assign(const TAnchorSelection& aSource);
  // int32 count; count x (int32 class, 1 byte mark, int32 component).
  void SaveToStream(TStream& aStream) const;
  // Replaces the list; a count beyond the bytes that remain raises
  // EReadError and leaves the list unchanged.
  void LoadFromStream(TStream& aStream);

  // Called after every single addition or removal of an entry.
  std::function<void()> OnNotify;

 private:
  int32_t IndexOf(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) const;
  void Insert(int32_t aIndex, const TAnchorSelectionItem& aItem);
  void Changed() const;

  std::vector<std::unique_ptr<TAnchorSelectionItem>> fItems;
};

}  // namespace glyphtide
