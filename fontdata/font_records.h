// The small value records of the font model: 16.16 fixed values, PANOSE,
// code-page and Unicode ranges, glyph metrics, skews, drawing options and
// the font-wide properties calculated from all glyphs.
#pragma once

#include <cstdint>

#include "fontdata/alpha_color.h"
#include "fontdata/coordinate_point.h"
#include "fontdata/double_rect.h"
#include "fontdata/font_enums.h"
#include "fontdata/matrix.h"
#include "foundation/text.h"

namespace glyphtide {

// One 32-bit 16.16 Fixed value, Major in the upper 16 bits. 7FFF.FFFF stands
// for "INF" and 8000.0000 for "-INF".
struct TFixedRec {
  uint16_t Minor = 0;
  int16_t Major = 0;

  static TFixedRec FromRaw(int32_t aValue);
  int32_t AsRaw() const;

  bool Equals(const TFixedRec& aValue) const { return AsRaw() == aValue.AsRaw(); }
  // Major + Minor / 65536, Major signed.
  double ToDouble() const { return Major + Minor / 65536.0; }
  void FromDouble(double aValue);
  bool IsMax() const { return AsRaw() == INT32_MAX; }
  bool IsMin() const { return AsRaw() == INT32_MIN; }
  void SetIsMax();
  void SetIsMin();
  // "%d.%.3d" of Major and min(RoundToInt(Minor / 65.536), 999): 1 and 32768 give "1.500".
  TText ToFontVersionString() const;
  // "-INF", "INF" or the value with "." as decimal separator.
  TText ToStringDec() const;
  // "-INF", "INF" or the value in the user's notation.
  TText ToStringUI() const;

  friend bool operator==(const TFixedRec&, const TFixedRec&) = default;
};

inline bool SameFixedValue(int32_t a, int32_t b) { return a == b; }

struct TPanose {
  uint8_t FamilyType = 0;
  uint8_t SerifStyle = 0;
  uint8_t Weight = 0;
  uint8_t Proportion = 0;
  uint8_t Contrast = 0;
  uint8_t StrokeVariation = 0;
  uint8_t ArmStyle = 0;
  uint8_t Letterform = 0;
  uint8_t Midline = 0;
  uint8_t XHeight = 0;
  friend bool operator==(const TPanose&, const TPanose&) = default;
};

// OS/2 ulCodePageRange1/2.
struct TCodePageRanges {
  uint32_t Range1 = 0;
  uint32_t Range2 = 0;
  friend bool operator==(const TCodePageRanges&, const TCodePageRanges&) = default;
};

// OS/2 ulUnicodeRange1..4.
struct TUnicodeRanges {
  uint32_t Range1 = 0;
  uint32_t Range2 = 0;
  uint32_t Range3 = 0;
  uint32_t Range4 = 0;
  friend bool operator==(const TUnicodeRanges&, const TUnicodeRanges&) = default;
};

struct TEncodingEntryRecord {
  uint16_t PlatformID = 0;
  uint16_t PlatformSpecificEncodingID = 0;
  friend bool operator==(const TEncodingEntryRecord&, const TEncodingEntryRecord&) = default;
};

// Cap height, x height and base line of a glyph with where each came from.
struct TGlyphMetrics {
  int32_t CapHeightR = 0;
  int32_t xHeightR = 0;
  int32_t BaseR = 0;
  TMetricsOrigins fMetricsOrigin;
  TText Suffix;

  // The three values 0 and no origin; Suffix stays.
  void Init();
  void SetDefaultCap(int32_t aValue);
  void SetCap(int32_t aValue);
  void SetDefaultX(int32_t aValue);
  void SetX(int32_t aValue);
  void SetBase(int32_t aValue);
  int32_t CapHeight() const { return CapHeightR; }
  int32_t xHeight() const { return xHeightR; }
  // BaseR when it was set with SetBase, else 0.
  int32_t Base() const { return fMetricsOrigin.Contains(moSuffixBase) ? BaseR : 0; }
};

// A skew about a point, angles in radians.
struct TSkewRecord {
  TCoordinatePoint PerformPoint;
  double AngleX = 0;
  double AngleY = 0;

