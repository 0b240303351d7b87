// A GPOS value record: four signed 16-bit adjustments in font units. Sums
// wrap at 16 bits.
#pragma once

#include <cstdint>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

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

  bool Empty() const { return fXPlacement == 0 && fYPlacement == 0 && fXAdvance == 0 && fYAdvance == 0; }
  void Clear() { *this = TOTGPOSValue(); }
  void Assign(const TOTGPOSValue& aValue) { *this = aValue; }
  // False for none.
  bool Matches(const TOTGPOSValue* aValue) const {
    return aValue != nullptr && fXPlacement == aValue->fXPlacement && fYPlacement == aValue->fYPlacement &&
           fXAdvance == aValue->fXAdvance && fYAdvance == aValue->fYAdvance;
  }
  // "no change", "xy (10, -5)", "wh (50, 0)" or both parts.
  TText ToInfoString() const;

 private:
  int16_t fXPlacement = 0;
  int16_t fYPlacement = 0;
  int16_t fXAdvance = 0;
  int16_t fYAdvance = 0;
};

}  // namespace glyphtide
