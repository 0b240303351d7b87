// The map of the fast glyph-name search: the first glyph of each name, as the
// names stood when it was built.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/first_name_index.h"
#include "foundation/text.h"

namespace glyphtide {

class TGlyphContainer;

class TGlyphNameSearcher {
 public:
  // Copies the glyphs' names into one text and indexes the first glyph of
  // each name.
  void Build(const std::vector<TGlyphContainer*>& aGlyphs);
  void Clear();
  // The same glyphs in the same order under the same names as when built.
  bool Matches(const std::vector<TGlyphContainer*>& aGlyphs) const;
  // The first glyph named aName when built, else none (also when that glyph
  // was forgotten).
  TGlyphContainer* Find(TTextView aName) const;
  // Glyphs for which aLeaving answers true are found no more.
  void Forget(const std::function<bool(const TGlyphContainer*)>& aLeaving);

 private:
  TTextView NameOf(size_t aItem) const;

  std::vector<TGlyphContainer*> fGlyphs;  // not owned; nullptr: forgotten
  TText fNames;                           // every name, one after another
  std::vector<size_t> fNameEnds;          // per glyph, the end of its name in fNames
  TFirstNameIndex fIndex;
};

}  // namespace glyphtide
