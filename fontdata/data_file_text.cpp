/*
 * Decodes the rest of a stream into lines and takes single fields out of a line. ReadDataFileLines
 * reads all remaining bytes at once, has DecodeText choose the encoding, and then splits the
 * decoded text. A parser cuts each line with CutDataField, trims the piece and passes it to
 * DataFieldHex or DataFieldDecimal. The fields are views that own no text, so the lines must
 * outlive them.
 */
#include "fontdata/data_file_text.h"

#include <cstdint>
#include <utility>

namespace glyphtide {

namespace {

// aStart must not exceed the size, or the unsigned subtraction in the reserve wraps. An odd last
// byte is dropped, and surrogates stay two separate units.
TText DecodeUtf16(const std::vector<uint8_t>& aBytes, size_t aStart, bool aBigEndian) {
  TText text;
  text.reserve((aBytes.size() - aStart) / 2);
  for (size_t i = aStart; i + 1 < aBytes.size(); i += 2) {
    const char16_t c = aBigEndian ? static_cast<char16_t>(aBytes[i] << 8 | aBytes[i + 1])
                                  : static_cast<char16_t>(aBytes[i] | aBytes[i + 1] << 8);
    text.push_back(c);
  }
  return text;
}

TText DecodeText(const std::vector<uint8_t>& aBytes) {
  const size_t n = aBytes.size();
  if (n >= 2 && aBytes[0] == 0xFF && aBytes[1] == 0xFE) return DecodeUtf16(aBytes, 2, false);
  if (n >= 2 && aBytes[0] == 0xFE && aBytes[1] == 0xFF) return DecodeUtf16(aBytes, 2, true);
  // The UTF-8 mark is skipped here, else it would become the first character of the first line.
  const size_t start = n >= 3 && aBytes[0] == 0xEF && aBytes[1] == 0xBB && aBytes[2] == 0xBF ? 3 : 0;
  return FromUtf8(std::string_view(reinterpret_cast<const char*>(aBytes.data()) + start, n - start));
}

bool IsBlank(char16_t c) { return c <= u' '; }

}  // namespace

std::vector<TText> ReadDataFileLines(TStream& aStream) {
  const int64_t remaining = aStream.Remaining();
  std::vector<uint8_t> bytes(static_cast<size_t>(remaining));
  // Read may deliver fewer bytes than asked for; the resize keeps the unfilled zeros out of the
  // text.
  if (remaining > 0) bytes.resize(static_cast<size_t>(aStream.Read(bytes.data(), remaining)));
  const TText text = DecodeText(bytes);

  std::vector<TText> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n' && text[i] != u'\r') continue;
    lines.emplace_back(text, start, i - start);
    // CR LF is one break; without this step the LF would add an empty line.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Text that ends in a break adds no further line: "a", LF, LF, "b", LF gives "a", "" and "b".
  if (start < text.size()) lines.emplace_back(text, start, text.size() - start);
  return lines;
}

// With ';' as separator, "0041;A" returns "0041" and leaves "A". Both "A" and "A;" leave the
// source empty, so an empty source does not tell whether a separator was there.
TTextView CutDataField(TTextView& aSource, char16_t aSeparator) {
  const size_t at = aSource.find(aSeparator);
  if (at == TTextView::npos) return std::exchange(aSource, TTextView());
  const TTextView field = aSource.substr(0, at);
  aSource.remove_prefix(at + 1);
  return field;
}

TTextView TrimDataFieldLeft(TTextView aText) {
  while (!aText.empty() && IsBlank(aText.front())) aText.remove_prefix(1);
  return aText;
}

TTextView TrimDataField(TTextView aText) {
  aText = TrimDataFieldLeft(aText);
  while (!aText.empty() && IsBlank(aText.back())) aText.remove_suffix(1);
  return aText;
}

std::optional<int32_t> DataFieldHex(TTextView aText) {
  // Eight digits of four bits just fill the uint32, so the shift below loses nothing. "7FFFFFFF"
  // passes, while "80000000" is refused at the end.
  if (aText.empty() || aText.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char16_t c : aText) {
    uint32_t digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value << 4 | digit;
  }
  if (value > 0x7FFFFFFF) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<int32_t> DataFieldDecimal(TTextView aText) {
  bool negative = false;
  if (!aText.empty() && (aText.front() == u'-' || aText.front() == u'+')) {
    negative = aText.front() == u'-';
    aText.remove_prefix(1);
  }
  // A lone sign is refused here. Ten digits cannot overflow the int64, but leading zeros count
  // towards the ten.
  if (aText.empty() || aText.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char16_t c : aText) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  // The sign is applied before the range check so that "-2147483648" passes while "2147483648"
  // does not.
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace glyphtide
