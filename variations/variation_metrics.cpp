/*
 * Keeps the metric values in one array whose positions match the tag table, so tag lookup, the
 * indexed accessors and the saved order rest on the same numbering. Deltas and loaded pairs both
 * go through ProcessDelta, which finds the slot by tag and adds. The extended record is four plain
 * fields, read and written in one fixed order.
 */
#include "variations/variation_metrics.h"

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

// The order must match the indices given to the named accessors in the header and the constants
// below; moving a tag would make an accessor and its tag reach different values.
constexpr std::array<TTag, kVariationMetricsCount> kTags = {
    "hasc", "hdsc", "hlgp", "hcla", "hcld", "vasc", "vdsc", "vlgp", "hcrs", "hcrn", "hcof", "vcrs", "vcrn",
    "vcof", "xhgt", "cpht", "sbxs", "sbys", "sbxo", "sbyo", "spxs", "spys", "spxo", "spyo", "strs", "stro",
    "unds", "undo", "gsp0", "gsp1", "gsp2", "gsp3", "gsp4", "gsp5", "gsp6", "gsp7", "gsp8", "gsp9"};
// The slot of gsp0: range index 9 lands on 28 + 9 = 37, the last of the 38.
constexpr int32_t kFirstGasp = 28;
constexpr int32_t kCaretSlopeRise = 8;
constexpr int32_t kVertCaretSlopeRise = 11;
constexpr int64_t kMetricPairBytes = 8;
constexpr int64_t kMetricsExBytes = 12 + 8;

}  // namespace

std::span<const TTag, kVariationMetricsCount> VariationMetricsTags() { return kTags; }

int32_t VariationMetricsIndex(const TTag& aTag) {
  for (int32_t i = 0; i < kVariationMetricsCount; ++i) {
    if (kTags[static_cast<size_t>(i)] == aTag) return i;
  }
  return -1;
}

TVariationMetrics::TVariationMetrics() {
  fValues[kCaretSlopeRise] = 1;
  fValues[kVertCaretSlopeRise] = 1;
}

void TVariationMetrics::Clear() { fValues.fill(0); }

void TVariationMetrics::Assign(const TVariationMetrics& aFontMetrics) { fValues = aFontMetrics.fValues; }

int32_t TVariationMetrics::Value(const TTag& aTag) const {
  const int32_t index = VariationMetricsIndex(aTag);
  return index < 0 ? 0 : fValues[static_cast<size_t>(index)];
}

void TVariationMetrics::ProcessDelta(const TTag& aTag, int32_t aDelta) {
  const int32_t index = VariationMetricsIndex(aTag);
  if (index < 0) return;
  int32_t& value = fValues[static_cast<size_t>(index)];
  // Adding as unsigned wraps around where int32 overflow would be undefined: 2147483647 plus 1
  // becomes -2147483648.
  value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(aDelta));
}

int32_t TVariationMetrics::GetGasp(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= kGaspRangeCount) return 0;
  return fValues[static_cast<size_t>(kFirstGasp + aIndex)];
}

void TVariationMetrics::SetGasp(int32_t aIndex, int32_t aValue) {
  if (aIndex < 0 || aIndex >= kGaspRangeCount) return;
  fValues[static_cast<size_t>(kFirstGasp + aIndex)] = aValue;
}

void TVariationMetrics::LoadFromProjectStream(TStream& aStream) {
  // Comes before Clear, so the old values survive when the count is refused.
  const int32_t count = ReadCheckedCount(aStream, kMetricPairBytes);
  // Zeroes the caret slope rises too: with the constructor's 1 left in place, a stored rise of 1
  // would load as 2.
  Clear();
  for (int32_t i = 0; i < count; ++i) {
    const TTag tag = ReadTag(aStream);
    ProcessDelta(tag, ReadInteger(aStream));
  }
}

void TVariationMetrics::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, kVariationMetricsCount);
  for (int32_t i = 0; i < kVariationMetricsCount; ++i) {
    WriteTag(aStream, kTags[static_cast<size_t>(i)]);
    WriteInteger(aStream, fValues[static_cast<size_t>(i)]);
  }
}

void TMetricsExtended::Assign(const TMetricsExtended& aMetricsEx) {
  fAscender = aMetricsEx.fAscender;
  fDescender = aMetricsEx.fDescender;
  fLineGap = aMetricsEx.fLineGap;
  fItalicAngle = aMetricsEx.fItalicAngle;
}

bool TMetricsExtended::SameValues(const TMetricsExtended& aOther) const {
  return fAscender == aOther.fAscender && fDescender == aOther.fDescender && fLineGap == aOther.fLineGap &&
         fItalicAngle == aOther.fItalicAngle;
}

void TMetricsExtended::LoadFromProjectStream(TStream& aStream) {
  // Asks for all 20 bytes at once, so no field changes before a short stream raises.
  RequireStreamBytes(aStream, kMetricsExBytes);
  fAscender = ReadInteger(aStream);
  fDescender = ReadInteger(aStream);
  fLineGap = ReadInteger(aStream);
  fItalicAngle = ReadDouble(aStream);
}

void TMetricsExtended::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, fAscender);
  WriteInteger(aStream, fDescender);
  WriteInteger(aStream, fLineGap);
  WriteDouble(aStream, fItalicAngle);
}

}  // namespace glyphtide
