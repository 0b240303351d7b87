/*
 * Keeps two kinds of name list, read from lines of semicolon-separated fields. Files and streams
 * become lines first, with read errors turned into no lines, and one parser per list type takes
 * them from there. In the glyph list, code point lookups use binary search while the sort flag is
 * set and a scan otherwise, and name lookups use an index of positions built on demand. A change
 * of names or order must therefore drop that index, and the flag may be set only while the items
 * are in code point order.
 */
#include "fontdata/glyph_names.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "fontdata/data_file_text.h"
#include "fontdata/unicode_scalar.h"
#include "foundation/file_streams.h"
#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

// The lines of the file, none when it is missing or cannot be read.
std::vector<TText> ReadFileLines(const std::filesystem::path& aFilename) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(aFilename, error)) return {};
  try {
    TFileStream data(aFilename, TFileMode::fmOpenRead);
    return ReadDataFileLines(data);
  } catch (const EStreamError&) {
    return {};
  }
}

std::vector<TText> ReadStreamLines(TStream& aStream) {
  try {
    return ReadDataFileLines(aStream);
  } catch (const EStreamError&) {
    return {};
  }
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The name as a signed 32-bit number: decimal, or hexadecimal after "$" or
// "0x"; -1 when it is none.
int32_t NameAsNumber(TTextView aName) {
  // The sign is cut off for the prefix tests and put back at the end, so "-$1F" gives -31.
  TTextView digits = aName;
  const bool negative = !digits.empty() && digits.front() == u'-';
  if (!digits.empty() && (digits.front() == u'-' || digits.front() == u'+')) digits.remove_prefix(1);
  std::optional<int32_t> value;
  if (!digits.empty() && digits.front() == u'$') {
    value = DataFieldHex(digits.substr(1));
  } else if (digits.size() >= 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
    value = DataFieldHex(digits.substr(2));
  } else {
    return DataFieldDecimal(aName).value_or(-1);
  }
  if (!value) return -1;
  return negative ? -*value : *value;
}

// A "uXXXX" or "uniXXXX" name of one scalar value other than 0, else -1.
int32_t UniNameValue(TTextView aName) {
  if (aName.size() <= 4 || (aName[0] != u'u' && aName[0] != u'U')) return -1;
  // Seven characters are the least for "uni" with four digits; "uni0041" and "u0041" both give
  // 0x41.
  const bool uni = aName.size() > 6 && (aName[1] == u'n' || aName[1] == u'N') && (aName[2] == u'i' || aName[2] == u'I');
  const TTextView digits = aName.substr(uni ? 3 : 1);
  if (digits.size() < 4) return -1;
  int64_t value = 0;
  for (char16_t c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return -1;
    value = value * 16 + digit;
    // Testing after each digit keeps a long run of digits from overflowing value, while extra
    // leading zeros still pass.
    if (value > 0x10FFFF) return -1;
  }
  return value != 0 && IsUnicodeScalarValue(value) ? static_cast<int32_t>(value) : -1;
}

// Pads to at least four digits, so 0x41 named A gives "0041;A" and a line for 0x1F600 starts with
// "1F600;".
TText HexLine(const TGlyphName& aItem) {
  char code[16];
  std::snprintf(code, sizeof code, "%.4X;", static_cast<unsigned>(aItem.Codepoint));
  return FromLatin1(code) + aItem.GlyphName;
}

// Raises EInOutError when the file cannot be written; an old file stays whole.
void WriteLines(const std::filesystem::path& aFilename, const std::vector<TText>& aLines) {
  std::string bytes;
  for (const TText& line : aLines) bytes += ToUtf8(line) + '\n';
  TSystemUtils::WriteFileSafely(aFilename, bytes);
}

}  // namespace

void TGlyphNames::Clear() {
  NamesChanged();
  fGlyphNames.clear();
  fSortedByCodepoint = false;
}

void TGlyphNames::AddName(int32_t aCodepoint, TTextView aName, bool aOverride) {
  NamesChanged();
  if (aOverride) {
    // When several items share the code point, the first one found is renamed and the others keep
    // their names.
    if (TGlyphName* found = FindItem(aCodepoint)) {
      found->GlyphName = TText(aName);
      return;
    }
  }
  auto item = std::make_unique<TGlyphName>();
  item->Codepoint = aCodepoint;
  item->GlyphName = TText(aName);
  fGlyphNames.push_back(std::move(item));
}

