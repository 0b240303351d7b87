/*
 * Holds size ranges, each with an upper size and a behaviour value, in a list that Add keeps
 * sorted by upper size. Loading and SetSingleGrayRange both fill it through AddRange. The metrics
 * methods copy the upper sizes to and from numbered master values by position, leaving the
 * behaviours alone.
 */
#include "tables/gasp_table.h"

#include <algorithm>

#include "fontdata/warning_collector.h"
#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

constexpr size_t kGaspRangeSize = 4;
constexpr int32_t kGaspBasicFlags = 3;  // gridfit and gray-scale, all version 0 knows

}  // namespace

TTableGasp::TTableGasp(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "gasp", u"TTableGasp"); }

void TTableGasp::LoadFromStream(TStream& aStream) {
  Clear();
  const TTableBytes bytes(aStream);
  TFontReader reader = bytes.Reader();
  FVersion = reader.ReadUInt16();
  if (FVersion != 0 && FVersion != 1) RaiseError(u"Unknown gasp table version (%d)", {FVersion});
  const uint16_t declared = reader.ReadUInt16();
  // The count is cut to the whole records present: 5 declared with 10 bytes left gives 2, and the
  // last 2 bytes are ignored.
  const auto count = static_cast<uint16_t>(std::min<size_t>(declared, reader.Remaining() / kGaspRangeSize));
  if (count < declared) {
    TWarningCollector::AddFmt(u"gasp. %d ranges declared, but the table holds only %d.", {declared, count});
  }
  for (uint16_t i = 0; i < count; ++i) {
    // Read into a local first, because C++ does not fix the order in which two reads in one
    // argument list would run.
    const uint16_t maxPPEM = reader.ReadUInt16();
    AddRange(maxPPEM, reader.ReadUInt16());
  }
}

void TTableGasp::SaveToStream(TStream& aStream) const {
  const bool usesNewFlags = std::any_of(FList.begin(), FList.end(),
                                        [](const auto& aRange) { return aRange->RangeGaspBehavior > kGaspBasicFlags; });
  // FVersion is mutable so that this const method can raise it before the header is written.
  if (FVersion == 0 && usesNewFlags) FVersion = 1;
  TBigEndianBytes out;
  out.U16(FVersion);
  out.U16(static_cast<uint32_t>(FList.size()));
  for (const auto& range : FList) {
    out.U16(static_cast<uint32_t>(range->RangeMaxPPEM));
    out.U16(static_cast<uint32_t>(range->RangeGaspBehavior));
  }
  out.WriteTo(aStream);
}

void TTableGasp::Add(std::unique_ptr<TGaspRange> aValue) {
  // upper_bound needs a sorted list and puts equal sizes after the existing ones: 16 added to 8,
  // 16, 65535 lands at index 2.
  const auto position = std::upper_bound(FList.begin(), FList.end(), aValue->RangeMaxPPEM,
                                         [](int32_t aMax, const auto& aRange) { return aMax < aRange->RangeMaxPPEM; });
  FList.insert(position, std::move(aValue));
}

// The casts keep the low 16 bits, so -1 becomes 65535.
void TTableGasp::AddRange(int32_t aRangeMaxPPEM, int32_t aRangeGaspBehavior) {
  auto range = std::make_unique<TGaspRange>();
  range->RangeMaxPPEM = static_cast<uint16_t>(aRangeMaxPPEM);
  range->RangeGaspBehavior = static_cast<uint16_t>(aRangeGaspBehavior);
  Add(std::move(range));
}

// Matches by address, not by content, and destroys the range; a pointer that is not in the list
// removes nothing.
void TTableGasp::Remove(const TGaspRange* aGaspRange) {
  std::erase_if(FList, [&](const auto& aRange) { return aRange.get() == aGaspRange; });
}

void TTableGasp::SetSingleGrayRange() {
  Clear();
  AddRange(0xFFFF, kGaspSymmetricGray);
  // Behaviour 10 is above 3, so the next save still turns this into version 1.
  FVersion = 0;
}

void TTableGasp::VariationMetricsImport(TVariationMetrics& aVariationMetrics) const {
  for (int32_t i = 0; i < std::min(Count(), kGaspRangeCount); ++i) aVariationMetrics.SetGasp(i, Get(i).RangeMaxPPEM);
}

void TTableGasp::MetricsExport(const TVariationMetrics& aVariationMetrics) {
  for (int32_t i = 0; i < std::min(Count(), kGaspRangeCount); ++i) Get(i).RangeMaxPPEM = aVariationMetrics.GetGasp(i);
}

}  // namespace glyphtide
