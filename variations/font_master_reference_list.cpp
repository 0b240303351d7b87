/*
 * Collects pointers to masters owned elsewhere and orders them by how far their tuples lie from a
 * given master.
 */
#include "variations/font_master_reference_list.h"

#include <algorithm>
#include <cmath>

#include "fontdata/number_list.h"
#include "variations/font_master.h"

namespace glyphtide {

namespace {

double DistanceFromOrigin(const TVarTuple& aOrigin, const TVarTuple& aTuple) {
  // Values beyond the origin's count are ignored, but missing ones raise, with the first missing
  // index in the message.
  if (aTuple.Count() < aOrigin.Count()) {
    RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aTuple.Count()}));
  }
  double sum = 0;
  // Straight-line distance: from 0, 0 to 0.6, 0.8 it is 1.
  for (int32_t i = 0; i < aOrigin.Count(); ++i) {
    const double d = aTuple[i] - aOrigin[i];
    sum += d * d;
  }
  return std::sqrt(sum);
}

}  // namespace

void TFontMasterReferenceList::AddUnique(TFontMaster* aFontMaster) {
  // Compares pointers, so two masters at the same location can both be listed.
  if (std::find(fItems.begin(), fItems.end(), aFontMaster) == fItems.end()) fItems.push_back(aFontMaster);
}

TFontMaster* TFontMasterReferenceList::FindByTuple(const TVarTuple& aTuple) const {
  for (TFontMaster* master : fItems) {
    if (master->Tuple().Equals(aTuple)) return master;
  }
  return nullptr;
}

void TFontMasterReferenceList::SortByOrigin(const TFontMaster& aOrigin) {
  // Distances are computed before fItems is touched, so an exception leaves the order unchanged.
  std::vector<std::pair<double, TFontMaster*>> keyed;
  for (TFontMaster* master : fItems) keyed.emplace_back(DistanceFromOrigin(aOrigin.Tuple(), master->Tuple()), master);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) fItems[i] = keyed[i].second;
}

}  // namespace glyphtide