void TGlyphNames::ParseLines(const std::vector<TText>& aLines, bool aOverride) {
  for (const TText& line : aLines) {
    TTextView rest = line;
    // "0041;A;note" gives code 0041 and name A, and the rest stays unread.
    const TTextView code = CutDataField(rest, u';');
    if (code.empty() || code.front() == u'#') continue;
    const std::optional<int32_t> codepoint = DataFieldHex(code);
    const TTextView name = CutDataField(rest, u';');
    if (!codepoint || name.empty()) continue;
    AddName(*codepoint, name, aOverride);
  }
  // Appended items follow the order of the lines, so FindItem must scan until the next
  // SortByCodepoint.
  fSortedByCodepoint = false;
}

void TGlyphNames::LoadFromStream(TStream& aStreamData) {
  Clear();
  ParseLines(ReadStreamLines(aStreamData), false);
}

void TGlyphNames::LoadFromFile(const std::filesystem::path& aFilename) {
  // Clearing first means that an unreadable file leaves an empty list.
  Clear();
  ParseLines(ReadFileLines(aFilename), false);
}

void TGlyphNames::OverrideFromFile(const std::filesystem::path& aFilename) {
  // There is no Clear here, so an unreadable file leaves the items as they were.
  ParseLines(ReadFileLines(aFilename), true);
}

std::vector<TText> TGlyphNames::ReadOverrideLines(const std::filesystem::path& aFilename) {
  return ReadFileLines(aFilename);
}

void TGlyphNames::OverrideFromLines(const std::vector<TText>& aLines) { ParseLines(aLines, true); }

void TGlyphNames::SortByCodepoint() {
  if (fSortedByCodepoint) return;
  NamesChanged();
  // A stable sort keeps items with equal code points in their former order, so the first of them
  // stays the one that lookups return.
  std::stable_sort(fGlyphNames.begin(), fGlyphNames.end(),
                   [](const auto& a, const auto& b) { return a->Codepoint < b->Codepoint; });
  fSortedByCodepoint = true;
}

void TGlyphNames::SortByGlyphName() {
  NamesChanged();
  std::stable_sort(fGlyphNames.begin(), fGlyphNames.end(),
                   [](const auto& a, const auto& b) { return a->GlyphName < b->GlyphName; });
  // Left set, the flag would send FindItem into a binary search over items in name order.
  fSortedByCodepoint = false;
}

const TGlyphName* TGlyphNames::GetItemByCodepoint(int32_t aCodepoint) const {
  // The cast lets the const lookup share one search with AddName; FindItem itself changes nothing
  // in the list.
  return const_cast<TGlyphNames*>(this)->FindItem(aCodepoint);
}

TGlyphName* TGlyphNames::FindItem(int32_t aCodepoint) {
  if (fSortedByCodepoint) {
    // The lower bound is the leftmost item of equal code points, the same one the scan below would
    // meet first.
    const auto it = std::lower_bound(fGlyphNames.begin(), fGlyphNames.end(), aCodepoint,
                                     [](const auto& item, int32_t value) { return item->Codepoint < value; });
    return it != fGlyphNames.end() && (*it)->Codepoint == aCodepoint ? it->get() : nullptr;
  }
  for (const auto& item : fGlyphNames) {
    if (item->Codepoint == aCodepoint) return item.get();
  }
  return nullptr;
}

TText TGlyphNames::GetGlyphName(int32_t aCodepoint) const { return TText(GlyphNameView(aCodepoint)); }

TTextView TGlyphNames::GlyphNameView(int32_t aCodepoint) const {
  const TGlyphName* item = GetItemByCodepoint(aCodepoint);
  return item ? TTextView(item->GlyphName) : TTextView();
}

TText TGlyphNames::GetGlyphNameEx(int64_t aCharacterMapping) const {
  // The range is tested on the 64-bit value, before the casts could cut bits off. Surrogates such
  // as 0xD800 give an empty name even when listed.
  if (!IsUnicodeScalarValue(aCharacterMapping)) return {};
  TText name = GetGlyphName(static_cast<int32_t>(aCharacterMapping));
  if (!name.empty()) return name;
  char text[16];
  std::snprintf(text, sizeof text, "u%.4X", static_cast<unsigned>(aCharacterMapping));
  return FromLatin1(text);
}

int32_t TGlyphNames::GetUnicodeValueBasic(TTextView aGlyphName) const {
  // Held over both the build and the search, so that one thread cannot search while another
  // builds. The methods that change the list take no lock, so they must not run beside a search.
  std::lock_guard<std::mutex> guard(fNameIndex.Lock);
  const auto nameOf = [this](size_t aItem) { return NameOfItem(aItem); };
  if (!fNameIndex.Valid) {
    fNameIndex.Items.Build(fGlyphNames.size(), nameOf);
    fNameIndex.Valid = true;
  }
  const int32_t item = fNameIndex.Items.Find(aGlyphName, nameOf);
  return item < 0 ? -1 : fGlyphNames[static_cast<size_t>(item)]->Codepoint;
}

