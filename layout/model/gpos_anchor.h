// A GPOS anchor point in font units; a placeholder anchor (IsNULL) stands
// for a ligature component without an anchor.
#pragma once

#include <cstdint>

#include "fontdata/int_geometry.h"
#include "foundation/exceptions.h"

namespace glyphtide {

class TOTGPOSAnchor : public TObjectEx {
 public:
  TOTGPOSAnchor() = default;
  TOTGPOSAnchor(int16_t aXCoord, int16_t aYCoord) : fXCoord(aXCoord), fYCoord(aYCoord), fIsNULL(false) {}

  int16_t XCoord() const { return fXCoord; }
  int16_t YCoord() const { return fYCoord; }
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
  bool fIsNULL = true;
};

}  // namespace glyphtide
