// The table directory of one sfnt font inside a stream (a single font
// file or one face of a collection), read without reading the tables.
// Table offsets count from the start of the stream.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/tag.h"
#include "foundation/streams.h"

namespace glyphtide {

extern const char16_t* const kNotAValidFontFile;  // "This is not a valid font file."

struct TSfntFileTableRecord {
  TTag Tag;
  uint32_t CheckSum = 0;
  uint32_t Offset = 0;
  uint32_t Length = 0;
};

struct TSfntFileDirectory {
  uint32_t Version = 0;
  std::vector<TSfntFileTableRecord> Tables;
};

// Reads the offset table at aStart. A directory or a table reaching past
// the stream raises FontException kNotAValidFontFile (sums in 64 bits).
TSfntFileDirectory ReadSfntFileDirectory(TStream& aStream, int64_t aStart);
// The table's bytes; raises EReadError when the stream holds fewer.
std::vector<uint8_t> ReadSfntTableBytes(TStream& aStream, const TSfntFileTableRecord& aRecord);

}  // namespace glyphtide
