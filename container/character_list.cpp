#include "container/character_list.h"

#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"

namespace glyphtide {

namespace {

// Frees the characters aDelete answers true for, keeping the others in
// order, in one pass. The glyphs' CodePoints hold exactly the code points
// of their characters (a character taken out of the map has none): a glyph
// whose characters all go (aGlyphGoes) is emptied first, so that no
// character searches a glyph of a million code points for its own.
template <class TDelete, class TGlyphGoes>
void DeleteCharacters(TObjectList<TCharacterContainer>& aList, TDelete aDelete, TGlyphGoes aGlyphGoes) {
  for (TCharacterContainer* character : aList)
    if (character->Codepoint() >= 0 && aDelete(*character) && aGlyphGoes(*character->Glyph()))
      character->Glyph()->CodePoints().Clear();
  // Taken out from the end (no shifting), the kept ones put back in order.
  std::vector<std::unique_ptr<TCharacterContainer>> all;
  all.reserve(static_cast<size_t>(aList.Count()));
  while (aList.Count() > 0) all.push_back(aList.ExtractAt(aList.Count() - 1));
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (!aDelete(**it)) aList.Add(std::move(*it));
}

bool Always(const TCharacterContainer&) { return true; }
bool EveryGlyph(const TGlyphContainer&) { return true; }
bool NoGlyph(const TGlyphContainer&) { return false; }

}  // namespace

void TCharacterList::Clear() {
  DeleteCharacters(fCharacterList, Always, EveryGlyph);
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
  DeleteCharacters(
      fCharacterList, [](const TCharacterContainer& aCharacter) { return aCharacter.MarkedForDeletion(); }, NoGlyph);
}

void TCharacterList::DeleteMarkedGlyphs() {
  const auto pending = [](const TCharacterContainer& aCharacter) { return aCharacter.Glyph()->IsDeletePending(); };
  DeleteCharacters(fCharacterList, pending, EveryGlyph);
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
