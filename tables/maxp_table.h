// The 'maxp' table: maximum profile, version 0.5 (CFF) or 1.0 (TrueType).
#pragma once

#include <array>
#include <cstdint>

#include "fontdata/font_exception.h"
#include "fontdata/font_records.h"
#include "fontdata/font_table.h"

namespace glyphtide {

class TGlobalMetrics;

inline constexpr int32_t kMaxpVersion05 = 0x00005000;
inline constexpr int32_t kMaxpVersion10 = 0x00010000;
inline constexpr size_t kMaxpTableSize05 = 6;
inline constexpr size_t kMaxpTableSize10 = 32;

class TTableMaxp : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableMaxp(const TTag& aTag = "maxp");

  // Any version reads as 1.0: version 0.x with zero maxima, 1.x with the
  // thirteen maxima, another version keeps them (only traced). A table
  // shorter than its version's layout reads 0 for the missing fields, with
  // a warning.
  void LoadFromStream(TStream& aStream) override;
  // Version 0.5 writes 6 bytes, 1.0 writes 32; any other version raises
  // "Unknown maxp table version (%d,%d)" before anything is written.
  void SaveToStream(TStream& aStream) const override;

  void GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const;
  void ExportData(const TGlobalMetrics& aGlobalMetrics, const TCalculatedProperties& aCalculatedProperties,
                  int32_t aGlyphCount, bool aAsCFF, bool aIncludeHinting);
  // Version, numGlyphs and the thirteen maxima of aTable.
  void Assign(const TTableMaxp& aTable);

  TFixedRec fVersion;
  uint16_t fNumGlyphs = 0;
  uint16_t maxPoints = 0;
  uint16_t maxContours = 0;
  uint16_t maxCompositePoints = 0;
  uint16_t maxCompositeContours = 0;
  uint16_t maxZones = 0;
  uint16_t maxTwilightPoints = 0;
  uint16_t maxStorage = 0;
  uint16_t maxFunctionDefs = 0;
  uint16_t maxInstructionDefs = 0;
  uint16_t maxStackElements = 0;
  uint16_t maxSizeOfInstructions = 0;
  uint16_t maxComponentElements = 0;
  uint16_t maxComponentDepth = 0;

 private:
  // The thirteen maxima in file order.
  std::array<uint16_t*, 13> Maxima();
  std::array<const uint16_t*, 13> Maxima() const;
};

}  // namespace glyphtide
