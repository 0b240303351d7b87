/*
 * Converts characters and byte strings between Unicode and code pages along two routes: code page
 * 1252, with 0 as its alias, goes through the ANSI text helpers, and other pages go through iconv.
 * EncodeCodepoint and DecodeBytes choose the route, and the public code-page functions are built
 * on them, while the ANSI and symbol functions use the byte helpers directly. iconv descriptors
 * carry state, so each thread keeps its own and resets one whenever it is fetched.
 */
#include "fontdata/code_page_conversion.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <string>

#include "fontdata/ansi_code_page.h"

namespace glyphtide {

namespace {

char16_t AnsiByteToUnicode(uint8_t aByte) { return AnsiToText(std::string(1, static_cast<char>(aByte)))[0]; }

// The ANSI byte of the character, -1 when it has none.
int32_t UnicodeToAnsiByte(int32_t aCodepoint) {
  // A value above FFFF would be cut to 16 bits by the cast below and looked up as a different
  // character.
  if (aCodepoint < 0 || aCodepoint > 0xFFFF) return -1;
  const std::string byte = TextToAnsi(TText(1, static_cast<char16_t>(aCodepoint)));
  // A "?" is taken as the substitute for a character without a code, unless the character asked
  // for is the question mark itself.
  if (byte == "?" && aCodepoint != u'?') return -1;
  return static_cast<uint8_t>(byte[0]);
}

std::string IconvName(int32_t aCodePage) {
  if (aCodePage == 10000) return "MACINTOSH";
  if (aCodePage == 65001) return "UTF-8";
  return "CP" + std::to_string(aCodePage);
}

// iconv descriptors per thread, opened on first use.
class TIconvCache {
 public:
  ~TIconvCache() {
    for (auto& [key, handle] : fHandles) {
      if (handle != kNone) iconv_close(handle);
    }
  }

  iconv_t Get(int32_t aCodePage, bool aToUnicode) {
    // The entry starts as kNone, so a failed iconv_open is remembered and not tried again on this
    // thread.
    auto [it, added] = fHandles.try_emplace({aCodePage, aToUnicode}, kNone);
    if (added) {
      const std::string name = IconvName(aCodePage);
      // iconv_open takes the target first. The LE names fix the byte order that Utf32 writes and
      // DecodeBytes reads, and keep byte order marks out of the output.
      it->second = aToUnicode ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-32LE");
    }
    // Puts the descriptor back to its initial shift state, which an earlier conversion that
    // stopped halfway may have left.
    if (it->second != kNone) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
    return it->second;
  }

  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

