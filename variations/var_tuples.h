// The shared tuples of a gvar table: a tuple's index in the list is the
// index tuple variation headers store.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/var_tuple.h"

namespace glyphtide {

class TFontReader;

class TVarTuples : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0..Count-1.
  const TVarTuple& Items(int32_t aIndex) const;
  // The first equal tuple (TVarTuple::Equals), else a copy appended.
  int32_t Force(const TVarTuple& aVarTuple);
  // Drops the tuples from aCount on (undoing the Force calls of a failed write).
  void Truncate(int32_t aCount);

  // False (the reader failed, nothing appended) when the tuples pass the end.
  bool LoadFromStream(TFontReader& aReader, int32_t aTupleCount, int32_t aAxisCount);
  void SaveToStream(TStream& aStream) const;

 private:
  std::vector<std::unique_ptr<TVarTuple>> fItems;
};

}  // namespace glyphtide
