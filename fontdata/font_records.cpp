/*
 * Converts, formats and resets the small value records of the font model. Fixed values pass
 * through their raw 32-bit form, which is also where the two infinity sentinels are recognized.
 * The metrics setters store a value together with its origin, and the reset methods rebuild a
 * record from its member defaults while carrying over the few fields that belong to the caller.
 */
#include "fontdata/font_records.h"

#include <algorithm>
#include <numbers>

#include "fontdata/comparisons.h"
#include "fontdata/fixed_point.h"
#include "foundation/format.h"
#include "foundation/value_formatting.h"

namespace glyphtide {

TFixedRec TFixedRec::FromRaw(int32_t aValue) {
  const auto bits = static_cast<uint32_t>(aValue);
  return {static_cast<uint16_t>(bits & 0xFFFFu), static_cast<int16_t>(bits >> 16)};
}

int32_t TFixedRec::AsRaw() const {
  // The upper half is built unsigned, so a negative Major keeps its bit pattern: -2 with Minor
  // 0x8000 gives 0xFFFE8000, which is -1.5.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(Major)) << 16) | Minor);
}

void TFixedRec::FromDouble(double aValue) { *this = FromRaw(DoubleToFixed(aValue)); }

void TFixedRec::SetIsMax() { *this = FromRaw(INT32_MAX); }

void TFixedRec::SetIsMin() { *this = FromRaw(INT32_MIN); }

TText TFixedRec::ToFontVersionString() const {
  // A Minor of 65535 gives 999.98, which rounds to 1000 and would print four digits; the cap keeps
  // three.
  const int32_t thousandths = std::min(RoundToInt(Minor / 65.536), 999);
  return Format(u"%d.%.3d", {static_cast<int>(Major), thousandths});
}

TText TFixedRec::ToStringDec() const {
  // The sentinels are tested before the conversion, which would print the minimum as -32768.
  if (IsMin()) return u"-INF";
  if (IsMax()) return u"INF";
  return FloatToInvariantStr(ToDouble());
}

TText TFixedRec::ToStringUI() const {
  if (IsMin()) return u"-INF";
  if (IsMax()) return u"INF";
  return FloatToDisplayStr(ToDouble(), true);
}

void TGlyphMetrics::Init() {
  CapHeightR = xHeightR = BaseR = 0;
  fMetricsOrigin.Clear();
}

void TGlyphMetrics::SetDefaultCap(int32_t aValue) {
  CapHeightR = aValue;
  fMetricsOrigin.Include(moDefaultCap);
}

// Origins add up: after SetDefaultCap and then SetCap both flags are set, while CapHeightR holds
// only the later value.
void TGlyphMetrics::SetCap(int32_t aValue) {
  CapHeightR = aValue;
  fMetricsOrigin.Include(moSuffixCap);
}

void TGlyphMetrics::SetDefaultX(int32_t aValue) {
  xHeightR = aValue;
  fMetricsOrigin.Include(moDefaultX);
}

void TGlyphMetrics::SetX(int32_t aValue) {
  xHeightR = aValue;
  fMetricsOrigin.Include(moSuffixX);
}

void TGlyphMetrics::SetBase(int32_t aValue) {
  BaseR = aValue;
  fMetricsOrigin.Include(moSuffixBase);
}

TCM TSkewRecord::Matrix() const {
  TCM result;
  // The skew stands between a translation by PerformPoint and its inverse, so it acts about that
  // point instead of the origin; the order of the three calls matters.
  MatrixTranslateByPoint(result, PerformPoint);
  MatrixSkew(result, AngleX, AngleY);
  MatrixTranslate(result, -PerformPoint.X, -PerformPoint.Y);
  return result;
}

void TSkewRecord::RoundToDegrees() {
  constexpr double pi = std::numbers::pi;
  // For example 0.2 radians is 11.46 degrees, rounds to 11 and is stored as about 0.192.
  AngleX = RoundToInt(AngleX * 180 / pi) * pi / 180;
  AngleY = RoundToInt(AngleY * 180 / pi) * pi / 180;
}

void InitPreviewDrawColors(TPreviewDrawColors& aColors) {
  aColors.ColorByGlyphType = false;
  aColors.TextColor = claBlack;
  aColors.SelectedColor = claRed;
  aColors.BaseColor = claBlack;
  aColors.MarkColor = claBlack;
  aColors.KeepFillColor = true;
}

void TOutlineDrawOptions::InitEx(int32_t aCurrentPPI) {
  // Saved because the assignment below resets the whole record.
  const int32_t slantOffset = SlantOffset;
  const double slantAngle = SlantAngle;
  *this = TOutlineDrawOptions{};
  GlyphOutlineMode = gomFMX_Winding;
  OpenContourMode = ocmClose;
  LineColor = FillColor = NodeColor = claBlack;
  FillOutline = DrawLine = true;
  // Grows with the screen but never below one pixel: 96 PPI gives 0.7, raised to 1, and 192 PPI
  // gives 1.4.
  PenWidth = std::max(1.0f, static_cast<float>(aCurrentPPI * 0.7 / 96));
  StrokeWidth = 10.0f;
  NodeRadiusOn = 2.0f;
  NodeRadiusOff = 1.5f;
  SlantOffset = slantOffset;
  SlantAngle = slantAngle;
}

void TCalculatedProperties::Init() {
  // Carried across the reset, which would turn the characters into 0 and their indexes into -1.
  const int32_t firstCharacter = FirstCharacter;
  const int32_t lastCharacter = LastCharacter;
  const int32_t firstCharacterIndex = FirstCharacterIndex;
  const int32_t lastCharacterIndex = LastCharacterIndex;
  *this = TCalculatedProperties{};
  BoundingBoxInfo.Init();
  FirstCharacter = firstCharacter;
  LastCharacter = lastCharacter;
  FirstCharacterIndex = firstCharacterIndex;
  LastCharacterIndex = lastCharacterIndex;
}

}  // namespace glyphtide
