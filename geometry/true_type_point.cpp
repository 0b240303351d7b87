/*
 * Allocates outline points from per-thread slot pools and implements their value operations and
 * two stream records. The pools draw on one shared depot, and a thread's pool is made on its first
 * use. Single new and delete and the bulk functions go through the same pool, so points made one
 * way may be freed the other. Whether a point is pooled must be decided alike on allocation and
 * release, which is why the same tests recur in both.
 */
#include "geometry/true_type_point.h"

#include <new>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/slot_pool.h"
#include "foundation/streams.h"

namespace glyphtide {

namespace {

constexpr bool kPooledPoints = kSlotPoolsActive;

constexpr std::size_t kPointsPerBlock = 4096;

// Never destroyed: points freed by static destructors still return here.
TSlotDepot& PointDepot() {
  // The local static is initialised once even when several threads ask for their first point
  // together.
  static TSlotDepot* const depot = new TSlotDepot(sizeof(TTrueTypePoint), kPointsPerBlock);
  return *depot;
}

// Closes the thread's pool when the thread ends; the pool itself is never
// destroyed, so points freed by later thread-local destructors still find it.
struct TPointPoolCloser {
  TSlotPool& Pool;
  ~TPointPoolCloser() { Pool.Close(); }
};

// The thread's pool once made: a plain pointer, read without a guard.
thread_local TSlotPool* tPointPool = nullptr;

[[gnu::noinline]] TSlotPool& MakePointPool() {
  thread_local TSlotPool pool(PointDepot());
  // Declared after the pool so that it is destroyed before it, while the reference it closes is
  // still valid.
  thread_local TPointPoolCloser closer{pool};
  // The closer does not reset this pointer, so a point freed later in the thread's shutdown
  // reaches the closed pool instead of running the set-up again.
  tPointPool = &closer.Pool;
  return closer.Pool;
}

TSlotPool& PointPool() {
  if (TSlotPool* pool = tPointPool) return *pool;
  return MakePointPool();
}

}  // namespace

void* TTrueTypePoint::operator new(std::size_t aSize) {
  // A derived class inherits this operator but has a larger size, as TAdvancedTrueTypePoint does,
  // and would not fit a slot; it goes to the heap.
  if (!kPooledPoints || aSize != sizeof(TTrueTypePoint)) return ::operator new(aSize);
  return PointPool().Allocate();
}

// The destructor is not virtual, so aSize follows the pointer's static type. A derived point must
// be deleted through its own type, or its heap block would be handed to the pool.
void TTrueTypePoint::operator delete(void* aPoint, std::size_t aSize) noexcept {
  if (!kPooledPoints || aSize != sizeof(TTrueTypePoint)) {
    ::operator delete(aPoint);
    return;
  }
  // The slot goes to the pool of the thread that frees it, which need not be the one that
  // allocated it.
  PointPool().Free(aPoint);
}

void TTrueTypePoint::NewCopies(const TTrueTypePoint* const* aSource, std::size_t aCount, TTrueTypePoint** aPoints) {
  // Counts the points built so far, so that a failed allocation can be undone: if it fails after
  // 64 of 150, exactly those 64 are deleted and the exception goes on to the caller.
  std::size_t done = 0;
  try {
    if (!kPooledPoints) {
      for (; done < aCount; ++done) aPoints[done] = new TTrueTypePoint(*aSource[done]);
      return;
    }
    PointPool().AllocateEach(aCount, [&](std::size_t aIndex, void* aSlot) noexcept {
      // The global placement form is required: the class's own operator new hides it and takes no
      // address.
      aPoints[aIndex] = ::new (aSlot) TTrueTypePoint(*aSource[aIndex]);
      done = aIndex + 1;
    });
  } catch (...) {
    DeleteMany(aPoints, done);
    throw;
  }
}

void TTrueTypePoint::DeleteMany(TTrueTypePoint* const* aPoints, std::size_t aCount) noexcept {
  if (!kPooledPoints) {
    for (std::size_t i = aCount; i > 0;) delete aPoints[--i];
    return;
  }
  // Destructors run for the whole range before any slot goes back, so the pool never takes over
  // memory of a live point. Testing before the decrement keeps the unsigned index from wrapping at
  // zero.
  for (std::size_t i = aCount; i > 0;) aPoints[--i]->~TTrueTypePoint();
  // Chained first to last: the pool ends as if the points were freed one by one from the last.
  PointPool().FreeEach(aCount, [aPoints](std::size_t aIndex) noexcept { return aPoints[aIndex]; });
}

void TTrueTypePoint::NewPoints(const TAbstractPoint* aSource, std::size_t aCount, TTrueTypePoint** aPoints) {
  std::size_t done = 0;
  try {
    if (!kPooledPoints) {
      for (; done < aCount; ++done) aPoints[done] = new TTrueTypePoint(aSource[done].Coordinate, aSource[done].OnCurve);
      return;
    }
    // Same rollback scheme as NewCopies: done relies on the slots being handed out in rising index
    // order.
    PointPool().AllocateEach(aCount, [&](std::size_t aIndex, void* aSlot) noexcept {
      aPoints[aIndex] = ::new (aSlot) TTrueTypePoint(aSource[aIndex].Coordinate, aSource[aIndex].OnCurve);
      done = aIndex + 1;
    });
  } catch (...) {
    DeleteMany(aPoints, done);
    throw;
  }
}

TTrueTypePoint::TTrueTypePoint(const TCoordinatePoint& aCoordinate, bool aOnCurve, TTrueTypePointFlags aFlags)
    : Flags(aFlags) {
  // Both are members of the base class, so they cannot stand in the initialiser list.
  Coordinate = aCoordinate;
  OnCurve = aOnCurve;
}

void TTrueTypePoint::Assign(const TTrueTypePoint& aPoint) {
  Coordinate = aPoint.Coordinate;
  OnCurve = aPoint.OnCurve;
  Flags = aPoint.Flags;
}

// The flags are left out: two points that differ only in selection or marks count as equal.
bool TTrueTypePoint::IsEqual(const TTrueTypePoint& aPoint) const {
  return OnCurve == aPoint.OnCurve && Coordinate.IsEqual(aPoint.Coordinate);
}

void TTrueTypePoint::Transform(double CompOffsetX, double CompOffsetY, double Compxscale, double Compyscale,
                               double Compscale01, double Compscale10, bool /*CompIs2By2*/) {
  // Both old values are kept because each result needs both. With xscale 2, yscale 1, scale01 0.5,
  // scale10 0 and offset (3, 0), the point (10, 20) gives X 23 and Y 20 + 5 = 25; using the new X
  // would give 31.5.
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
  // Fields are set as they are read, so an exception from a later read leaves the point partly
  // changed.
  OnCurve = ReadUInt16BE(StreamData) == 1;
  Coordinate.X = ReadDouble(StreamData);
  Coordinate.Y = ReadDouble(StreamData);
}

// The on-curve flag comes last here but first in the project record, so the two forms cannot be
// read for one another.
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
