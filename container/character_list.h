// The character map: characters ordered by code point, found by binary
// search. Duplicate code points are allowed until RemoveDuplicates.
#pragma once

#include <cstdint>
#include <memory>

#include "container/character_container.h"
#include "foundation/object_list.h"

namespace glyphtide {

class TFontContainer;

class TCharacterList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EObjectListError)

  explicit TCharacterList(TFontContainer* aFontContainer) : fFontContainer(aFontContainer) {}
  ~TCharacterList() override { Clear(); }

  int32_t Count() const { return fCharacterList.Count(); }
  TCharacterContainer* Items(int32_t aIndex) const { return fCharacterList.Items(aIndex); }
  TCharacterContainer* operator[](int32_t aIndex) const { return Items(aIndex); }
  TCharacterContainer* First() const { return fCharacterList.First(); }
  TCharacterContainer* Last() const { return fCharacterList.Last(); }
  bool SortedByCodepoint() const { return fSortedByCodepoint; }
  void SetUnsorted() { fSortedByCodepoint = false; }

  void Clear();
  int32_t Add(std::unique_ptr<TCharacterContainer> aValue);
  // A character for the container's glyph at aGlyphIndex; an invalid index raises.
  int32_t Add(int64_t aCodepoint, int32_t aGlyphIndex);
  // Binary search; aIndex is the position found or the insertion position.
  bool Find(int64_t aCodepoint, int32_t& aIndex);
  void Delete(int32_t aIndex) { fCharacterList.Delete(aIndex); }
  std::unique_ptr<TCharacterContainer> Extract(TCharacterContainer* aCharacter) {
    return fCharacterList.Extract(aCharacter);
  }
  void Assign(const TCharacterList& aSource);
  void DeleteMarkedForDeletion();
  void DeleteMarkedGlyphs();
  bool RemoveDuplicates();
  void SortByCodepoint();
  void EnsureSorted();

 private:
  TFontContainer* fFontContainer;  // not owned
  TObjectList<TCharacterContainer> fCharacterList;
  bool fSortedByCodepoint = false;
};

}  // namespace glyphtide
