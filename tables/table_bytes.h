// The bytes a table object reads: everything from the stream's position to
// its end, copied once and read through the bounded reader. Tables with a
// fixed layout ask for it with RequireLayout, which pads a short table with
// zeros (so missing fields read 0) and reports it once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fontdata/font_reader.h"
#include "fontdata/tag.h"
#include "foundation/streams.h"

namespace glyphtide {

class TTableBytes {
 public:
  explicit TTableBytes(TStream& aStream);

  // The length of the table as it was handed over.
  size_t Size() const { return fSize; }
  // A reader over the bytes (padded ones included).
  TFontReader Reader() const { return TFontReader(fBytes.data(), fBytes.size()); }

  // True when the table holds aLayoutSize bytes. Otherwise reports that the
  // table is too short, pads it with zeros to aLayoutSize and answers false.
  bool RequireLayout(size_t aLayoutSize, const TTag& aTableTag);

 private:
  std::vector<uint8_t> fBytes;
  size_t fSize = 0;
};

// Reads a fixed layout over RequireLayout's padded bytes: a field that
// does not lie wholly inside the table as handed over reads 0.
class TLayoutReader {
 public:
  explicit TLayoutReader(const TTableBytes& aBytes) : fReader(aBytes.Reader()), fSize(aBytes.Size()) {}

  bool Skip(size_t aCount) { return fReader.Skip(aCount); }
  uint8_t ReadUInt8() { return Whole(fReader.ReadUInt8()); }
  uint16_t ReadUInt16() { return Whole(fReader.ReadUInt16()); }
  int16_t ReadInt16() { return Whole(fReader.ReadInt16()); }
  uint32_t ReadUInt32() { return Whole(fReader.ReadUInt32()); }
  int32_t ReadFixed() { return Whole(fReader.ReadFixed()); }
  int64_t ReadInt64() { return Whole(fReader.ReadInt64()); }
  TTag ReadTag();
  // Zeros unless all aCount bytes are there.
  void ReadBytes(uint8_t* aDestination, size_t aCount);

 private:
  template <class T>
  T Whole(T aValue) const {
    return fReader.Position() <= fSize ? aValue : T{};
  }

  TFontReader fReader;
  size_t fSize;
};

// The warning of a table whose counts need more bytes than it holds.
void WarnTableTooShort(const TTag& aTableTag, size_t aSize, size_t aNeeded);

// Raises FontException "Creating Fonttable %s with tag %s" unless aTag is
// exactly aOwnTag.
void CheckTableTag(const TTag& aTag, const TTag& aOwnTag, TTextView aClassName);

}  // namespace glyphtide
