/*
 * Holds one height and top side bearing per glyph and moves them between memory and the table's
 * bytes. Loading needs the glyph count and the long-record count set beforehand, because the
 * stream is read by those two numbers alone. Saving works the other way and derives the
 * long-record count from the list. The index accessors share one bounds check, and edited values
 * are clamped to their fields.
 */
#include "tables/vmtx_table.h"

#include <utility>

#include "tables/long_metrics.h"
#include "tables/table_bytes.h"

namespace glyphtide {

using long_metrics::ClampAdvance;
using long_metrics::ClampSideBearing;

namespace {

constexpr size_t kMaxRecords = 65535;

uint16_t AdvanceOf(const TVmtxMetrics& aRecord) { return aRecord.advanceHeight; }

}  // namespace

TTableVmtx::TTableVmtx(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "vmtx", u"TTableVmtx"); }

void TTableVmtx::LoadFromStream(TStream& aStream) {
  Clear();
  // Glyphs past the long records take their height from the last long one, so a count of zero
  // leaves them nothing to repeat. The list is already empty when this raises.
  if (fNumOfLongVerMetrics == 0 && fNumGlyphs > 0) RaiseError(u"vmtx numOfLongVerMetrics is zero while numGlyphs>0 !!");
  long_metrics::Read(aStream, TableTag(), fNumOfLongVerMetrics, fNumGlyphs, fVmtxMetricsList,
                     [](TVmtxMetrics& aRecord, uint16_t aAdvance, int16_t aSideBearing) {
                       aRecord.advanceHeight = aAdvance;
                       aRecord.topSideBearing = aSideBearing;
                     });
}

void TTableVmtx::SaveToStream(TStream& aStream) const {
  if (fVmtxMetricsList.size() > kMaxRecords) {
    RaiseError(u"vmtx holds %d records, more than 65535", {static_cast<long long>(fVmtxMetricsList.size())});
  }
  // Must precede the write, which splits the records by this count; the member is mutable so that
  // a const save can refresh it.
  fNumOfLongVerMetrics = CalcNumberOfVMetrics();
  long_metrics::Write(aStream, fNumOfLongVerMetrics, fVmtxMetricsList,
                      [](const TVmtxMetrics& aRecord, uint16_t& aAdvance, int16_t& aSideBearing) {
                        aAdvance = aRecord.advanceHeight;
                        aSideBearing = aRecord.topSideBearing;
                      });
}

uint16_t TTableVmtx::CalcNumberOfVMetrics() const {
  // The cap matters when UpdateNumberOfVMetrics gets here without the size check of SaveToStream:
  // 65536 would wrap to 0 in the cast. Heights 1000, 900, 900, 900 give 2.
  return static_cast<uint16_t>(std::min(long_metrics::TrailingRunCount(fVmtxMetricsList, AdvanceOf), kMaxRecords));
}

void TTableVmtx::AddVerticalMetrics(int32_t aTopSideBearing, int32_t aAdvanceHeight) {
  // Neither fNumGlyphs nor fNumOfLongVerMetrics follows the append.
  TVmtxMetrics& record = fVmtxMetricsList.emplace_back();
  record.advanceHeight = ClampAdvance(aAdvanceHeight);
  record.topSideBearing = ClampSideBearing(aTopSideBearing);
}

const TVmtxMetrics& TTableVmtx::Record(int32_t aIndex, const char16_t* aOperation) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(aOperation);
  return fVmtxMetricsList[aIndex];
}

TVmtxMetrics& TTableVmtx::Record(int32_t aIndex, const char16_t* aOperation) {
  return const_cast<TVmtxMetrics&>(std::as_const(*this).Record(aIndex, aOperation));
}

int32_t TTableVmtx::GetVerticalMetricsHeight(int32_t aIndex) const {
  return Record(aIndex, u"GetVerticalMetricsHeight").advanceHeight;
}

int32_t TTableVmtx::GetVerticalMetricsTopSide(int32_t aIndex) const {
  return Record(aIndex, u"GetVerticalMetricsTopSide").topSideBearing;
}

void TTableVmtx::SetVerticalMetricsHeight(int32_t aIndex, int32_t aValue) {
  Record(aIndex, u"SetVerticalMetricsHeight").advanceHeight = ClampAdvance(aValue);
}

void TTableVmtx::SetVerticalMetricsTopSide(int32_t aIndex, int32_t aValue) {
  Record(aIndex, u"SetVerticalMetricsTopSide").topSideBearing = ClampSideBearing(aValue);
}

}  // namespace glyphtide