  TCM Matrix() const;
  // Each angle rounded to whole degrees.
  void RoundToDegrees();
};

// The fill colours of a sample run.
struct TPreviewDrawColors {
  bool ColorByGlyphType = false;
  TAlphaColor TextColor = 0;
  TAlphaColor SelectedColor = 0;
  TAlphaColor BaseColor = 0;
  TAlphaColor MarkColor = 0;
  bool KeepFillColor = false;
};

// No colour by glyph type; black text, red selection, black bases and marks;
// the fill colour kept.
void InitPreviewDrawColors(TPreviewDrawColors& aColors);

// How an outline is drawn into a bitmap.
struct TOutlineDrawOptions {
  TGlyphDrawMode GlyphDrawMode = gdmMonochrome;
  TGlyphOutlineMode GlyphOutlineMode = gomNotInitialized;
  TOpenContourMode OpenContourMode = ocmOpen;
  bool EditMode = false;
  TAlphaColor LineColor = 0;
  TAlphaColor FillColor = 0;
  TAlphaColor NodeColor = 0;
  bool FillOutline = false;
  bool DrawLine = false;
  int32_t PaletteIndex = 0;
  float PenWidth = 0;
  float StrokeWidth = 0;
  bool FillBackground = false;
  TAlphaColor BackgroundColor = 0;
  bool IncludeLayerTag = false;
  TAlphaColor GlyphTagColor = 0;
  TAlphaColor LayerTagColor = 0;
  bool ShowMetrics = false;
  int32_t AdvanceWidth = 0;
  int32_t SlantOffset = 0;
  double SlantAngle = 0;
  bool ShowNodes = false;
  float NodeRadiusOn = 0;
  float NodeRadiusOff = 0;
  bool ShowUnderline = false;
  int32_t UnderlineThickness = 0;
  int32_t UnderlinePosition = 0;
  bool ShowStrikethrough = false;
  int32_t StrikethroughSize = 0;
  int32_t StrikethroughPosition = 0;

  // The defaults for a screen of aCurrentPPI pixels per inch; SlantOffset
  // and SlantAngle stay as they were.
  void InitEx(int32_t aCurrentPPI);
};

// Font-wide values computed from all glyphs, with the glyph indexes that set them.
struct TCalculatedProperties {
  int32_t TotalPoints = 0;
  int32_t MaxPoints = 0;
  int32_t MaxContours = 0;
  int32_t MaxCompositePoints = 0;
  int32_t MaxCompositeContours = 0;
  int32_t MaxComponentElements = 0;
  int32_t MaxComponentDepth = 0;
  int32_t MaxPointsIndex = -1;
  int32_t MaxContoursIndex = -1;
  int32_t MaxCompositePointsIndex = -1;
  int32_t MaxCompositeContoursIndex = -1;
  int32_t MaxComponentElementsIndex = -1;
  int32_t MaxComponentDepthIndex = -1;
  int32_t AdvanceWidthMax = 0;
  int32_t MinLeftSideBearing = 0;
  int32_t MinRightSideBearing = 0;
  int32_t MaxXExtent = 0;
  int32_t AdvanceWidthMaxIndex = -1;
  int32_t MinLeftSideBearingIndex = -1;
  int32_t MinRightSideBearingIndex = -1;
  int32_t MaxXExtentIndex = -1;
  int32_t AdvanceHeightMax = 0;
  int32_t MinTopSideBearing = 0;
  int32_t MinBottomSideBearing = 0;
  int32_t MaxYExtent = 0;
  int32_t AdvanceHeightMaxIndex = -1;
  int32_t MinTopSideBearingIndex = -1;
  int32_t MinBottomSideBearingIndex = -1;
  int32_t MaxYExtentIndex = -1;
  int32_t MaxSizeOfInstructions = 0;
  int32_t MaxSizeOfInstructionsIndex = -1;
  int32_t FirstCharacter = 0;
  int32_t LastCharacter = 0;
  int32_t FirstCharacterIndex = -1;
  int32_t LastCharacterIndex = -1;
  int32_t AvgCharWidth = 0;
  TBoundingBoxInfo BoundingBoxInfo;
  int32_t BreakChar = 0;

  // Counters, extremes, AvgCharWidth and BreakChar 0, every index -1, the
  // box cleared; the first and last character fields stay as they were.
  void Init();
};

}  // namespace glyphtide
