// The registered and known variation axes.
#pragma once

#include <span>

#include "fontdata/tag.h"
#include "foundation/text.h"

namespace glyphtide {

struct TAxisRecord {
  bool Official = false;
  TTag Tag;
  TText Name;
  TText Description;
};

// The 39 known axes; the five registered ones (ital, opsz, slnt, wght, wdth) are Official.
std::span<const TAxisRecord> KnownAxes();
// True and the axis name for a known tag (compared exactly); false and an empty name otherwise.
bool TryGetAxisTagName(const TTag& aTag, TText& aName);

}  // namespace glyphtide
