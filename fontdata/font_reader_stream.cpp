/*
 * Opens a bounds-checked reader on the rest of a stream, borrowing a memory stream's bytes and
 * copying any other's.
 */
#include "fontdata/font_reader_stream.h"

#include <algorithm>

namespace glyphtide {

TStreamFontReader::TStreamFontReader(TStream& aStream) : fStream(aStream), fStart(aStream.Position()) {
  const int64_t size = aStream.Size();
  const size_t remaining = static_cast<size_t>(std::max<int64_t>(0, size - fStart));
  if (auto* memory = dynamic_cast<TMemoryStream*>(&aStream); memory && fStart <= size) {
    fReader = TFontReader(memory->Memory() + fStart, remaining);
    return;
  }
  fCopy.resize(remaining);
  // A short read shrinks the copy, so the window covers only bytes that arrived.
  if (remaining > 0) fCopy.resize(static_cast<size_t>(std::max<int64_t>(0, aStream.Read(fCopy.data(), remaining))));
  // Reading moved the stream; both paths leave it at fStart.
  aStream.SetPosition(fStart);
  fReader = TFontReader(fCopy.data(), fCopy.size());
}

void TStreamFontReader::SetStreamPosition(size_t aOffset) {
  fStream.SetPosition(fStart + static_cast<int64_t>(std::min(aOffset, fReader.Size())));
}

}  // namespace glyphtide
