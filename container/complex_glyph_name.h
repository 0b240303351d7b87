// Glyph names of the one grammar: ligature components joined by "_", a
// script after "-", suffixes after "." (f_f_i.liga, beh-ar.init).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

// A name split once into base, script and suffix.
struct TGlyphNameBaseSuffix {
  TText Name, Base, Script, Suffix;

  void FromGlyphName(TTextView aGlyphName);
  static TText ToGlyphName(TTextView aBase, TTextView aScript, TTextView aSuffix);
  TText GlyphName() const { return ToGlyphName(Base, Script, Suffix); }
  TText GlyphNameWithoutSuffix() const { return ToGlyphName(Base, Script, u""); }
};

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
  // Component aIndex with the name's script; an index outside raises.
  TText LigatureWithoutSuffix(int32_t aIndex) const;
  TText LigatureWithSuffix(int32_t aIndex) const;

  // Appends another name's components; false when both carry different scripts.
  bool AddGlyph(TTextView aName);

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
