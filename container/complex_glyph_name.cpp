#include "container/complex_glyph_name.h"

#include <algorithm>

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
  while (i < n) {
    TText part;
    if (aText[i] == u'"') {
      ++i;
      while (i < n) {
        if (aText[i] == u'"') {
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
      while (i < n && aText[i] > u' ' && aText[i] != aDelimiter) part += aText[i++];
    }
    parts.push_back(std::move(part));
    while (i < n && aText[i] <= u' ') ++i;
    if (i < n && aText[i] == aDelimiter) {
      ++i;
      if (i == n) parts.emplace_back();
      while (i < n && aText[i] <= u' ') ++i;
    }
  }
  return parts;
}

void TGlyphNameBaseSuffix::FromGlyphName(TTextView aGlyphName) {
  Name = TText(aGlyphName);
  TTextView stem = aGlyphName;
  Suffix.clear();
  if (const size_t point = aGlyphName.find(u'.'); point != TTextView::npos) {
    stem = aGlyphName.substr(0, point);
    Suffix = TText(aGlyphName.substr(point + 1));
  }
  Script.clear();
  if (const size_t hyphen = stem.find(u'-'); hyphen != TTextView::npos) {
    Script = TText(stem.substr(hyphen + 1));
    stem = stem.substr(0, hyphen);
  }
  Base = TText(stem);
}

TText TGlyphNameBaseSuffix::ToGlyphName(TTextView aBase, TTextView aScript, TTextView aSuffix) {
  TText result(aBase);
  if (!aScript.empty()) result += u"-" + TText(aScript);
  if (!aSuffix.empty()) result += u"." + TText(aSuffix);
  return result;
}

void TGlyphNameAndSuffix::FromGlyphName(TTextView aGlyphName) {
  const size_t point = aGlyphName.find(u'.');
  Name = TText(aGlyphName.substr(0, point));
  Suffix = point == TTextView::npos ? TText() : TText(aGlyphName.substr(point));
}

TComplexGlyphName::TComplexGlyphName(TTextView aGlyphName) : fName(Trim(aGlyphName)) {
  if (StartsWith(fName, u"_")) return;
  TTextView rest = fName;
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
  if (!fScript.empty() && !other.fScript.empty() && fScript != other.fScript) return false;
  if (fScript.empty()) fScript = other.fScript;
  for (const TText& suffix : other.fSuffixes)
    if (std::find(fSuffixes.begin(), fSuffixes.end(), suffix) == fSuffixes.end()) fSuffixes.push_back(suffix);
  fLigatures.insert(fLigatures.end(), other.fLigatures.begin(), other.fLigatures.end());
  return true;
}

}  // namespace glyphtide
