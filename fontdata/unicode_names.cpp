/*
 * Parses the semicolon-separated lines of UnicodeData.txt into one vector sorted by code point,
 * and answers name, category and search queries from it. After the sort, ParseUnicodeData derives
 * two helpers that depend on that order: the canonical decompositions, indexed by code point and
 * by pair, and the list of First/Last ranges. Lookups hand out pointers into the vectors, which a
 * reload invalidates. The free functions at the end use the entries' categories and combining
 * classes to test visibility and to reorder mark sequences in a TIntegerList.
 */
#include "fontdata/unicode_names.h"

#include <algorithm>
#include <array>
#include <optional>

#include "fontdata/code_page_conversion.h"
#include "fontdata/data_file_text.h"
#include "fontdata/integer_list.h"
#include "foundation/file_streams.h"

namespace glyphtide {

namespace {

constexpr std::array<const char16_t*, 23> kBidiAbbreviations = {
    u"L",  u"R",  u"AL",  u"EN",  u"ES",  u"ET",  u"AN",  u"CS",  u"NSM", u"BN",  u"B",  u"S",
    u"WS", u"ON", u"LRE", u"LRO", u"RLE", u"RLO", u"PDF", u"LRI", u"RLI", u"FSI", u"PDI"};

struct TDecompositionTag {
  const char16_t* fTag;
  TDecompositionType fType;
};

// Canonical decompositions carry no tag in the data, so dtCanonical has no row and
// ParseDecomposition assigns it itself.
constexpr std::array<TDecompositionTag, 16> kDecompositionTags = {{
    {u"<compat>", dtCompatibility},
    {u"<font>", dtFont},
    {u"<noBreak>", dtNoBreak},
    {u"<initial>", dtInitial},
    {u"<medial>", dtMedial},
    {u"<final>", dtFinal},
    {u"<isolated>", dtIsolated},
    {u"<circle>", dtCircle},
    {u"<super>", dtSuperscript},
    {u"<sub>", dtSubscript},
    {u"<vertical>", dtVertical},
    {u"<wide>", dtWide},
    {u"<narrow>", dtNarrow},
    {u"<small>", dtSmall},
    {u"<square>", dtSquare},
    {u"<fraction>", dtFraction},
}};

TBidiClass BidiClassFromAbbreviation(TTextView aText) {
  for (size_t i = 0; i < kBidiAbbreviations.size(); ++i) {
    // AL is at index 2 and gives 3, bcArabicLetter; the 1 skips bcUnknown.
    if (aText == kBidiAbbreviations[i]) return static_cast<TBidiClass>(i + 1);
  }
  return bcUnknown;
}

TDecompositionType DecompositionTypeFromTag(TTextView aTag) {
  for (const TDecompositionTag& tag : kDecompositionTags) {
    if (aTag == tag.fTag) return tag.fType;
  }
  return dtNone;
}

// Other types are recorded without their code points: 00B2, a superscript of 0032, gets
// dtSuperscript and mappings of 0.
bool KeepsMapping(TDecompositionType aType) {
  return aType == dtCanonical || aType == dtInitial || aType == dtMedial || aType == dtFinal || aType == dtIsolated ||
         aType == dtCompatibility;
}

// Reads the decomposition field into the mapping; false when a code point
// in it is unreadable, which skips the line.
bool ParseDecomposition(TTextView aField, TUnicodeMapping& aMapping) {
  aField = TrimDataField(aField);
  if (aField.empty()) return true;
  TTextView rest = aField;
  if (aField.front() == u'<') {
    aMapping.DecompositionType = DecompositionTypeFromTag(TrimDataField(CutDataField(rest, u' ')));
  } else {
    aMapping.DecompositionType = dtCanonical;
  }
  if (!KeepsMapping(aMapping.DecompositionType)) return true;

  std::array<int32_t, 4> codes = {-1, -1, -1, -1};
  size_t count = 0;
  // Reads at most four codes. FDFA has 18 and keeps its first four; the rest is never examined, so
  // it cannot make the line fail.
  while (count < codes.size()) {
    rest = TrimDataFieldLeft(rest);
    if (rest.empty()) break;
    const auto code = DataFieldHex(CutDataField(rest, u' '));
    if (!code) return false;
    codes[count++] = *code;
  }
  // A character that decomposes to itself or to 0 keeps its type but no mappings.
  if (codes[0] > 0 && codes[0] != aMapping.UnicodeValue) {
    aMapping.DecompositionMapping1 = codes[0];
    aMapping.DecompositionMapping2 = codes[1];
    aMapping.DecompositionMapping3 = codes[2];
    aMapping.DecompositionMapping4 = codes[3];
  }
  return true;
}

// A simple case mapping: -1 when empty, none when unreadable.
std::optional<int32_t> ParseCaseMapping(TTextView aField) {
  aField = TrimDataField(aField);
  if (aField.empty()) return -1;
  return DataFieldHex(aField);
}

// Each CutDataField consumes one field, so the statements follow the field order of the file and
// cannot be swapped or dropped without shifting the later fields. An unreadable code,
// decomposition or case mapping drops the line; an unknown category or bidi class does not.
std::optional<TUnicodeMapping> ParseUnicodeDataLine(TTextView aLine) {
  TTextView rest = aLine;
  const TTextView code = TrimDataField(CutDataField(rest, u';'));
  if (code.empty() || code.front() == u'#') return std::nullopt;
  const auto value = DataFieldHex(code);
  if (!value) return std::nullopt;

  TUnicodeMapping mapping;
  mapping.UnicodeValue = *value;
  const TTextView name = CutDataField(rest, u';');
  mapping.GeneralCategory = GeneralCategoryFromAbbreviation(CutDataField(rest, u';'));
  mapping.CanonicalCombiningClass = DataFieldDecimal(TrimDataField(CutDataField(rest, u';'))).value_or(-1);
  mapping.BidiClass = BidiClassFromAbbreviation(CutDataField(rest, u';'));
  if (!ParseDecomposition(CutDataField(rest, u';'), mapping)) return std::nullopt;
  // Fields 6 to 9 are unused, as is field 11 after the old name; these cuts only move on to the
  // case mappings in 12 and 13.
  for (int field = 6; field <= 9; ++field) CutDataField(rest, u';');
  const TTextView oldName = CutDataField(rest, u';');
  CutDataField(rest, u';');
  const auto upper = ParseCaseMapping(CutDataField(rest, u';'));
  const auto lower = ParseCaseMapping(CutDataField(rest, u';'));
  if (!upper || !lower) return std::nullopt;
  mapping.UppercaseMapping = *upper;
  mapping.LowercaseMapping = *lower;

  mapping.UnicodeName = TText(name);
  // Many characters share the control label, so the old name tells them apart: U+0000 gets NULL in
  // brackets after it.
  if (name == u"<control>" && !oldName.empty()) mapping.UnicodeName += u" [" + TText(oldName) + u"]";
  return mapping;
}

bool IsRangeFirst(const TUnicodeMapping& aMapping) {
  return StartsWith(aMapping.UnicodeName, u"<") && EndsWith(aMapping.UnicodeName, u", First>");
}

bool IsRangeLast(const TUnicodeMapping& aMapping) {
  return StartsWith(aMapping.UnicodeName, u"<") && EndsWith(aMapping.UnicodeName, u", Last>");
}

// Going through uint32_t first stops a negative b from spreading ones into the upper half: 0x41
// and -1 pack to 0x00000041FFFFFFFF.
uint64_t MappingKey(int32_t a, int32_t b) {
  return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
}

// Answers without the database, which matters for 0x3000: its category is space separator, while
// IsInvisibleCodepoint looks only for control and format.
bool InList(int64_t aValue) {
  static constexpr int32_t kSingles[] = {0x0020, 0x00A0, 0x1680, 0x180E, 0x2011, 0x205F, 0x3000, 0xFEFF,
                                         0x00AD, 0x034F, 0x115F, 0x1160, 0x2800, 0x2D7C, 0x3164, 0xFFA0};
  for (int32_t v : kSingles) {
    if (v == aValue) return true;
  }
  return (aValue >= 0x2000 && aValue <= 0x200F) || (aValue >= 0x2028 && aValue <= 0x202F) ||
         (aValue >= 0x2060 && aValue <= 0x2063) || (aValue >= 0xFE00 && aValue <= 0xFE0F) ||
         (aValue >= 0xFFF9 && aValue <= 0xFFFD);
}

// The class of a code point, none when the database has no entry for it.
std::optional<int32_t> CombiningClass(int32_t aCodepoint, const TUnicodeNames* aNames) {
  const TUnicodeMapping* mapping = aNames ? aNames->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
  if (!mapping) return std::nullopt;
  return mapping->CanonicalCombiningClass;
}

// Writes aValues back, changing only the items that differ.
void StoreList(TIntegerList& aList, const std::vector<int32_t>& aValues) {
  for (int32_t i = 0; i < aList.Count(); ++i) {
    if (aList[i] != aValues[i]) aList.SetItem(i, aValues[i]);
  }
}

// Callers move towards the front, so the erase does not shift aTo and the items between go one
// place right: a b c from 2 to 0 gives c a b.
void MoveItem(std::vector<int32_t>& aValues, size_t aFrom, size_t aTo) {
  const int32_t value = aValues[aFrom];
  aValues.erase(aValues.begin() + static_cast<std::ptrdiff_t>(aFrom));
  aValues.insert(aValues.begin() + static_cast<std::ptrdiff_t>(aTo), value);
}

// Moves the modifier marks that lead a run of aClass to the front of all marks, keeping their
// order. The first mark of the class that is not a modifier sets stop, and the rest of the run
// stays. With class 230, 064B 0654 becomes 0654 064B, but in 0653 0654 nothing moves.
void MoveModifierMarks(std::vector<int32_t>& aMarks, const std::vector<int32_t>& aClasses, int32_t aClass) {
  std::vector<int32_t> classes = aClasses;
  size_t k = 0;
  bool stop = false;
  for (size_t i = 0; i < aMarks.size(); ++i) {
    if (classes[i] != aClass) {
      k = 0;
      stop = false;
    } else if (!stop) {
      if (IsArabicModifierMark(aMarks[i])) {
        MoveItem(aMarks, i, k);
        // Moved in step so that classes[i] keeps describing aMarks[i].
        MoveItem(classes, i, k);
        ++k;
      } else {
        stop = true;
      }
    }
  }
}

}  // namespace

// try_emplace keeps the first entry when a key repeats; BuildCanonicals adds in code point order,
// so the lowest code point wins. The maps hold positions, not pointers, because fItems reallocates
// as it grows.
void TCanonicals::Add(const TCanonical& aCanonical) {
  fItems.push_back(aCanonical);
  fByCodePoint.try_emplace(aCanonical.fUnicodeValue, fItems.size() - 1);
  fByMappings.try_emplace(MappingKey(aCanonical.fDecompositionMapping1, aCanonical.fDecompositionMapping2),
                          fItems.size() - 1);
}

void TCanonicals::Clear() {
  fItems.clear();
  fByCodePoint.clear();
  fByMappings.clear();
}

const TCanonical* TCanonicals::ByCodePoint(int32_t aCodePoint) const {
  const auto it = fByCodePoint.find(aCodePoint);
  return it == fByCodePoint.end() ? nullptr : &fItems[it->second];
}

// The order of the pair counts: 0x41 with 0x30A finds 00C5. Decompositions to a single code are
// stored with -1 as their second value.
const TCanonical* TCanonicals::Find(int32_t aDecompositionMapping1, int32_t aDecompositionMapping2) const {
  const auto it = fByMappings.find(MappingKey(aDecompositionMapping1, aDecompositionMapping2));
  return it == fByMappings.end() ? nullptr : &fItems[it->second];
}

void TUnicodeNames::LoadFromFile(const std::filesystem::path& aFilename) {
  TFileStream data(aFilename, fmOpenRead);
  LoadFromStream(data);
}

void TUnicodeNames::LoadFromStream(TStream& aData) { ParseUnicodeData(ReadDataFileLines(aData)); }

void TUnicodeNames::ParseUnicodeData(const std::vector<TText>& aLines) {
  fItems.clear();
  fItems.reserve(aLines.size());
  for (const TText& line : aLines) {
    if (auto mapping = ParseUnicodeDataLine(line)) fItems.push_back(std::move(*mapping));
  }
  // Binary search needs this order, and stability makes the first of several lines for a code the
  // one that is found.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TUnicodeMapping& a, const TUnicodeMapping& b) { return a.UnicodeValue < b.UnicodeValue; });
  BuildCanonicals();
  fRanges.clear();
  // Keeps the position of the First entry and the code of the Last one. Testing i + 1 against the
  // size avoids the wrap of size - 1 when there are no entries.
  for (size_t i = 0; i + 1 < fItems.size(); ++i) {
    if (IsRangeFirst(fItems[i]) && IsRangeLast(fItems[i + 1])) fRanges.emplace_back(i, fItems[i + 1].UnicodeValue);
  }
}

void TUnicodeNames::BuildCanonicals() {
  fCanonicals.Clear();
  for (const TUnicodeMapping& mapping : fItems) {
    if (mapping.DecompositionType != dtCanonical) continue;
    fCanonicals.Add({mapping.UnicodeValue, mapping.DecompositionMapping1, mapping.DecompositionMapping2});
  }
}

// Finds listed entries only: 4E01 lies between a First and a Last entry and gives null, a case
// GetUnicodeRangeInfo covers.
const TUnicodeMapping* TUnicodeNames::GetUnicodeCodePointInfo(int32_t aIndex) const {
  const auto it = std::lower_bound(fItems.begin(), fItems.end(), aIndex,
                                   [](const TUnicodeMapping& m, int32_t v) { return m.UnicodeValue < v; });
  return it != fItems.end() && it->UnicodeValue == aIndex ? &*it : nullptr;
}

const TUnicodeMapping* TUnicodeNames::GetUnicodeRangeInfo(int32_t aIndex) const {
  for (const auto& [first, last] : fRanges) {
    if (aIndex >= fItems[first].UnicodeValue && aIndex <= last) return &fItems[first];
  }
  return nullptr;
}

TText TUnicodeNames::GetUnicode(int64_t aIndex) const {
  // Checked before the cast, which would turn 0x100000041 into 0x41.
  if (aIndex < 0 || aIndex > INT32_MAX) return {};
  const TUnicodeMapping* mapping = GetUnicodeCodePointInfo(static_cast<int32_t>(aIndex));
  return mapping ? mapping->UnicodeName : TText();
}

// Turns LATIN CAPITAL LETTER A into Latin capital letter A: everything is lowered first, then the
// letter after the phrase and the first character are raised again. For symbol fonts, codes above
// EFFF go through AnsiCodeToUnicode before the lookup.
TText TUnicodeNames::GetCharacterDescription(int64_t aCharMapping, bool aIsSymbol) const {
  if (aCharMapping < 0) return {};
  if (aIsSymbol && aCharMapping > 0xEFFF) aCharMapping = AnsiCodeToUnicode(aCharMapping);
  TText text = AsciiLowerCase(GetUnicode(aCharMapping));
  if (text.empty()) return text;
  constexpr TTextView kCapital = u"capital letter ";
  const size_t at = text.find(kCapital);
  if (at != TText::npos && at + kCapital.size() < text.size()) {
    char16_t& c = text[at + kCapital.size()];
    c = AsciiUpper(c);
  }
  text[0] = AsciiUpper(text[0]);
  return text;
}

TText TUnicodeNames::GetCharacterGeneralCategory(int64_t aCharMapping, bool aIsSymbol) const {
  if (aIsSymbol || aCharMapping < 0 || aCharMapping > INT32_MAX) return {};
  const TUnicodeMapping* mapping = GetUnicodeCodePointInfo(static_cast<int32_t>(aCharMapping));
  return mapping ? GeneralCategoryDescription(mapping->GeneralCategory) : TText();
}

// The previous value is excluded, so passing each result back in walks through the matches, and -1
// starts a forward search that includes 0. With aFindWholeWordsOnly the entire name must equal the
// text: A does not match LATIN CAPITAL LETTER A. The result is -1 when nothing is left.
int32_t TUnicodeNames::SearchPartOfName(TTextView aSearchString, int64_t aPreviousUnicodeValue, bool aMatchCase,
                                        bool aFindWholeWordsOnly, bool aSearchBackward) const {
  const TText wanted = aMatchCase ? TText(aSearchString) : UpperCase(aSearchString);
  const auto matches = [&](const TUnicodeMapping& m) {
    const TText name = aMatchCase ? m.UnicodeName : UpperCase(m.UnicodeName);
    return aFindWholeWordsOnly ? name == wanted : name.find(wanted) != TText::npos;
  };
  if (aSearchBackward) {
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) {
      if (it->UnicodeValue < aPreviousUnicodeValue && matches(*it)) return it->UnicodeValue;
    }
  } else {
    for (const TUnicodeMapping& m : fItems) {
      if (m.UnicodeValue > aPreviousUnicodeValue && matches(m)) return m.UnicodeValue;
    }
  }
  return -1;
}