int32_t TGlyphNames::GetUnicodeValue(TTextView aGlyphName) const {
  // -1 stands for not found at each step, so a listed name wins over its reading as a number or a
  // "u" name. If unlisted, "65", "$41" and "u0041" all give 65.
  int32_t value = GetUnicodeValueBasic(aGlyphName);
  if (value == -1) value = NameAsNumber(aGlyphName);
  if (value == -1) value = UniNameValue(aGlyphName);
  return value;
}

// Returns the first match in list order past the given value, which is the nearest one if the list
// is sorted by code point. With A at 0x41 and AE at 0xC6, a forward search for "A" from 0x41 gives
// 0xC6. Starting from -1 includes code point 0, and an empty search string matches any name unless
// whole names are wanted.
int32_t TGlyphNames::SearchPartOfName(TTextView aSearchString, int64_t aPreviousUnicodeValue, bool aMatchCase,
                                      bool aFindWholeWordsOnly, bool aSearchBackward) const {
  const TText wanted = aMatchCase ? TText(aSearchString) : UpperCase(aSearchString);
  const auto matches = [&](const TGlyphName& item) {
    const TText name = aMatchCase ? item.GlyphName : UpperCase(item.GlyphName);
    return aFindWholeWordsOnly ? name == wanted : name.find(wanted) != TText::npos;
  };
  if (aSearchBackward) {
    for (auto it = fGlyphNames.rbegin(); it != fGlyphNames.rend(); ++it) {
      if ((*it)->Codepoint < aPreviousUnicodeValue && matches(**it)) return (*it)->Codepoint;
    }
  } else {
    for (const auto& item : fGlyphNames) {
      if (item->Codepoint > aPreviousUnicodeValue && matches(*item)) return item->Codepoint;
    }
  }
  return -1;
}

void TGlyphNames::SaveToFile(const std::filesystem::path& aFilename) {
  SortByCodepoint();
  // ParseLines skips lines that start with "#", so these do not disturb a later load.
  std::vector<TText> lines = {u"# Unicode - Postscript Name mapping",
                              u"# Based on Adobe Glyph List For New Fonts v1.1 located at",
                              u"# https://github.com/adobe-type-tools/agl-aglfn"};
  for (const auto& item : fGlyphNames) lines.push_back(HexLine(*item));
  WriteLines(aFilename, lines);
}

void TGlyphNames::SaveDupesToFile(const std::filesystem::path& aFilename) {
  // Returns without writing, so an existing file keeps its content.
  if (fGlyphNames.size() <= 1) return;
  // Brings equal names side by side, which lets the loop compare neighbours. The list stays in
  // name order afterwards.
  SortByGlyphName();
  std::vector<TText> lines;
  for (size_t i = 1; i < fGlyphNames.size(); ++i) {
    if (fGlyphNames[i]->GlyphName != fGlyphNames[i - 1]->GlyphName) continue;
    // A name shared by three items gives two pairs and so four lines.
    lines.push_back(HexLine(*fGlyphNames[i - 1]));
    lines.push_back(HexLine(*fGlyphNames[i]));
  }
  if (lines.empty()) lines.push_back(u"No dupes!");
  WriteLines(aFilename, lines);
}

void TLegacyGlyphNameList::ParseLines(const std::vector<TText>& aLines) {
  fItems.clear();
  for (const TText& line : aLines) {
    TTextView rest = line;
    const TTextView newName = CutDataField(rest, u';');
    if (newName.empty() || newName.front() == u'#') continue;
    const TTextView oldName = CutDataField(rest, u';');
    if (oldName.empty()) continue;
    auto item = std::make_unique<TLegacyGlyphName>();
    item->GlyphNameNew = TText(newName);
    item->GlyphNameOld = TText(oldName);
    fItems.push_back(std::move(item));
  }
}

void TLegacyGlyphNameList::LoadFromFile(const std::filesystem::path& aFilename) {
  ParseLines(ReadFileLines(aFilename));
}

void TLegacyGlyphNameList::LoadFromStream(TStream& aStreamData) { ParseLines(ReadStreamLines(aStreamData)); }

TText TLegacyGlyphNameList::GetNewGlyphName(TTextView aOldGlyphName) const {
  // With an old name listed twice, the earlier line of the file decides.
  for (const auto& item : fItems) {
    if (item->GlyphNameOld == aOldGlyphName) return item->GlyphNameNew;
  }
  return {};
}

}  // namespace glyphtide
