// Passes of the element list over its paths: the stroke conversions of
// every contour.
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// aProcess on the contour of every path in order; one DoChange after them
// when there was a path.
template <typename TProcess>
void ProcessContours(TOutlineElements& aElements, TProcess aProcess) {
  bool anyPath = false;
  for (int32_t i = 0; i < aElements.Count(); ++i)
    if (TOutlinePath* path = aElements[i]->AsPath()) {
      aProcess(path->Contour());
      anyPath = true;
    }
  if (anyPath) aElements.DoChange();
}

}  // namespace

void TOutlineElements::PerformSingleStroke() {
  ProcessContours(*this, [](TContour& aContour) { aContour.PerformSingleStroke(); });
}

void TOutlineElements::PerformDoubleStroke() {
  ProcessContours(*this, [](TContour& aContour) { aContour.PerformDoubleStroke(); });
}

}  // namespace glyphtide
