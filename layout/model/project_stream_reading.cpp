/*
 * Reads the primitive values of project records from a stream and raises as soon as the data
 * cannot be complete. Fixed-size reads go through a byte buffer, so the result does not depend on
 * the machine's byte order. Variable-size reads compare the stored or requested size with the
 * bytes left before they allocate or move. Once a read has raised, the stream position is not
 * restored.
 */
#include "layout/model/project_stream_reading.h"

#include <bit>
#include <cmath>

#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"

namespace glyphtide::project_stream {

namespace {

// N is the width in bytes; the callers narrow the 64-bit result to that same width, so no bits are
// lost.
template <int N>
uint64_t ReadChecked(TStream& aStream) {
  uint8_t buffer[N];
  if (!stream_bytes::TryReadInto(aStream, buffer))
    TOpenTypeFeatureSet::RaiseError(u"Feature set stream ends inside a record");
  return stream_bytes::FromLittleEndian(buffer);
}

int64_t BytesLeft(TStream& aStream) { return aStream.Size() - aStream.Position(); }

}  // namespace

uint8_t ReadUInt8(TStream& aStream) { return static_cast<uint8_t>(ReadChecked<1>(aStream)); }
uint16_t ReadUInt16(TStream& aStream) { return static_cast<uint16_t>(ReadChecked<2>(aStream)); }
uint32_t ReadUInt32LittleEndian(TStream& aStream) { return static_cast<uint32_t>(ReadChecked<4>(aStream)); }
int32_t ReadInt32(TStream& aStream) { return static_cast<int32_t>(ReadChecked<4>(aStream)); }
// Reinterprets the eight bytes as they are, so NaN and infinities pass through; ReadFiniteDouble
// is the variant that refuses them.
double ReadDouble(TStream& aStream) { return std::bit_cast<double>(ReadChecked<8>(aStream)); }

double ReadFiniteDouble(TStream& aStream, TTextView aWhat) {
  const double value = ReadDouble(aStream);
  if (!std::isfinite(value)) TOpenTypeFeatureSet::RaiseError(u"Feature set stream: %s is not a finite number", {TText(aWhat)});
  return value;
}

uint32_t ReadUInt32BigEndian(TStream& aStream) {
  uint8_t buffer[4];
  if (!stream_bytes::TryReadInto(aStream, buffer))
    TOpenTypeFeatureSet::RaiseError(u"Feature set stream ends inside a record");
  return static_cast<uint32_t>(stream_bytes::FromBigEndian(buffer));
}

void ReadBytes(TStream& aStream, int64_t aCount, std::vector<uint8_t>& aBytes, TTextView aWhat) {
  // Checked before the resize, so a damaged size cannot cause a huge allocation.
  if (aCount < 0 || aCount > BytesLeft(aStream))
    TOpenTypeFeatureSet::RaiseError(u"Feature set stream: %s of %d bytes does not fit the %d bytes left",
                                    {TText(aWhat), aCount, BytesLeft(aStream)});
  aBytes.resize(static_cast<size_t>(aCount));
  // An empty vector may have a null data pointer, so nothing is read for a count of 0.
  if (aCount > 0) aStream.ReadBuffer(aBytes.data(), aCount);
}

int32_t ReadCount(TStream& aStream, int64_t aRecordSize, TTextView aWhat) {
  const int32_t count = ReadInt32(aStream);
  // Dividing avoids the overflow that multiplying count by record size could bring. With 30 bytes
  // left and 12-byte records, 30 / 12 gives 2, so a count of 3 raises. A record size of 0 or less
  // leaves just the test for a negative count.
  if (count < 0 || (aRecordSize > 0 && count > BytesLeft(aStream) / aRecordSize))
    TOpenTypeFeatureSet::RaiseError(u"Feature set stream: %s count %d does not fit the %d bytes left",
                                    {TText(aWhat), count, BytesLeft(aStream)});
  return count;
}

void Skip(TStream& aStream, int64_t aCount, TTextView aWhat) {
  if (aCount < 0 || aCount > BytesLeft(aStream))
    TOpenTypeFeatureSet::RaiseError(u"Feature set stream: %s of %d bytes does not fit the %d bytes left",
                                    {TText(aWhat), aCount, BytesLeft(aStream)});
  // The seek is relative, and the check above keeps it from going backwards or past the end.
  aStream.Seek(aCount, soCurrent);
}

TText ReadText(TStream& aStream) {
  const int32_t count = ReadInt32(aStream);
  if (count <= 0) return TText();
  // Halving rounds down: 7 bytes left allow 3 units, and a count of 4 raises.
  if (count > BytesLeft(aStream) / 2)
    TOpenTypeFeatureSet::RaiseError(u"Feature set stream: a text of %d characters does not fit the %d bytes left",
                                    {count, BytesLeft(aStream)});
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
  aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  TText text(static_cast<size_t>(count), u'\0');
  // The low byte comes first, so the bytes 0x41 0x04 become the unit 0x0441.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return text;
}

}  // namespace glyphtide::project_stream
