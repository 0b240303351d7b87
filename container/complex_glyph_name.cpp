/*
 * Takes glyph names apart into base, script and suffix, edits the parts and puts them together
 * again. TGlyphNameParts::Split finds both cuts in one scan, and TGlyphNameBaseSuffix copies the
 * resulting views into a record that can outlive the name. TComplexGlyphName goes further and
 * keeps components and suffixes as lists, both cut by SplitDelimitedText; its edits work on those
 * lists, and its getters join them anew on each call. Edits that can fail test first and change
 * the lists afterwards, so false means an unchanged name.
 */
#include "container/complex_glyph_name.h"

#include <algorithm>

#include "fontdata/data_file_text.h"
#include "fontdata/glyph_name_lookup.h"
#include "fontdata/integer_list.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scalar.h"
#include "foundation/exceptions.h"

namespace glyphtide {

namespace {

TText Join(const std::vector<TText>& aParts, TTextView aSeparator) {
  TText result;
  for (size_t i = 0; i < aParts.size(); ++i) {
    if (i > 0) result += aSeparator;
    result += aParts[i];
  }
  return result;
}

}  // namespace

std::vector<TText> SplitDelimitedText(TTextView aText, char16_t aDelimiter) {
  std::vector<TText> parts;
  size_t i = 0;
  const size_t n = aText.size();
  while (i < n && aText[i] <= u' ') ++i;
  // Each pass adds one part. A blank ends a part just as the delimiter does, so "a b.c" split at
  // the point gives a, b and c.
  while (i < n) {
    TText part;
    if (aText[i] == u'"') {
      ++i;
      while (i < n) {
        if (aText[i] == u'"') {
          // A doubled quote inside a quoted part stands for one quote character, a single one
          // closes the part. Without a closing quote the part runs to the end of the text.
          if (i + 1 < n && aText[i + 1] == u'"') {
            part += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        part += aText[i++];
      }
    } else {
      const size_t start = i;
      while (i < n && aText[i] > u' ' && aText[i] != aDelimiter) ++i;
      // Empty when the delimiter comes straight away: "a..b" gives a, an empty part and b.
      part.assign(aText.substr(start, i - start));
    }
    parts.push_back(std::move(part));
    while (i < n && aText[i] <= u' ') ++i;
    if (i < n && aText[i] == aDelimiter) {
      ++i;
      // Tested before blanks are skipped, so "a." gives a and an empty part, but "a. " gives only
      // a.
      if (i == n) parts.emplace_back();
      while (i < n && aText[i] <= u' ') ++i;
    }
  }
  return parts;
}

// The results are views into aGlyphName, whose text must outlive them. The scan stops at the first
// point, so a hyphen inside the suffix never starts a script.
TGlyphNameParts TGlyphNameParts::Split(TTextView aGlyphName) {
  TGlyphNameParts parts;
  const size_t length = aGlyphName.size();
  size_t point = 0, hyphen = TTextView::npos;
  for (; point < length; ++point) {
    const char16_t c = aGlyphName[point];
    if (c == u'.') break;
    if (c == u'-' && hyphen == TTextView::npos) hyphen = point;
  }
  if (point < length) parts.Suffix = aGlyphName.substr(point + 1);
  if (hyphen != TTextView::npos) {
    // For "beh-ar.init" hyphen is 3 and point is 6: the script is the 6 - 3 - 1 = 2 characters
    // from index 4, "ar". Without a point, point equals the length and the script runs to the end.
    parts.Script = aGlyphName.substr(hyphen + 1, point - hyphen - 1);
    parts.Base = aGlyphName.substr(0, hyphen);
  } else {
    parts.Base = aGlyphName.substr(0, point);
  }
  return parts;
}

void TGlyphNameBaseSuffix::FromGlyphName(TTextView aGlyphName) {
  const TGlyphNameParts parts = TGlyphNameParts::Split(aGlyphName);
  Suffix = TText(parts.Suffix);
  Script = TText(parts.Script);
  Base = TText(parts.Base);
  // Replaced last: the parts are views, so a call with the record's own Name still reads intact
  // text above.
  Name = TText(aGlyphName);
}

TText TGlyphNameBaseSuffix::ToGlyphName(TTextView aBase, TTextView aScript, TTextView aSuffix) {
  TText result;
  result.reserve(aBase.size() + aScript.size() + aSuffix.size() + 2);
  result += aBase;
  if (!aScript.empty()) result.append(1, u'-').append(aScript);
  if (!aSuffix.empty()) result.append(1, u'.').append(aSuffix);
  return result;
}

void TGlyphNameAndSuffix::FromGlyphName(TTextView aGlyphName) {
  // The suffix keeps its point here ("a.sc" gives "a" and ".sc"), so Name + Suffix is the full
  // name again. A script stays in Name.
  const size_t point = aGlyphName.find(u'.');
  Name = TText(aGlyphName.substr(0, point));
  Suffix = point == TTextView::npos ? TText() : TText(aGlyphName.substr(point));
}

TComplexGlyphName::TComplexGlyphName(TTextView aGlyphName) : fName(TrimDataField(aGlyphName)) {
  // Leaves script, components and suffixes empty, so GlyphName() returns an empty text for such a
  // name.
  if (StartsWith(fName, u"_")) return;
  TTextView rest = fName;
  // Suffixes come off before the hyphen is looked for, which keeps a hyphen in a suffix out of the
  // script. For ".notdef" the base is empty: no component, one suffix, and GlyphName() still gives
  // ".notdef".
  if (const size_t point = rest.find(u'.'); point != TTextView::npos) {
    fSuffixes = SplitDelimitedText(rest.substr(point + 1), u'.');
    rest = rest.substr(0, point);
  }
  if (const size_t hyphen = rest.find(u'-'); hyphen != TTextView::npos) {
    fScript = TText(rest.substr(hyphen + 1));
    rest = rest.substr(0, hyphen);
  }
  SetBase(rest);
}

TText TComplexGlyphName::Base() const { return Join(fLigatures, u"_"); }

void TComplexGlyphName::SetBase(TTextView aBase) { fLigatures = SplitDelimitedText(aBase, u'_'); }

TText TComplexGlyphName::Suffixes() const { return Join(fSuffixes, u"."); }

const TText& TComplexGlyphName::Ligature(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= static_cast<int32_t>(fLigatures.size()))
    RaiseErrorAs<Exception>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return fLigatures[static_cast<size_t>(aIndex)];
}

TText TComplexGlyphName::LigatureWithoutSuffix(int32_t aIndex) const {
  return ToGlyphName(Ligature(aIndex), fScript, u"");
}

TText TComplexGlyphName::LigatureWithSuffix(int32_t aIndex) const {
  return ToGlyphName(Ligature(aIndex), fScript, Suffixes());
}

bool TComplexGlyphName::AddGlyph(TTextView aName) {
  const TComplexGlyphName other(aName);
  // The only refusal, made before anything changes. A missing script on either side is no
  // conflict, and the one present is kept.
  if (!fScript.empty() && !other.fScript.empty() && fScript != other.fScript) return false;
  if (fScript.empty()) fScript = other.fScript;
  // Suffixes are merged without repeats while components are always appended: "f.liga" and
  // "i.liga" give "f_i.liga".
  for (const TText& suffix : other.fSuffixes)
    if (std::find(fSuffixes.begin(), fSuffixes.end(), suffix) == fSuffixes.end()) fSuffixes.push_back(suffix);
  fLigatures.insert(fLigatures.end(), other.fLigatures.begin(), other.fLigatures.end());
  return true;
}

}  // namespace glyphtide

namespace glyphtide {

namespace {

constexpr const char16_t* kCapSuffixes[] = {u"c2sc", u"smcp", u"c2pc", u"pcap", u"pc", u"sc"};

std::vector<TText>::const_iterator FindText(const std::vector<TText>& aList, TTextView aText) {
  return std::find(aList.begin(), aList.end(), aText);
}

}  // namespace

// Compares a whole suffix part, not a "."-joined list. The two HasCapSuffix methods differ in
// case: TGlyphNameBaseSuffix ignores it, TComplexGlyphName does not, so "a.SMCP" counts only for
// the former.
bool IsCapSuffix(TTextView aSuffix, bool aIgnoreCase) {
  for (const char16_t* cap : kCapSuffixes)
    if (aIgnoreCase ? SameText(aSuffix, cap) : aSuffix == cap) return true;
  return false;
}

bool TGlyphNameBaseSuffix::HasSuffix(TTextView aSuffix) const {
  for (const TText& part : SplitDelimitedText(Suffix, u'.'))
    if (SameText(part, aSuffix)) return true;
  return false;
}

bool TGlyphNameBaseSuffix::HasCapSuffix() const {
  for (const TText& part : SplitDelimitedText(Suffix, u'.'))
    if (IsCapSuffix(part, true)) return true;
  return false;
}

TText TComplexGlyphName::GlyphNameWithoutLastSuffix() const {
  if (fSuffixes.size() < 2) return ToGlyphName(Base(), fScript, u"");
  return ToGlyphName(Base(), fScript, Join({fSuffixes.begin(), fSuffixes.end() - 1}, u"."));
}

bool TComplexGlyphName::HasCapSuffix() const {
  for (const TText& suffix : fSuffixes)
    if (IsCapSuffix(suffix, false)) return true;
  return false;
}

bool TComplexGlyphName::ContainsSuffix(TTextView aSuffix) const {
  return FindText(fSuffixes, aSuffix) != fSuffixes.end();
}

bool TComplexGlyphName::LastSuffixEquals(TTextView aSuffix) const {
  const auto found = FindText(fSuffixes, aSuffix);
  return found != fSuffixes.end() && found + 1 == fSuffixes.end();
}

bool TComplexGlyphName::RemoveSuffix(TTextView aSuffix) {
  const auto found = FindText(fSuffixes, aSuffix);
  if (found == fSuffixes.end()) return false;
  // Erases one entry; a later duplicate of the suffix stays.
  fSuffixes.erase(found);
  return true;
}

bool TComplexGlyphName::TrimSuffixes(TTextView aSuffix) {
  const auto found = FindText(fSuffixes, aSuffix);
  if (found == fSuffixes.end()) return false;
  // Trimming "sc" from "a.ss01.sc.alt" leaves "a.ss01".
  fSuffixes.erase(found, fSuffixes.end());
  return true;
}

bool TComplexGlyphName::BaseRemoveTail(TTextView aPart) {
  if (fLigatures.size() != 1) return false;
  TText& component = fLigatures.front();
  // An equally long aPart is refused too, so the component never becomes empty.
  if (aPart.size() >= component.size() || !EndsWith(component, aPart)) return false;
  component.resize(component.size() - aPart.size());
  return true;
}

bool TComplexGlyphName::ExpandLigatures() {
  // No components ("_" names): nothing to rebuild, and the name would be lost.
  if (fLigatures.empty()) return false;
  // New names are gathered here first, and the members are replaced only when every lookup has
  // succeeded.
  std::vector<TText> names;
  bool failed = false;
  for (int32_t i = 0; i < static_cast<int32_t>(fLigatures.size()); ++i) {
    TIntegerList codepoints;
    // The lookup uses the component together with the script, so fScript must stay in place until
    // this loop is done.
    if (!GlyphNameToCodepoints(LigatureWithoutSuffix(i), codepoints) || codepoints.Empty()) {
      failed = true;
      continue;
    }
    // One component may stand for several code points and then becomes several components.
    for (const int32_t codepoint : codepoints) {
      TText name = DefaultGlyphName(codepoint);
      if (name.empty()) failed = true;
      else names.push_back(std::move(name));
    }
  }
  if (failed) return false;
  fLigatures.clear();
  fScript.clear();
  bool scriptTaken = false;
  for (const TText& name : names) {
    TGlyphNameBaseSuffix parts;
    parts.FromGlyphName(name);
    fLigatures.push_back(parts.Base);
    // The first script among the new names wins; the old script returns only if one of those names
    // carries it.
    if (!scriptTaken && !parts.Script.empty()) {
      fScript = parts.Script;
      scriptTaken = true;
    }
    // Added behind the suffixes the name already had, as one entry and without a check for
    // repeats.
    if (!parts.Suffix.empty()) fSuffixes.push_back(parts.Suffix);
  }
  return true;
}

bool TComplexGlyphName::ToUpperCase() {
  if (fLigatures.empty()) return false;
  const int32_t codepoint = GlyphNameToSingleCodepoint(LigatureWithoutSuffix(0));
  // Without the Unicode name table no case mapping is available, and the name stays as it is.
  if (!IsUnicodeScalarValue(codepoint) || UnicodeNames() == nullptr) return false;
  const TUnicodeMapping* info = UnicodeNames()->GetUnicodeCodePointInfo(codepoint);
  if (info == nullptr || info->GeneralCategory != gcLowercaseLetter) return false;
  const TText upper = DefaultGlyphName(info->UppercaseMapping);
  if (upper.empty()) return false;
  TGlyphNameBaseSuffix parts;
  parts.FromGlyphName(upper);
  if (parts.Base.empty()) return false;
  fLigatures.front() = parts.Base;
  // The dot suffix merges into the base, so "i.dotaccent" becomes "Idotaccent" and not
  // "I.dotaccent".
  if (parts.Base == u"I" && !fSuffixes.empty() && fSuffixes.front() == u"dotaccent") {
    fSuffixes.erase(fSuffixes.begin());
    SetBase(u"Idotaccent");
  }
  return true;
}

}  // namespace glyphtide