bool IsInvisibleCodepoint(int64_t aValue, const TUnicodeNames* aNames) {
  if (aValue <= 32 || (aValue >= 127 && aValue <= 160) || InList(aValue)) return true;
  if (!aNames || aValue > INT32_MAX) return false;
  const TUnicodeMapping* mapping = aNames->GetUnicodeCodePointInfo(static_cast<int32_t>(aValue));
  return mapping && (mapping->GeneralCategory == gcControl || mapping->GeneralCategory == gcFormat);
}

bool SameGeneralCategory(int32_t aCodePoint1, int32_t aCodePoint2, const TUnicodeNames* aNames) {
  if (!aNames) return false;
  const TUnicodeMapping* first = aNames->GetUnicodeCodePointInfo(aCodePoint1);
  const TUnicodeMapping* second = aNames->GetUnicodeCodePointInfo(aCodePoint2);
  // Two code points without entries do not count as equal.
  return first && second && first->GeneralCategory == second->GeneralCategory;
}

// With classes 0, 230 and 220, the list 0061 0301 0323 becomes 0061 0323 0301. Without aNames
// every class is unknown and the list keeps its order.
void NFCReorder(TIntegerList& aList, const TUnicodeNames* aNames) {
  std::vector<int32_t> values = aList.Values();
  std::vector<std::optional<int32_t>> classes;
  classes.reserve(values.size());
  for (int32_t v : values) classes.push_back(CombiningClass(v, aNames));
  // Insertion sort: an item moves left only past known items of a greater
  // class, which keeps equal classes in order and stops at unknown items.
  for (size_t i = 1; i < values.size(); ++i) {
    for (size_t j = i; j > 0 && classes[j] && classes[j - 1] && *classes[j] < *classes[j - 1]; --j) {
      std::swap(values[j], values[j - 1]);
      std::swap(classes[j], classes[j - 1]);
    }
  }
  StoreList(aList, values);
}

