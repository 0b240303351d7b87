// The 'vmtx' table: one advance height and top side bearing per glyph.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"
#include "fontdata/table_entries.h"

namespace glyphtide {

class TTableVmtx : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableVmtx(const TTag& aTag = "vmtx");

  void Clear() { fVmtxMetricsList.clear(); }
  int32_t Count() const { return static_cast<int32_t>(fVmtxMetricsList.size()); }

  // Reads InitializeNumGlyphs records with fNumOfLongVerMetrics long ones.
  // fNumOfLongVerMetrics 0 with glyphs raises "vmtx numOfLongVerMetrics is
  // zero while numGlyphs>0 !!"; records the table has no bytes for read 0,
  // with a warning.
  void LoadFromStream(TStream& aStream) override;
  // Brings fNumOfLongVerMetrics up to date and writes every record; more
  // than 65535 records raise before anything is written.
  void SaveToStream(TStream& aStream) const override;

  void InitializeNumGlyphs(uint16_t aValue) { fNumGlyphs = aValue; }
  uint16_t NumGlyphs() const { return fNumGlyphs; }
  // The trailing run of equal advance heights is stored once, keeping at
  // least 2 long records when there are 2 or more.
  void UpdateNumberOfVMetrics() { fNumOfLongVerMetrics = CalcNumberOfVMetrics(); }

  // Values beyond the fields clamp (a negative height is 0).
  void AddVerticalMetrics(int32_t aTopSideBearing, int32_t aAdvanceHeight);
  // An index not below the count raises FontException.
  int32_t GetVerticalMetricsHeight(int32_t aIndex) const;
  int32_t GetVerticalMetricsTopSide(int32_t aIndex) const;
  void SetVerticalMetricsHeight(int32_t aIndex, int32_t aValue);
  void SetVerticalMetricsTopSide(int32_t aIndex, int32_t aValue);

  // Set by the import from 'vhea'; SaveToStream brings it up to date.
  mutable uint16_t fNumOfLongVerMetrics = 0;

 private:
  uint16_t CalcNumberOfVMetrics() const;
  const TVmtxMetrics& Record(int32_t aIndex, const char16_t* aOperation) const;
  TVmtxMetrics& Record(int32_t aIndex, const char16_t* aOperation);

  std::vector<TVmtxMetrics> fVmtxMetricsList;
  uint16_t fNumGlyphs = 0;
};

}  // namespace glyphtide
