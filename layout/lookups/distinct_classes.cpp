/*
 * Gives classes positions in a reference list so that equal glyph sequences share one. A class is
 * sought by address first, then by its glyph key, and a position found is cached under the
 * address. So the glyphs of a class already met must stay unchanged, and the list must grow only
 * through AddUnique.
 */
#include "layout/lookups/distinct_classes.h"

#include <functional>

#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"

namespace glyphtide {

namespace {

std::vector<const void*> GlyphKey(const TGlyphClass& aClass) {
  const std::vector<TGlyphContainer*>& glyphs = aClass.Glyphs().Values();
  return {glyphs.begin(), glyphs.end()};
}

}  // namespace

size_t TDistinctClasses::THash::operator()(const std::vector<const void*>& aKey) const {
  size_t hash = aKey.size();
  // Multiplying before the XOR makes order count: {a, b} and {b, a} normally hash apart.
  for (const void* glyph : aKey) hash = hash * 1000003u ^ std::hash<const void*>()(glyph);
  return hash;
}

TDistinctClasses::TDistinctClasses(TGlyphClassReferenceList& aList) : fList(aList) {
  // emplace keeps the first of equal classes: duplicates at 0 and 2 both resolve to 0.
  for (int32_t i = 0; i < aList.Count(); ++i) fIndex.emplace(GlyphKey(*aList.Items(i)), i);
}

int32_t TDistinctClasses::AddUnique(TGlyphClass* aClass) {
  if (const auto known = fByClass.find(aClass); known != fByClass.end()) return known->second;
  // The count is read before AddRef, so with five classes listed a new one gets position 5.
  const auto [it, added] = fIndex.emplace(GlyphKey(*aClass), fList.Count());
  if (added) fList.AddRef(aClass);
  fByClass.emplace(aClass, it->second);
  return it->second;
}

// A class not found is not remembered: it may be added later.
int32_t TDistinctClasses::IndexOf(const TGlyphClass& aClass) const {
  if (const auto known = fByClass.find(&aClass); known != fByClass.end()) return known->second;
  const auto found = fIndex.find(GlyphKey(aClass));
  if (found == fIndex.end()) return -1;
  fByClass.emplace(&aClass, found->second);
  return found->second;
}

bool AnyClassesOverlap(const std::vector<TGlyphClass*>& aClasses) {
  std::unordered_map<const TGlyphContainer*, size_t> owner;
  for (size_t i = 0; i < aClasses.size(); ++i)
    for (const TGlyphContainer* glyph : aClasses[i]->Glyphs()) {
      // The first class to hold a glyph owns it; a repeat within that class finds its own index
      // and passes.
      const auto [it, added] = owner.emplace(glyph, i);
      if (!added && it->second != i) return true;
    }
  return false;
}

}  // namespace glyphtide
