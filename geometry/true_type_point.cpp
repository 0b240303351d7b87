#include "geometry/true_type_point.h"

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"

namespace glyphtide {

TTrueTypePoint::TTrueTypePoint(const TCoordinatePoint& aCoordinate, bool aOnCurve, TTrueTypePointFlags aFlags)
    : Flags(aFlags) {
  Coordinate = aCoordinate;
  OnCurve = aOnCurve;
}

void TTrueTypePoint::Assign(const TTrueTypePoint& aPoint) {
  Coordinate = aPoint.Coordinate;
  OnCurve = aPoint.OnCurve;
  Flags = aPoint.Flags;
}

bool TTrueTypePoint::IsEqual(const TTrueTypePoint& aPoint) const {
  return OnCurve == aPoint.OnCurve && Coordinate.IsEqual(aPoint.Coordinate);
}

void TTrueTypePoint::Transform(double CompOffsetX, double CompOffsetY, double Compxscale, double Compyscale,
                               double Compscale01, double Compscale10, bool /*CompIs2By2*/) {
  const double x = Coordinate.X, y = Coordinate.Y;
  Coordinate.X = Compxscale * x + Compscale10 * y + CompOffsetX;
  Coordinate.Y = Compyscale * y + Compscale01 * x + CompOffsetY;
}

void TTrueTypePoint::TransMatrix(const TCM& aTransformationMatrix) {
  Coordinate = MatrixTransformCoordinate(aTransformationMatrix, Coordinate);
}

void TTrueTypePoint::SaveToProjectStream(TStream& StreamData) const {
  WriteUInt16BE(StreamData, OnCurve ? 1 : 0);
  WriteDouble(StreamData, Coordinate.X);
  WriteDouble(StreamData, Coordinate.Y);
}

void TTrueTypePoint::LoadFromProjectStream(TStream& StreamData) {
  OnCurve = ReadUInt16BE(StreamData) == 1;
  Coordinate.X = ReadDouble(StreamData);
  Coordinate.Y = ReadDouble(StreamData);
}

void TTrueTypePoint::SaveToStream(TStream& StreamData) const {
  WriteDouble(StreamData, Coordinate.X);
  WriteDouble(StreamData, Coordinate.Y);
  WriteBoolean(StreamData, OnCurve);
}

void TTrueTypePoint::LoadFromStream(TStream& StreamData) {
  Coordinate.X = ReadDouble(StreamData);
  Coordinate.Y = ReadDouble(StreamData);
  OnCurve = ReadBoolean(StreamData);
}

}  // namespace glyphtide
