// The piecewise-linear map of one variation axis from user space to design
// space: the in-memory form of the axis's avar segment map.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

struct TAxisValueMap {
  double fromCoordinate = 0;  // user space
  double toCoordinate = 0;    // design space
  friend bool operator==(const TAxisValueMap&, const TAxisValueMap&) = default;
};

// Entries in ascending order of fromCoordinate (FixOrder restores it).
// Fewer than two entries map every value to itself.
class TAxisValueMaps : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fMaps.size()); }
  bool Empty() const { return fMaps.empty(); }
  // An index outside the list raises Exception.
  const TAxisValueMap& Items(int32_t aIndex) const;
  const std::vector<TAxisValueMap>& Values() const { return fMaps; }
  void Clear() { fMaps.clear(); }

  // Appends, no reordering.
  void AddMap(double aInput, double aOutput);
  void Assign(const TAxisValueMaps& aSource);

  // User to design; a value outside the entries follows the first or last segment.
  double FromTo(double aValue) const;
  // Design to user.
  double ToFrom(double aValue) const;

  // Sorts by fromCoordinate, ties by toCoordinate.
  void FixOrder();
  // Drops entries AlmostEqual in both coordinates to the entry before them.
  void RemoveDuplicates();
  // Some entry maps a value onto a different one (beyond RoughlyEqual).
  bool NonLinear() const;
  // FixOrder, RemoveDuplicates, and clears a map that changes nothing.
  void Optimize();
  // Clears maps of fewer than four entries.
  void DropIdentity();

  // int32 count, then per entry two doubles, little-endian. Loading appends;
  // a count the stream cannot hold raises EReadError and appends nothing.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

 private:
  std::vector<TAxisValueMap> fMaps;
};

}  // namespace glyphtide
