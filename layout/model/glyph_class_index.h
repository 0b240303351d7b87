// Which of a subtable's classes hold a glyph, and at which position: made
// once from the classes, asked at every glyph while shaping. It keeps the
// classes' edit stamps, so its owner can tell when it no longer holds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "layout/model/flat_key_map.h"

namespace glyphtide {

class TGlyphClass;
class TGlyphContainer;

class TGlyphClassIndex {
 public:
  struct TEntry {
    int32_t Class = 0;     // the number of the class in the list given to Build
    int32_t Position = 0;  // the glyph's first position in the class
  };

  // aClasses in any order, repeats and nullptr allowed (a null class holds
  // nothing).
  void Build(const std::vector<const TGlyphClass*>& aClasses);
  // Every class that holds aGlyph, by ascending number.
  std::span<const TEntry> Find(const TGlyphContainer* aGlyph) const {
    const int32_t range = fGlyphs.Find(TFlatKeyMap::KeyOf(aGlyph));
    if (range < 0) return {};
    return {fEntries.data() + fStarts[size_t(range)], fEntries.data() + fStarts[size_t(range) + 1]};
  }
  // The first position of aGlyph in class aClass, or -1.
  int32_t PositionIn(const TGlyphContainer* aGlyph, int32_t aClass) const {
    for (const TEntry& entry : Find(aGlyph))
      if (entry.Class == aClass) return entry.Position;
    return -1;
  }
  // The classes given to Build have the glyphs they had then; the caller
  // knows they still exist.
  bool ClassesUnchanged() const;
  // New at every Build.
  uint64_t BuildStamp() const { return fBuildStamp; }
  // aVisit(key) with the TFlatKeyMap key of every glyph some class holds.
  template <class TVisit>
  void ForEachGlyphKey(TVisit&& aVisit) const {
    fGlyphs.ForEachKey(aVisit);
  }

 private:
  TFlatKeyMap fGlyphs;            // glyph to its range of entries
  std::vector<int32_t> fStarts;   // ranges, one past the last closing
  std::vector<TEntry> fEntries;
  std::vector<const TGlyphClass*> fClasses;
  std::vector<uint64_t> fStamps;  // the classes' glyph lists when built
  uint64_t fBuildStamp = 0;
};

}  // namespace glyphtide
