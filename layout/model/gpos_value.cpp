/*
 * Holds the four adjustments of a value record and converts them between fields, ValueFormat bits,
 * text and the project stream. ValueByFormat and SetValueByFormat map a bit's ordinal to its
 * field, and the tolerance check, format and stream code loop over kValueMembers through them, so
 * that array's order is also the stored byte order. Device bits count in the text and size helpers
 * but have no field here.
 */
#include "layout/model/gpos_value.h"

#include <cstdlib>

#include "fontdata/stream_bytes.h"
#include "foundation/format.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// Indexed by bit number, so the order must follow TValueFormat; vfReserved has no name, and the
// loop over bits 0 to 7 stops before it.
constexpr const char16_t* kValueFormatNames[] = {u"XPlacement", u"YPlacement", u"XAdvance",   u"YAdvance",
                                                 u"XPlaDevice", u"YPlaDevice", u"XAdvDevice", u"YAdvDevice"};

}  // namespace

TText ValueFormatToText(TValueFormats aFormats) {
  TText result = u"[";
  bool first = true;
  for (int bit = 0; bit < 8; ++bit) {
    if (!aFormats.Contains(static_cast<TValueFormat>(bit))) continue;
    if (!first) result += u",";
    result += kValueFormatNames[bit];
    first = false;
  }
  return result + u"]";
}

// XPlacement, XAdvance and XAdvDevice together take 6 bytes, which is what WriteValueRecord writes
// for the same bits.
int32_t ValueRecordSize(TValueFormats aFormats) {
  int32_t size = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (aFormats.Contains(static_cast<TValueFormat>(bit))) size += 2;
  return size;
}

bool TOTGPOSValue::Matches(const TOTGPOSValue* aValue) const {
  return aValue != nullptr && fXPlacement == aValue->fXPlacement && fYPlacement == aValue->fYPlacement &&
         fXAdvance == aValue->fXAdvance && fYAdvance == aValue->fYAdvance;
}

// The subtraction runs in 32 bits, so 32767 against -32768 gives 65535 without overflow. A
// difference equal to aMaxDiff still passes.
bool TOTGPOSValue::HasEqualValues(const TOTGPOSValue& aValue, int32_t aMaxDiff) const {
  for (TValueFormat member : kValueMembers)
    if (std::abs(int32_t{ValueByFormat(member)} - aValue.ValueByFormat(member)) > aMaxDiff) return false;
  return true;
}

TValueFormats TOTGPOSValue::ValueFormats() const {
  TValueFormats result;
  for (TValueFormat member : kValueMembers)
    if (ValueByFormat(member) != 0) result.Include(member);
  return result;
}

int16_t TOTGPOSValue::ValueByFormat(TValueFormat aValueFormat) const {
  switch (aValueFormat) {
    case vfXPlacement: return fXPlacement;
    case vfYPlacement: return fYPlacement;
    case vfXAdvance: return fXAdvance;
    case vfYAdvance: return fYAdvance;
    default: return 0;
  }
}

void TOTGPOSValue::SetValueByFormat(TValueFormat aValueFormat, int32_t aValue) {
  // Keeps the low 16 bits as a signed number: 65531 becomes -5, and 40000 becomes -25536.
  const auto value = static_cast<int16_t>(static_cast<uint16_t>(aValue));
  switch (aValueFormat) {
    case vfXPlacement: fXPlacement = value; break;
    case vfYPlacement: fYPlacement = value; break;
    case vfXAdvance: fXAdvance = value; break;
    case vfYAdvance: fYAdvance = value; break;
    default: break;
  }
}

void TOTGPOSValue::Assign(const TOTGPOSValue& aValue) {
  fXPlacement = aValue.fXPlacement;
  fYPlacement = aValue.fYPlacement;
  fXAdvance = aValue.fXAdvance;
  fYAdvance = aValue.fYAdvance;
}

void TOTGPOSValue::Clear() { fXPlacement = fYPlacement = fXAdvance = fYAdvance = 0; }

bool TOTGPOSValue::Empty() const { return fXPlacement == 0 && fYPlacement == 0 && fXAdvance == 0 && fYAdvance == 0; }

TText TOTGPOSValue::ToInfoString() const {
  if (Empty()) return u"no change";
  TText result;
  if (fXPlacement != 0 || fYPlacement != 0) result = Format(u"xy (%d, %d)", {fXPlacement, fYPlacement});
  // The leading space separates the two parts; Trim removes it when there is no placement part.
  if (fXAdvance != 0 || fYAdvance != 0) result = Trim(result + Format(u" wh (%d, %d)", {fXAdvance, fYAdvance}));
  return result;
}

void TOTGPOSValue::LoadFromStreamTL14(TStream& aStream) {
  for (TValueFormat member : kValueMembers) SetValueByFormat(member, project_stream::ReadUInt16(aStream));
}

void TOTGPOSValue::SaveToStreamTL14(TStream& aStream) const {
  for (TValueFormat member : kValueMembers)
    stream_bytes::WriteLittleEndian<2>(aStream, static_cast<uint16_t>(ValueByFormat(member)));
}

}  // namespace glyphtide
