/*
 * Builds a glyph name from the Unicode name and properties of a character.
 * GlyphNameForUnicodeMapping tries the fixed names, then for two code ranges a glyph list, and
 * last the derivation. The derivation drops the script name and takes the rest word by word: a
 * word is dropped, held in fPending, or appended to fResult, and held words follow the letter they
 * describe. Suffixes for form and script come next, then stroke names and text replacements on the
 * finished name. The word rules compare upper-case words, the replacements lower-case text, so
 * their order matters.
 */
#include "fontdata/glyph_name_derivation.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "fontdata/ot_scripts.h"

namespace glyphtide {

namespace {

struct TFixedName {
  int32_t fCodepoint;
  const char16_t* fName;
};

// These win over both the glyph list and the derivation, so an entry here settles the name of its
// code point.
constexpr TFixedName cFixedNames[] = {
    {0x002D, u"hyphenminus"},
    {0x00A0, u"nbspace"},
    {0x00AB, u"guillemetleft"},
    {0x00BB, u"guillemetright"},
    {0x0149, u"napostrophe"},
    {0x0294, u"glottalstopcaseless"},
    {0x0307, u"dotaccentcomb"},
    {0x0326, u"commaaccentcomb"},
    {0x033D, u"xabovecomb"},
    {0x1E9E, u"Germandbls"},
    {0x200C, u"zwnj"},
    {0x200D, u"zwj"},
    {0x201F, u"quotedblreversed"},
    {0x2120, u"servicemark"},
    {0x2122, u"trademark"},
    {0x212E, u"estimated"},
    {0x2183, u"Onehundredreversedromannumeral"},
    {0xA7AE, u"ismallcapitalafrican"},
    {0x1ECA0, u"indicsiyaqlakhmark"},
    {0x1F313, u"firstquartermoonsymbol"},
    {0x1F317, u"lastquartermoonsymbol"},
    {0x1F48D, u"diamondring"},
    {0x1F6BC, u"babysymbol"},
};

// Letters whose stroke is called a bar, and those whose stroke is a slash.
constexpr int32_t cBarStrokes[] = {0x0126, 0x0127, 0x0166, 0x0167, 0x0180, 0x0197, 0x01B5, 0x01B6, 0x01BB, 0x01E4,
                                   0x01E5, 0x0243, 0x0248, 0x0249, 0x024C, 0x024D, 0x024E, 0x024F, 0x025F, 0x0268,
                                   0x1D7C, 0x1D7D, 0x1D7F, 0x2C63, 0xA740, 0xA741, 0xA764, 0xA765, 0xA798, 0xA799};
constexpr int32_t cSlashStrokes[] = {0x00D8, 0x00F8, 0x0141, 0x0142, 0x01FE, 0x01FF, 0x023A,
                                     0x023B, 0x023C, 0x0246, 0x0247, 0x1E9C, 0x2C65, 0xA742,
                                     0xA743, 0xA758, 0xA759, 0xA75E, 0xA75F, 0xA7B8, 0xA7B9};
constexpr TFixedName cStrokeNames[] = {{0x0110, u"Dcroat"}, {0x0111, u"dcroat"},    {0x023E, u"Tslash"},
                                       {0x2C66, u"tslash"}, {0xA744, u"Kbarslash"}, {0xA745, u"kbarslash"}};

// Words of letter names that become part of the pending suffix.
constexpr const char16_t* cLetterVariantWords[] = {u"TURNED",       u"INSULAR",
                                                   u"SMALL",        u"SHORT",
                                                   u"REVERSED",     u"INVERTED",
                                                   u"DOTLESS",      u"CLOSED",
                                                   u"OPEN",         u"BOTTOM",
                                                   u"TOP",          u"BARRED",
                                                   u"IOTATED",      u"IOTIFIED",
                                                   u"BIG",          u"SQUAT",
                                                   u"STRETCHED",    u"LITTLE",
                                                   u"DOTTED",       u"DIAERESIZED",
                                                   u"SIDEWAYS",     u"TONE",
                                                   u"BOLD",         u"SANS-SERIF",
                                                   u"BLACK-LETTER", u"DOUBLE-STRUCK",
                                                   u"ITALIC",       u"FRAKTUR",
                                                   u"MONOSPACE",    u"MONOGRAPH",
                                                   u"BROAD",        u"MONOCULAR",
                                                   u"MULTIOCULAR",  u"SOFT",
                                                   u"HARD",         u"LABIAL",
                                                   u"UKRAINIAN",    u"BYELORUSSIAN-UKRAINIAN",
                                                   u"NEUTRAL",      u"BLENDED",
                                                   u"SCRIPT",       u"MATHEMATICAL",
                                                   u"AFRICAN"};

// Replacements of the last step, in order.
constexpr std::pair<const char16_t*, const char16_t*> cFinalReplacements[] = {{u"strokeoverlay", u"stroke"},
                                                                              {u"solidusoverlay", u"solidus"},
                                                                              {u"diaeresis", u"dieresis"},
                                                                              {u"smalltilde", u"tilde"},
                                                                              {u"plussign", u"plus"},
                                                                              {u"minussign", u"minus"},
                                                                              {u"equalssign", u"equal"},
                                                                              {u"leftparenthesis", u"parenleft"},
                                                                              {u"rightparenthesis", u"parenright"},
                                                                              {u"variationselector", u"vs"}};

bool IsOneOf(TTextView w, std::initializer_list<TTextView> aWords) {
  return std::find(aWords.begin(), aWords.end(), w) != aWords.end();
}

bool InRange(int32_t v, int32_t aFirst, int32_t aLast) { return v >= aFirst && v <= aLast; }

// The search resumes behind the inserted text, so a replacement that contains aFrom is not
// replaced again. aFrom must not be empty, as an empty text is found at every position.
void ReplaceAll(TText& s, TTextView aFrom, TTextView aTo) {
  for (size_t at = s.find(aFrom); at != TText::npos; at = s.find(aFrom, at + aTo.size())) {
    s.replace(at, aFrom.size(), aTo);
  }
}

void RemoveChars(TText& s, TTextView aChars) {
  std::erase_if(s, [&](char16_t c) { return aChars.find(c) != TTextView::npos; });
}

std::vector<TText> SplitWords(TTextView aName) {
  std::vector<TText> words;
  size_t start = 0;
  while (start < aName.size()) {
    size_t end = aName.find(u' ', start);
    if (end == TTextView::npos) end = aName.size();
    // Two spaces in a row, or one at the start, give end equal to start and so no empty word;
    // removing a script name leaves such gaps.
    if (end > start) words.emplace_back(aName.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

void UpperFirst(TText& s) {
  if (!s.empty()) s[0] = AsciiUpper(s[0]);
}

TText EmojiName(TTextView aName) {
  std::vector<TText> words = SplitWords(aName);
  if (words.size() >= 2 && words.back() == u"SYMBOL") words.pop_back();
  TText name;
  for (const TText& w : words) name += w;
  name = LowerCase(name);
  RemoveChars(name, u" -");
  ReplaceAll(name, u"earthglobe", u"globe");
  // EMOJI MODIFIER FITZPATRICK TYPE-1-2 has become emojimodifierfitzpatricktype12 by now and ends
  // as em12.
  ReplaceAll(name, u"emojimodifierfitzpatricktype", u"em");
  return name;
}

// Removes every whole-word occurrence of aScriptName from aName.
void RemoveScriptName(TText& aName, TTextView aScriptName) {
  size_t position = 0;
  for (size_t found = aName.find(aScriptName, position); found != TText::npos;
       found = aName.find(aScriptName, position)) {
    const size_t end = found + aScriptName.size();
    const bool whole = (found == 0 || aName[found - 1] == u' ') && (end == aName.size() || aName[end] == u' ');
    if (whole) {
      aName.erase(aName.find(aScriptName), aScriptName.size());
    } else {
      position = found + 1;
    }
  }
}

// Derives the name of one character in a single Run, which adds to fResult and cuts fName, so a
// second Run on the same object would not start afresh. The mapping and aNames are held without a
// copy and must outlive the object.
class TNameDerivation {
 public:
  TNameDerivation(const TUnicodeMapping& aMapping, const TUnicodeScripts* aScripts, const TUnicodeNames* aNames)
      : m(aMapping), fNames(aNames), fName(aMapping.UnicodeName) {
    SetScript(aScripts);
  }

  TText Run();

 private:
  bool Is(TGeneralCategory a) const { return m.GeneralCategory == a; }
  bool IsAnyOf(std::initializer_list<TGeneralCategory> aCategories) const {
    return std::find(aCategories.begin(), aCategories.end(), m.GeneralCategory) != aCategories.end();
  }
  bool IsMark() const { return IsAnyOf({gcNonspacingMark, gcSpacingMark, gcEnclosingMark}); }
  bool TagIs(const char (&aTag)[5]) const { return fTag.Signature == OTSignature(aTag); }
  bool IsUppercaseLetter(int32_t aCodepoint) const {
    const TUnicodeMapping* mapping = fNames ? fNames->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
    return mapping && mapping->GeneralCategory == gcUppercaseLetter;
  }
  void Flush() {
    fResult += fPending;
    fPending.clear();
  }

  void SetScript(const TUnicodeScripts* aScripts);
  bool ModifierFlag() const;
  bool SkipBeforeCase(TText& w, TTextView p, TTextView n);
  bool SkipLetterWord(TTextView w, TTextView p, TTextView n);
  void AdjustCase(TText& v) const;
  bool SkipAfterCase(TTextView w, TTextView p, TTextView n, const TText& v);
  void AppendSuffixes();

  const TUnicodeMapping& m;
  const TUnicodeNames* fNames;
  TText fName;
  TText fScriptName;
  TText fSuffix;
  TOpenTypeScriptTag fTag;
  bool fLetterRules = false;
  bool fEnclosed = false;
  // Case of the next appended word: 0 undecided, 1 lower case, 2 first letter upper case, 3 small
  // capital, which stays lower case in the text.
  int fCase = 0;
  bool fSmallCapital = false;
  TText fResult;
  // Words that describe the letter wait here until after it: in LATIN SMALL LETTER TURNED A,
  // turned waits, a is appended, and Flush makes aturned.
  TText fPending;
};

// Without a script block the tag, script name and suffix stay unset and the whole Unicode name
// goes through the word rules.
void TNameDerivation::SetScript(const TUnicodeScripts* aScripts) {
  const TUnicodeScript* range = aScripts ? aScripts->GetScriptBlock(m.UnicodeValue) : nullptr;
  if (!range) return;
  fScriptName = UpperCase(range->Name);
  fTag = range->Script;
  // OpenType uses kana for both Hiragana and Katakana, so the script word stays in the name;
  // without it HIRAGANA LETTER A and KATAKANA LETTER A would both become a-kana.
  if (TagIs("kana")) fScriptName.clear();
  const uint32_t value = fTag.Signature;
  // Signatures outside these four, DFLT and latn aside, give the suffix from the tag; the four go
  // on to the rules by script name below.
  if (value != 0 && value != 1 && value != 2 && value != 4) {
    if (TagIs("DFLT") || TagIs("latn")) return;
    fSuffix = OTTagToTrimmedString(fTag);
    // Character names use the singular, and RemoveScriptName matches whole words.
    if (fScriptName == u"EGYPTIAN HIEROGLYPHS") fScriptName = u"EGYPTIAN HIEROGLYPH";
    if (fScriptName == u"ANATOLIAN HIEROGLYPHS") fScriptName = u"ANATOLIAN HIEROGLYPH";
    return;
  }
  if (fScriptName == u"COMMON") {
    fScriptName.clear();
    // The DFLT tag lets SkipAfterCase apply its variant-word rules to characters of no particular
    // script.
    fTag = TOpenTypeScriptTag(OTSignature("DFLT"));
  } else if (fScriptName == u"INHERITED") {
    fScriptName.clear();
  } else if (!fScriptName.empty()) {
    // The suffix is taken from the full name before the shortening, so it reads
    // canadianaboriginal, while the word removed from the name is CANADIAN; SYLLABICS is dropped
    // by SkipBeforeCase.
    fSuffix = LowerCase(fScriptName);
    RemoveChars(fSuffix, u" -");
    if (fScriptName == u"CANADIAN ABORIGINAL") fScriptName = u"CANADIAN";
  }
}

// Decides in AppendSuffixes between mod and superior or inferior. A superscript modifier letter in
// 02B0 to 02FF gets mod; one outside that range and without MODIFIER LETTER in its name gets
// superior.
bool TNameDerivation::ModifierFlag() const {
  if (!Is(gcModifierLetter) && !Is(gcModifierSymbol)) return false;
  return InRange(m.UnicodeValue, 0x02B0, 0x02FF) || m.UnicodeName.find(u"MODIFIER LETTER") != TText::npos ||
         (m.DecompositionType != dtSuperscript && m.DecompositionType != dtSubscript);
}

// The word rules of letters; true when w is skipped.
bool TNameDerivation::SkipLetterWord(TTextView w, TTextView p, TTextView n) {
  bool skip = false;
  if (w == u"SMALL") {
    skip = true;
    if (IsOneOf(n, {u"LETTER", u"LIGATURE"}) || (p != u"LETTER" && n == u"SCRIPT") ||
        IsOneOf(p, {u"SCRIPT", u"BOLD", u"ITALIC", u"DOUBLE-STRUCK"})) {
      fCase = 1;
    } else if (n == u"CAPITAL") {
      // LATIN LETTER SMALL CAPITAL R: SMALL sets 3 here, CAPITAL is then skipped because SMALL
      // precedes it, and r becomes rsmallcapital in AppendSuffixes.
      fCase = 3;
      fSmallCapital = true;
    } else {
      skip = false;
    }
  } else if (w == u"CAPITAL") {
    skip = true;
    // Nothing to set here: an uppercase letter started with fCase 2 in Run, and after SMALL the
    // value 3 must stay.
    if (Is(gcUppercaseLetter) || p == u"SMALL") {
    } else if (p == u"SCRIPT" || IsOneOf(p, {u"LETTER", u"BLACK-LETTER", u"DOUBLE-STRUCK"}) || n == u"LETTER") {
      fCase = 2;
    } else {
      skip = false;
    }
  } else if (w == u"LETTER") {
    skip = true;
  }
  if (skip) {
    // Georgian has GEORGIAN LETTER AN and GEORGIAN SMALL LETTER AN; keeping the skipped words
    // gives anletter-geor and ansmallletter-geor instead of one shared name.
    if (TagIs("geor") || TagIs("limb")) fPending += LowerCase(w);
    return true;
  }
  // AND joins two parts, so words held for the first must be placed before the second begins.
  // Directly after LETTER the word is kept as the name.
  if (w == u"AND" && !Is(gcMathSymbol) && p != u"LETTER") {
    Flush();
    return true;
  }
  if (w == u"DIGIT") return true;
  if (!fEnclosed) {
    if (w == u"ACCENT") return !TagIs("hebr");
    if (IsOneOf(w, {u"POINT", u"PUNCTUATION", u"MODIFIER", u"LIGATURE", u"CHARACTER", u"SYLLABLE"})) return true;
  }
  return false;
}

// The rules decided on the word itself; true when w is skipped. May turn
// w into another word.
bool TNameDerivation::SkipBeforeCase(TText& w, TTextView p, TTextView n) {
  // BRAHMI DIGIT ONE and BRAHMI NUMBER ONE are different characters; holding the word gives
  // onedigit-brah and onenumber-brah.
  if (TagIs("bhks") || TagIs("brah")) {
    if (IsOneOf(w, {u"DIGIT", u"NUMBER"})) {
      fPending += LowerCase(w);
      return true;
    }
  } else if (Is(gcFormat)) {
    return false;
  }
  // The words after WITH name additions to the letter, so held words are placed first: LATIN SMALL
  // LETTER TURNED R WITH HOOK gives rturnedhook.
  if (w == u"WITH" && !Is(gcMathSymbol) && !Is(gcOtherSymbol)) {
    fCase = 0;
    Flush();
    return true;
  }
  // AppendSuffixes removes hyphens, so TIBETAN LETTER -A would share a name with TIBETAN LETTER A;
  // this makes it alow.
  if (w == u"-A") w = u"Alow";
  if (IsOneOf(w, {u"SUPERSCRIPT", u"SUBSCRIPT", u"SYLLABICS"})) return true;
  if (IsAnyOf({gcDecimalNumber, gcLetterNumber, gcOtherNumber}) && IsOneOf(w, {u"DINGBAT", u"NUMBER"})) return true;
  if (w == u"MARK" && !(IsAnyOf({gcNonspacingMark, gcOtherPunctuation, gcCurrencySymbol, gcFormat}) || fEnclosed)) {
    return true;
  }
  if (fLetterRules && SkipLetterWord(w, p, n)) return true;
  if (Is(gcLetterNumber)) {
    if (w == u"SMALL") return true;
    if (w == u"ROMAN") {
      fPending += u"roman";
      return true;
    }
    if (w == u"NUMERAL" && p == u"ROMAN") {
      fPending += u"numeral";
      if (IsUppercaseLetter(m.DecompositionMapping1)) fCase = 2;
      return true;
    }
  }
  // The enclosing shape follows the character: CIRCLED LATIN CAPITAL LETTER A holds circled, drops
  // LATIN and ends as Acircled.
  if (fEnclosed) {
    if (w == u"LATIN") return true;
    if (IsOneOf(w, {u"CIRCLED", u"SQUARED", u"CROSSED", u"PARENTHESIZED", u"DOUBLE", u"NEGATIVE", u"ITALIC",
                    u"TORTOISE", u"SHELL", u"BRACKETED"})) {
      fPending += LowerCase(w);
      return true;
    }
  }
  return false;
}

void TNameDerivation::AdjustCase(TText& v) const {
  if (fCase != 0) {
    if (fCase != 2 || !fResult.empty()) return;
    UpperFirst(v);
    // Letters named by two characters can be upper case throughout: Latin AE gives AE, while
    // Cyrillic IE, with no second uppercase letter in a decomposition, gives Ie.
    if (v.size() == 2 && (TagIs("latn") || IsUppercaseLetter(m.DecompositionMapping2))) v = AsciiUpperCase(v);
  } else if (fResult.empty() && TagIs("grek") && Is(gcUppercaseLetter)) {
    UpperFirst(v);
  }
}

// The rules decided on the word's lower-case form; true when w is skipped.
bool TNameDerivation::SkipAfterCase(TTextView w, TTextView p, TTextView n, const TText& v) {
  const bool mark = IsMark();
  // Class 230 already means above the base, so RING ABOVE shortens to ring, while RING BELOW keeps
  // both words; AppendSuffixes adds comb to nonspacing marks in place of COMBINING.
  if (mark && (IsOneOf(w, {u"COMBINING", u"LATIN"}) || (w == u"ABOVE" && m.CanonicalCombiningClass == 230))) {
    return true;
  }
  bool toPending = false;
  if (mark || Is(gcOtherSymbol)) {
    toPending = IsOneOf(w, {u"SHORT", u"LONG", u"OVERLONG"});
  }
  if (!toPending && !mark && fLetterRules) {
    const bool letter =
        IsAnyOf({gcUppercaseLetter, gcLowercaseLetter, gcTitlecaseLetter, gcModifierLetter, gcOtherLetter});
    if (TagIs("geor") && letter && w == u"MTAVRULI") {
      toPending = true;
    } else if (TagIs("DFLT") || TagIs("latn") || TagIs("grek") || TagIs("cyrl") || TagIs("syrc")) {
      if (IsAnyOf({gcMathSymbol, gcOtherSymbol})) {
        toPending = w == u"SCRIPT";
      } else if (letter || Is(gcOtherNumber)) {
        // LATIN SMALL LETTER TOP HALF O holds top and half and gives otophalf; HALF elsewhere, as
        // in ONE HALF, stays in place.
        toPending = std::find(std::begin(cLetterVariantWords), std::end(cLetterVariantWords), w) !=
                        std::end(cLetterVariantWords) ||
                    (w == u"HALF" && IsOneOf(p, {u"LETTER", u"TOP", u"BOTTOM"})) ||
                    (w == u"FULLWIDTH" && IsOneOf(n, {u"SMALL", u"CAPITAL"}));
      }
    }
  }
  if (toPending) fPending += v;
  return toPending;
}

void TNameDerivation::AppendSuffixes() {
  Flush();
  // Has to come before the script suffix, whose leading hyphen must remain.
  std::erase(fResult, u'-');
  if (ModifierFlag()) {
    fResult += u"mod";
  } else {
    if (fSmallCapital) fResult += u"smallcapital";
    if (m.DecompositionType == dtSuperscript) fResult += u"superior";
    if (m.DecompositionType == dtSubscript) fResult += u"inferior";
  }
  if (Is(gcNonspacingMark)) fResult += u"comb";
  if (!fSuffix.empty()) fResult += u"-" + fSuffix;
  static constexpr std::pair<TDecompositionType, std::pair<const char16_t*, const char16_t*>> forms[] = {
      {dtInitial, {u".init", u"initialform"}},
      {dtMedial, {u".medi", u"medialform"}},
      {dtFinal, {u".fina", u"finalform"}},
      {dtIsolated, {u".isol", u"isolatedform"}}};
  // ARABIC LETTER BEH INITIAL FORM stands at behinitialform-arab here; .init is added and the
  // words are cut, giving beh-arab.init.
  for (const auto& [type, form] : forms) {
    if (m.DecompositionType != type) continue;
    fResult += form.first;
    ReplaceAll(fResult, form.second, u"");
  }
}

TText TNameDerivation::Run() {
  const int32_t cp = m.UnicodeValue;
  const TGeneralCategory gc = m.GeneralCategory;
  // Connector and other punctuation, spaces and undecomposed other symbols keep words such as
  // LETTER and DIGIT, except in 1F100 to 1F1FF.
  fLetterRules = !(IsAnyOf({gcConnectorPunctuation, gcOtherPunctuation, gcSpaceSeparator}) ||
                   (gc == gcOtherSymbol && m.DecompositionType == dtNone)) ||
                 InRange(cp, 0x1F100, 0x1F1FF);
  fEnclosed = InRange(cp, 0x2460, 0x24FF) || InRange(cp, 0x2700, 0x27BF) || InRange(cp, 0x3200, 0x32FF) ||
              InRange(cp, 0x1F100, 0x1F1FF);
  fCase = gc == gcUppercaseLetter ? 2 : 0;
  if (!fScriptName.empty()) RemoveScriptName(fName, fScriptName);

  const std::vector<TText> words = SplitWords(fName);
  for (size_t i = 0; i < words.size(); ++i) {
    // A copy, since SkipBeforeCase may change w, while p and n view the unchanged words of the
    // vector.
    TText w = words[i];
    const TTextView p = i > 0 ? TTextView(words[i - 1]) : TTextView();
    const TTextView n = i + 1 < words.size() ? TTextView(words[i + 1]) : TTextView();
    if (SkipBeforeCase(w, p, n)) continue;
    TText v = LowerCase(w);
    AdjustCase(v);
    if (SkipAfterCase(w, p, n, v)) continue;
    fResult += v;
    fCase = 1;
  }
  AppendSuffixes();

  // Stroke names depend on the code point, so H WITH STROKE, U+0126, goes from Hstroke to Hbar.
  TText name = ApplyStrokeNames(cp, fResult);
  ReplaceAll(name, u"vulgarfraction", u"");
  // Marks of class 230 have already lost ABOVE; among the other characters, small Z WITH DOT ABOVE
  // goes from zdotabove to zdotaccent.
  if (gc != gcNonspacingMark) {
    ReplaceAll(name, u"dotabove", u"dotaccent");
    ReplaceAll(name, u"commabelow", u"commaaccent");
    ReplaceAll(name, u"ringabove", u"ring");
  }
  for (const auto& [from, to] : cFinalReplacements) ReplaceAll(name, from, to);
  return name;
}

}  // namespace

TText GlyphNameException(int32_t aCodepoint) {
  for (const TFixedName& fixed : cFixedNames) {
    if (fixed.fCodepoint == aCodepoint) return fixed.fName;
  }
  return {};
}

TText ApplyStrokeNames(int32_t aCodepoint, TTextView aName) {
  for (const TFixedName& fixed : cStrokeNames) {
    if (fixed.fCodepoint == aCodepoint) return fixed.fName;
  }
  TText name(aName);
  if (std::find(std::begin(cBarStrokes), std::end(cBarStrokes), aCodepoint) != std::end(cBarStrokes)) {
    ReplaceAll(name, u"stroke", u"bar");
  } else if (std::find(std::begin(cSlashStrokes), std::end(cSlashStrokes), aCodepoint) != std::end(cSlashStrokes)) {
    ReplaceAll(name, u"stroke", u"slash");
  }
  return name;
}

TText DeriveGlyphName(const TUnicodeMapping& aMapping, const TUnicodeScripts* aScripts, const TUnicodeNames* aNames) {
  const TText& name = aMapping.UnicodeName;
  // Labels in angle brackets, such as the one for control characters, are not names, so the result
  // is empty.
  if (name.find(u'>') != TText::npos) return {};
  if (InRange(aMapping.UnicodeValue, 0x1F300, 0x1F6FF)) return EmojiName(name);
  return TNameDerivation(aMapping, aScripts, aNames).Run();
}

TText GlyphNameForUnicodeMapping(const TUnicodeMapping& aMapping, const TGlyphNames* aGlyphList,
                                 const TUnicodeScripts* aScripts, const TUnicodeNames* aNames) {
  const int32_t cp = aMapping.UnicodeValue;
  TText name = GlyphNameException(cp);
  if (!name.empty()) return name;
  // Outside these two ranges the list is not asked, and an empty answer from it falls through to
  // the derivation.
  if (aGlyphList && (InRange(cp, 0, 0xFF) || InRange(cp, 0x2000, 0x206F))) {
    name = aGlyphList->GetGlyphName(cp);
    if (!name.empty()) return name;
  }
  return DeriveGlyphName(aMapping, aScripts, aNames);
}

}  // namespace glyphtide
