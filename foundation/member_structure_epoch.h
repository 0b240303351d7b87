// A process-wide number that moves on with every change that can alter what
// a composite outline's members add up to: an outline's own counts or member
// glyphs, a glyph's list of layers, which layer is a glyph's main one, a
// layer's place in the design space. Results worked out from the members
// hold while the number is the one read before they were worked out.
#pragma once

#include <cstdint>

#include "foundation/process_epoch.h"

namespace glyphtide {

namespace member_structure_detail {
inline TProcessEpoch gEpoch;
}  // namespace member_structure_detail

inline uint64_t MemberStructureEpoch() { return member_structure_detail::gEpoch.Current(); }

inline void MemberStructureChanged() { member_structure_detail::gEpoch.Move(); }

}  // namespace glyphtide
