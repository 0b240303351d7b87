// Four-character OpenType tags: up to four 8-bit characters with a length.
// The padded form appends blanks to four characters; the 32-bit value holds
// the first padded character in the most significant byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text.h"

namespace glyphtide {

class TTag {
 public:
  constexpr TTag() = default;
  // The first four characters of aText.
  constexpr TTag(const char* aText) : TTag(std::string_view(aText)) {}
  constexpr TTag(std::string_view aText) {
    fLength = static_cast<uint8_t>(aText.size() < 4 ? aText.size() : 4);
    for (uint8_t i = 0; i < fLength; ++i) fChars[i] = aText[i];
  }
  // Characters above U+00FF become '?'.
  static TTag FromText(TTextView aText);

  constexpr size_t Length() const { return fLength; }
  constexpr char operator[](size_t aIndex) const { return fChars[aIndex]; }
  // The characters as stored, without padding.
  std::string AsString() const { return std::string(fChars.data(), fLength); }

  // Exact comparison, length included: "cvt" differs from "cvt ". SameTag
  // compares padded tags.
  constexpr bool operator==(const TTag& aOther) const {
    if (fLength != aOther.fLength) return false;
    for (uint8_t i = 0; i < fLength; ++i) {
      if (fChars[i] != aOther.fChars[i]) return false;
    }
    return true;
  }

 private:
  std::array<char, 4> fChars{};
  uint8_t fLength = 0;
};

// The first four characters, blanks appended up to four.
TTag PadTag(const TTag& aTag);
// The four characters of the padded tag, each byte as the character of the same code.
TText TagToString(const TTag& aTag);
// The padded tag's bytes packed big-endian: TagToUInt32("OS/2") = $4F532F32.
uint32_t TagToUInt32(const TTag& aTag);
// Equal TagToUInt32 values.
bool SameTag(const TTag& a, const TTag& b);
// The tag whose characters are the bytes of aValue in memory order, least significant first.
TTag RawUInt32ToTag(uint32_t aValue);
// The tag of a big-endian 32-bit value, the inverse of TagToUInt32.
TTag UInt32ToTag(uint32_t aValue);

}  // namespace glyphtide
