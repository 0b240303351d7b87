/*
 * Keeps source-to-destination pairs in the order they were added and answers searches through a
 * hash index of positions in that vector.
 */
#include "layout/model/join_split_helper.h"

namespace glyphtide {

void TJoinSplitHelper::Add(TOpenTypeFeatureSet* aFeatureSet, const TAbstractFeatureSetObject* aSource,
                           TAbstractFeatureSetObject* aDest) {
  // try_emplace leaves an existing key alone, so a repeated pair keeps its first entry. The size
  // is read before push_back and so equals the new entry's index.
  fFirst.try_emplace({aFeatureSet, aSource}, fEntries.size());
  fEntries.push_back({aFeatureSet, aSource, aDest});
}

bool TJoinSplitHelper::Find(const TOpenTypeFeatureSet* aFeatureSet, const TAbstractFeatureSetObject* aSource,
                            TAbstractFeatureSetObject*& aDest) const {
  const auto it = fFirst.find({aFeatureSet, aSource});
  if (it == fFirst.end()) return false;
  aDest = fEntries[it->second].Dest;
  return true;
}

}  // namespace glyphtide
