// Internal: what the two PairPos formats share for reading and writing.
#pragma once

#include <cstdint>

#include "fontdata/font_reader.h"
#include "fontdata/stream_bytes.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide::pair_pos_io {

// The window of a table at aOffset inside the subtable; an offset past its
// end raises.
inline TFontReader TableAt(const TFontReader& aSub, uint32_t aOffset, TTextView aWhat) {
  TFontReader table = aSub.SubReaderFrom(aOffset);
  if (table.Failed())
    throw Exception(SafeFormat(u"PairPos: the %s offset %d lies past the %d bytes of the subtable",
                               {TText(aWhat), int64_t(aOffset), int64_t(aSub.Size())}));
  return table;
}

inline void WriteUInt16(TStream& aStream, uint32_t aValue) {
  stream_bytes::WriteBigEndian<2>(aStream, aValue & 0xFFFF);
}

// An offset that does not fit 16 bits raises, unless a trial write only measures.
inline void WriteOffset16(TStream& aStream, int64_t aOffset, bool aMeasuring) {
  if ((aOffset < 0 || aOffset > 0xFFFF) && !aMeasuring)
    throw Exception(SafeFormat(u"PairPos: the offset %d does not fit 16 bits", {aOffset}));
  WriteUInt16(aStream, static_cast<uint32_t>(aOffset));
}

// Single-glyph classes looked up by glyph id while it lives.
class TFastSingles {
 public:
  explicit TFastSingles(TGlyphClassList& aClasses) : fClasses(aClasses) { fClasses.BeginFastGlyphId(); }
  ~TFastSingles() { fClasses.EndFastGlyphId(); }
  TFastSingles(const TFastSingles&) = delete;
  TFastSingles& operator=(const TFastSingles&) = delete;

 private:
  TGlyphClassList& fClasses;
};

}  // namespace glyphtide::pair_pos_io
