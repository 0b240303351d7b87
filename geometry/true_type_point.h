// The outline point: a coordinate, its on-curve flag and the working flags
// of the editing and simplification algorithms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/geometry_types.h"

namespace glyphtide {

class TStream;

enum class TTrueTypePointFlag : uint8_t {
  ttpfOriginal,         // present before a simplification run started
  ttpfPrevIsOff,        // on-curve point whose previous point is off-curve
  ttpfNextIsOff,        // on-curve point whose next point is off-curve
  ttpfMarkForDeletion,  // to be deleted by the next deletion pass
  ttpfProcessed,        // consumed by a smart re-fit during deletion
  ttpfVirtual,          // auxiliary point inserted by an algorithm
  ttpfExtendCorners,    // on-curve point whose corner is extended
  ttpIsSmooth,          // found smooth when a transform was prepared
  ttpfSelected,         // selected in the editor
  ttpfG1,               // keep tangent continuity during a transform
  ttpfC1,               // keep symmetric continuity during a transform
  ttpfC1BS,             // symmetric continuity on both sides of a moved point
  ttpfG1BS,             // tangent continuity on both sides of a moved point
  ttpfAlign,            // takes part in horizontal or vertical alignment
  ttpfCustom,           // bevel point made while a contour is offset
};
using enum TTrueTypePointFlag;

using TTrueTypePointFlags = TEnumSet<TTrueTypePointFlag>;

class TAbstractPoint {
 public:
  TCoordinatePoint Coordinate;
  bool OnCurve = false;
};

class TTrueTypePoint : public TAbstractPoint {
 public:
  TTrueTypePointFlags Flags;

  TTrueTypePoint() = default;
  TTrueTypePoint(const TCoordinatePoint& aCoordinate, bool aOnCurve, TTrueTypePointFlags aFlags = {});

  // Points are made by the hundred thousand: they come from per-thread slot
  // pools (plain heap blocks under AddressSanitizer, and for derived classes).
  static void* operator new(std::size_t aSize);
  static void operator delete(void* aPoint, std::size_t aSize) noexcept;
  // aCount new copies of the points aSource[i] into aPoints, taken from the
  // pool in one go.
  static void NewCopies(const TTrueTypePoint* const* aSource, std::size_t aCount, TTrueTypePoint** aPoints);
  // Deletes points made by new or NewCopies (never of a derived class) as
  // deleting them one by one from the last to the first would.
  static void DeleteMany(TTrueTypePoint* const* aPoints, std::size_t aCount) noexcept;
  // aCount new points without flags, with the coordinates and on-curve flags
  // of aSource[i], into aPoints, taken from the pool in one go.
  static void NewPoints(const TAbstractPoint* aSource, std::size_t aCount, TTrueTypePoint** aPoints);

  // Copies the coordinate, the on-curve flag and the flags.
  void Assign(const TTrueTypePoint& aPoint);
  // Same on-curve flag and coordinates equal within 1e-7.
  bool IsEqual(const TTrueTypePoint& aPoint) const;

  bool IsVirtual() const { return Flags.Contains(ttpfVirtual); }
  void MarkForDeletion() { Flags.Include(ttpfMarkForDeletion); }
  void MarkProcessed() { Flags.Include(ttpfProcessed); }
  void MarkVirtual() { Flags.Include(ttpfVirtual); }
  void MarkReal() { Flags.Exclude(ttpfVirtual); }

  // X' = xscale·X + scale10·Y + offsetX; Y' = yscale·Y + scale01·X + offsetY.
  void Transform(double CompOffsetX, double CompOffsetY, double Compxscale, double Compyscale, double Compscale01,
                 double Compscale10, bool CompIs2By2);
  void TransMatrix(const TCM& aTransformationMatrix);

  // The project record: on-curve as big-endian uint16 (only 1 reads as
  // on-curve), then X and Y as little-endian doubles. 18 bytes.
  void SaveToProjectStream(TStream& StreamData) const;
  void LoadFromProjectStream(TStream& StreamData);
  // The plain record: X and Y as doubles, then the on-curve byte. 17 bytes.
  void SaveToStream(TStream& StreamData) const;
  void LoadFromStream(TStream& StreamData);

  static constexpr int64_t kProjectRecordSize = 18;
  static constexpr int64_t kPlainRecordSize = 17;
};

}  // namespace glyphtide
