// The packed deltas of glyph variation data: runs of zeros, bytes and words.
#pragma once

#include <cstdint>

#include "fontdata/integer_list.h"

namespace glyphtide {

class TFontReader;

class TPackedDeltas : public TIntegerList {
 public:
  // Appends values until the list holds at least 2 x aTotal; a run is read
  // to its end. Counts are checked against the bytes left before anything
  // is appended. False (the reader failed) when the bytes end early.
  bool LoadFromStream(TFontReader& aReader, int32_t aTotal);
  // Raises FontException for a value outside int16.
  void SaveToStream(TStream& aStream) const;
};

}  // namespace glyphtide
