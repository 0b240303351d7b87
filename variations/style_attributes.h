// The style attributes of a font: its STAT axis values and the elided
// fallback name, with their registration in and import from the name table
// and the project stream.
#pragma once

#include <cstdint>

#include "variations/stat_axis_values.h"

namespace glyphtide {

class TNameList;

inline constexpr int32_t kStyleAttributesStreamVersion = 2;

class TStyleAttributes : public TObjectEx {
 public:
  explicit TStyleAttributes(TVariationAxes* aVariationAxes) : StatAxisValues(aVariationAxes) {}
  TStyleAttributes(const TStyleAttributes&) = delete;
  TStyleAttributes& operator=(const TStyleAttributes&) = delete;

  // The values and the fallback names; the name ID is not copied.
  void Assign(const TStyleAttributes& aSource);
  // Removes the axis values; the fallback names and their ID stay.
  void Clear() { StatAxisValues.Clear(); }
  // "Regular" when the fallback name is empty; then every name registered.
  void AddToName(TNameList& aNameTable);
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString);

  // int32 version (2), the values, the fallback names. Read whole before
  // anything changes; a damaged stream raises EReadError.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

  TStatAxisValues StatAxisValues;
  int32_t ElidedFallbackNameID = -1;
  TSingleNameList ElidedFallbackNames;
};

}  // namespace glyphtide
