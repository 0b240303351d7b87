/*
 * Keeps an ini document as a vector of sections, each with a vector of entries, and finds both by
 * linear search with SameText, so file order survives a load and save. Loading decodes the bytes,
 * splits them into lines and rebuilds the vectors in SetText; saving joins them again in Text. The
 * typed readers parse what ReadString returns, and the typed writers format a text and pass it to
 * WriteString. Comment lines are not stored, so UpdateFile drops them from the file.
 */
#include "foundation/mem_ini_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "foundation/streams.h"

namespace glyphtide {

namespace {

// Decodes a file's bytes: UTF-16 after its byte-order mark, else UTF-8.
TText DecodeFileText(const std::vector<uint8_t>& aBytes) {
  const size_t n = aBytes.size();
  if (n >= 2 && ((aBytes[0] == 0xFF && aBytes[1] == 0xFE) || (aBytes[0] == 0xFE && aBytes[1] == 0xFF))) {
    const bool little = aBytes[0] == 0xFF;
    TText text;
    text.reserve((n - 2) / 2);
    // Stops before a lone last byte, which is dropped. The bytes 41 00 give U+0041 when the low
    // byte comes first.
    for (size_t i = 2; i + 1 < n; i += 2) {
      const uint16_t unit = little ? (aBytes[i] | (aBytes[i + 1] << 8)) : ((aBytes[i] << 8) | aBytes[i + 1]);
      text.push_back(static_cast<char16_t>(unit));
    }
    return text;
  }
  size_t start = 0;
  // Skips the UTF-8 byte-order mark, which would otherwise be decoded as part of the first line.
  if (n >= 3 && aBytes[0] == 0xEF && aBytes[1] == 0xBB && aBytes[2] == 0xBF) start = 3;
  return FromUtf8(std::string_view(reinterpret_cast<const char*>(aBytes.data()) + start, n - start));
}

// The views point into aText, which must outlive them. CR, LF and CR LF each end one line, and
// text after the last break still counts as a line.
std::vector<TTextView> SplitLines(TTextView aText) {
  std::vector<TTextView> lines;
  size_t start = 0;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] != u'\r' && aText[i] != u'\n') continue;
    lines.push_back(aText.substr(start, i - start));
    if (aText[i] == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < aText.size()) lines.push_back(aText.substr(start));
  return lines;
}

// Fifteen significant digits write 0.1 as "0.1"; a double that needs more digits is rounded. The
// non-finite words are ones that from_chars in ReadFloat accepts.
TText FloatToIniText(double aValue) {
  if (!std::isfinite(aValue)) return std::isnan(aValue) ? u"NAN" : (aValue > 0 ? u"INF" : u"-INF");
  return FromUtf8(DoubleToAscii(aValue, std::chars_format::general, 15));
}

}  // namespace

bool TryIniTextToInt(TTextView aText, int32_t& aValue) {
  const std::string text = ToUtf8(Trim(aText));
  if (text.empty()) return false;
  size_t pos = 0;
  bool negative = false;
  // At most one sign is taken here. from_chars accepts none for an unsigned type, so "--5" fails.
  if (text[pos] == '-' || text[pos] == '+') negative = text[pos++] == '-';
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  if (pos >= text.size()) return false;
  uint64_t magnitude = 0;
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, magnitude, base);
  // Rejects overflow of 64 bits and leftover characters, as in "12px".
  if (error != std::errc() || end != last) return false;
  // Hexadecimal texts may spell the 32-bit pattern of a negative value.
  const uint64_t limit = base == 16 && !negative ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  if (magnitude > limit) return false;
  const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  // Going through uint32_t keeps the bit pattern: "$FFFFFFFF" passes the limit as 4294967295 and
  // becomes -1.
  aValue = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

TMemIniFile::TMemIniFile(std::filesystem::path aFileName) : fFileName(std::move(aFileName)) {
  std::error_code error;
  // The error_code overload keeps a missing file from throwing; the document then starts empty.
  if (!fFileName.empty() && std::filesystem::is_regular_file(fFileName, error)) {
    SetText(DecodeFileText(ReadFileBytes(fFileName)));
  }
}

void TMemIniFile::UpdateFile() const {
  const std::string text = ToUtf8(Text());
  WriteFileBytes(fFileName, std::vector<uint8_t>(text.begin(), text.end()));
}

