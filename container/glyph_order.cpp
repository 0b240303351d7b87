/*
 * Orders glyphs either by comparing two of them directly or by text keys worked out beforehand.
 * CompareGlyphs does the first, putting the leading glyphs ahead for most criteria. For the
 * recommended order, RecommendedSortKey builds a key from the glyph's code point or from the
 * components of its name, RecommendedSortName appends name and index, and CompareGlyphs then just
 * compares the stored SortName texts, which must be filled before sorting. Keys start with
 * two-digit groups and pad their hexadecimal numbers, so plain text order is the wanted order;
 * changing a group or a width moves glyphs.
 */
#include "container/glyph_order.h"

#include <optional>

#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "fontdata/glyph_name_lookup.h"
#include "fontdata/ot_scripts.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scripts.h"

namespace glyphtide {

namespace {

// Upper-case hexadecimal with at least six digits.
TText Hex6(int64_t aValue) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  TText digits;
  // The padding makes text order equal numeric order up to 0xFFFFFF: 0x41 becomes "000041" and 0
  // becomes "000000". The unsigned cast lets the shift reach zero for a negative value too.
  for (uint64_t value = static_cast<uint64_t>(aValue); value != 0 || digits.size() < 6; value >>= 4)
    digits.insert(digits.begin(), kDigits[value & 15]);
  return digits;
}

int64_t Sign(int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int64_t CompareIndexes(const TGlyphContainer& a, const TGlyphContainer& b) {
  return Sign(a.GlyphIndex(), b.GlyphIndex());
}

int64_t CompareTexts(TTextView a, TTextView b) { return a.compare(b); }

std::optional<int64_t> CompareLeadingGlyphs(const TGlyphContainer& a, const TGlyphContainer& b) {
  if (&a == &b) return 0;
  const int32_t levelA = LeadingGlyphLevel(a);
  const int32_t levelB = LeadingGlyphLevel(b);
  // No value means that neither glyph leads, and the caller goes on to its own criterion. If just
  // one leads, it comes first whatever the criterion.
  if (levelA < 0 && levelB < 0) return std::nullopt;
  if (levelA < 0) return 1;
  if (levelB < 0) return -1;
  if (levelA != levelB) return Sign(levelA, levelB);
  return CompareIndexes(a, b);
}

int64_t CompareGlyphNames(const TGlyphContainer& a, const TGlyphContainer& b) {
  const bool namedA = !a.Name().empty();
  const bool namedB = !b.Name().empty();
  // Unnamed glyphs go after the named ones; without this test the empty text would sort first.
  if (namedA != namedB) return namedA ? -1 : 1;
  if (const int64_t names = CompareTexts(a.Name(), b.Name()); names != 0) return names;
  return CompareIndexes(a, b);
}

int64_t CompareCodepoints(const TGlyphContainer& a, const TGlyphContainer& b) {
  const bool mappedA = a.MapCount() > 0;
  const bool mappedB = b.MapCount() > 0;
  // Unmapped glyphs go last, and FirstCodePoint is compared only when both glyphs have a code
  // point.
  if (mappedA != mappedB) return mappedA ? -1 : 1;
  if (mappedA)
    if (const int64_t codepoints = Sign(a.FirstCodePoint(), b.FirstCodePoint()); codepoints != 0) return codepoints;
  return CompareIndexes(a, b);
}

// A glyph without a default master layer counts as empty.
int32_t GlyphTypeOrdinal(const TGlyphContainer& aGlyph) {
  const TOutlineBase* outline = aGlyph.MainOutline();
  return static_cast<int32_t>(outline ? outline->GlyphType() : gtEmpty);
}

bool IsScalarValue(int64_t aCodepoint) {
  // The gap from 0xD800 to 0xDFFF holds the surrogates, which are no characters by themselves. A
  // negative value fails both ranges.
  return (aCodepoint >= 0 && aCodepoint <= 0xD7FF) || (aCodepoint >= 0xE000 && aCodepoint <= 0x10FFFF);
}

int64_t CompareAlphanumeric(const TGlyphContainer& a, const TGlyphContainer& b) {
  const int32_t first = a.FirstCodePoint();
  const int32_t second = b.FirstCodePoint();
  if (IsScalarValue(first)) {
    if (!IsScalarValue(second)) return -1;
    return CompareTextAscii(FromCodepoint(static_cast<char32_t>(first)), FromCodepoint(static_cast<char32_t>(second)));
  }
  return second <= 0 ? CompareIndexes(a, b) : 1;
}

TText CharacterOf(int32_t aCodepoint) { return TText(1, static_cast<char16_t>(aCodepoint)); }

// The suffix marker: "-0" without suffixes, else the suffixes and "-2" for
// a ligature key or "-1".
TText SuffixMarker(const TComplexGlyphName& aName, bool aLigature) {
  if (aName.SuffixList().empty()) return u"-0";
  return aName.Suffixes() + (aLigature ? u"-2" : u"-1");
}

const char16_t* ScriptGroup(TOpenTypeScriptTag aScript) {
  switch (aScript.Signature) {
    case OTSignature("latn"): return u"20";
    case OTSignature("cyrl"): return u"40";
    case OTSignature("grek"): return u"42";
    case OTSignature("hebr"): return u"44";
    case OTSignature("arab"): return u"46";
    default: return u"70";
  }
}

TText CategoryGroup(TGeneralCategory aCategory) {
  switch (aCategory) {
    case gcUppercaseLetter: return u"10";
    case gcLowercaseLetter: return u"11";
    case gcTitlecaseLetter: return u"12";
    case gcOtherLetter: return u"13";
    case gcModifierLetter: return u"15";
    case gcModifierSymbol: return u"16";
    case gcDecimalNumber: return u"20";
    case gcLetterNumber: return u"21";
    case gcOtherNumber: return u"22";
    // Other categories follow in enumerator order, above the letter and number groups. The sum has
    // to stay at two digits, since the groups are compared as text.
    default: return IntToText(static_cast<int>(aCategory) + 30);
  }
}

bool IsLetter(TGeneralCategory aCategory) {
  return aCategory == gcUppercaseLetter || aCategory == gcLowercaseLetter || aCategory == gcTitlecaseLetter ||
         aCategory == gcOtherLetter;
}

bool IsNumber(TGeneralCategory aCategory) {
  return aCategory == gcDecimalNumber || aCategory == gcLetterNumber || aCategory == gcOtherNumber;
}

// A run of code points whose values count up from First's value.
struct TNumberRun {
  int32_t First, Last;
  // The value of First; a later code point adds its distance from First.
  int32_t Value;
};

// One row of the number table: the group that replaces "38-" (none when
// empty), the tail and the runs.
struct TNumberRow {
  const char16_t* Replace;
  const char16_t* Tail;
  std::initializer_list<TNumberRun> Runs;
};

// Rows other than the first sort by numeric meaning, not by code point. Fractions use the
// denominator times 1000 plus a rank that grows within that denominator: U+2155, one fifth, is
// 5001, and U+215B to U+215E, one to seven eighths, are 8001 to 8004.
const std::initializer_list<TNumberRow>& NumberRows() {
  static const std::initializer_list<TNumberRow> rows = {
      {u"30-", u"-1-num-10-", {{0x30, 0x39, 0x30}}},
      {u"31-", u"-1-num-20-", {{0x2070, 0x2070, 0}, {0xB9, 0xB9, 1}, {0xB2, 0xB2, 2}, {0xB3, 0xB3, 3}, {0x2074, 0x2079, 4}}},
      {u"32-", u"-1-num-22-", {{0x2080, 0x2089, 0}}},
      {u"35-",
       u"-1-num-30-",
       {{0x215F, 0x215F, 1000},
        {0xBD, 0xBD, 2000},
        {0x2189, 0x2189, 3000},
        {0x2153, 0x2154, 3001},
        {0xBC, 0xBC, 4001},
        {0xBE, 0xBE, 4003},
        {0x2155, 0x2158, 5001},
        {0x2159, 0x2159, 6001},
        {0x215A, 0x215A, 6005},
        {0x2150, 0x2150, 7001},
        {0x215B, 0x215E, 8001},
        {0x2151, 0x2151, 9001},
        {0x2152, 0x2152, 10001}}},
      {u"", u"-1-num-40-", {{0x24EA, 0x24EA, 0}, {0x2460, 0x2473, 1}, {0x3251, 0x325F, 21}, {0x32B1, 0x32BF, 36}}},
      {u"", u"-1-num-42-", {{0x24FF, 0x24FF, 0}, {0x2776, 0x277F, 1}, {0x24EB, 0x24F4, 11}}},
      {u"", u"-1-num-44-", {{0x1F10B, 0x1F10B, 0}, {0x2780, 0x2789, 1}}},
      {u"", u"-1-num-46-", {{0x1F10C, 0x1F10C, 0}, {0x278A, 0x2793, 1}}},
      {u"", u"-1-num-48-", {{0x24F5, 0x24FE, 1}}},
      {u"", u"-1-num-50-", {{0x2474, 0x2487, 1}}},
      {u"", u"-1-num-52-", {{0x2488, 0x249B, 1}}},
  };
  return rows;
}

TText NumberKey(int32_t aCodepoint, TTextView aSuffixMarker) {
  const TText marker(aSuffixMarker);
  for (const TNumberRow& row : NumberRows())
    for (const TNumberRun& run : row.Runs)
      if (aCodepoint >= run.First && aCodepoint <= run.Last) {
        const TText head = *row.Replace ? row.Replace + marker : u"38-" + marker;
        // With the marker "-0", the digit five (0x35) gives "30--0-1-num-10-000035", and U+2155
        // gives "35--0-1-num-30-001389", as 5001 is 0x1389.
        return head + row.Tail + Hex6(run.Value + aCodepoint - run.First);
      }
  // U+3249 gives 10 * 2 = 20, written "000014".
  if (aCodepoint >= 0x3248 && aCodepoint <= 0x324F)  // circled tens on a black square
    return u"38-" + marker + u"-1-num-54-" + Hex6(10 * (aCodepoint - 0x3248 + 1));
  // Numbers outside the table follow the ones sharing group "38-", in code point order.
  return u"38-" + marker + u"-1-num-90-" + Hex6(aCodepoint);
}

TText LetterTail(int32_t aCodepoint, const TUnicodeMapping& aInfo, const TUnicodeNames& aNames) {
  // A letter that does not decompose canonically is keyed by its own character. Above 0xFFFF it
  // does not fit one UTF-16 unit and gets no tail, so such letters of one script, category and
  // marker share a key until the glyph name is appended.
  if (aInfo.DecompositionType != dtCanonical) return aCodepoint <= 0xFFFF ? u"-" + CharacterOf(aCodepoint) : TText();
  TText tail;
  const int32_t first = aInfo.DecompositionMapping1;
  if (first > 0x20) {
    int32_t base = first;
    // One more step is taken so that doubly accented letters reach their base: U+1EA4 decomposes
    // to U+00C2, and that to "A".
    const TUnicodeMapping* inner = aNames.GetUnicodeCodePointInfo(first);
    if (inner && inner->DecompositionType == dtCanonical && inner->DecompositionMapping1 > 0x20)
      base = inner->DecompositionMapping1;
    tail = u"-" + CharacterOf(base);
  }
  // The base comes before the name, so an accented letter sorts right behind its plain letter:
  // "-E" is the beginning of the tail of U+00C9.
  return tail + u"-" + DefaultGlyphName(aCodepoint);
}

}  // namespace

int32_t LeadingGlyphLevel(const TGlyphContainer& aGlyph) {
  const TText name = AsciiLowerCase(aGlyph.Name());
  if (name == u".notdef") return 0;
  if (name == u".null" || name == u"null") return 1;
  if (name == u"nonmarkingreturn") return 2;
  if (name == u"space") return 3;
  // Names were tried first. An unmapped glyph can now lead only by standing at index 0, where it
  // counts as .notdef.
  if (aGlyph.MapCount() == 0) return aGlyph.GlyphIndex() == 0 ? 0 : -1;
  for (int32_t codepoint : aGlyph.CodePoints()) {
    if (codepoint == 0) return 1;
  }
  // A separate second loop, so that code point 0 wins over 0x0D whatever their order in the glyph.
  for (int32_t codepoint : aGlyph.CodePoints()) {
    if (codepoint == 0x0D) return 2;
  }
  return -1;
}

int64_t CompareGlyphs(TGlyphSortBy aSortBy, const TGlyphContainer& a, const TGlyphContainer& b) {
  // These two criteria return before the leading glyphs are considered: the reorder index is taken
  // as it is, and the recommended keys carry their own groups for special glyphs.
  if (aSortBy == gsbGlyphReorderIndex) return Sign(a.GlyphReorderIndex(), b.GlyphReorderIndex());
  if (aSortBy == gsbRecommended) return CompareTexts(a.SortName(), b.SortName());
  if (const std::optional<int64_t> leading = CompareLeadingGlyphs(a, b)) return *leading;
  switch (aSortBy) {
    case gsbCodepoint: return CompareCodepoints(a, b);
    case gsbName: return CompareGlyphNames(a, b);
    case gsbGlyphType:
      if (const int64_t types = Sign(GlyphTypeOrdinal(a), GlyphTypeOrdinal(b)); types != 0) return types;
      return CompareGlyphNames(a, b);
    case gsbAlphanumeric: return CompareAlphanumeric(a, b);
    default: return 0;
  }
}

TText SpecialGlyphSortKey(const TGlyphContainer& aGlyph) {
  const TText& name = aGlyph.Name();
  // Compared with case, unlike LeadingGlyphLevel, hence the two spellings of null.
  if (name == u".notdef") return u"10-1";
  if (name == u".null" || name == u"null" || name == u"NULL") return u"10-2";
  if (name == u"nonmarkingreturn" || name == u"CR") return u"10-3";
  return {};
}

TText CodepointSortKey(int32_t aCodepoint, const TGlyphContainer& aGlyph, TTextView aSuffixMarker) {
  const TText marker(aSuffixMarker);
  TText key = SpecialGlyphSortKey(aGlyph);
  // The space replaces a key found by name, while the mark test below applies only if no key was
  // found yet.
  if (aCodepoint == 0x20) key = u"10-4-" + marker;
  if (key.empty() && aGlyph.OTTypeUsed() == gotMark) key = u"25-mark-" + marker + u"-" + Hex6(aCodepoint);
  if (!key.empty()) return key;

  const TUnicodeScripts* scripts = UnicodeScripts();
  const TOpenTypeScriptTag script = scripts ? scripts->GetScript(aCodepoint) : TOpenTypeScriptTag();
  // Code points without a known script get "60", after the scripts with a group of their own and
  // before the remaining ones in "70".
  key = IsKnownScriptTag(script) ? ScriptGroup(script) + (u"-" + script.ToString()) : TText(u"60-dunno");
  const TUnicodeNames* names = UnicodeNames();
  const TUnicodeMapping* info = names ? names->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
  if (!info) return key + u"-85";

  const TGeneralCategory category = info->GeneralCategory;
  // For an uppercase "A" in script "latn" with the marker "-0", the finished key is
  // "20-latn-10--0-A".
  key += u"-" + CategoryGroup(category) + u"-" + marker;
  // Modifiers, and the numbers below, return a key without the script part collected so far, so
  // they stand together across scripts.
  if (category == gcModifierLetter) return u"28-mod-" + marker + u"-" + Hex6(aCodepoint);
  if (category == gcModifierSymbol) return u"29-mod-" + marker + u"-" + Hex6(aCodepoint);
  if (IsLetter(category)) return key + LetterTail(aCodepoint, *info, *names);
  if (IsNumber(category)) return NumberKey(aCodepoint, marker);
  return key + u"-2-cp-" + Hex6(aCodepoint);
}

TText RecommendedSortKey(const TFontContainer& aFont, TGlyphContainer& aGlyph,
                         std::vector<TGlyphContainer*>* aSources) {
  const TComplexGlyphName name(aGlyph.Name());
  // A glyph with a code point of its own is never split into components. A negative value means it
  // has none.
  if (const int32_t codepoint = aGlyph.PreferredCodePoint(); codepoint >= 0)
    return CodepointSortKey(codepoint, aGlyph, SuffixMarker(name, false));

  TText key;
  const int32_t components = static_cast<int32_t>(name.Ligatures().size());
  const TText marker = SuffixMarker(name, components > 1);
  const TUnicodeNames* names = UnicodeNames();
  for (int32_t i = 0; i < components; ++i) {
    TText part = name.LigatureWithoutSuffix(i);
    // Keyed as "i", so that a ligature with the dotted form sorts beside the one with the plain
    // letter.
    if (part == u"idotaccent") part = u"i";
    TGlyphContainer* component = nullptr;
    if (aFont.GlyphByName(part, component)) {
      // Recorded before the code point is tested, because a component without one influences the
      // key as well.
      if (aSources) aSources->push_back(component);
      int32_t value = component->PreferredCodePoint();
      if (value >= 0) {
        const TUnicodeMapping* info = names ? names->GetUnicodeCodePointInfo(value) : nullptr;
        // Small-capital forms sort by the capital they show: "a" is keyed as U+0041. Characters
        // without an uppercase mapping keep their own value.
        if (name.HasCapSuffix() && info && info->UppercaseMapping > 0) value = info->UppercaseMapping;
        // Components "f" and "i" with the marker "-0" give "20-latn-11--0-f-2-20-latn-11--0-i".
        if (i > 0) key += u"-2-";
        key += CodepointSortKey(value, *component, marker);
      }
    }
    // If the first component yields nothing, the key starts with the unresolved group, and later
    // components are appended to it.
    if (key.empty()) key = u"90-" + Hex6(aGlyph.GlyphIndex());
  }
  // The loop leaves a key after its first pass, so the fallbacks below serve names that have no
  // components.
  if (!key.empty()) return key;
  if (aGlyph.OTTypeUsed() == gotMark) return u"26-mark-" + Hex6(aGlyph.GlyphIndex());
  key = SpecialGlyphSortKey(aGlyph);
  return key.empty() ? u"90-" + Hex6(aGlyph.GlyphIndex()) : key;
}

std::string CompactSortKey(TTextView aSortName) {
  std::string key;
  key.reserve(aSortName.size() + 8);
  for (const char16_t unit : aSortName) {
    if (unit < 0x80) {
      key.push_back(static_cast<char>(unit));
      continue;
    }
    // U+00E9 becomes 0x80 0x83 0xA9. The first byte is above every ASCII byte, and the fixed
    // length of three keeps the order among the other units. The bytes must be compared as
    // unsigned, as std::string does.
    key.push_back(static_cast<char>(0x80 | (unit >> 12)));
    key.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    key.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
  return key;
}

TText RecommendedSortName(const TFontContainer& aFont, TGlyphContainer& aGlyph) {
  return RecommendedSortName(RecommendedSortKey(aFont, aGlyph), aGlyph);
}

TText RecommendedSortName(TTextView aKey, const TGlyphContainer& aGlyph) {
  TText name(aKey);
  name += u"-1-";
  name += aGlyph.Name();
  name += u"-";
  // The index keeps glyphs with the same key and name apart.
  name += IntToText(aGlyph.GlyphIndex());
  name += u"_";
  return name;
}

}  // namespace glyphtide
