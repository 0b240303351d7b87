// The equality comparer of name-keyed dictionaries: exact, case-sensitive
// comparison and the 32-bit FNV-1a hash of the UTF-16 code units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

class TNameEqComp {
 public:
  bool Equals(TTextView aLeft, TTextView aRight) const { return aLeft == aRight; }
  // FNV-1a over the code units taken as bytes, low byte first.
  uint32_t GetHashCode(TTextView aValue) const;

  // For std::unordered_map<TText, T, TNameEqComp, TNameEqComp>.
  size_t operator()(TTextView aValue) const { return GetHashCode(aValue); }
  bool operator()(TTextView aLeft, TTextView aRight) const { return Equals(aLeft, aRight); }
};

}  // namespace glyphtide
