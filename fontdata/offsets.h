// The glyph offsets of a loca table: one more than there are glyphs, with
// the choice between the short (uint16, halved) and the long (uint32) form.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_enums.h"
#include "fontdata/integer_list.h"
#include "foundation/streams.h"

namespace glyphtide {

class TOffsets : public TIntegerList {
 public:
  TOffsets();
  ~TOffsets() override;

  TOffsetFormat Format() const { return fFormat; }
  // The padded offsets of the short form, filled by Finalize.
  const TIntegerList& Offsets16() const { return *fOffsets16; }
  // Count * 2 for the short form, Count * 4 for the long one.
  int32_t Size() const { return Count() * (fFormat == ofuint16 ? 2 : 4); }

  // Chooses the stored form: the long one when the last offset, or the last
  // offset after padding every glyph to an even offset, reaches 131072;
  // else the short one with its padded offsets in Offsets16.
  void Finalize();

  // Appends aCount + 1 offsets (uint16 values doubled, or uint32 values);
  // Format stays. Returns false, appending nothing, when the stream holds
  // fewer bytes or aCount is negative.
  bool LoadFromFontStream(TStream& aStream, int32_t aCount, TOffsetFormat aFormat);
  // The short form writes each Offsets16 item halved; the long form each offset.
  void SaveToFontStream(TStream& aStream) const;

 private:
  std::unique_ptr<TIntegerList> fOffsets16;
  TOffsetFormat fFormat = ofuint16;
};

}  // namespace glyphtide
