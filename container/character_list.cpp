#include "container/character_list.h"

#include "container/font_container.h"

namespace glyphtide {

void TCharacterList::Clear() {
  fCharacterList.Clear();
  fSortedByCodepoint = true;
}

int32_t TCharacterList::Add(std::unique_ptr<TCharacterContainer> aValue) {
  if (!fSortedByCodepoint || (Count() > 0 && Last()->Codepoint() < aValue->Codepoint()) || Count() == 0)
    return fCharacterList.Add(std::move(aValue));
  int32_t index = 0;
  Find(aValue->Codepoint(), index);
  fCharacterList.Insert(index, std::move(aValue));
  return index;
}

int32_t TCharacterList::Add(int64_t aCodepoint, int32_t aGlyphIndex) {
  TGlyphContainer* glyph = fFontContainer->Items(aGlyphIndex);
  return Add(std::make_unique<TCharacterContainer>(aCodepoint, glyph));
}

bool TCharacterList::Find(int64_t aCodepoint, int32_t& aIndex) {
  EnsureSorted();
  bool found = false;
  int32_t lo = 0;
  int32_t hi = Count() - 1;
  while (hi >= lo) {
    const int32_t mid = (lo + hi) / 2;
    const int32_t c = static_cast<int32_t>(Items(mid)->Codepoint());
    if (c < aCodepoint) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == aCodepoint) {
        found = true;
        lo = mid;
        break;
      }
    }
  }
  aIndex = lo;
  return found;
}

void TCharacterList::Assign(const TCharacterList& aSource) {
  Clear();
  for (const TCharacterContainer* character : aSource.fCharacterList)
    Add(character->Codepoint(), character->Glyph()->GlyphIndex());
}

void TCharacterList::DeleteMarkedForDeletion() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->MarkedForDeletion()) Delete(i);
}

void TCharacterList::DeleteMarkedGlyphs() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Glyph()->IsDeletePending()) Delete(i);
}

bool TCharacterList::RemoveDuplicates() {
  EnsureSorted();
  bool removed = false;
  int64_t previous = -1;
  for (int32_t i = 0; i < Count();) {
    if (Items(i)->Codepoint() == previous) {
      Delete(i);
      removed = true;
    } else {
      previous = Items(i)->Codepoint();
      ++i;
    }
  }
  return removed;
}

void TCharacterList::SortByCodepoint() {
  fCharacterList.Sort(
      [](const TCharacterContainer* a, const TCharacterContainer* b) { return a->Codepoint() < b->Codepoint(); });
}

void TCharacterList::EnsureSorted() {
  if (fSortedByCodepoint) return;
  fSortedByCodepoint = true;
  SortByCodepoint();
}

}  // namespace glyphtide
