// A TFontReader over what a stream holds from its position to its end, for
// the readers whose entry points take a stream. A memory stream lends its
// own bytes; any other stream is read into a copy held here.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/font_reader.h"
#include "foundation/streams.h"

namespace glyphtide {

class TStreamFontReader {
 public:
  explicit TStreamFontReader(TStream& aStream);
  TStreamFontReader(const TStreamFontReader&) = delete;
  TStreamFontReader& operator=(const TStreamFontReader&) = delete;

  // The window; position 0 is the stream's position at construction.
  TFontReader& Reader() { return fReader; }
  // Moves the stream to aOffset bytes into the window (at most its end).
  void SetStreamPosition(size_t aOffset);
  // Moves the stream past what Reader() has consumed.
  void SetStreamPositionToReader() { SetStreamPosition(fReader.Position()); }

 private:
  TStream& fStream;
  int64_t fStart;
  std::vector<uint8_t> fCopy;
  TFontReader fReader;
};

}  // namespace glyphtide
