/*
 * Reads and writes the plain values of project streams in little-endian byte order. The integer
 * functions carry the bytes; colors and floating-point values pass through them as bit patterns,
 * and points, rectangles and matrices are sequences of doubles. No sizes or type marks are stored,
 * so a reader must ask for the same types in the same order as the writer.
 */
#include "fontdata/project_stream_values.h"

#include <bit>

#include "fontdata/stream_bytes.h"

namespace glyphtide {

using namespace stream_bytes;

// The cast reads the top bit as the sign: the bytes FE FF FF FF give -2.
int32_t ReadInteger(TStream& aStream) { return static_cast<int32_t>(ReadLittleEndian<4>(aStream)); }
uint32_t ReadCardinal(TStream& aStream) { return static_cast<uint32_t>(ReadLittleEndian<4>(aStream)); }
TAlphaColor ReadColor(TStream& aStream) { return ReadCardinal(aStream); }
int16_t ReadSmallInt(TStream& aStream) { return static_cast<int16_t>(ReadLittleEndian<2>(aStream)); }
uint16_t ReadWord(TStream& aStream) { return static_cast<uint16_t>(ReadLittleEndian<2>(aStream)); }
int64_t ReadInt64(TStream& aStream) { return static_cast<int64_t>(ReadLittleEndian<8>(aStream)); }
// The bits are reinterpreted, not converted: 0x3F800000 gives 1.0.
float ReadSingle(TStream& aStream) { return std::bit_cast<float>(ReadCardinal(aStream)); }
double ReadDouble(TStream& aStream) { return std::bit_cast<double>(ReadLittleEndian<8>(aStream)); }

// Going through the unsigned type keeps the bit pattern of negative values, so ReadInteger gets
// them back unchanged.
void WriteInteger(TStream& aStream, int32_t aValue) { WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue)); }
void WriteCardinal(TStream& aStream, uint32_t aValue) { WriteLittleEndian<4>(aStream, aValue); }
void WriteColor(TStream& aStream, TAlphaColor aValue) { WriteCardinal(aStream, aValue); }
void WriteSmallInt(TStream& aStream, int16_t aValue) { WriteLittleEndian<2>(aStream, static_cast<uint16_t>(aValue)); }
void WriteWord(TStream& aStream, uint16_t aValue) { WriteLittleEndian<2>(aStream, aValue); }
void WriteInt64(TStream& aStream, int64_t aValue) { WriteLittleEndian<8>(aStream, static_cast<uint64_t>(aValue)); }
void WriteSingle(TStream& aStream, float aValue) { WriteCardinal(aStream, std::bit_cast<uint32_t>(aValue)); }
void WriteDouble(TStream& aStream, double aValue) { WriteLittleEndian<8>(aStream, std::bit_cast<uint64_t>(aValue)); }

TCoordinatePoint ReadCoordinatePoint(TStream& aStream) {
  // X is read in a statement of its own, ahead of Y, to match the order WriteCoordinatePoint uses.
  const double x = ReadDouble(aStream);
  return {x, ReadDouble(aStream)};
}

void WriteCoordinatePoint(TStream& aStream, const TCoordinatePoint& aPoint) {
  WriteDouble(aStream, aPoint.X);
  WriteDouble(aStream, aPoint.Y);
}

TDoubleRect ReadDoubleRect(TStream& aStream) {
  TDoubleRect r;
  // The four edges take 32 bytes in the order left, top, right, bottom; changing it here or in
  // WriteDoubleRect alone would swap edges in stored data.
  r.Left = ReadDouble(aStream);
  r.Top = ReadDouble(aStream);
  r.Right = ReadDouble(aStream);
  r.Bottom = ReadDouble(aStream);
  return r;
}

void WriteDoubleRect(TStream& aStream, const TDoubleRect& aRect) {
  WriteDouble(aStream, aRect.Left);
  WriteDouble(aStream, aRect.Top);
  WriteDouble(aStream, aRect.Right);
  WriteDouble(aStream, aRect.Bottom);
}

TCM ReadMatrix(TStream& aStream) {
  TCM m;
  // Row by row, the same nesting as in WriteMatrix; exchanging the loops on one side would
  // transpose the matrix.
  for (auto& row : m.M) {
    for (double& value : row) value = ReadDouble(aStream);
  }
  return m;
}

void WriteMatrix(TStream& aStream, const TCM& aMatrix) {
  for (const auto& row : aMatrix.M) {
    for (double value : row) WriteDouble(aStream, value);
  }
}

}  // namespace glyphtide
