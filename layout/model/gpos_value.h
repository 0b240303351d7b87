// The GPOS value record: four signed 16-bit adjustments of placement and
// advance, and the ValueFormat vocabulary with its text and size helpers.
#pragma once

#include <cstdint>

#include "fontdata/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

// One member per bit of the OpenType ValueFormat word; the ordinal is the bit
// number, and a device member's ordinal minus 4 is the field it varies.
enum class TValueFormat : uint8_t {
  vfXPlacement,
  vfYPlacement,
  vfXAdvance,
  vfYAdvance,
  vfXPlaDevice,
  vfYPlaDevice,
  vfXAdvDevice,
  vfYAdvDevice,
  vfReserved
};
using enum TValueFormat;

// Bits() is the ValueFormat word itself.
using TValueFormats = TEnumSet<TValueFormat>;

inline constexpr TValueFormats ValueFormatsFromWord(uint16_t aWord) { return TValueFormats::FromBits(aWord); }
inline constexpr uint16_t ValueFormatWord(TValueFormats aFormats) { return static_cast<uint16_t>(aFormats.Bits()); }
// The four value members and the four device members, in bit order.
inline constexpr TValueFormat kValueMembers[] = {vfXPlacement, vfYPlacement, vfXAdvance, vfYAdvance};
inline constexpr TValueFormat kDeviceMembers[] = {vfXPlaDevice, vfYPlaDevice, vfXAdvDevice, vfYAdvDevice};
inline constexpr TValueFormats kDeviceFormats = {vfXPlaDevice, vfYPlaDevice, vfXAdvDevice, vfYAdvDevice};

// "[XPlacement,XAdvance]": the names of the set bits 0 to 7 in bit order.
TText ValueFormatToText(TValueFormats aFormats);
// 2 bytes for every set bit among bits 0 to 7.
int32_t ValueRecordSize(TValueFormats aFormats);

class TOTGPOSValue : public TObjectEx {
 public:
  TOTGPOSValue() = default;
  TOTGPOSValue(int16_t aXPlacement, int16_t aYPlacement, int16_t aXAdvance, int16_t aYAdvance)
      : fXPlacement(aXPlacement), fYPlacement(aYPlacement), fXAdvance(aXAdvance), fYAdvance(aYAdvance) {}

  int16_t XPlacement() const { return fXPlacement; }
  int16_t YPlacement() const { return fYPlacement; }
  int16_t XAdvance() const { return fXAdvance; }
  int16_t YAdvance() const { return fYAdvance; }
  void SetXPlacement(int16_t aValue) { fXPlacement = aValue; }
  void SetYPlacement(int16_t aValue) { fYPlacement = aValue; }
  void SetXAdvance(int16_t aValue) { fXAdvance = aValue; }
  void SetYAdvance(int16_t aValue) { fYAdvance = aValue; }

  // False for nil.
  bool Matches(const TOTGPOSValue* aValue) const;
  bool HasEqualValues(const TOTGPOSValue& aValue, int32_t aMaxDiff) const;
  // Bits 0x0001 to 0x0008 for the non-zero fields.
  TValueFormats ValueFormats() const;
  // The field of ordinal 0 to 3; 0 for the other members.
  int16_t ValueByFormat(TValueFormat aValueFormat) const;
  // The low 16 bits of aValue into the field of ordinal 0 to 3; other members are ignored.
  void SetValueByFormat(TValueFormat aValueFormat, int32_t aValue);
  void Assign(const TOTGPOSValue& aValue);
  void Clear();
  bool Empty() const;
  // "no change", "xy (10, -5)", "wh (50, 0)", "xy (10, 20) wh (50, 0)".
  TText ToInfoString() const;

  // Project form: the four fields as little-endian int16 in field order.
  void LoadFromStreamTL14(TStream& aStream);
  void SaveToStreamTL14(TStream& aStream) const;

 private:
  int16_t fXPlacement = 0;
  int16_t fYPlacement = 0;
  int16_t fXAdvance = 0;
  int16_t fYAdvance = 0;
};

}  // namespace glyphtide
