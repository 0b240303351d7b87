// Internal: glyph classes told apart by content (the same glyphs in the
// same order) in linear time, and the glyph-sharing test over a set of
// classes, for subtables with many thousands of classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphtide {

class TGlyphClass;
class TGlyphClassReferenceList;

class TDistinctClasses {
 public:
  // aList receives each class unless one with the same glyphs is in it
  // already; classes aList holds when this is made count as present.
  explicit TDistinctClasses(TGlyphClassReferenceList& aList);
  // The position in the list of the class, or of the one equal to it.
  int32_t AddUnique(TGlyphClass* aClass);
  // -1 when no class with those glyphs was added.
  int32_t IndexOf(const TGlyphClass& aClass) const;

 private:
  // A class object met again is found by its address: its glyphs are
  // copied and hashed once, however many pairs name it.
  struct THash {
    size_t operator()(const std::vector<const void*>& aKey) const;
  };
  TGlyphClassReferenceList& fList;
  std::unordered_map<std::vector<const void*>, int32_t, THash> fIndex;
  mutable std::unordered_map<const TGlyphClass*, int32_t> fByClass;
};

// True when two classes of aClasses share a glyph (each class's own
// repeats do not count).
bool AnyClassesOverlap(const std::vector<TGlyphClass*>& aClasses);

}  // namespace glyphtide
