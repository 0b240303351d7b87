// The glyph ids that reading Coverage and ClassDef tables and context rules
// makes on this thread, against the limit a reader of a whole GSUB or GPOS
// table sets: ranges and shared offsets let a small table expand to
// billions of ids, so past the limit the table or rule being read raises
// and the reader stops.
#pragma once

#include <cstdint>

namespace glyphtide {

class TLayoutReadWorkScope {
 public:
  // The ids allowed from now until the scope ends (scopes nest: the inner
  // one holds while it lasts).
  explicit TLayoutReadWorkScope(uint64_t aLimit);
  ~TLayoutReadWorkScope();
  TLayoutReadWorkScope(const TLayoutReadWorkScope&) = delete;
  TLayoutReadWorkScope& operator=(const TLayoutReadWorkScope&) = delete;

  // True once the scope's limit was passed.
  static bool Exceeded();
  static uint64_t Limit();

 private:
  uint64_t fOuterLimit;
  uint64_t fOuterUsed;
  bool fOuterExceeded;
};

// Counts aGlyphIds against the present scope's limit; past it, raises
// FontException. Without a scope nothing is limited.
void ChargeLayoutReadWork(uint64_t aGlyphIds);

}  // namespace glyphtide
