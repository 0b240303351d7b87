// The font's gasp ranges (grid-fitting and smoothing by size), in the order
// they are written, with the defaults of a weight class and the tie of the
// first ten upper limits to the masters' gsp0 to gsp9.
#pragma once

#include <cstdint>

#include "fontdata/table_entries.h"
#include "foundation/object_list.h"
#include "foundation/streams.h"

namespace glyphtide {

class TVariationMetrics;

inline constexpr int32_t kGaspLastRangeMaxPPEM = 0xFFFF;

class TGaspRanges : public TObjectList<TGaspRange> {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EReadError)

  TGaspRanges() : TObjectList<TGaspRange>(true) {}

  TGaspRange& AddGaspRange(int32_t aRangeMaxPPEM, int32_t aRangeGaspBehavior);
  void Assign(const TGaspRanges& aSource);
  void ClearSelection();
  // Three ranges: up to 9, 8 or 7 ppem by weight (below 400, up to 699,
  // from 700) smoothed, up to 17 grid-fitted, then everything.
  void Generate(int32_t aWeight);

  // Project record: version and count little-endian, then limit and
  // behaviour of each range as big-endian words. A record that is cut short
  // or holds a negative count raises EReadError and leaves the list as it was.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

  // Range i's limit <- the metrics' gsp i, for the first ten ranges.
  void ProcessMetrics(const TVariationMetrics& aMetrics);
  // The metrics' gsp i <- range i's limit, for the first ten ranges.
  void UpdateMetrics(TVariationMetrics& aMetrics) const;
  void RebuildIds();
  // By ascending limit; equal limits keep their order.
  void SortRangesByLimit();
};

}  // namespace glyphtide
