// A fast hash of UTF-16 text for in-memory tables keyed by short names. It
// reads four code units at a time and mixes the result so that its low bits
// serve as a table position. Not for anything stored: it may change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/text.h"

namespace glyphtide {

inline size_t HashText(TTextView aText) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  const char16_t* at = aText.data();
  size_t left = aText.size();
  uint64_t hash = left * kMultiplier;
  for (; left >= 4; left -= 4, at += 4) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (left > 0) {
    uint64_t word = 0;
    std::memcpy(&word, at, left * sizeof(char16_t));
    hash = (hash ^ word) * kMultiplier;
  }
  hash ^= hash >> 32;
  hash *= 0xD6E8FEB86659FD93ull;
  hash ^= hash >> 32;
  return static_cast<size_t>(hash);
}

// For unordered containers keyed by TText and searched by TTextView.
struct TTextHash {
  using is_transparent = void;
  size_t operator()(TTextView aText) const { return HashText(aText); }
};

}  // namespace glyphtide
