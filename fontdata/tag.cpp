/*
 * Converts tags between text, padded characters and 32-bit numbers. Text, number and SameTag
 * conversions all go through PadTag, so a short tag and its blank-padded form give the same
 * result.
 */
#include "fontdata/tag.h"

namespace glyphtide {

TTag TTag::FromText(TTextView aText) {
  std::string bytes;
  for (size_t i = 0; i < aText.size() && i < 4; ++i) bytes += aText[i] <= 0xFF ? static_cast<char>(aText[i]) : '?';
  return TTag(bytes);
}

TTag PadTag(const TTag& aTag) {
  // TTag holds at most four characters, so the resize only ever appends.
  std::string padded = aTag.AsString();
  padded.resize(4, ' ');
  return TTag(padded);
}

TText TagToString(const TTag& aTag) {
  const TTag padded = PadTag(aTag);
  TText result;
  // Without the step through uint8_t, a signed char such as 0xE9 would widen to U+FFE9.
  for (size_t i = 0; i < 4; ++i) result += static_cast<char16_t>(static_cast<uint8_t>(padded[i]));
  return result;
}

uint32_t TagToUInt32(const TTag& aTag) {
  const TTag padded = PadTag(aTag);
  uint32_t result = 0;
  for (size_t i = 0; i < 4; ++i) result = (result << 8) | static_cast<uint8_t>(padded[i]);
  return result;
}

bool SameTag(const TTag& a, const TTag& b) { return TagToUInt32(a) == TagToUInt32(b); }

TTag RawUInt32ToTag(uint32_t aValue) {
  // The lowest byte comes first: 0x322F534F gives "OS/2".
  const char chars[4] = {static_cast<char>(aValue & 0xFF), static_cast<char>((aValue >> 8) & 0xFF),
                         static_cast<char>((aValue >> 16) & 0xFF), static_cast<char>(aValue >> 24)};
  return TTag(std::string_view(chars, 4));
}

TTag UInt32ToTag(uint32_t aValue) {
  const char chars[4] = {static_cast<char>(aValue >> 24), static_cast<char>((aValue >> 16) & 0xFF),
                         static_cast<char>((aValue >> 8) & 0xFF), static_cast<char>(aValue & 0xFF)};
  return TTag(std::string_view(chars, 4));
}

}  // namespace glyphtide
