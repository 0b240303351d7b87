// A bit set over an enumeration whose values run from 0 up to 63.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace glyphtide {

// Keeps one bit for each enumeration value in a single 64-bit word, so copying, comparing and
// combining sets are plain integer operations. Values must lie in 0 .. 63, since a larger shift is
// undefined.
template <class E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> aValues) {
    for (E value : aValues) Include(value);
  }

  // Takes the bits as they are, including those that match no enumeration value.
  static constexpr TEnumSet FromBits(uint64_t aBits) {
    TEnumSet result;
    result.fBits = aBits;
    return result;
  }
  constexpr uint64_t Bits() const { return fBits; }

  constexpr bool Contains(E aValue) const { return (fBits & Bit(aValue)) != 0; }
  constexpr void Include(E aValue) { fBits |= Bit(aValue); }
  constexpr void Exclude(E aValue) { fBits &= ~Bit(aValue); }
  constexpr bool Empty() const { return fBits == 0; }
  constexpr void Clear() { fBits = 0; }

  // The operators act as set algebra: + is union, - is difference and * is intersection.
  constexpr TEnumSet operator+(TEnumSet aOther) const { return FromBits(fBits | aOther.fBits); }
  constexpr TEnumSet operator-(TEnumSet aOther) const { return FromBits(fBits & ~aOther.fBits); }
  constexpr TEnumSet operator*(TEnumSet aOther) const { return FromBits(fBits & aOther.fBits); }
  constexpr TEnumSet& operator+=(TEnumSet aOther) { return *this = *this + aOther; }
  constexpr TEnumSet& operator-=(TEnumSet aOther) { return *this = *this - aOther; }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  // The one must be 64 bits wide, or values from 32 up could not be shifted into place.
  static constexpr uint64_t Bit(E aValue) { return uint64_t{1} << static_cast<unsigned>(aValue); }

  uint64_t fBits = 0;
};

}  // namespace glyphtide
