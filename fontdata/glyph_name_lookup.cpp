/*
 * Answers name and code point questions from process-wide lists, which can be null, so the
 * functions test the pointer first. Code point to name goes through a few fixed names and then the
 * derived list. Name to code points tries the glyph list, the derived list and then the "uni" and
 * "u" spellings, and the single-value form builds on that result.
 */
#include "fontdata/glyph_name_lookup.h"

#include "fontdata/data_file_text.h"
#include "fontdata/integer_list.h"
#include "fontdata/unicode_scalar.h"

namespace glyphtide {

namespace {

// The hexadecimal number of 1 to 8 digits, -1 when it is none.
int64_t HexValue(TTextView aDigits) { return DataFieldHex(aDigits).value_or(-1); }

// A listed name's code point when it is a scalar value, else -1.
int32_t ListedCodepoint(const TGlyphNames* aList, TTextView aName) {
  if (!aList) return -1;
  const int32_t value = aList->GetUnicodeValueBasic(aName);
  return IsUnicodeScalarValue(value) ? value : -1;
}

// Takes the digits in groups of four, so 00410042 adds 0x41 and 0x42. A length such as 5 fails
// before anything is added.
bool ReadUniGroups(TTextView aDigits, TIntegerList& aList) {
  if (aDigits.empty() || aDigits.size() % 4 != 0) return false;
  for (size_t at = 0; at < aDigits.size(); at += 4) {
    const int64_t value = HexValue(aDigits.substr(at, 4));
    if (!IsUnicodeScalarValue(value)) return false;
    aList.Add(static_cast<int32_t>(value));
  }
  return true;
}

TTextView SpecialName(int32_t aCodepoint) {
  if (aCodepoint == 0) return u".null";
  if (aCodepoint == 9 || aCodepoint == 10 || aCodepoint == 13) return u"nonmarkingreturn";
  return {};
}

}  // namespace

TText AglfnGlyphName(int32_t aCodepoint) {
  const TGlyphNames* list = AglfnGlyphList();
  return list ? list->GetGlyphName(aCodepoint) : TText();
}

int32_t AglfnGlyphNameToCodepoint(TTextView aName) {
  const TGlyphNames* list = AglfnGlyphList();
  return list ? list->GetUnicodeValueBasic(aName) : -1;
}

TText LegacyToNewGlyphName(TTextView aName) {
  const TLegacyGlyphNameList* list = LegacyGlyphNames();
  return list ? list->GetNewGlyphName(aName) : TText();
}

TText DefaultGlyphName(int32_t aCodepoint) { return TText(DefaultGlyphNameView(aCodepoint)); }

TTextView DefaultGlyphNameView(int32_t aCodepoint) {
  const TTextView name = SpecialName(aCodepoint);
  if (!name.empty()) return name;
  const TGlyphNames* derived = DerivedGlyphNames();
  return derived ? derived->GlyphNameView(aCodepoint) : TTextView();
}

TText DefaultGlyphNameEx(int32_t aCodepoint, TTextView aFallback) {
  const TGlyphNames* derived = DerivedGlyphNames();
  // This comes before the special names, so without a derived list code point 0 gives aFallback,
  // while DefaultGlyphName still gives ".null".
  if (!derived) return TText(aFallback);
  TText name(SpecialName(aCodepoint));
  if (!name.empty()) return name;
  if (aFallback.empty()) return derived->GetGlyphNameEx(aCodepoint);
  name = derived->GetGlyphName(aCodepoint);
  return name.empty() ? TText(aFallback) : name;
}

bool GlyphNameToCodepoints(TTextView aName, TIntegerList& aList) {
  aList.Clear();
  const TText name = Trim(aName);
  int32_t value = ListedCodepoint(AglfnGlyphList(), name);
  // The glyph list wins when both lists hold the name.
  if (value < 0) value = ListedCodepoint(DerivedGlyphNames(), name);
  if (value >= 0) {
    aList.Add(value);
    return true;
  }
  if (StartsWith(name, u"uni")) return ReadUniGroups(TTextView(name).substr(3), aList);
  // Five to seven characters leave four to six digits: u1F600 gives 0x1F600, while u110000 has the
  // right length but lies above 0x10FFFF and is refused.
  if (name.size() >= 5 && name.size() <= 7 && name[0] == u'u') {
    const int64_t single = HexValue(TTextView(name).substr(1));
    if (IsUnicodeScalarValue(single)) {
      aList.Add(static_cast<int32_t>(single));
      return true;
    }
  }
  return false;
}

int32_t GlyphNameToSingleCodepoint(TTextView aName) {
  TIntegerList list;
  // The count is tested before list[0] is read, as the list may be empty.
  return GlyphNameToCodepoints(aName, list) && list.Count() == 1 ? list[0] : -1;
}

}  // namespace glyphtide
