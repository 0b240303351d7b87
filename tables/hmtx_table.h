// The 'hmtx' table: one advance width and left side bearing per glyph.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"
#include "fontdata/table_entries.h"

namespace glyphtide {

class TTableHmtx : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableHmtx(const TTag& aTag = "hmtx");

  void Clear() { fHmtxMetricsList.clear(); }
  int32_t Count() const { return static_cast<int32_t>(fHmtxMetricsList.size()); }

  // Reads InitializeNumGlyphs records with numberOfHMetrics long ones
  // (both set by the caller first). numberOfHMetrics 0 with glyphs raises
  // "hmtx numberOfHMetrics is zero while numGlyphs>0 !!"; records the table
  // has no bytes for read 0, with a warning.
  void LoadFromStream(TStream& aStream) override;
  // Brings numberOfHMetrics up to date and writes every record; more than
  // 65535 records raise before anything is written.
  void SaveToStream(TStream& aStream) const override;

  uint16_t numberOfHMetrics() const { return FnumberOfHMetrics; }
  void SetnumberOfHMetrics(uint16_t aValue) { FnumberOfHMetrics = aValue; }
  void InitializeNumGlyphs(uint16_t aValue) { fNumGlyphs = aValue; }
  uint16_t NumGlyphs() const { return fNumGlyphs; }
  bool AllowRepeatLastWidth() const { return fAllowRepeatLastWidth; }
  void SetAllowRepeatLastWidth(bool aValue) { fAllowRepeatLastWidth = aValue; }

  // Without AllowRepeatLastWidth the record count; otherwise the trailing
  // run of equal advance widths is stored once, keeping at least 2 long
  // records when there are 2 or more.
  void UpdateNumberOfHMetrics() { FnumberOfHMetrics = CalcNumberOfHMetrics(); }

  // Values beyond the fields clamp (a negative width is 0).
  void AddHorizontalMetrics(int32_t aLeftSideBearing, int32_t aAdvanceWidth);
  void Add(const THmtxMetrics& aHmtxMetrics) { fHmtxMetricsList.push_back(aHmtxMetrics); }
  void Reserve(size_t aCount) { fHmtxMetricsList.reserve(aCount); }
  const THmtxMetrics& Get(int32_t aIndex) const;

  // An index not below the count raises FontException.
  int32_t GetHorizontalMetricsWidth(int32_t aIndex) const;
  int32_t GetHorizontalMetricsLeftSide(int32_t aIndex) const;
  void SetHorizontalMetricsWidth(int32_t aIndex, int32_t aValue);
  void SetHorizontalMetricsLeftSide(int32_t aIndex, int32_t aValue);

  // A record of zeros at the index (0 to Count); the glyph count grows.
  void Insert(int32_t aGlyphIndex);
  // The glyph count shrinks.
  void Delete(int32_t aGlyphIndex);
  void Swap(int32_t aIndex1, int32_t aIndex2);

  // Sum of the advance widths over all records, and over those not 0.
  int32_t CalculatedAvgCharWidthVersion012() const;
  int32_t CalculatedAvgCharWidthVersion3() const;

 private:
  uint16_t CalcNumberOfHMetrics() const;
  const THmtxMetrics& Record(int32_t aIndex, const char16_t* aOperation) const;
  THmtxMetrics& Record(int32_t aIndex, const char16_t* aOperation);

  std::vector<THmtxMetrics> fHmtxMetricsList;
  // SaveToStream brings it up to date with what it writes.
  mutable uint16_t FnumberOfHMetrics = 0;
  uint16_t fNumGlyphs = 0;
  bool fAllowRepeatLastWidth = true;
};

}  // namespace glyphtide
