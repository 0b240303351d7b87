// The queries of single elements: a component's decomposed view, and for
// both kinds whether the element lies inside a contour, which contour lies
// under a point and whether the element crosses a contour or an element.
#include "foundation/exceptions.h"
#include "geometry/coordinate_list.h"
#include "outline/element_selection.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {

TOutlineComponent::TOutlineComponent(TOutlineElements* aParent) : TOutlineElement(aParent, etComponent) {}

TOutlineComponent::~TOutlineComponent() = default;

// --- paths

bool TOutlinePath::ElementInContour(const TContour& aContour) const { return fContour.InContour(aContour); }

const TContour* TOutlinePath::PointInElement(const TCoordinatePoint& aPoint, double aMargin) const {
  return fContour.PointInContour(aPoint, aMargin) ? &fContour : nullptr;
}

bool TOutlinePath::IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) const {
  return fContour.OverlapsWithContourInternaly(aContour, true, aIntersectingPoints, nullptr);
}

bool TOutlinePath::IntersectsWithElement(const TOutlineElement& aElement, TCoordinateList* aPoints) const {
  return aElement.IntersectsWithContour(fContour, aPoints);
}

// --- components

// The member's own direction is not applied: the view serves hit tests and
// crossings only.
void TOutlineComponent::BuildDecomposed(TMemberWalk& aWalk) const {
  auto view = std::make_unique<TOutlineElements>(fParent->Parent());
  CopyDecomposed(*view, aWalk);
  if (fCompositeMember.OppositeDirection)
    for (int32_t i = 0; i < view->Count(); ++i)
      if (TOutlinePath* path = view->Items(i)->AsPath()) path->Contour().ChangeDirection();
  fDecomposed = std::move(view);
}

void TOutlineComponent::FreeDecomposed() const { fDecomposed.reset(); }

const TOutlineElements& TOutlineComponent::View() const {
  if (!fDecomposed) throw Exception(u"The decomposed view of a composite member is not built");
  return *fDecomposed;
}

bool TOutlineComponent::ElementInContour(const TContour& aContour) const {
  return View().ElementsInContour(aContour, nullptr, true);
}

const TContour* TOutlineComponent::PointInElement(const TCoordinatePoint& aPoint, double aMargin) const {
  const TOutlineElements& view = View();
  TElementSelection hits;
  if (!view.ElementsAtPos(aPoint, aMargin, hits, {etPath, etComponent})) return nullptr;
  const TOutlinePath* path = view.Items(hits[0])->AsPath();
  return path ? &path->Contour() : nullptr;
}

bool TOutlineComponent::IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) const {
  return View().IntersectsWithContour(aContour, aIntersectingPoints);
}

bool TOutlineComponent::IntersectsWithElement(const TOutlineElement& aElement, TCoordinateList* aPoints) const {
  return View().IntersectsWithElement(aElement, aPoints);
}

TDoubleRect TOutlineComponent::QueryBox() const { return View().QueryBox(); }

}  // namespace glyphtide
