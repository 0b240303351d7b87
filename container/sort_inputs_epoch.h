// A process-wide number that moves on with every change of what a glyph's
// recommended sort name is built from, besides the place of glyphs in their
// font's list (a font compares that itself): a glyph's name, code points,
// OpenType class (set or worked out), sort name or index, a glyph added to
// or taken from a glyph list. A font whose sort names and order were found
// current under one number need not look at its glyphs again while the
// number and its glyph list are the same.
#pragma once

#include <cstdint>

#include "foundation/process_epoch.h"

namespace glyphtide {

namespace sort_inputs_detail {
inline TProcessEpoch gEpoch;
}  // namespace sort_inputs_detail

inline uint64_t SortInputsEpoch() { return sort_inputs_detail::gEpoch.Current(); }

inline void SortInputsChanged() { sort_inputs_detail::gEpoch.Move(); }

}  // namespace glyphtide
