// The font's Unicode variation sequences: a base code point and a
// variation selector mapped to a glyph. The font writer builds the cmap
// format 14 subtable from them; they are also exchanged as a text file
// (container/uni_var_sequences_file.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

class TFontContainer;
class TGlyphContainer;
class TStringList;

struct TUniVarSequence {
  int32_t Base = 0;
  int32_t Selector = 0;
  TGlyphContainer* Glyph = nullptr;  // not owned

  bool IsSame(int32_t aBase, int32_t aSelector) const { return Base == aBase && Selector == aSelector; }
};

class TUniVarSequences {
 public:
  explicit TUniVarSequences(TFontContainer* aFontContainer) : fFontContainer(aFontContainer) {}

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TUniVarSequence& Items(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }
  void Clear() { fItems.clear(); }

  void AddSequence(int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph);
  bool Exists(int32_t aBase, int32_t aSelector) const;
  // Drops the sequences whose glyph is pending deletion.
  void DeleteMarkedGlyphs();
  // By base, then selector.
  void SortByBase();

  // Big-endian: the count, then base, selector and glyph index of each.
  void SaveToStream(TStream& aStream) const;
  bool EqualsBinary(const TUniVarSequences& aSource) const;
  // aSource's sequences on this font's glyphs of the same indexes; an index
  // outside this font raises before anything changes.
  void Assign(const TUniVarSequences& aSource);

  // Lines "base selector glyphname" after two comment lines; numbers in the
  // display mode.
  TStringList SaveToLines() const;
  // Replaces the list by the valid lines; comments, lines that do not read
  // and glyph names the font lacks are skipped.
  void LoadFromLines(const TStringList& aLines);

 private:
  TFontContainer* fFontContainer;
  std::vector<TUniVarSequence> fItems;
};

}  // namespace glyphtide
