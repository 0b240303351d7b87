/*
 * Keeps an owned list of gasp ranges, fills it from a weight class, a stream or another list, and
 * exchanges its upper limits with variation metrics. That exchange goes by position in the list,
 * so adding or sorting ranges changes which metric a range is tied to.
 */
#include "container/gasp_ranges.h"

#include <algorithm>
#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

constexpr int32_t kGaspStreamVersion = 1;
// Being 64-bit, it keeps the size check in LoadFromStream from overflowing: a count of 0x40000000
// times 4 no longer fits in 32 bits.
constexpr int64_t kGaspRecordBytes = 4;

}  // namespace

TGaspRange& TGaspRanges::AddGaspRange(int32_t aRangeMaxPPEM, int32_t aRangeGaspBehavior) {
  auto range = std::make_unique<TGaspRange>();
  range->RangeMaxPPEM = aRangeMaxPPEM;
  range->RangeGaspBehavior = aRangeGaspBehavior;
  // The reference is taken before the move empties the pointer; the list owns the range from then
  // on.
  TGaspRange& result = *range;
  Add(std::move(range));
  return result;
}

void TGaspRanges::Assign(const TGaspRanges& aSource) {
  // Without this test, assigning a list to itself would clear the source before it is read.
  if (&aSource == this) return;
  Clear();
  for (const TGaspRange* range : aSource) AddGaspRange(range->RangeMaxPPEM, range->RangeGaspBehavior);
}

void TGaspRanges::ClearSelection() {
  for (TGaspRange* range : *this) range->Selected = false;
}

void TGaspRanges::Generate(int32_t aWeight) {
  Clear();
  // Weight 300 gives limits 9, 17 and 65535, weight 400 starts at 8 and weight 700 at 7.
  const int32_t smallest = aWeight < 400 ? 9 : aWeight >= 700 ? 7 : 8;
  AddGaspRange(smallest, 10);
  AddGaspRange(17, 5);
  AddGaspRange(kGaspLastRangeMaxPPEM, 15);
}

void TGaspRanges::LoadFromStream(TStream& aStream) {
  if (aStream.Remaining() < 8) RaiseError(u"Gasp range record ends before its count");
  ReadInteger(aStream);  // version, not needed to read
  const int32_t count = ReadInteger(aStream);
  if (count < 0) RaiseError(u"Gasp range record with a negative count (%d)", {count});
  // Checked before the vector is allocated, so a large false count costs no memory. Three ranges
  // need 12 bytes after the 8 of version and count.
  if (count * kGaspRecordBytes > aStream.Remaining())
    RaiseError(u"Gasp range record of %d ranges ends after %d bytes", {count, static_cast<long long>(aStream.Remaining())});
  // The pairs are collected first and the list is cleared only once all of them have been read.
  std::vector<std::pair<uint16_t, uint16_t>> pairs(static_cast<size_t>(count));
  for (auto& [limit, behaviour] : pairs) {
    limit = ReadUInt16BE(aStream);
    behaviour = ReadUInt16BE(aStream);
  }
  Clear();
  for (const auto& [limit, behaviour] : pairs) AddGaspRange(limit, behaviour);
}

void TGaspRanges::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, kGaspStreamVersion);
  WriteInteger(aStream, Count());
  for (const TGaspRange* range : *this) {
    WriteUInt16BE(aStream, range->RangeMaxPPEM);
    WriteUInt16BE(aStream, range->RangeGaspBehavior);
  }
}

void TGaspRanges::ProcessMetrics(const TVariationMetrics& aMetrics) {
  for (int32_t i = 0; i < std::min(Count(), kGaspRangeCount); ++i) Items(i)->RangeMaxPPEM = aMetrics.GetGasp(i);
}

void TGaspRanges::UpdateMetrics(TVariationMetrics& aMetrics) const {
  for (int32_t i = 0; i < std::min(Count(), kGaspRangeCount); ++i) aMetrics.SetGasp(i, Items(i)->RangeMaxPPEM);
}

void TGaspRanges::RebuildIds() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->Index = i;
}

void TGaspRanges::SortRangesByLimit() {
  // The positions before sorting break ties: limits 17, 9, 17 end as indexes 1, 0, 2. Index keeps
  // these earlier positions until RebuildIds runs again.
  RebuildIds();
  Sort([](const TGaspRange* a, const TGaspRange* b) {
    return a->RangeMaxPPEM != b->RangeMaxPPEM ? a->RangeMaxPPEM < b->RangeMaxPPEM : a->Index < b->Index;
  });
}

}  // namespace glyphtide
