/*
 * Converts between bytes and Base64 text in 24-bit groups, each holding three bytes or four 6-bit
 * values with the first one in the highest bits.
 */
#include "services/base64.h"

#include <cstdint>

namespace glyphtide {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a character, -1 for anything outside the alphabet.
int SextetOf(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

}  // namespace

TText Base64Encode(std::string_view aBytes) {
  TText text;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((aBytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < aBytes.size(); i += 3) {
    const size_t count = std::min<size_t>(3, aBytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < count ? static_cast<uint8_t>(aBytes[i + k]) : 0u);
    }
    for (size_t k = 0; k < 4; ++k) {
      // A group of count bytes fills count + 1 characters. The single byte 0x4D gives the group
      // 0x4D0000, the values 19 and 16, and so "TQ==".
      text += k <= count ? static_cast<char16_t>(kAlphabet[group >> (18 - 6 * k) & 0x3F]) : u'=';
    }
  }
  return text;
}

bool Base64Decode(TTextView aText, std::string& aBytes) {
  aBytes.clear();
  if (aText.size() % 4 != 0) return false;
  std::string bytes;
  bytes.reserve(aText.size() / 4 * 3);
  for (size_t i = 0; i < aText.size(); i += 4) {
    const bool last = i + 4 == aText.size();
    size_t padding = 0;
    // Padding counts only in the last group; an equals sign anywhere else fails in SextetOf.
    if (last && aText[i + 3] == u'=') padding = aText[i + 2] == u'=' ? 2 : 1;
    uint32_t group = 0;
    for (size_t k = 0; k < 4 - padding; ++k) {
      const int sextet = SextetOf(aText[i + k]);
      if (sextet < 0) return false;
      group |= static_cast<uint32_t>(sextet) << (18 - 6 * k);
    }
    // With two padding characters one byte is left and the low 16 bits must be clear: "TR==" gives
    // 0x4D1000 and is refused.
    const size_t count = 3 - padding;
    // The bits below the last byte must be zero.
    if ((group & ((1u << (8 * (3 - count))) - 1)) != 0) return false;
    for (size_t k = 0; k < count; ++k) bytes += static_cast<char>(group >> (16 - 8 * k) & 0xFF);
  }
  aBytes = std::move(bytes);
  return true;
}

}  // namespace glyphtide
