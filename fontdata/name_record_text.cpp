/*
 * Converts name texts between UTF-16 and the form a name record stores. Writing takes two steps:
 * Encode picks the character set, then WriteEncoded turns the units into bytes, and both need the
 * same platform id. Read does the reverse in one step.
 */
#include "fontdata/name_record_text.h"

#include <string>

#include "fontdata/ansi_code_page.h"
#include "fontdata/code_page_conversion.h"
#include "fontdata/code_pages.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/mac_roman.h"

namespace glyphtide::name_record_text {

namespace {

TText BytesAsText(const std::string& aBytes) {
  TText text;
  text.reserve(aBytes.size());
  // The cast stops sign extension where char is signed: byte 0xE9 must become U+00E9, not U+FFE9.
  for (char c : aBytes) text.push_back(static_cast<uint8_t>(c));
  return text;
}

std::string TextAsBytes(TTextView aText) {
  std::string bytes;
  bytes.reserve(aText.size());
  for (char16_t c : aText) bytes.push_back(static_cast<char>(c & 0xFF));
  return bytes;
}

}  // namespace

TText Encode(int32_t aPlatformID, int32_t aEncodingID, TTextView aText) {
  // A code page of 0 means that none applies, and the platform alone then decides.
  if (const int32_t codePage = WindowsEncodingCodePage(aPlatformID, aEncodingID)) {
    return UnicodeToCodePageString(aText, codePage);
  }
  if (IsWidePlatform(aPlatformID)) return TText(aText);
  if (aPlatformID == 1) return BytesAsText(StringToMacRomanBytes(aText));
  return BytesAsText(TextToAnsi(aText));
}

void WriteEncoded(TStream& aStream, int32_t aPlatformID, TTextView aEncoded) {
  if (IsWidePlatform(aPlatformID)) {
    WriteUnicodeBE(aStream, aEncoded);
  } else {
    const std::string bytes = TextAsBytes(aEncoded);
    aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
}

TText Read(const TFontReader& aBytes, int32_t aPlatformID, int32_t aEncodingID) {
  const std::span<const uint8_t> bytes = aBytes.Bytes();
  if (IsWidePlatform(aPlatformID)) {
    TText units(bytes.size() / 2, u'\0');
    // The high byte comes first: 0x30 0x42 gives U+3042. Five bytes give two units.
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    const int32_t codePage = WindowsEncodingCodePage(aPlatformID, aEncodingID);
    return codePage ? CodePageStringToUnicode(units, codePage) : units;
  }
  const std::string text(bytes.begin(), bytes.end());
  if (aPlatformID == 1) return MacRomanBytesToString(text);
  return AnsiToText(text);
}

}  // namespace glyphtide::name_record_text
