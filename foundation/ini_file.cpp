/*
 * Gives typed access to ini values and keeps a whole ini document in memory. The typed readers
 * fetch a text through the virtual ReadString and parse it, and the typed writers turn the value
 * into text for WriteString, so a store supplies just the text operations. The in-memory store is
 * a vector of sections, each with a vector of key-value pairs, searched from the front. SetText
 * replaces that whole content and GetText writes it out again.
 */
#include "foundation/ini_file.h"

#include <algorithm>

#include "foundation/integer_text.h"
#include "foundation/string_list.h"

namespace glyphtide {

namespace {

// Decimal, or hexadecimal after "$" or "0x", with a sign before either.
bool ParseInteger(TTextView aText, int64_t& aValue) { return TryParseIntegerText(aText, {}, aValue); }

}  // namespace

int32_t TCustomIniFile::ReadInteger(TTextView aSection, TTextView aIdent, int32_t aDefault) const {
  int64_t value;
  // A missing key reads as an empty text, which the parser refuses, so it gives aDefault just as a
  // non-number does. The range is tested on 64 bits before the cast: "$FFFFFFFF" parses as
  // 4294967295, is above INT32_MAX and gives aDefault, not -1.
  if (!ParseInteger(ReadString(aSection, aIdent, {}), value) || value < INT32_MIN || value > INT32_MAX) {
    return aDefault;
  }
  return static_cast<int32_t>(value);
}

void TCustomIniFile::WriteInteger(TTextView aSection, TTextView aIdent, int32_t aValue) {
  WriteString(aSection, aIdent, IntToText(aValue));
}

int64_t TCustomIniFile::ReadInt64(TTextView aSection, TTextView aIdent, int64_t aDefault) const {
  int64_t value;
  // value is set only when the parse succeeds, so it must not be read on the other branch.
  return ParseInteger(ReadString(aSection, aIdent, {}), value) ? value : aDefault;
}

void TCustomIniFile::WriteInt64(TTextView aSection, TTextView aIdent, int64_t aValue) {
  WriteString(aSection, aIdent, IntToText(aValue));
}

bool TCustomIniFile::ReadBool(TTextView aSection, TTextView aIdent, bool aDefault) const {
  int64_t value;
  // A word such as "true" is not a number and gives aDefault; "2" gives true.
  if (!ParseInteger(ReadString(aSection, aIdent, {}), value)) return aDefault;
  return value != 0;
}

void TCustomIniFile::WriteBool(TTextView aSection, TTextView aIdent, bool aValue) {
  WriteString(aSection, aIdent, aValue ? u"1" : u"0");
}

// Returns null when no name matches. The pointer goes into fSections, so adding or erasing a
// section can leave it dangling.
const TMemIniFile::TSection* TMemIniFile::Find(TTextView aSection) const {
  for (const TSection& section : fSections) {
    if (SameText(section.Name, aSection)) return &section;
  }
  return nullptr;
}

TMemIniFile::TSection* TMemIniFile::Find(TTextView aSection) {
  return const_cast<TSection*>(static_cast<const TMemIniFile*>(this)->Find(aSection));
}

TText TMemIniFile::ReadString(TTextView aSection, TTextView aIdent, TTextView aDefault) const {
  if (const TSection* section = Find(aSection)) {
    for (const auto& [key, value] : section->Keys) {
      // A key stored with an empty value returns that empty value, not aDefault.
      if (SameText(key, aIdent)) return value;
    }
  }
  return TText(aDefault);
}

void TMemIniFile::WriteString(TTextView aSection, TTextView aIdent, TTextView aValue) {
  TSection* section = Find(aSection);
  if (!section) section = &fSections.emplace_back(TSection{TText(aSection), {}});
  for (auto& [key, value] : section->Keys) {
    if (SameText(key, aIdent)) {
      // The key keeps its place and the spelling it was first stored with.
      value = TText(aValue);
      return;
    }
  }
  section->Keys.emplace_back(TText(aIdent), TText(aValue));
}

bool TMemIniFile::SectionExists(TTextView aSection) const { return Find(aSection) != nullptr; }

bool TMemIniFile::ValueExists(TTextView aSection, TTextView aIdent) const {
  const TSection* section = Find(aSection);
  return section && std::any_of(section->Keys.begin(), section->Keys.end(),
                                [&](const auto& aKey) { return SameText(aKey.first, aIdent); });
}

std::vector<TText> TMemIniFile::ReadSections() const {
  std::vector<TText> names;
  for (const TSection& section : fSections) names.push_back(section.Name);
  return names;
}

std::vector<TText> TMemIniFile::ReadSection(TTextView aSection) const {
  std::vector<TText> keys;
  if (const TSection* section = Find(aSection)) {
    for (const auto& entry : section->Keys) keys.push_back(entry.first);
  }
  return keys;
}

void TMemIniFile::EraseSection(TTextView aSection) {
  std::erase_if(fSections, [&](const TSection& aEntry) { return SameText(aEntry.Name, aSection); });
}

void TMemIniFile::DeleteKey(TTextView aSection, TTextView aIdent) {
  if (TSection* section = Find(aSection)) {
    std::erase_if(section->Keys, [&](const auto& aKey) { return SameText(aKey.first, aIdent); });
  }
}

void TMemIniFile::SetText(TTextView aText) {
  fSections.clear();
  TStringList lines;
  lines.SetText(aText);
  // The section that receives the keys that follow; null until the first header. Adding a section
  // may move the others in memory, but current is reassigned in the same step.
  TSection* current = nullptr;
  for (const TText& raw : lines) {
    const TText line = Trim(raw);
    if (line.empty() || line[0] == u';') continue;
    // A lone "[" fails the test of its last character, so a header has at least two characters and
    // size() - 2 cannot wrap.
    if (line.front() == u'[' && line.back() == u']') {
      const TText name = Trim(TTextView(line).substr(1, line.size() - 2));
      // A repeated header continues the earlier section, so the keys of both are merged there.
      current = Find(name);
      if (!current) current = &fSections.emplace_back(TSection{name, {}});
      continue;
    }
    // The first "=" splits the line: "a=b=c" gives the key "a" and the value "b=c".
    const size_t equals = line.find(u'=');
    if (!current || equals == TText::npos) continue;
    const TText key = Trim(TTextView(line).substr(0, equals));
    const TText value = Trim(TTextView(line).substr(equals + 1));
    bool replaced = false;
    for (auto& entry : current->Keys) {
      // For a repeated key the last value wins, in the place of the first.
      if (SameText(entry.first, key)) entry.second = value, replaced = true;
    }
    if (!replaced) current->Keys.emplace_back(key, value);
  }
}

TText TMemIniFile::GetText() const {
  TText text;
  for (const TSection& section : fSections) {
    // Comment lines are not stored by SetText, so they do not come back here.
    text += u"[" + section.Name + u"]\r\n";
    for (const auto& [key, value] : section.Keys) text += key + u"=" + value + u"\r\n";
  }
  return text;
}

}  // namespace glyphtide
