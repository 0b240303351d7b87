// Lists of 16-bit glyph ids: the base of the Coverage model and of each
// class value of a ClassDef.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace glyphtide {

using TGlyphID = uint16_t;

class TGlyphIdList {
 public:
  virtual ~TGlyphIdList() = default;

  int32_t Count() const { return static_cast<int32_t>(fIds.size()); }
  bool Empty() const { return fIds.empty(); }
  TGlyphID Items(int32_t aIndex) const { return fIds.at(static_cast<size_t>(aIndex)); }
  const std::vector<TGlyphID>& Values() const { return fIds; }
  std::vector<TGlyphID>::const_iterator begin() const { return fIds.begin(); }
  std::vector<TGlyphID>::const_iterator end() const { return fIds.end(); }

  void Add(TGlyphID aId) { fIds.push_back(aId); }
  void Clear() { fIds.clear(); }
  void Reserve(size_t aCount) { fIds.reserve(aCount); }
  int32_t IndexOf(TGlyphID aId) const {
    const auto it = std::find(fIds.begin(), fIds.end(), aId);
    return it == fIds.end() ? -1 : static_cast<int32_t>(it - fIds.begin());
  }
  bool Contains(TGlyphID aId) const { return IndexOf(aId) >= 0; }
  // Raises the list's index error when aIndex is outside the list.
  void Delete(int32_t aIndex) { fIds.erase(fIds.begin() + CheckedIndex(aIndex)); }
  void Sort() { std::sort(fIds.begin(), fIds.end()); }
  void AssignIds(const TGlyphIdList& aSource) { fIds = aSource.fIds; }

 private:
  size_t CheckedIndex(int32_t aIndex) const;

  std::vector<TGlyphID> fIds;
};

}  // namespace glyphtide
