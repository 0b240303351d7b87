// The 'OS/2' table: versions 0 to 5 are read and held as version 4 or
// above; version 4 is written for ordinary fonts and 1 for symbol fonts.
// usWinDescent is held with the sign of a descender: a file value of 434
// is held as -434.
#pragma once

#include <cstdint>

#include "fontdata/font_exception.h"
#include "fontdata/font_records.h"
#include "fontdata/font_table.h"
#include "fontdata/tag.h"

namespace glyphtide {

class TGlobalMetrics;
class TGeneralFontInfoItem;
class TVarInstance;
class TVariationMetrics;

// Bytes of the layout of a version: 78, 86, 96 or 100.
size_t OS2LayoutSize(uint16_t aVersion);

class TTableOS_2 : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableOS_2(const TTag& aTag = "OS/2");

  // A table shorter than its version's layout reads 0 for the missing
  // fields, with a warning.
  void LoadFromStream(TStream& aStreamData) override;
  void SaveToStream(TStream& aStreamData) const override;

  // Also remembers usDefaultChar as read (the read values of aGlobalMetrics).
  void GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const;
  void VariationMetricsImport(TVariationMetrics& aMetrics) const;
  void VarInstanceImport(TVarInstance& aVarInstance) const;
  // Version 1 for a symbol font, else 4; usDefaultChar as the font file
  // gave it (0 for a font not read from a file) and usMaxContext 0 (the
  // export sets the context from the layout tables later).
  void ExportData(const TGlobalMetrics& aGlobalMetrics, const TVariationMetrics& aVariationMetrics,
                  const TVarInstance& aVarInstance, const TCalculatedProperties& aCalculatedProperties, bool aIsSymbol);
  // Weight, selection, regular and italic flags; IsSymbol is set when the
  // table has code pages and the Symbol code page, and left as it was otherwise.
  void AddGeneralFontInfo(TGeneralFontInfoItem& aGeneralFontInfoItem) const;

  uint16_t Version = 4;
  // The version the file gave (Version holds at least 4 after reading).
  uint16_t FileVersion = 4;
  int16_t xAvgCharWidth = 0;
  uint16_t usWeightClass = 400;
  uint16_t usWidthClass = 5;
  uint16_t fsType = 8;
  int16_t ySubscriptXSize = 1434;
  int16_t ySubscriptYSize = 1331;
  int16_t ySubscriptXOffset = 0;
  int16_t ySubscriptYOffset = 283;
  int16_t ySuperscriptXSize = 1434;
  int16_t ySuperscriptYSize = 1331;
  int16_t ySuperscriptXOffset = 0;
  int16_t ySuperscriptYOffset = 977;
  int16_t yStrikeoutSize = 102;
  int16_t yStrikeoutPosition = 530;
  int16_t sFamilyClass = 0;
  TPanose panose;
  uint32_t ulUnicodeRange1 = 3;
  uint32_t ulUnicodeRange2 = 0;
  uint32_t ulUnicodeRange3 = 0;
  uint32_t ulUnicodeRange4 = 0;
  TTag achVendID{"    "};
  uint16_t fsSelection = 0x40;
  uint16_t usFirstCharIndex = 0;
  uint16_t usLastCharIndex = 0;
  int16_t sTypoAscender = 1491;
  int16_t sTypoDescender = -431;
  int16_t sTypoLineGap = 307;
  int16_t usWinAscent = 1854;
  int16_t usWinDescent = -434;  // held negated
  uint32_t ulCodePageRange1 = 1;
  uint32_t ulCodePageRange2 = 0;
  int16_t sxHeight = 0;
  int16_t sCapHeight = 0;
  uint16_t usDefaultChar = 0;
  uint16_t usBreakChar = 0;
  uint16_t usMaxContext = 0;
  uint16_t usLowerPointSize = 0;
  uint16_t usUpperPointSize = 0xFFFF;
};

}  // namespace glyphtide
