// The contour selection of a glyph layer: an owning list of contour indexes
// in the order of selection, each at most once, with the contour transform
// mode. Also serves as a plain set of contour positions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/font_enums.h"

namespace glyphtide {

class TStream;

struct TContourSelectionItem {
  int32_t ContourIndex = 0;  // position of a contour in a contour list
};

class TContourSelection {
 public:
  TContourSelection() = default;
  TContourSelection(const TContourSelection&) = delete;
  TContourSelection& operator=(const TContourSelection&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0..Count-1.
  const TContourSelectionItem& Items(int32_t aIndex) const;
  void Delete(int32_t aIndex);
  void Clear();

  TContourSelectionMode ContourSelectionMode() const { return fContourSelectionMode; }
  void SetContourSelectionMode(TContourSelectionMode aValue) { fContourSelectionMode = aValue; }

  // Appends the index unless present.
  void AddSelection(int32_t aContourIndex);
  // Inserts the index at the front only when absent; a present one keeps its place.
  void AddFirstSelection(int32_t aContourIndex);
  void RemoveSelection(int32_t aContourIndex);
  void ToggleSelection(int32_t aContourIndex);
  bool ContourSelectionExists(int32_t aContourIndex) const;
  int32_t FindFirst(const TContourSelection& aOther) const;
  void SortByIndex();

  void Assign(const TContourSelection& aSource);
  // 1 byte mode; int32 count; count x int32 contour index, little-endian.
  void SaveToStream(TStream& aStream) const;
  // Replaces the list; a bad mode or a count beyond the bytes that remain
  // raises EReadError and leaves the list unchanged.
  void LoadFromStream(TStream& aStream);

  // Called after every single addition or removal of an entry.
  std::function<void()> OnNotify;

 private:
  int32_t IndexOf(int32_t aContourIndex) const;
  void Insert(int32_t aIndex, int32_t aContourIndex);
  void Changed() const;

  std::vector<std::unique_ptr<TContourSelectionItem>> fItems;
  TContourSelectionMode fContourSelectionMode = csmResize;
};

}  // namespace glyphtide
