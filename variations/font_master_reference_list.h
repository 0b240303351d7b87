// A non-owning list of masters, built while collecting the masters a glyph
// or anchor set uses and sorted by distance from a reference master.
#pragma once

#include <vector>

#include "fontdata/var_tuple.h"

namespace glyphtide {

class TFontMaster;

class TFontMasterReferenceList {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TFontMaster* Items(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  void Clear() { fItems.clear(); }
  void Add(TFontMaster* aFontMaster) { fItems.push_back(aFontMaster); }

  // Appends unless that very master is in the list.
  void AddUnique(TFontMaster* aFontMaster);
  // First master whose tuple equals aTuple (same count, within 0.0001).
  TFontMaster* FindByTuple(const TVarTuple& aTuple) const;
  // Nearest to aOrigin's tuple first (stable). A master with fewer tuple
  // values than the origin raises EListError.
  void SortByOrigin(const TFontMaster& aOrigin);

  std::vector<TFontMaster*>::const_iterator begin() const { return fItems.begin(); }
  std::vector<TFontMaster*>::const_iterator end() const { return fItems.end(); }

 private:
  std::vector<TFontMaster*> fItems;
};

}  // namespace glyphtide
