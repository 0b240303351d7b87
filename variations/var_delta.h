// The delta of one entry of a glyph's variation (a point, a composite member
// or a phantom point), the list of them, and the matrix changes of
// composite members.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/coordinate_point.h"
#include "fontdata/number_list.h"

namespace glyphtide {

class TVarDelta {
 public:
  bool Available() const { return fAvailable; }
  const TCoordinatePoint& Delta() const { return fDelta; }
  // Adds to the delta.
  void ProcessDelta(double aDiffX, double aDiffY) {
    fDelta.X += aDiffX;
    fDelta.Y += aDiffY;
    fAvailable = true;
  }
  // Replaces the delta.
  void ProcessInferredDelta(double aDiffX, double aDiffY) {
    fDelta = {aDiffX, aDiffY};
    fAvailable = true;
  }
  bool Active() const { return fDelta.X != 0 || fDelta.Y != 0; }
  void DumpToLog() const {}

 private:
  bool fAvailable = false;
  TCoordinatePoint fDelta;
};

// One delta per entry; an index outside the list raises EListError.
class TDeltaList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EListError)

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TVarDelta& Items(int32_t aIndex) {
    CheckIndex(aIndex);
    return fItems[static_cast<size_t>(aIndex)];
  }
  const TVarDelta& Items(int32_t aIndex) const {
    CheckIndex(aIndex);
    return fItems[static_cast<size_t>(aIndex)];
  }
  TVarDelta& operator[](int32_t aIndex) { return Items(aIndex); }
  const TVarDelta& operator[](int32_t aIndex) const { return Items(aIndex); }
  const std::vector<TVarDelta>& Values() const { return fItems; }

  // aCount deltas, none available.
  void Init(int32_t aCount);
  void AddDelta(double aX, double aY);
  // Active entries among aCount from aIndex.
  int32_t Active(int32_t aIndex, int32_t aCount) const;
  // Every delta of the range equals its first (1e-7 per coordinate).
  bool Same(int32_t aIndex, int32_t aCount) const;
  bool Same(const TDeltaList& aOther) const;
  void DumpToLog() const {}

 private:
  void CheckIndex(int32_t aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  }

  std::vector<TVarDelta> fItems;
};

struct TVarCompMatrix {
  double DeltaxScale = 0;
  double DeltayScale = 0;
  double Deltascale01 = 0;
  double Deltascale10 = 0;
};

using TVarCompMatrixList = std::vector<TVarCompMatrix>;

}  // namespace glyphtide
