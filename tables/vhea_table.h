// The 'vhea' table: vertical header.
#pragma once

#include <cstdint>

#include "fontdata/font_exception.h"
#include "fontdata/font_records.h"
#include "fontdata/font_table.h"

namespace glyphtide {

class TVariationMetrics;

inline constexpr size_t kVheaTableSize = 36;

class TTableVhea : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableVhea(const TTag& aTag = "vhea");

  // Field by field as held; a short table reads 0 for the missing fields,
  // with a warning.
  void LoadFromStream(TStream& aStream) override;
  void SaveToStream(TStream& aStream) const override;

  void VariationMetricsImport(TVariationMetrics& aMetrics) const;
  // Version, reserved words and the long-metric count are not touched.
  void MetricsExport(const TVariationMetrics& aVariationMetrics, const TCalculatedProperties& aCalculatedProperties);

  TFixedRec FTableVersionNumber;
  int16_t FReserved1 = 0;
  int16_t FReserved2 = 0;
  int16_t FReserved3 = 0;
  int16_t FReserved4 = 0;
  int16_t FMetricDataFormat = 0;
  int16_t CaretSlopeRise = 0;
  int16_t CaretSlopeRun = 0;
  int16_t CaretOffset = 0;
  int16_t VertTypoAscender = 0;
  int16_t VertTypoDescender = 0;
  int16_t VertTypoLineGap = 0;
  uint16_t advanceHeightMax = 0;
  int16_t minTopSideBearing = 0;
  int16_t minBottomSideBearing = 0;
  int16_t yMaxExtent = 0;
  uint16_t NumOfLongVerMetrics = 0;
};

}  // namespace glyphtide
