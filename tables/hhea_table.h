// The 'hhea' table: horizontal header.
#pragma once

#include <cstdint>

#include "fontdata/font_exception.h"
#include "fontdata/font_records.h"
#include "fontdata/font_table.h"

namespace glyphtide {

class TGlobalMetrics;
class TMetricsExtended;
class TVariationMetrics;

inline constexpr size_t kHheaTableSize = 36;

class TTableHhea : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableHhea(const TTag& aTag = "hhea");

  // Field by field as held; a short table reads 0 for the missing fields,
  // with a warning.
  void LoadFromStream(TStream& aStream) override;
  void SaveToStream(TStream& aStream) const override;

  void VariationMetricsImport(TVariationMetrics& aMetrics, TMetricsExtended& aMetricsExtended) const;
  // Version 1.0, reserved words and metricDataFormat 0; the global metrics are not read.
  void MetricsExport(const TGlobalMetrics& aGlobalMetrics, const TVariationMetrics& aVariationMetrics,
                     const TMetricsExtended& aMetricsExtended, const TCalculatedProperties& aCalculatedProperties,
                     uint16_t aNumberOfHMetrics);

  TFixedRec fVersion;
  int16_t FReserved1 = 0;
  int16_t FReserved2 = 0;
  int16_t FReserved3 = 0;
  int16_t FReserved4 = 0;
  int16_t FMetricDataFormat = 0;
  int16_t CaretSlopeRise = 0;
  int16_t CaretSlopeRun = 0;
  int16_t CaretOffset = 0;
  int16_t Ascender = 0;
  int16_t Descender = 0;
  int16_t LineGap = 0;
  uint16_t AdvanceWidthMax = 0;
  int16_t MinLeftSideBearing = 0;
  int16_t MinRightSideBearing = 0;
  int16_t xMaxExtent = 0;
  uint16_t NumberOfHMetrics = 0;
};

}  // namespace glyphtide
