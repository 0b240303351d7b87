// The 'head' table: font header.
#pragma once

#include <cstdint>

#include "fontdata/font_exception.h"
#include "fontdata/font_records.h"
#include "fontdata/font_table.h"

namespace glyphtide {

class TGlobalMetrics;
class TVarInstance;

inline constexpr uint32_t kHeadMagicNumber = 0x5F0F3CF5;
inline constexpr size_t kHeadTableSize = 54;

class TTableHead : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableHead(const TTag& aTag = "head");

  // Any version and magic number is accepted; a short table reads 0 for
  // the missing fields, with a warning.
  void LoadFromStream(TStream& aStream) override;
  // Version 1.0, the magic number, direction hint 2 and glyph data format
  // 0 are written whatever the fields hold; checkSumAdjustment as held.
  void SaveToStream(TStream& aStream) const override;

  void SetFixedValues();
  // Also remembers lowestRecPPEM as read (the read values of aGlobalMetrics).
  void GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const;
  // Revision, units per em, lowest size, flags and dates; the font box
  // rounded and clamped to 16 bits. The lowest size is raised to 7 unless
  // it is the one the font file gave. The mac style is the one the file
  // gave while the instance keeps the fsSelection read with it (the
  // exporter forgets the read bits when the style changed), else it is
  // built from the instance's fsSelection bits.
  void MetricsExport(const TGlobalMetrics& aGlobalMetrics, const TVarInstance& aVarInstance,
                     const TCalculatedProperties& aCalculatedProperties);

  TFixedRec fVersion;
  TFixedRec fFontRevision;
  uint32_t fCheckSumAdjustment = 0;
  uint32_t fMagicNumber = 0;
  uint16_t fFlags = 0;
  int16_t fGlyphDataFormat = 0;
  int16_t fFontDirectionHint = 0;
  uint16_t fUnitsPerEm = 0;
  int16_t xMin = 0;
  int16_t yMin = 0;
  int16_t xMax = 0;
  int16_t yMax = 0;
  int64_t Created = 0;
  int64_t Modified = 0;
  uint16_t MacStyle = 0;
  uint16_t LowestRecPPEM = 0;
  int16_t IndexToLocFormat = 0;
};

}  // namespace glyphtide
