// Unicode planes, derived from the blocks: the range that each plane's
// blocks cover and the plane's name.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

class TUnicodeBlocks;

class TUnicodePlane {
 public:
  int32_t Plane = 0;
  int32_t StartCode = 0;
  int32_t EndCode = 0;
  TText PlaneName;
};

class TUnicodePlanes : public TObjectEx {
 public:
  // Rebuilds the list: one entry per plane in the order the blocks first
  // reach it, spanning all of its blocks.
  void FromBlocks(const TUnicodeBlocks& aBlocks);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TUnicodePlane& operator[](int32_t aIndex) const { return *fItems[aIndex]; }

  int32_t GetPlaneIndex(int32_t aPlane) const;
  bool PlaneExists(int32_t aPlane) const { return GetPlaneIndex(aPlane) >= 0; }
  int32_t MinPlane() const { return fMinPlane; }
  int32_t MaxPlane() const { return fMaxPlane; }

  // "Basic Multilingual Plane", ..., or "Plane " and the number.
  static TText GetPlaneName(int64_t aCharacter);

 private:
  std::vector<std::unique_ptr<TUnicodePlane>> fItems;
  int32_t fMinPlane = 0xFFFF;
  int32_t fMaxPlane = -1;
};

// The process-wide plane list, none while the font data are not created.
const TUnicodePlanes* UnicodePlanes();

}  // namespace glyphtide
