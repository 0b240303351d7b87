/*
 * Converts between a list of lines and text or encoded bytes. Loading settles the encoding,
 * decodes the bytes into one text and lets SetText split it; saving joins the lines through Text
 * and encodes the result.
 */
#include "foundation/string_list.h"

#include "foundation/streams.h"

namespace glyphtide {

namespace {

TText DecodeUtf16(std::string_view aBytes, bool aBigEndian) {
  // Two bytes make one unit, so an odd last byte is dropped: 5 bytes give 2 units. Surrogates pass
  // through as they are.
  TText out(aBytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    const auto a = static_cast<unsigned char>(aBytes[2 * i]);
    const auto b = static_cast<unsigned char>(aBytes[2 * i + 1]);
    out[i] = static_cast<char16_t>(aBigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return out;
}

std::string EncodeUtf16(TTextView aText, bool aBigEndian) {
  std::string out;
  out.reserve(aText.size() * 2);
  for (const char16_t c : aText) {
    const char hi = static_cast<char>(c >> 8);
    const char lo = static_cast<char>(c & 0xFF);
    out += aBigEndian ? hi : lo;
    out += aBigEndian ? lo : hi;
  }
  return out;
}

}  // namespace

void TStringList::AddText(TTextView aText) {
  // A temporary list does the splitting, because SetText replaces the lines of the list it is
  // called on.
  TStringList lines;
  lines.SetText(aText);
  for (const TText& line : lines) Add(line);
  // An empty text splits into no lines at all, so its one empty line is added here.
  if (aText.empty()) Add({});
}

TText TStringList::Text() const {
  TText out;
  for (size_t i = 0; i < fLines.size(); ++i) {
    out += fLines[i];
    // Lines "a" and "b" give "a", break, "b", and a final break only with TrailingLineBreak. An
    // empty list gives an empty text either way.
    if (i + 1 < fLines.size() || TrailingLineBreak) out += LineBreak;
  }
  return out;
}

void TStringList::SetText(TTextView aText) {
  fLines.clear();
  size_t start = 0;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] != u'\r' && aText[i] != u'\n') continue;
    fLines.emplace_back(aText.substr(start, i - start));
    // CR LF counts as one break, so its LF is skipped: "a\r\n\nb" gives "a", an empty line and
    // "b".
    if (aText[i] == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < aText.size()) fLines.emplace_back(aText.substr(start));
}

void TStringList::LoadFromBytes(std::string_view aBytes) {
  // The mark is cut off before decoding; otherwise it would become the first character of the
  // first line.
  if (aBytes.starts_with("\xEF\xBB\xBF")) {
    SetText(FromUtf8(aBytes.substr(3)));
  } else if (aBytes.starts_with("\xFF\xFE")) {
    SetText(DecodeUtf16(aBytes.substr(2), false));
  } else if (aBytes.starts_with("\xFE\xFF")) {
    SetText(DecodeUtf16(aBytes.substr(2), true));
  } else {
    switch (DefaultEncoding) {
      case teUTF8:
        SetText(FromUtf8(aBytes));
        break;
      case teUTF16LE:
        SetText(DecodeUtf16(aBytes, false));
        break;
      case teUTF16BE:
        SetText(DecodeUtf16(aBytes, true));
        break;
      case teLatin1:
        SetText(FromLatin1(aBytes));
        break;
    }
  }
}

std::string TStringList::SaveToBytes(TTextEncoding aEncoding) const {
  const TText text = Text();
  switch (aEncoding) {
    case teUTF8:
      return (WriteBOM ? "\xEF\xBB\xBF" : "") + ToUtf8(text);
    case teUTF16LE:
      return (WriteBOM ? std::string("\xFF\xFE") : std::string()) + EncodeUtf16(text, false);
    case teUTF16BE:
      return (WriteBOM ? std::string("\xFE\xFF") : std::string()) + EncodeUtf16(text, true);
    case teLatin1:
      // Latin-1 has no byte-order mark, so WriteBOM has no effect here.
      return ToLatin1(text);
  }
  return {};
}

}  // namespace glyphtide
