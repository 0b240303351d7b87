// Lists of single-precision values and the design-space coordinates of a
// variable-font location built on them.
#pragma once

#include <cstdint>

#include "fontdata/number_list.h"
#include "foundation/streams.h"

namespace glyphtide {

class TSingleList : public TValueList<float> {
 public:
  using TValueList<float>::TValueList;

  // The index of the first item equal to aValue as a single, appended when missing.
  int32_t AddUnique(double aValue);
  void Assign(const TSingleList& aSrc);
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
};

// A location in design-space coordinates, one item per axis.
class TVarCoordinates : public TSingleList {
 public:
  using TSingleList::TSingleList;

  // aObj is a TVarCoordinates with the same count and every item RoughlyEqual.
  bool Equals(const TObjectEx* aObj) const override;
  bool Equals(const TVarCoordinates& aOther) const;
  // True when the counts differ; otherwise when any item is LessNotAlmostEqual
  // (More: GreaterNotAlmostEqual) the other's item at the same index.
  bool Less(const TVarCoordinates& aVarCoordinates) const;
  bool More(const TVarCoordinates& aVarCoordinates) const;

  // Project form: int32 count, then singles, little-endian. A count beyond
  // the stream raises EReadError before anything is allocated.
  void LoadFromStreamTL14(TStream& aStream);
  void SaveToStreamTL14(TStream& aStream) const;
  // Each item as a 16.16 Fixed, big-endian, no count (fvar instance coordinates).
  void SaveToFontStream(TStream& aStream) const;
};

// Orders two coordinate lists: the count difference, else the first
// RoundToInt((a[i] - b[i]) * 100000) that is not 0, else 0.
int32_t CompareVarCoordinates(const TVarCoordinates& a, const TVarCoordinates& b);

}  // namespace glyphtide