 private:
  std::map<std::pair<int32_t, bool>, iconv_t> fHandles;
};

iconv_t Converter(int32_t aCodePage, bool aToUnicode) {
  thread_local TIconvCache cache;
  return cache.Get(aCodePage, aToUnicode);
}

// Converts all of aInput; false on an invalid or unconvertible sequence.
bool Convert(iconv_t aHandle, const std::string& aInput, std::string& aOutput) {
  aOutput.clear();
  char* in = const_cast<char*>(aInput.data());
  size_t inLeft = aInput.size();
  char buffer[256];
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof(buffer);
    const size_t result = iconv(aHandle, &in, &inLeft, &out, &outLeft);
    aOutput.append(buffer, sizeof(buffer) - outLeft);
    // E2BIG only means the buffer is full; the next pass goes on from where in and inLeft stand.
    // Any other error ends the conversion, with the part already converted left in aOutput.
    if (result == static_cast<size_t>(-1) && errno != E2BIG) return false;
  }
  char* out = buffer;
  size_t outLeft = sizeof(buffer);
  // The call without input flushes what a stateful encoding still owes, such as the sequence back
  // to its initial state.
  if (iconv(aHandle, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return false;
  aOutput.append(buffer, sizeof(buffer) - outLeft);
  return true;
}

std::string Utf32(int32_t aCodepoint) {
  const uint32_t v = static_cast<uint32_t>(aCodepoint);
  // Lowest byte first: U+20AC gives AC 20 00 00.
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

bool IsScalarValue(int64_t aCodepoint) {
  return aCodepoint >= 0 && aCodepoint <= 0x10FFFF && !(aCodepoint >= 0xD800 && aCodepoint <= 0xDFFF);
}

// The bytes of aCodepoint in aCodePage, or false when it has none.
bool EncodeCodepoint(int32_t aCodepoint, int32_t aCodePage, std::string& aBytes) {
  if (aCodePage == 0) aCodePage = kAnsiCodePage;
  if (!IsScalarValue(aCodepoint)) return false;
  if (aCodePage == kAnsiCodePage) {
    const int32_t byte = UnicodeToAnsiByte(aCodepoint);
    // For -1 this stores a meaningless byte, so callers may use aBytes only when the result is
    // true.
    aBytes.assign(1, static_cast<char>(byte));
    return byte >= 0;
  }
  const iconv_t handle = Converter(aCodePage, false);
  return handle != TIconvCache::kNone && Convert(handle, Utf32(aCodepoint), aBytes) && !aBytes.empty();
}

// The UTF-16 text of aBytes in aCodePage, or false when invalid.
bool DecodeBytes(const std::string& aBytes, int32_t aCodePage, TText& aText) {
  aText.clear();
  if (aCodePage == 0) aCodePage = kAnsiCodePage;
  if (aCodePage == kAnsiCodePage) {
    for (char c : aBytes) aText.push_back(AnsiByteToUnicode(static_cast<uint8_t>(c)));
    return true;
  }
  const iconv_t handle = Converter(aCodePage, true);
  std::string utf16;
  if (handle == TIconvCache::kNone || !Convert(handle, aBytes, utf16)) return false;
  for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
    // Joins two bytes, lower first: AC 20 gives 20AC.
    aText.push_back(static_cast<char16_t>(static_cast<uint8_t>(utf16[i]) | static_cast<uint8_t>(utf16[i + 1]) << 8));
  }
  return true;
}

}  // namespace

int32_t CodePageCodeToUnicode(int32_t aCode, int32_t aCodePage) {
  if (aCode < 0 || aCode > 0xFFFF) return -1;
  std::string bytes;
  if (aCode > 255) bytes.push_back(static_cast<char>(aCode >> 8));
  bytes.push_back(static_cast<char>(aCode & 0xFF));
  TText text;
  // More than one unit means the code was not one character: 4142 in code page 932 decodes to "AB"
  // and gives -1. A character that needs a surrogate pair is refused too.
  if (!DecodeBytes(bytes, aCodePage, text) || text.size() != 1) return -1;
  return text[0];
}

int32_t UnicodeToCodePageCode(int32_t aCodepoint, int32_t aCodePage) {
  std::string bytes;
  if (!EncodeCodepoint(aCodepoint, aCodePage, bytes)) return -1;
  if (bytes.size() == 1) return static_cast<uint8_t>(bytes[0]);
  // The bytes 81 40 give 129 * 256 + 64 = 33088. Longer sequences, as UTF-8 has them, do not fit
  // this form and give -1.
  if (bytes.size() == 2) return static_cast<uint8_t>(bytes[0]) * 256 + static_cast<uint8_t>(bytes[1]);
  return -1;
}

TText UnicodeToCodePageString(TTextView aText, int32_t aCodePage) {
  TText result;
  std::string bytes;
  for (char32_t c : ToCodepoints(aText)) {
    // Assigning also discards whatever the failed encoding left in bytes.
    if (!EncodeCodepoint(static_cast<int32_t>(c), aCodePage, bytes)) bytes.assign(1, '?');
    for (char b : bytes) result.push_back(static_cast<uint8_t>(b));
  }
  return result;
}

TText CodePageStringToUnicode(TTextView aText, int32_t aCodePage) {
  std::string bytes;
  // The first character settles the form for the whole text. In the two-byte form a character
  // below 256 still gives one byte, so single-byte and double-byte codes can be mixed.
  const bool wide = aText.empty() || aText[0] >= 256;
  for (char16_t c : aText) {
    if (wide && c >= 256) bytes.push_back(static_cast<char>(c >> 8));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  TText text;
  if (!DecodeBytes(bytes, aCodePage, text)) return {};
  return text;
}

int32_t AnsiCodeToUnicode(int64_t aCode) {
  if (aCode < 0) return -1;
  // F041 becomes 41 and is accepted; F100 becomes 100 and is refused by the next check.
  if (aCode > 0xEFFF) aCode -= 0xF000;
  if (aCode < 0 || aCode >= 256) return -1;
  return AnsiByteToUnicode(static_cast<uint8_t>(aCode));
}

int32_t UnicodeToSymbolCode(int32_t aCodepoint) {
  const int32_t byte = UnicodeToAnsiByte(aCodepoint);
  // The way back must lead to the same character, which refuses one that was merely given the byte
  // of a similar character.
  if (byte < 0 || AnsiByteToUnicode(static_cast<uint8_t>(byte)) != aCodepoint) return -1;
  return 0xF000 + byte;
}

}  // namespace glyphtide
