// The entry objects of the sfnt tables (plain classes with public fields,
// held by owning lists) and the progress callback of long font operations.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

class TCharacterToGlyphIndexMapping : public TObjectEx {
 public:
  int32_t Character = 0;
  uint16_t GlyphIndex = 0;
};

class THmtxMetrics : public TObjectEx {
 public:
  uint16_t advanceWidth = 0;
  int16_t leftSideBearing = 0;
};

class TVmtxMetrics : public TObjectEx {
 public:
  uint16_t advanceHeight = 0;
  int16_t topSideBearing = 0;
};

class TGaspRange : public TObjectEx {
 public:
  int32_t Index = 0;
  int32_t RangeMaxPPEM = 0;
  int32_t RangeGaspBehavior = 0;
  bool Selected = false;
};

class TKerningPairEx : public TObjectEx {
 public:
  uint16_t Left = 0;
  uint16_t Right = 0;
  int16_t Value = 0;
};

class TIndexToLocation : public TObjectEx {
 public:
  uint32_t Offset = 0;
};

// (aSender, aActivity, aPercentage, aForced)
using TOnExtendedProgress =
    std::function<void(TObjectEx* aSender, const TText& aActivity, int32_t aPercentage, bool aForced)>;

}  // namespace glyphtide
