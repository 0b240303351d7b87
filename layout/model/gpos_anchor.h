// A GPOS anchor point in font units; a placeholder anchor (IsNULL) holds a
// place in a list but does not exist.
#pragma once

#include <cstdint>

#include "fontdata/int_geometry.h"
#include "foundation/exceptions.h"

namespace glyphtide {

class TOTGPOSAnchor : public TObjectEx {
 public:
  int16_t XCoord() const { return fXCoord; }
  int16_t YCoord() const { return fYCoord; }
  void SetXCoord(int16_t aValue) { fXCoord = aValue; }
  void SetYCoord(int16_t aValue) { fYCoord = aValue; }
  bool IsNULL() const { return fIsNULL; }
  void SetIsNULL(bool aValue) { fIsNULL = aValue; }

  // A real anchor: given and no placeholder.
  static bool IsValid(const TOTGPOSAnchor* aAnchor) { return aAnchor != nullptr && !aAnchor->fIsNULL; }
  TPoint Diff(const TOTGPOSAnchor& aAnchor) const {
    return TPoint{int32_t(fXCoord) - aAnchor.fXCoord, int32_t(fYCoord) - aAnchor.fYCoord};
  }

 private:
  int16_t fXCoord = 0;
  int16_t fYCoord = 0;
  bool fIsNULL = false;
};

}  // namespace glyphtide
