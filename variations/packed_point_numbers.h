// The packed point numbers of glyph variation data: which entries of a glyph
// a tuple variation names, or every entry.
#pragma once

#include <cstdint>

#include "fontdata/integer_list.h"

namespace glyphtide {

class TFontReader;

// At most this many numbers fit the count field.
inline constexpr int32_t kMaxPackedPointCount = 0x7FFF;

class TPackedPointNumbers : public TIntegerList {
 public:
  bool UseAll() const { return fUseAll; }
  void SetUseAll(bool aValue) { fUseAll = aValue; }
  // Neither every entry nor any number.
  bool IsEmpty() const { return !fUseAll && Empty(); }

  // Appends the numbers of one packed set; a run is read to its end even
  // past the count. False (the reader failed) when the bytes end early or a
  // sum passes int32.
  bool LoadFromFontStream(TFontReader& aReader);
  // Raises FontException for more than kMaxPackedPointCount numbers or a
  // descending or negative number.
  void SaveToFontStream(TStream& aStream) const;
  int32_t CalcDataSize() const;

  void AssignEx(const TPackedPointNumbers& aSource);
  // With UseAll: the other has it too; else the same numbers in order.
  bool MatchesEx(const TPackedPointNumbers& aOther) const;
  void Reset();
  void LogValues() const {}

 private:
  bool fUseAll = false;
};

}  // namespace glyphtide