// Replaces the whole document without going through WriteString, so an override of that method
// does not see these values.
void TMemIniFile::SetText(TTextView aText) {
  fSections.clear();
  TSection* current = nullptr;
  for (TTextView rawLine : SplitLines(aText)) {
    const TText line = Trim(rawLine);
    if (line.empty() || line[0] == u';') continue;
    if (line.front() == u'[' && line.back() == u']') {
      const TText name = Trim(TTextView(line).substr(1, line.size() - 2));
      current = FindSection(name);
      // emplace_back may move the sections and leave older pointers dangling, so current is set to
      // the new element at once. A heading that appears again reopens its first section.
      if (!current) current = &fSections.emplace_back(TSection{name, {}});
      continue;
    }
    // The first "=" splits the line: "a=b=c" gives the name "a" and the value "b=c".
    const size_t equals = line.find(u'=');
    if (!current || equals == TText::npos) continue;
    const TText name = Trim(TTextView(line).substr(0, equals));
    const TText value = Trim(TTextView(line).substr(equals + 1));
    auto it = std::find_if(current->fEntries.begin(), current->fEntries.end(),
                           [&](const TEntry& e) { return SameText(e.fName, name); });
    if (it == current->fEntries.end()) {
      current->fEntries.push_back({name, value});
    } else {
      // A repeated key keeps its first position and takes the last value.
      it->fValue = value;
    }
  }
}

TText TMemIniFile::Text() const {
  TText text;
  for (const TSection& section : fSections) {
    text += u"[" + section.fName + u"]\n";
    for (const TEntry& entry : section.fEntries) text += entry.fName + u"=" + entry.fValue + u"\n";
    text += u"\n";
  }
  return text;
}

const TMemIniFile::TSection* TMemIniFile::FindSection(TTextView aSection) const {
  for (const TSection& section : fSections) {
    if (SameText(section.fName, aSection)) return &section;
  }
  return nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(TTextView aSection) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(aSection));
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const TSection& aSection, TTextView aIdent) {
  for (const TEntry& entry : aSection.fEntries) {
    if (SameText(entry.fName, aIdent)) return &entry;
  }
  return nullptr;
}

// The default stands in for a missing section or key; a key with an empty value returns the empty
// text.
TText TMemIniFile::ReadString(TTextView aSection, TTextView aIdent, TTextView aDefault) const {
  const TSection* section = FindSection(aSection);
  const TEntry* entry = section ? FindEntry(*section, aIdent) : nullptr;
  return entry ? entry->fValue : TText(aDefault);
}

void TMemIniFile::WriteString(TTextView aSection, TTextView aIdent, TTextView aValue) {
  TSection* section = FindSection(aSection);
  if (!section) section = &fSections.emplace_back(TSection{TText(aSection), {}});
  if (auto* entry = const_cast<TEntry*>(FindEntry(*section, aIdent))) {
    entry->fValue = TText(aValue);
  } else {
    section->fEntries.push_back({TText(aIdent), TText(aValue)});
  }
}

int32_t TMemIniFile::ReadInteger(TTextView aSection, TTextView aIdent, int32_t aDefault) const {
  int32_t value = 0;
  // An absent key reads as an empty text, which does not parse, so absent and malformed values
  // both give aDefault.
  return TryIniTextToInt(ReadString(aSection, aIdent, u""), value) ? value : aDefault;
}

void TMemIniFile::WriteInteger(TTextView aSection, TTextView aIdent, int32_t aValue) {
  WriteString(aSection, aIdent, IntToText(aValue));
}

bool TMemIniFile::ReadBool(TTextView aSection, TTextView aIdent, bool aDefault) const {
  // The words "true" and "false" are not numbers and give aDefault.
  return ReadInteger(aSection, aIdent, aDefault ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(TTextView aSection, TTextView aIdent, bool aValue) {
  WriteString(aSection, aIdent, aValue ? u"1" : u"0");
}

double TMemIniFile::ReadFloat(TTextView aSection, TTextView aIdent, double aDefault) const {
  const std::string text = ToUtf8(Trim(ReadString(aSection, aIdent, u"")));
  double value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  // The whole trimmed text must be consumed, so "1,5" gives aDefault and not 1.
  return !text.empty() && error == std::errc() && end == last ? value : aDefault;
}

void TMemIniFile::WriteFloat(TTextView aSection, TTextView aIdent, double aValue) {
  WriteString(aSection, aIdent, FloatToIniText(aValue));
}

bool TMemIniFile::SectionExists(TTextView aSection) const { return FindSection(aSection) != nullptr; }

bool TMemIniFile::ValueExists(TTextView aSection, TTextView aIdent) const {
  const TSection* section = FindSection(aSection);
  return section && FindEntry(*section, aIdent);
}

std::vector<TText> TMemIniFile::ReadSections() const {
  std::vector<TText> names;
  for (const TSection& section : fSections) names.push_back(section.fName);
  return names;
}

std::vector<TText> TMemIniFile::ReadSection(TTextView aSection) const {
  std::vector<TText> names;
  if (const TSection* section = FindSection(aSection)) {
    for (const TEntry& entry : section->fEntries) names.push_back(entry.fName);
  }
  return names;
}

void TMemIniFile::DeleteKey(TTextView aSection, TTextView aIdent) {
  TSection* section = FindSection(aSection);
  if (!section) return;
  // The section stays, even when its last entry goes.
  std::erase_if(section->fEntries, [&](const TEntry& e) { return SameText(e.fName, aIdent); });
}

void TMemIniFile::EraseSection(TTextView aSection) {
  std::erase_if(fSections, [&](const TSection& s) { return SameText(s.fName, aSection); });
}

}  // namespace glyphtide
