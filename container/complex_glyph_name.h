// Glyph names of the one grammar: ligature components joined by "_", a
// script after "-", suffixes after "." (f_f_i.liga, beh-ar.init).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

// Views of a name's base, script (after the first "-" before any ".") and
// suffix (after the first ".").
struct TGlyphNameParts {
  TTextView Base, Script, Suffix;

  static TGlyphNameParts Split(TTextView aGlyphName);
};

// A name split once into base, script and suffix.
struct TGlyphNameBaseSuffix {
  TText Name, Base, Script, Suffix;

  void FromGlyphName(TTextView aGlyphName);
  static TText ToGlyphName(TTextView aBase, TTextView aScript, TTextView aSuffix);
  TText GlyphName() const { return ToGlyphName(Base, Script, Suffix); }
  TText GlyphNameWithoutSuffix() const { return ToGlyphName(Base, Script, u""); }
  TText GlyphNameWithAdditionalSuffix(TTextView aSuffix) const { return GlyphName() + u"." + TText(aSuffix); }
  // The name with aExtension after the base; the record stays.
  TText ExtendBase(TTextView aExtension) const { return ToGlyphName(Base + TText(aExtension), Script, Suffix); }
  // One "."-separated part of Suffix equals aSuffix, ignoring case.
  bool HasSuffix(TTextView aSuffix) const;
  bool HasCapSuffix() const;
  bool BaseEndsWithComb() const { return Base.size() >= 5 && EndsWith(Base, u"comb"); }
};

// A name proposal of automatic naming.
struct TGlyphNameInfo {
  bool Valid = false;
  TText Base, Suffix;
};

// The suffixes that mark small or petite capitals.
bool IsCapSuffix(TTextView aSuffix, bool aIgnoreCase);

// A name split into "."-separated parts: the name and the rest from the point.
struct TGlyphNameAndSuffix {
  TText Name, Suffix;

  void FromGlyphName(TTextView aGlyphName);
};

class TComplexGlyphName {
 public:
  explicit TComplexGlyphName(TTextView aGlyphName);

  const TText& Script() const { return fScript; }
  const std::vector<TText>& Ligatures() const { return fLigatures; }
  const std::vector<TText>& SuffixList() const { return fSuffixes; }
  TText Base() const;
  void SetBase(TTextView aBase);
  TText Suffixes() const;

  static TText ToGlyphName(TTextView aBase, TTextView aScript, TTextView aSuffix) {
    return TGlyphNameBaseSuffix::ToGlyphName(aBase, aScript, aSuffix);
  }
  TText GlyphName() const { return ToGlyphName(Base(), fScript, Suffixes()); }
  TText GlyphNameWithoutSuffix() const { return ToGlyphName(Base(), fScript, u""); }
  // All suffixes but the last; none with fewer than two.
  TText GlyphNameWithoutLastSuffix() const;
  // Component aIndex with the name's script; an index outside raises.
  TText LigatureWithoutSuffix(int32_t aIndex) const;
  TText LigatureWithSuffix(int32_t aIndex) const;

  // Appends another name's components; false when both carry different scripts.
  bool AddGlyph(TTextView aName);
  // Rebuilds the components from their code points' default names; false
  // (and nothing changed) when a component or code point has none.
  bool ExpandLigatures();
  // The first component becomes the default name of its upper case.
  bool ToUpperCase();

  bool GlyphIsBasicScript() const { return fScript.empty(); }
  bool HasCapSuffix() const;
  bool ContainsSuffix(TTextView aSuffix) const;
  TText LastSuffix() const { return fSuffixes.empty() ? TText() : fSuffixes.back(); }
  // The first suffix equal to aSuffix is the last one.
  bool LastSuffixEquals(TTextView aSuffix) const;
  bool RemoveSuffix(TTextView aSuffix);
  void RemoveLastSuffix() {
    if (!fSuffixes.empty()) fSuffixes.pop_back();
  }
  // Deletes aSuffix and every suffix after it.
  bool TrimSuffixes(TTextView aSuffix);
  // Cuts aPart off the end of a single component that is longer than it.
  bool BaseRemoveTail(TTextView aPart);
  void ReverseLigatures() { std::reverse(fLigatures.begin(), fLigatures.end()); }

 private:
  const TText& Ligature(int32_t aIndex) const;

  TText fName;
  TText fScript;
  std::vector<TText> fLigatures;
  std::vector<TText> fSuffixes;
};

// Splits by the delimited-text rule of the string list: a part ends at the
// delimiter or at a blank or control character, leading blanks are skipped,
// a double-quoted part may hold delimiters, an empty text gives no part and a
// delimiter at the very end adds an empty part.
std::vector<TText> SplitDelimitedText(TTextView aText, char16_t aDelimiter);

}  // namespace glyphtide
