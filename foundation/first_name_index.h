// The first item of each name in an open-addressed table of item numbers
// (a power of two slots, at most half used). The table keeps no copy of the
// names: the caller's aNameOf(item) gives an item's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/text.h"
#include "foundation/text_hash.h"

namespace glyphtide {

class TFirstNameIndex {
 public:
  // Indexes items 0..aCount-1; of items with one name, the first is kept.
  template <typename TNameOf>
  void Build(size_t aCount, const TNameOf& aNameOf) {
    size_t size = 16;
    while (size < 2 * aCount) size *= 2;
    fSlots.assign(size, {});
    const size_t mask = size - 1;
    for (size_t item = 0; item < aCount; ++item) {
      const TTextView name = aNameOf(item);
      const size_t code = HashText(name);
      size_t at = code & mask;
      for (; fSlots[at].Item >= 0; at = (at + 1) & mask)
        if (fSlots[at].Hash == code && aNameOf(static_cast<size_t>(fSlots[at].Item)) == name) break;
      if (fSlots[at].Item < 0) fSlots[at] = {code, static_cast<int32_t>(item)};
    }
  }

  // The first item named aName, else -1 (also before any Build).
  template <typename TNameOf>
  int32_t Find(TTextView aName, const TNameOf& aNameOf) const {
    if (fSlots.empty()) return -1;
    const size_t mask = fSlots.size() - 1;
    const size_t code = HashText(aName);
    for (size_t at = code & mask; fSlots[at].Item >= 0; at = (at + 1) & mask)
      if (fSlots[at].Hash == code && aNameOf(static_cast<size_t>(fSlots[at].Item)) == aName) return fSlots[at].Item;
    return -1;
  }

  // aVisit(item) for every indexed item: the first of each name.
  template <typename TVisit>
  void ForEachItem(const TVisit& aVisit) const {
    for (const TSlot& slot : fSlots)
      if (slot.Item >= 0) aVisit(static_cast<size_t>(slot.Item));
  }

  void Clear() { fSlots.clear(); }

 private:
  struct TSlot {
    size_t Hash = 0;
    int32_t Item = -1;  // -1: empty
  };
  std::vector<TSlot> fSlots;
};

}  // namespace glyphtide
