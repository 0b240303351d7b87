/*
 * Owns its contours through unique pointers and hands out raw ones, which stay valid while the
 * list grows and end with their contour. Removal shares the range check of indexed access. Copying
 * between lists always duplicates, so two lists never share a contour. The remaining methods run
 * one contour operation over the whole list or join its path texts.
 */
#include "geometry/outline_contours.h"

#include <algorithm>

namespace glyphtide {

TContour* TOutlineContours::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return fItems[static_cast<size_t>(aIndex)].get();
}

TContour* TOutlineContours::Add(std::unique_ptr<TContour> aContour) {
  fItems.push_back(std::move(aContour));
  return fItems.back().get();
}

void TOutlineContours::Delete(int32_t aIndex) {
  // Called only for its range check: erase has undefined behaviour for an index outside the list.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

std::unique_ptr<TContour> TOutlineContours::Extract(int32_t aIndex) {
  Items(aIndex);
  // Moved out first, because erasing a slot that still owns its contour would destroy it.
  std::unique_ptr<TContour> contour = std::move(fItems[static_cast<size_t>(aIndex)]);
  fItems.erase(fItems.begin() + aIndex);
  return contour;
}

TContour* TOutlineContours::AddDuplicateFrom(const TContour& aSource) {
  auto contour = std::make_unique<TContour>(aSource.BezierCurve());
  contour->Assign(aSource);
  return Add(std::move(contour));
}

void TOutlineContours::AddContours(const TOutlineContours& aOutlineContours) {
  const int32_t count = aOutlineContours.Count();  // stays fixed when the list is this one
  for (int32_t i = 0; i < count; ++i) AddDuplicateFrom(*aOutlineContours.Items(i));
}

void TOutlineContours::Assign(const TOutlineContours& Source) {
  // Clear would otherwise empty the source before it is copied.
  if (&Source == this) return;
  Clear();
  AddContours(Source);
}

bool TOutlineContours::AllBezierCurves(TBezierCurve aValue) const {
  return std::all_of(fItems.begin(), fItems.end(), [&](const auto& c) { return c->BezierCurve() == aValue; });
}

void TOutlineContours::SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance) {
  for (const auto& contour : fItems)
    if (contour->BezierCurve() != aBezierCurve) contour->SetBezierCurve(aBezierCurve, aTolerance);
}

void TOutlineContours::TransMatrix(const TCM& aTransformationMatrix) {
  for (const auto& contour : fItems) contour->TransMatrixComplete(aTransformationMatrix);
}

TText TOutlineContours::ToPath(bool aSingleLine, const TText& aFill) const {
  TText text;
  for (const auto& contour : fItems) {
    if (contour->IsEmpty()) continue;
    // Testing the text rather than the index keeps skipped empty contours from leaving a leading
    // or double blank.
    if (!text.empty()) text += u' ';
    text += contour->ToPath(aSingleLine);
  }
  // A list without drawable contours still yields a path element, with an empty d attribute.
  TText result = u"<path d=\"" + text + u"\"";
  return aFill.empty() ? result + u" />" : result + u" " + aFill + u"/>";
}

}  // namespace glyphtide
