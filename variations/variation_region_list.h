// An owning list of regions, and its binary form (the OpenType
// VariationRegionList): positions are the region indexes of the item
// variation store.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "variations/variation_region.h"

namespace glyphtide {

class TFontReader;

class TVariationRegionList : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0..Count-1.
  TVariationRegion& Items(int32_t aIndex) const;
  TVariationRegion& Add(std::unique_ptr<TVariationRegion> aRegion);
  void Clear() { fItems.clear(); }

  // The first region EqualsEx aVariationRegion, else -1.
  int32_t FindEqualRegion(const TVariationRegion& aVariationRegion) const;
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }

  // A list for another axis count is left as it was. False (the reader
  // failed) when the regions pass the end; the list is then unchanged.
  bool LoadFromStream(TFontReader& aReader, int32_t aAxesCount);
  // Raises FontException for more than 65,535 regions.
  void SaveToStream(TStream& aStream, const TVariationAxes& aVariationAxes) const;

 private:
  std::vector<std::unique_ptr<TVariationRegion>> fItems;
};

}  // namespace glyphtide
