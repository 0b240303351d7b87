// The point box of the contours a decomposition gives, gathered without
// copying them, and the hook through which a caller that boxes many outlines
// of one font answers composites from member boxes it worked out once.
#pragma once

#include <algorithm>
#include <optional>

#include "fontdata/double_rect.h"
#include "geometry/contour.h"
#include "outline/composite_member.h"

namespace glyphtide {

class TOutlineBase;

// A contour without points adds the empty box at the origin, wherever its
// member is moved, as its decomposed copy does.
class TPointBoxUnion {
 public:
  void Add(const TContour& aContour) {
    if (aContour.IsEmpty())
      fHasEmptyContour = true;
    else
      Add(aContour.CalculateFullBoundingBox());
  }
  // A member's union in its own coordinates, moved by (aDX, aDY): the same
  // sums its moved points give, as adding is monotonic.
  void AddMoved(const TPointBoxUnion& aMember, double aDX, double aDY) {
    fHasEmptyContour = fHasEmptyContour || aMember.fHasEmptyContour;
    if (aMember.fHasPoints) {
      const TDoubleRect& r = aMember.fBox;
      Add(TDoubleRect{r.Left + aDX, r.Top + aDY, r.Right + aDX, r.Bottom + aDY});
    }
  }
  TDoubleRect Box() const {
    if (fHasEmptyContour && fHasPoints) return United(fBox, TDoubleRect{});
    return fBox;
  }

 private:
  static TDoubleRect United(const TDoubleRect& a, const TDoubleRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
  }
  void Add(const TDoubleRect& aBox) {
    fBox = fHasPoints ? United(fBox, aBox) : aBox;
    fHasPoints = true;
  }

  TDoubleRect fBox{};
  bool fHasPoints = false;
  bool fHasEmptyContour = false;
};

// A member the box walk boxes in its own coordinates and moves; any other
// member is decomposed.
inline bool MovedOnly(const TCompositeMember& aMember) {
  return aMember.xScale == 1 && aMember.yScale == 1 && aMember.scale01 == 0 && aMember.scale10 == 0;
}

class ICompositePointBoxes {
 public:
  virtual ~ICompositePointBoxes() = default;
  // The point box the member walk of aOutline (which has members) would
  // gather; nullopt where only the walk itself can tell.
  virtual std::optional<TDoubleRect> CompositePointBox(const TOutlineBase& aOutline) = 0;
};

}  // namespace glyphtide
