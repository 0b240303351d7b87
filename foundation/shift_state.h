// The keys and mouse buttons held down with an input event; the desktop
// shell fills it from its keyboard modifiers and buttons.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace glyphtide {

enum class TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using enum TShiftStateItem;

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftStateItem> aItems) {
    for (TShiftStateItem item : aItems) Include(item);
  }

  constexpr bool Contains(TShiftStateItem aItem) const { return (fBits & Bit(aItem)) != 0; }
  constexpr void Include(TShiftStateItem aItem) { fBits |= Bit(aItem); }
  constexpr void Exclude(TShiftStateItem aItem) { fBits &= static_cast<uint8_t>(~Bit(aItem)); }
  constexpr bool Empty() const { return fBits == 0; }
  constexpr bool operator==(const TShiftState&) const = default;

 private:
  static constexpr uint8_t Bit(TShiftStateItem aItem) { return static_cast<uint8_t>(1u << static_cast<unsigned>(aItem)); }

  uint8_t fBits = 0;
};

}  // namespace glyphtide
