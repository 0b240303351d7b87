// The point selection of a glyph layer: an owning list of (element, point)
// pairs in the order of selection, each pair at most once, with the point
// transform mode. Also serves as a plain set of point positions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/font_enums.h"

namespace glyphtide {

class TStream;

struct TPointSelectionItem {
  int32_t ElementIndex = 0;  // the path element, or the contour's index where contour code fills the list
  int32_t PointIndex = 0;    // the point's position in that contour
};

class TPointSelection {
 public:
  TPointSelection() = default;
  TPointSelection(const TPointSelection&) = delete;
  TPointSelection& operator=(const TPointSelection&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0..Count-1.
  const TPointSelectionItem& Items(int32_t aIndex) const;
  void Delete(int32_t aIndex);
  void Clear();

  TPointSelectionMode PointSelectionMode() const { return fPointSelectionMode; }
  void SetPointSelectionMode(TPointSelectionMode aValue) { fPointSelectionMode = aValue; }

  // Appends the pair unless present.
  void AddSelection(int32_t aElementIndex, int32_t aPointIndex);
  // Removes the pair when present, then inserts it at the front.
  void AddFirstSelection(int32_t aElementIndex, int32_t aPointIndex);
  void RemoveSelection(int32_t aElementIndex, int32_t aPointIndex);
  // Removes the pair when present, else appends it.
  void ToggleSelection(int32_t aElementIndex, int32_t aPointIndex);
  bool PointSelectionExists(int32_t aElementIndex, int32_t aPointIndex) const;
  // Position of the first own entry that aOther also holds; -1 when none.
  int32_t FindFirst(const TPointSelection& aOther) const;
  // By element index, then point index.
  void SortByIndex();
  // After a point was inserted at aPointIndex into element aElementIndex,
  // moves that element's entries at aPointIndex or above up by one.
  void PointInserted(int32_t aElementIndex, int32_t aPointIndex);
  // Keeps the lowest selected point of each element.
  void RestrictOnePerElement();

  // Copies aSource with its mode through a memory stream.
  void Assign(const TPointSelection& aSource);
  // 1 byte mode; int32 count; count x (int32 element, int32 point), little-endian.
  void SaveToStream(TStream& aStream) const;
  // Replaces the list; a bad mode or a count beyond the bytes that remain
  // raises EReadError and leaves the list unchanged.
  void LoadFromStream(TStream& aStream);

  // Called after every single addition or removal of an entry.
  std::function<void()> OnNotify;

 private:
  int32_t IndexOf(int32_t aElementIndex, int32_t aPointIndex) const;
  void Insert(int32_t aIndex, int32_t aElementIndex, int32_t aPointIndex);
  void Changed() const;

  std::vector<std::unique_ptr<TPointSelectionItem>> fItems;
  TPointSelectionMode fPointSelectionMode = psmMove;
};

}  // namespace glyphtide
