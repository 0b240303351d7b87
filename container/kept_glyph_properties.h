// What each glyph adds to the calculated properties, kept from one
// calculation to the next with what it was worked out from: the font-wide
// inputs in one stamp, per glyph the glyph, its outline's change count and
// the stored metrics values. A part is worked out again only when its stamp
// moved.
#pragma once

#include <cstdint>
#include <vector>

#include "container/outline_count_cache.h"
#include "fontdata/double_rect.h"

namespace glyphtide {

class TBaseLayer;
class TGlyphContainer;
class TOutlineBase;
class TOutlineMetrics;

// One glyph's values at a layer, as the properties take them.
struct TGlyphPropertyPart {
  TOutlineCounts Counts;
  int32_t Instructions = 0;
  bool HasOutlines = false;
  TDoubleRect Box;
  int32_t LSB = 0, RSB = 0, TSB = 0, BSB = 0;  // the hmtx and vmtx side bearings
  int32_t AW = 0, AH = 0;
};

// A part with the glyph-level inputs it was worked out under; Glyph is
// nullptr when the part is not kept (an interpolated instance, a metrics
// outline of its own, a box read while boxes were frozen).
struct TKeptGlyphPart {
  const TGlyphContainer* Glyph = nullptr;
  const TOutlineBase* Outline = nullptr;
  const TOutlineMetrics* Metrics = nullptr;
  uint64_t OutlineChanges = 0;
  double HorizontalOffset = 0, AdvanceWidth = 0, VerticalOffset = 0, AdvanceHeight = 0;
  TGlyphPropertyPart Part;

  bool Holds(const TGlyphContainer& aGlyph) const;
};

// The font-wide inputs: the layer asked, the master it is (nullptr: none),
// the font view members are named through, the member-structure epoch read
// before the parts were worked out and the units per em.
struct TKeptPartsStamp {
  const TBaseLayer* Layer = nullptr;
  const void* Master = nullptr;
  const void* Font = nullptr;
  uint64_t Epoch = 0;
  int32_t UnitsPerEm = 0;

  bool operator==(const TKeptPartsStamp&) const = default;
};

struct TKeptGlyphParts {
  TKeptPartsStamp Stamp;
  std::vector<TKeptGlyphPart> Parts;  // by glyph index, from 0

  // Drops every part unless aStamp is the stamp they were kept under, keeps
  // at most aCount of them and reserves room for aCount: the caller appends
  // the parts of the glyphs past the kept ones.
  void Prepare(const TKeptPartsStamp& aStamp, int32_t aCount);
  void Clear() { Parts.clear(); }
};

}  // namespace glyphtide
