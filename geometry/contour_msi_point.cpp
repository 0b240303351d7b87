// Links of the shared working points.
#include "geometry/contour_msi_point.h"

namespace glyphtide {

const TCrossContourPointItem& TCrossPointList::Get(int32_t aIndex) const {
  // Tested before the cast, which would turn -1 into a huge index.
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return TheList[static_cast<size_t>(aIndex)];
}

void TCrossPointList::Delete(int32_t aIndex) {
  // Called only for its range check, before erase gets the iterator.
  Get(aIndex);
  TheList.erase(TheList.begin() + aIndex);
}

// Links one way only: aPoint gets no link back, and a repeated link is stored again.
void TTrueTypePointMSI::ConnectToOtherContour(TContourMSI* aContour, TTrueTypePointMSI* aPoint) {
  CrossContourPointList.Add({aContour, aPoint});
}

bool TTrueTypePointMSI::IsConnectedWithPoint(const TTrueTypePointMSI* aPoint) const {
  for (const TCrossContourPointItem& item : CrossContourPointList)
    if (item.Point == aPoint) return true;
  return false;
}

void TTrueTypePointMSI::Unconnect(const TTrueTypePointMSI* aPoint) {
  // Runs backwards, so a deletion shifts only links already tested; of P, P, Q both P go.
  for (int32_t i = CrossContourPointList.Count() - 1; i >= 0; --i)
    if (CrossContourPointList.Get(i).Point == aPoint) CrossContourPointList.Delete(i);
}

}  // namespace glyphtide
