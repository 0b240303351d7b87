/*
 * Keeps the variations in priority order, picks the one in force at a location, and passes feature
 * and axis edits on to each of them. List position is the priority, so adding at the end gives the
 * lowest one. Most edits change only the contents of variations; SubSet and Assign also remove
 * variations from the list. Assign carries variations over from another feature set by translating
 * axes and features through their positions, which requires both sides to be in the same order.
 */
#include <algorithm>

#include "container/font_container.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_variation.h"
#include "variations/variation_axes.h"

namespace glyphtide {

TOpenTypeFeatureVariation* TOpenTypeFeatureVariationList::AddVariation() {
  auto variation = std::make_unique<TOpenTypeFeatureVariation>(FeatureSet());
  TOpenTypeFeatureVariation* result = variation.get();
  Add(std::move(variation));
  return result;
}

TOpenTypeFeatureVariation* TOpenTypeFeatureVariationList::FindReplacement(const TBaseLayer& aLayer,
                                                                          TLookupType aLookupType) const {
  // A variation whose conditions hold but which has no lookup of the table is passed over. One
  // location can thus get different variations for GSUB and for GPOS.
  for (TOpenTypeFeatureVariation* variation : *this)
    if (variation->Matches(aLayer, aLookupType)) return variation;
  return nullptr;
}

// Relies on the order of the conditions, as TVarConditions::Matches does.
TOpenTypeFeatureVariation* TOpenTypeFeatureVariationList::FindByConditions(const TVarConditions& aConditions) const {
  for (TOpenTypeFeatureVariation* variation : *this)
    if (variation->Conditions().Matches(aConditions)) return variation;
  return nullptr;
}

bool TOpenTypeFeatureVariationList::FeatureInUse(const TOpenTypeFeature* aFeature) const {
  return std::any_of(begin(), end(),
                     [aFeature](const TOpenTypeFeatureVariation* v) { return v->FeatureInUse(aFeature); });
}

bool TOpenTypeFeatureVariationList::FeatureInUseAsFrom(const TOpenTypeFeature* aFeature) const {
  return std::any_of(begin(), end(),
                     [aFeature](const TOpenTypeFeatureVariation* v) { return v->FeatureInUseAsFrom(aFeature); });
}

// One variation with a conflict is enough to refuse. Ask this before ReplaceFeature, which changes
// all variations without checking.
bool TOpenTypeFeatureVariationList::CanReplaceFeature(const TOpenTypeFeature* aOld,
                                                      const TOpenTypeFeature* aNew) const {
  return std::all_of(begin(), end(),
                     [&](const TOpenTypeFeatureVariation* v) { return v->CanReplaceFeature(aOld, aNew); });
}

void TOpenTypeFeatureVariationList::ReplaceFeature(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew) const {
  for (TOpenTypeFeatureVariation* variation : *this) variation->ReplaceFeature(aOld, aNew);
}

// Variations left without substitutions remain in the list; they can no longer match a location,
// as no lookup type is found in them.
void TOpenTypeFeatureVariationList::DeleteFeature(const TOpenTypeFeature* aFeature) const {
  for (TOpenTypeFeatureVariation* variation : *this) variation->DeleteFeature(aFeature);
}

// A variation that loses its last condition applies everywhere from then on. It then hides the
// later variations for each table in which it has lookups.
void TOpenTypeFeatureVariationList::DeleteVariationAxis(const TVariationAxis* aAxis) const {
  for (int32_t i = Count() - 1; i >= 0; --i) Items(i)->Conditions().DeleteVariationAxis(aAxis);
}

void TOpenTypeFeatureVariationList::SubSet(const TVarCoordinates& aCoordinatesMin,
                                           const TVarCoordinates& aCoordinatesMax) {
  // Goes from the end because Delete moves the later items down. A variation that fails may be
  // partly clipped, which does no harm as it is deleted at once.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!Items(i)->Conditions().SubSet(aCoordinatesMin, aCoordinatesMax)) Delete(i);
}

void TOpenTypeFeatureVariationList::CleanUp() const {
  for (TOpenTypeFeatureVariation* variation : *this) variation->Substitutions().CleanUp();
}

// OpenType expects the substitution records of a variation in ascending feature order without
// repeats. The features should not be reordered between this call and writing, since the sort
// follows their present ids.
void TOpenTypeFeatureVariationList::PrepareForFontSave() const {
  for (TOpenTypeFeatureVariation* variation : *this) variation->Substitutions().SortAndRemoveDupes();
}

void TOpenTypeFeatureVariationList::ReferenceFeatures() const {
  for (const TOpenTypeFeatureVariation* variation : *this) variation->ReferenceFeatures();
}

void TOpenTypeFeatureVariationList::ReferenceLookups() const {
  for (const TOpenTypeFeatureVariation* variation : *this) variation->ReferenceLookups();
}

namespace {

TVariationAxis& AxisAtIndex(const TOpenTypeFeatureSet& aSet, int32_t aItemIndex) {
  // A set can exist without a font, and then there are no axes to look the index up in.
  if (aSet.FontContainer() == nullptr) TOpenTypeFeatureSet::RaiseError(u"The feature set has no font for its axes");
  return aSet.FontContainer()->VariationAxes().Items(aItemIndex);
}

// Pointers of the source set mean nothing in this one, so the position links the two: the feature
// at index 7 there stands for the feature at index 7 here. A feature missing from the source list
// gives -1 and raises.
TOpenTypeFeature* FeatureAtSourceIndex(const TOpenTypeFeatureSet& aSet, const TOpenTypeFeatureList& aSourceFeatures,
                                       const TOpenTypeFeature* aSourceFeature) {
  const int32_t index = aSourceFeatures.IndexOf(aSourceFeature);
  if (index < 0) TOpenTypeFeatureSet::RaiseError(u"List index out of bounds (%d)", {index});
  return aSet.Features().Items(index);
}

}  // namespace

// The copy is built in a list of its own and replaces the content only once
// every axis and feature was found.
void TOpenTypeFeatureVariationList::Assign(const TOpenTypeFeatureVariationList& aSource) {
  if (&aSource == this) return;
  const TOpenTypeFeatureSet& set = *FeatureSet();
  const TOpenTypeFeatureList& sourceFeatures = aSource.FeatureSet()->Features();
  // The temporary list belongs to this feature set, so the variations made in it already have the
  // right set when they move over.
  TOpenTypeFeatureVariationList copy(FeatureSet());
  for (const TOpenTypeFeatureVariation* source : aSource) {
    TOpenTypeFeatureVariation* variation = copy.AddVariation();
    for (const TVarCondition* condition : source->Conditions())
      variation->Conditions().AddConditionUser(&AxisAtIndex(set, condition->Axis()->ItemIndex()), condition->MinValue(),
                                               condition->MaxValue());
    for (const TVarFeatureSubstitution* substitution : source->Substitutions())
      variation->Substitutions().AddSubstitution(FeatureAtSourceIndex(set, sourceFeatures, substitution->FeatureFrom()),
                                                 FeatureAtSourceIndex(set, sourceFeatures, substitution->FeatureTo()));
  }
  Clear();
  // ExtractAll hands over ownership, so the variations outlive the temporary list.
  for (std::unique_ptr<TOpenTypeFeatureVariation>& variation : copy.ExtractAll()) Add(std::move(variation));
  RebuildIds();
}

}  // namespace glyphtide
