// The avar table framing over the axis list: the header and one segment
// map per used axis, in list order. The font reader and writer pass the
// table's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace glyphtide {

class TVariationAxes;

// Gives the k-th segment map to the k-th used axis (after fvar has set the
// ranges). A table that is short, of another major version or with an
// axisCount other than the used axes gives a warning and changes nothing;
// answers whether the maps were taken.
bool ReadAvarSegmentMaps(std::span<const uint8_t> aTable, TVariationAxes& aAxes);
// Version 1.0, axisCount = used axes, then each used axis's segment map.
std::vector<uint8_t> WriteAvarSegmentMaps(const TVariationAxes& aAxes);

}  // namespace glyphtide