// Decided by code point, as the class alone does not tell: 0653 shares class 230 with 0654 but is
// not in this set.
bool IsArabicModifierMark(int32_t aCodepoint) {
  switch (aCodepoint) {
    case 0x0654:
    case 0x0655:
    case 0x0658:
    case 0x06DC:
    case 0x06E3:
    case 0x06E7:
    case 0x06E8:
    case 0x08D3:
    case 0x08F3:
      return true;
    default:
      return false;
  }
}

void ReorderArabicMarks(TIntegerList& aList, const TUnicodeNames* aNames) {
  if (aList.Count() == 0) return;
  // The first item stays in place and only those after it are reordered; begin() + 1 depends on
  // the test for an empty list above.
  std::vector<int32_t> marks(aList.Values().begin() + 1, aList.Values().end());
  const auto classOf = [&](int32_t v) { return CombiningClass(v, aNames).value_or(0); };

  // Class 33 goes first for now; the passes below may still put modifier marks before it.
  std::stable_partition(marks.begin(), marks.end(), [&](int32_t v) { return classOf(v) == 33; });
  // Each pass moves marks to the very front, so class 220, handled later, ends up before 230: 0651
  // 0655 0654 becomes 0654 0651 0655 and then 0655 0654 0651.
  for (int32_t markClass : {230, 220}) {
    std::vector<int32_t> classes;
    for (int32_t v : marks) classes.push_back(classOf(v));
    MoveModifierMarks(marks, classes, markClass);
  }

  std::vector<int32_t> values{aList[0]};
  values.insert(values.end(), marks.begin(), marks.end());
  StoreList(aList, values);
}

}  // namespace glyphtide
