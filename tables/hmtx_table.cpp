/*
 * Keeps one advance width and left side bearing per glyph and converts them to and from the packed
 * form, in which a run of equal advances at the end can be stored once. The packed form does not
 * describe itself, so FnumberOfHMetrics and fNumGlyphs must be set before LoadFromStream. Saving
 * works the first count out afresh and leaves it in the member. Access by index goes through
 * Record, which checks the bounds.
 */
#include "tables/hmtx_table.h"

#include <utility>

#include "tables/long_metrics.h"
#include "tables/table_bytes.h"

namespace glyphtide {

using long_metrics::ClampAdvance;
using long_metrics::ClampSideBearing;

namespace {

constexpr size_t kMaxRecords = 65535;

uint16_t AdvanceOf(const THmtxMetrics& aRecord) { return aRecord.advanceWidth; }

}  // namespace

TTableHmtx::TTableHmtx(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "hmtx", u"TTableHmtx"); }

void TTableHmtx::LoadFromStream(TStream& aStream) {
  Clear();
  // Glyphs without a full record of their own repeat the last advance, so at least one full record
  // is needed when there are glyphs.
  if (FnumberOfHMetrics == 0 && fNumGlyphs > 0) RaiseError(u"hmtx numberOfHMetrics is zero while numGlyphs>0 !!");
  long_metrics::Read(aStream, TableTag(), FnumberOfHMetrics, fNumGlyphs, fHmtxMetricsList,
                     [](THmtxMetrics& aRecord, uint16_t aAdvance, int16_t aSideBearing) {
                       aRecord.advanceWidth = aAdvance;
                       aRecord.leftSideBearing = aSideBearing;
                     });
}

void TTableHmtx::SaveToStream(TStream& aStream) const {
  // Tested before the count is worked out, since CalcNumberOfHMetrics would cap a longer list at
  // 65535 without an error.
  if (fHmtxMetricsList.size() > kMaxRecords) {
    RaiseError(u"hmtx holds %d records, more than 65535", {static_cast<long long>(fHmtxMetricsList.size())});
  }
  FnumberOfHMetrics = CalcNumberOfHMetrics();
  long_metrics::Write(aStream, FnumberOfHMetrics, fHmtxMetricsList,
                      [](const THmtxMetrics& aRecord, uint16_t& aAdvance, int16_t& aSideBearing) {
                        aAdvance = aRecord.advanceWidth;
                        aSideBearing = aRecord.leftSideBearing;
                      });
}

// When repeats are allowed, advances of 500, 600, 600, 600 need only two full records in the
// 'hmtx' format; otherwise each glyph gets one.
uint16_t TTableHmtx::CalcNumberOfHMetrics() const {
  const size_t count =
      fAllowRepeatLastWidth ? long_metrics::TrailingRunCount(fHmtxMetricsList, AdvanceOf) : fHmtxMetricsList.size();
  return static_cast<uint16_t>(std::min(count, kMaxRecords));
}

void TTableHmtx::AddHorizontalMetrics(int32_t aLeftSideBearing, int32_t aAdvanceWidth) {
  THmtxMetrics& record = fHmtxMetricsList.emplace_back();
  record.advanceWidth = ClampAdvance(aAdvanceWidth);
  record.leftSideBearing = ClampSideBearing(aLeftSideBearing);
}

// aOperation becomes the error text, so a bad index is reported under the name of the calling
// method.
const THmtxMetrics& TTableHmtx::Record(int32_t aIndex, const char16_t* aOperation) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(aOperation);
  return fHmtxMetricsList[aIndex];
}

THmtxMetrics& TTableHmtx::Record(int32_t aIndex, const char16_t* aOperation) {
  // Casting const away is valid because this overload runs only on a non-const object.
  return const_cast<THmtxMetrics&>(std::as_const(*this).Record(aIndex, aOperation));
}

const THmtxMetrics& TTableHmtx::Get(int32_t aIndex) const { return Record(aIndex, u"hmtx Get"); }

int32_t TTableHmtx::GetHorizontalMetricsWidth(int32_t aIndex) const {
  return Record(aIndex, u"GetHorizontalMetricsWidth").advanceWidth;
}

int32_t TTableHmtx::GetHorizontalMetricsLeftSide(int32_t aIndex) const {
  return Record(aIndex, u"GetHorizontalMetricsLeftSide").leftSideBearing;
}

void TTableHmtx::SetHorizontalMetricsWidth(int32_t aIndex, int32_t aValue) {
  Record(aIndex, u"SetHorizontalMetricsWidth").advanceWidth = ClampAdvance(aValue);
}

void TTableHmtx::SetHorizontalMetricsLeftSide(int32_t aIndex, int32_t aValue) {
  Record(aIndex, u"SetHorizontalMetricsLeftSide").leftSideBearing = ClampSideBearing(aValue);
}

void TTableHmtx::Insert(int32_t aGlyphIndex) {
  // An index equal to Count() is allowed and appends; later glyphs move up by one.
  if (aGlyphIndex < 0 || aGlyphIndex > Count())
    RaiseError(u"hmtx Insert %d, while count is %d", {aGlyphIndex, Count()});
  fHmtxMetricsList.insert(fHmtxMetricsList.begin() + aGlyphIndex, THmtxMetrics());
  // Stops at 65535, the largest glyph count the format can express.
  if (fNumGlyphs < 0xFFFF) ++fNumGlyphs;
}

void TTableHmtx::Delete(int32_t aGlyphIndex) {
  // Called only for its bounds check, which must come before the erase.
  Record(aGlyphIndex, u"hmtx Delete");
  fHmtxMetricsList.erase(fHmtxMetricsList.begin() + aGlyphIndex);
  if (fNumGlyphs > 0) --fNumGlyphs;
}

void TTableHmtx::Swap(int32_t aIndex1, int32_t aIndex2) {
  // Both indexes are checked before anything moves, so a failed call leaves the list unchanged.
  Record(aIndex1, u"hmtx Swap");
  Record(aIndex2, u"hmtx Swap");
  std::swap(fHmtxMetricsList[aIndex1], fHmtxMetricsList[aIndex2]);
}

// Zero widths count too: advances of 0, 500 and 700 give 1200 / 3 = 400. The division drops the
// fraction.
int32_t TTableHmtx::CalculatedAvgCharWidthVersion012() const {
  if (fHmtxMetricsList.empty()) return 0;
  int64_t sum = 0;
  for (const auto& record : fHmtxMetricsList) sum += record.advanceWidth;
  return static_cast<int32_t>(sum / static_cast<int64_t>(fHmtxMetricsList.size()));
}

// Zero widths are left out of the divisor as well: 0, 500 and 700 give 1200 / 2 = 600. If no glyph
// has a width the result is 0, which avoids a division by zero.
int32_t TTableHmtx::CalculatedAvgCharWidthVersion3() const {
  int64_t sum = 0;
  int64_t count = 0;
  for (const auto& record : fHmtxMetricsList) {
    if (record.advanceWidth == 0) continue;
    sum += record.advanceWidth;
    ++count;
  }
  return count == 0 ? 0 : static_cast<int32_t>(sum / count);
}

}  // namespace glyphtide
