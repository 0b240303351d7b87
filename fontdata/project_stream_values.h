// Little-endian values of the program's own project and undo streams:
// integers, IEEE floats, colours, points, rectangles and matrices. Like the
// sfnt primitives, a short read never goes past the end and the missing
// bytes count as zero.
#pragma once

#include <cstdint>

#include "fontdata/alpha_color.h"
#include "fontdata/coordinate_point.h"
#include "fontdata/double_rect.h"
#include "fontdata/matrix.h"
#include "foundation/streams.h"

namespace glyphtide {

int32_t ReadInteger(TStream& aStream);
uint32_t ReadCardinal(TStream& aStream);
TAlphaColor ReadColor(TStream& aStream);
int16_t ReadSmallInt(TStream& aStream);
uint16_t ReadWord(TStream& aStream);
int64_t ReadInt64(TStream& aStream);
float ReadSingle(TStream& aStream);
double ReadDouble(TStream& aStream);

void WriteInteger(TStream& aStream, int32_t aValue);
void WriteCardinal(TStream& aStream, uint32_t aValue);
void WriteColor(TStream& aStream, TAlphaColor aValue);
void WriteSmallInt(TStream& aStream, int16_t aValue);
void WriteWord(TStream& aStream, uint16_t aValue);
void WriteInt64(TStream& aStream, int64_t aValue);
void WriteSingle(TStream& aStream, float aValue);
void WriteDouble(TStream& aStream, double aValue);

// X, Y as doubles (16 bytes).
TCoordinatePoint ReadCoordinatePoint(TStream& aStream);
void WriteCoordinatePoint(TStream& aStream, const TCoordinatePoint& aPoint);
// Left, Top, Right, Bottom as doubles (32 bytes).
TDoubleRect ReadDoubleRect(TStream& aStream);
void WriteDoubleRect(TStream& aStream, const TDoubleRect& aRect);
// Nine doubles, row by row.
TCM ReadMatrix(TStream& aStream);
void WriteMatrix(TStream& aStream, const TCM& aMatrix);

}  // namespace glyphtide
