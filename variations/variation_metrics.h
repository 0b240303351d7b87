// The font-wide metric records of a master or a location: the 38 integer
// values that MVAR varies, by their MVAR value tags, and ascender,
// descender, line gap and italic angle. Their concrete forms bind them to a
// master or give them a tuple of their own (variation_metric_layers.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fontdata/tag.h"
#include "foundation/streams.h"
#include "variations/base_layer.h"

namespace glyphtide {

inline constexpr int32_t kVariationMetricsCount = 38;
inline constexpr int32_t kGaspRangeCount = 10;

// hasc, hdsc, ... gsp9 in table order (the order of the fields and streams).
std::span<const TTag, kVariationMetricsCount> VariationMetricsTags();
// Position of the tag in the table (exact comparison), -1 for any other tag.
int32_t VariationMetricsIndex(const TTag& aTag);

#define GLYPHTIDE_VARIATION_METRIC(Name, Index)              \
  int32_t Name() const { return fValues[Index]; }            \
  void Set##Name(int32_t aValue) { fValues[Index] = aValue; }

class TVariationMetrics : public TBaseLayer {
 public:
  // Every value 0 but the two caret slope rises, which are 1.
  TVariationMetrics();

  // Every value 0, the caret slope rises included.
  void Clear();
  void Assign(const TVariationMetrics& aFontMetrics);
  bool SameValues(const TVariationMetrics& aOther) const { return fValues == aOther.fValues; }

  // The value of the field the tag names; 0 for any other tag.
  int32_t Value(const TTag& aTag) const;
  // Adds aDelta to the field the tag names; any other tag changes nothing.
  void ProcessDelta(const TTag& aTag, int32_t aDelta);
  int32_t ValueAt(int32_t aIndex) const { return fValues.at(static_cast<size_t>(aIndex)); }
  void SetValueAt(int32_t aIndex, int32_t aValue) { fValues.at(static_cast<size_t>(aIndex)) = aValue; }
  // gsp0 .. gsp9; outside 0 .. 9 the read answers 0 and the write does nothing.
  int32_t GetGasp(int32_t aIndex) const;
  void SetGasp(int32_t aIndex, int32_t aValue);

  GLYPHTIDE_VARIATION_METRIC(TypoAscender, 0)
  GLYPHTIDE_VARIATION_METRIC(TypoDescender, 1)
  GLYPHTIDE_VARIATION_METRIC(TypoLineGap, 2)
  GLYPHTIDE_VARIATION_METRIC(WinAscent, 3)
  GLYPHTIDE_VARIATION_METRIC(WinDescent, 4)
  GLYPHTIDE_VARIATION_METRIC(VertTypoAscender, 5)
  GLYPHTIDE_VARIATION_METRIC(VertTypoDescender, 6)
  GLYPHTIDE_VARIATION_METRIC(VertTypoLineGap, 7)
  GLYPHTIDE_VARIATION_METRIC(CaretSlopeRise, 8)
  GLYPHTIDE_VARIATION_METRIC(CaretSlopeRun, 9)
  GLYPHTIDE_VARIATION_METRIC(CaretOffset, 10)
  GLYPHTIDE_VARIATION_METRIC(VertCaretSlopeRise, 11)
  GLYPHTIDE_VARIATION_METRIC(VertCaretSlopeRun, 12)
  GLYPHTIDE_VARIATION_METRIC(VertCaretOffset, 13)
  GLYPHTIDE_VARIATION_METRIC(xHeight, 14)
  GLYPHTIDE_VARIATION_METRIC(CapHeight, 15)
  GLYPHTIDE_VARIATION_METRIC(SubscriptXSize, 16)
  GLYPHTIDE_VARIATION_METRIC(SubscriptYSize, 17)
  GLYPHTIDE_VARIATION_METRIC(SubscriptXOffset, 18)
  GLYPHTIDE_VARIATION_METRIC(SubscriptYOffset, 19)
  GLYPHTIDE_VARIATION_METRIC(SuperscriptXSize, 20)
  GLYPHTIDE_VARIATION_METRIC(SuperscriptYSize, 21)
  GLYPHTIDE_VARIATION_METRIC(SuperscriptXOffset, 22)
  GLYPHTIDE_VARIATION_METRIC(SuperscriptYOffset, 23)
  GLYPHTIDE_VARIATION_METRIC(StrikeoutSize, 24)
  GLYPHTIDE_VARIATION_METRIC(StrikeoutPosition, 25)
  GLYPHTIDE_VARIATION_METRIC(UnderlineThickness, 26)
  GLYPHTIDE_VARIATION_METRIC(UnderlinePosition, 27)

  // int32 count, then pairs of tag and int32 value, little-endian. Loading
  // clears and adds every pair through ProcessDelta (a tag listed twice adds
  // up, a missing tag stays 0); a count the stream cannot hold raises
  // EReadError with the record unchanged. Saving writes all 38 tags.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

 private:
  std::array<int32_t, kVariationMetricsCount> fValues{};
};

#undef GLYPHTIDE_VARIATION_METRIC

class TMetricsExtended : public TBaseLayer {
 public:
  void Assign(const TMetricsExtended& aMetricsEx);
  bool SameValues(const TMetricsExtended& aOther) const;

  int32_t Ascender() const { return fAscender; }
  void SetAscender(int32_t aValue) { fAscender = aValue; }
  int32_t Descender() const { return fDescender; }
  void SetDescender(int32_t aValue) { fDescender = aValue; }
  int32_t LineGap() const { return fLineGap; }
  void SetLineGap(int32_t aValue) { fLineGap = aValue; }
  double ItalicAngle() const { return fItalicAngle; }
  void SetItalicAngle(double aValue) { fItalicAngle = aValue; }

  // Three int32 and a double, little-endian; a short stream raises
  // EReadError with the record unchanged.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

  int32_t fAscender = 0;
  int32_t fDescender = 0;
  int32_t fLineGap = 0;
  double fItalicAngle = 0;
};

}  // namespace glyphtide
