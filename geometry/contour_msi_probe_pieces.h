// The pieces of a working contour as the point probes walk them (the
// flattened even-odd test and the outline hit test), cut once and kept on
// the contour while a TProbeScope is open. A scope may only cover code that
// moves no point of a contour it probes (adding and deleting points drops a
// contour's pieces); scopes nest, and what was kept is dropped when the
// outermost one closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/contour_msi_boxes.h"
#include "geometry/contour_segment.h"

namespace glyphtide {

class TContourMSI;

class TProbeScope {
 public:
  TProbeScope();
  ~TProbeScope();
  TProbeScope(const TProbeScope&) = delete;
  TProbeScope& operator=(const TProbeScope&) = delete;

  // The current scope's number; 0 outside every scope.
  static uint64_t Current();
};

// The pieces of the even-odd test: lines (2 points), quadratic (3) and
// cubic (4) pieces, in the order of the contour, each with the y range of
// its points. A run of pieces wholly above or below the probe row is
// passed over when its first and last pieces are Skippable (see
// contour_msi_location.cpp): the walk would keep their ends and count no
// edge but the one into the run.
struct TFlatPieces {
  struct TPiece {
    int32_t Count = 0;
    TCoordinatePoint Points[4];
    double Bottom = 0, Top = 0;  // NaN for a piece with a non-finite point
    bool Skippable = false;
  };
  TMSIBox Box;
  std::vector<TPiece> Pieces;

  void Build(const TContourMSI& aContour);
  // The y ranges and Skippable marks of Pieces.
  void Index();
  bool Contains(double X, double Y) const;
};

// The segments of the outline hit test, as a plain contour of the real
// points cuts them, each with the box of its control points.
struct TOutlinePieces {
  struct TPiece {
    TContourSegment Segment;
    double Left = 0, Bottom = 0, Right = 0, Top = 0;
  };
  bool Enough = false;  // more than one real point
  TDoubleRect Box{};    // of the real points
  std::vector<TPiece> Pieces;

  void Build(const TContourMSI& aContour);
  bool Hit(const TCoordinatePoint& aPoint, double aMargin) const;
};

// The locations of probe points against a contour, by the bits of the
// probe's coordinates: the walks ask for the same crossings' neighbours
// again and again.
struct TProbeLocations {
  struct TKey {
    uint64_t X, Y;
    friend bool operator==(const TKey&, const TKey&) = default;
  };
  struct THash {
    std::size_t operator()(const TKey& aKey) const {
      return static_cast<std::size_t>((aKey.X * 0x9E3779B97F4A7C15ull) ^ aKey.Y);
    }
  };
  std::unordered_map<TKey, uint8_t, THash> Found;
};

// What a working contour keeps of its pieces and probe locations, and the
// scope each was found in.
struct TProbePieces {
  TFlatPieces Flat;
  TOutlinePieces Outline;
  TProbeLocations Locations;
  uint64_t FlatScope = 0;
  uint64_t OutlineScope = 0;
  uint64_t LocationScope = 0;

  void Drop() { FlatScope = OutlineScope = LocationScope = 0; }
};

}  // namespace glyphtide
