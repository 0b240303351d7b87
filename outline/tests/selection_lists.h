// Selections as plain lists, for comparing in the outline tests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/point_selection.h"
#include "outline/element_selection.h"

namespace glyphtide::testing {

inline std::vector<int32_t> Indexes(const TElementSelection& aSelection) {
  std::vector<int32_t> indexes;
  for (int32_t i = 0; i < aSelection.Count(); ++i) indexes.push_back(aSelection[i]);
  return indexes;
}

// (element, point) of every selected point.
inline std::vector<std::pair<int32_t, int32_t>> Points(const TPointSelection& aSelection) {
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int32_t i = 0; i < aSelection.Count(); ++i)
    points.emplace_back(aSelection.Items(i).ElementIndex, aSelection.Items(i).PointIndex);
  return points;
}

}  // namespace glyphtide::testing
