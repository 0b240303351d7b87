/*
 * Owns a list of regions, finds one by its tuples, and reads or writes them as big-endian counts
 * followed by start, peak and end for each axis of each region. A region's index is its place in
 * the order of adding. Loading appends to the regions already held.
 */
#include "variations/variation_region_list.h"

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "fontdata/number_list.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// Start, peak and end as F2Dot14.
constexpr size_t kRegionAxisSize = 6;

}  // namespace

TVariationRegion& TVariationRegionList::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

// Takes ownership. aRegion must not be null, as it is dereferenced at once.
TVariationRegion& TVariationRegionList::Add(std::unique_ptr<TVariationRegion> aRegion) {
  fItems.push_back(std::move(aRegion));
  return *fItems.back();
}

int32_t TVariationRegionList::FindEqualRegion(const TVariationRegion& aVariationRegion) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->EqualsEx(aVariationRegion)) return i;
  return -1;
}

bool TVariationRegionList::LoadFromStream(TFontReader& aReader, int32_t aAxesCount) {
  const int32_t axisCount = aReader.ReadUInt16();
  if (aReader.Failed()) return false;
  // A different axis count is no failure: the answer is true, with no region added and the region
  // count unread.
  if (axisCount != aAxesCount) return true;
  const int32_t regionCount = aReader.ReadUInt16();
  // Checks the room for all records before building a region, so a false answer adds nothing.
  // Three regions over two axes need 6 records of 6 bytes.
  if (aReader.Failed() || !aReader.CheckRecords(static_cast<size_t>(regionCount) * axisCount, kRegionAxisSize))
    return false;
  for (int32_t r = 0; r < regionCount; ++r) {
    auto region = std::make_unique<TVariationRegion>();
    for (int32_t a = 0; a < axisCount; ++a) {
      region->StartTuple().Add(aReader.ReadF2Dot14());
      region->PeakTuple().Add(aReader.ReadF2Dot14());
      region->EndTuple().Add(aReader.ReadF2Dot14());
    }
    Add(std::move(region));
  }
  return true;
}

void TVariationRegionList::SaveToStream(TStream& aStream, const TVariationAxes& aVariationAxes) const {
  // The count is stored in 16 bits; raising here comes before the first write.
  if (Count() > 0xFFFF) RaiseFontExceptionFmt(u"Too many variation regions (%d)", {Count()});
  const int32_t axisCount = aVariationAxes.Used();
  WriteUInt16BE(aStream, axisCount);
  WriteUInt16BE(aStream, Count());
  for (const auto& region : fItems)
    for (int32_t a = 0; a < axisCount; ++a) {
      // Every tuple needs a value for each used axis.
      WriteF2Dot14(aStream, region->StartTuple()[a]);
      WriteF2Dot14(aStream, region->PeakTuple()[a]);
      WriteF2Dot14(aStream, region->EndTuple()[a]);
    }
}

}  // namespace glyphtide
