/*
 * Turns a list of glyph classes into a compact table from each glyph to the classes that hold it.
 * Build first gathers the entries glyph by glyph, then lays them end to end in fEntries, with
 * fStarts marking where a glyph's range begins; Find slices by it. ClassesUnchanged compares the
 * stamps taken by Build with the present ones.
 */
#include "layout/model/glyph_class_index.h"

#include "foundation/object_list.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

void TGlyphClassIndex::Build(const std::vector<const TGlyphClass*>& aClasses) {
  fGlyphs.Clear();
  fStarts.clear();
  fEntries.clear();
  fClasses = aClasses;
  fStamps.clear();
  fBuildStamp = NextEditStamp();
  // Per glyph its entries, glyphs numbered in order of first sight.
  std::vector<std::vector<TEntry>> perGlyph;
  for (size_t c = 0; c < aClasses.size(); ++c) {
    const TGlyphClass* glyphClass = aClasses[c];
    fStamps.push_back(glyphClass != nullptr ? glyphClass->Glyphs().EditStamp() : 0);
    if (glyphClass == nullptr) continue;
    const TGlyphContainerList& glyphs = glyphClass->Glyphs();
    for (int32_t k = 0; k < glyphs.Count(); ++k) {
      int32_t& number = fGlyphs.Emplace(TFlatKeyMap::KeyOf(glyphs.Items(k)), int32_t(perGlyph.size()));
      if (size_t(number) == perGlyph.size()) perGlyph.emplace_back();
      std::vector<TEntry>& entries = perGlyph[size_t(number)];
      // Classes are walked in order, so an entry of class c can stand only at the back. For glyphs
      // A, B, A the second A is dropped and A keeps position 0.
      if (entries.empty() || entries.back().Class != int32_t(c)) entries.push_back({int32_t(c), k});
    }
  }
  fStarts.reserve(perGlyph.size() + 1);
  for (const std::vector<TEntry>& entries : perGlyph) {
    fStarts.push_back(int32_t(fEntries.size()));
    fEntries.insert(fEntries.end(), entries.begin(), entries.end());
  }
  fStarts.push_back(int32_t(fEntries.size()));
}

bool TGlyphClassIndex::ClassesUnchanged() const {
  for (size_t c = 0; c < fClasses.size(); ++c)
    if (fClasses[c] != nullptr && fClasses[c]->Glyphs().EditStamp() != fStamps[c]) return false;
  return true;
}

}  // namespace glyphtide
