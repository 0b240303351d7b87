#include "geometry/true_type_point.h"

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/slot_pool.h"
#include "foundation/streams.h"

namespace glyphtide {

namespace {

// AddressSanitizer must see every point as a heap block of its own to find
// a use after free.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooledPoints = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooledPoints = false;
#else
constexpr bool kPooledPoints = true;
#endif
#else
constexpr bool kPooledPoints = true;
#endif

constexpr std::size_t kPointsPerBlock = 4096;

// Never destroyed: points freed by static destructors still return here.
TSlotDepot& PointDepot() {
  static TSlotDepot* const depot = new TSlotDepot(sizeof(TTrueTypePoint), kPointsPerBlock);
  return *depot;
}

// Closes the thread's pool when the thread ends; the pool itself is never
// destroyed, so points freed by later thread-local destructors still find it.
struct TPointPoolCloser {
  TSlotPool& Pool;
  ~TPointPoolCloser() { Pool.Close(); }
};

TSlotPool& PointPool() {
  thread_local TSlotPool pool(PointDepot());
  thread_local TPointPoolCloser closer{pool};
  return closer.Pool;
}

}  // namespace

void* TTrueTypePoint::operator new(std::size_t aSize) {
  if (!kPooledPoints || aSize != sizeof(TTrueTypePoint)) return ::operator new(aSize);
  return PointPool().Allocate();
}

void TTrueTypePoint::operator delete(void* aPoint, std::size_t aSize) noexcept {
  if (!kPooledPoints || aSize != sizeof(TTrueTypePoint)) {
    ::operator delete(aPoint);
    return;
  }
  PointPool().Free(aPoint);
}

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
