// The outer and inner delta-set indexes of one value in an item variation
// store (as in an OpenType VariationIndex table).
#pragma once

#include <cstdint>

#include "foundation/exceptions.h"

namespace glyphtide {

class TVarValueRecord : public TObjectEx {
 public:
  void Assign(const TVarValueRecord& aSource) {
    deltaSetOuterIndex = aSource.deltaSetOuterIndex;
    deltaSetInnerIndex = aSource.deltaSetInnerIndex;
  }
  bool EqualIndexes(const TVarValueRecord& aOther) const {
    return deltaSetOuterIndex == aOther.deltaSetOuterIndex && deltaSetInnerIndex == aOther.deltaSetInnerIndex;
  }

  uint16_t deltaSetOuterIndex = 0;
  uint16_t deltaSetInnerIndex = 0;
};

}  // namespace glyphtide
