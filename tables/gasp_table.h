// The 'gasp' table: grid-fitting and smoothing behaviour by size, the upper
// sizes of the first ten ranges tied to the master values gsp0 to gsp9.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"
#include "fontdata/table_entries.h"

namespace glyphtide {

class TVariationMetrics;

inline constexpr int32_t kGaspSymmetricGray = 10;  // gray-scale rendering with symmetric smoothing

class TTableGasp : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableGasp(const TTag& aTag = "gasp");

  void Clear() { FList.clear(); }
  // A version other than 0 and 1 raises "Unknown gasp table version (%d)";
  // ranges beyond the table's end are dropped with a warning.
  void LoadFromStream(TStream& aStream) override;
  // Version 0 becomes 1 for good once a behaviour uses flags above 3.
  void SaveToStream(TStream& aStream) const override;

  // Before the first range with a larger RangeMaxPPEM.
  void Add(std::unique_ptr<TGaspRange> aValue);
  void AddRange(int32_t aRangeMaxPPEM, int32_t aRangeGaspBehavior);
  TGaspRange& Get(int32_t aIndex) const { return *FList.at(static_cast<size_t>(aIndex)); }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  void Delete(int32_t aIndex) { FList.erase(FList.begin() + aIndex); }
  void Remove(const TGaspRange* aGaspRange);
  // One range up to 0xFFFF with behaviour 10, version 0.
  void SetSingleGrayRange();

  // gsp0 .. gsp9 <- the upper sizes of the first ten ranges.
  void VariationMetricsImport(TVariationMetrics& aVariationMetrics) const;
  // The upper sizes of the first ten ranges <- gsp0 .. gsp9 (not re-sorted).
  void MetricsExport(const TVariationMetrics& aVariationMetrics);

  uint16_t Version() const { return FVersion; }
  void SetVersion(uint16_t aVersion) { FVersion = aVersion; }

 private:
  std::vector<std::unique_ptr<TGaspRange>> FList;
  mutable uint16_t FVersion = 0;
};

}  // namespace glyphtide
