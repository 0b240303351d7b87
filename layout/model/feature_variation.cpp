/*
 * Decides where a variation applies and edits the feature swaps it holds. A variation joins a list
 * of conditions with a list of substitutions: a location has to pass the conditions first, then
 * the substitutions must touch the table asked for. Substitutions borrow their feature pointers,
 * so a feature that is to leave the set has to be taken out with DeleteFeature or exchanged with
 * ReplaceFeature beforehand. ReplaceFeature does not ask CanReplaceFeature itself; that is the
 * caller's step. Several substitutions of one From feature may exist while editing, until
 * SortAndRemoveDupes reduces them to the first.
 */
#include "layout/model/feature_variation.h"

#include <algorithm>

#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/lookup_reference_list.h"
#include "variations/base_layer.h"
#include "variations/variation_axis.h"

namespace glyphtide {

namespace {

// Either side of a substitution may be null; a null feature counts as having no lookups.
bool HasLookupOfType(const TOpenTypeFeature* aFeature, TLookupType aLookupType) {
  return aFeature != nullptr && aFeature->Lookups().ContainsLookupType(aLookupType);
}

bool HasLookups(const TOpenTypeFeature* aFeature) { return aFeature != nullptr && !aFeature->Empty(); }

// Two nulls are the same, one null and a feature are not. Distinct objects can still be the same
// by content.
bool SameFeatures(const TOpenTypeFeature* a, const TOpenTypeFeature* b) {
  return a == b || (a != nullptr && b != nullptr && a->Matches(*b));
}

}  // namespace

// Substitutions.

bool TVarFeatureSubstitution::Matches(const TVarFeatureSubstitution& aOther) const {
  return SameFeatures(fFeatureFrom, aOther.fFeatureFrom) && SameFeatures(fFeatureTo, aOther.fFeatureTo);
}

TVarFeatureSubstitution* TVarFeatureSubstitutions::AddSubstitution(TOpenTypeFeature* aFeatureFrom,
                                                                   TOpenTypeFeature* aFeatureTo) {
  auto substitution = std::make_unique<TVarFeatureSubstitution>(FeatureSet(), aFeatureFrom, aFeatureTo);
  TVarFeatureSubstitution* result = substitution.get();
  Add(std::move(substitution));
  return result;
}

// Compares position by position, so the same substitutions in another order do not match.
bool TVarFeatureSubstitutions::Matches(const TVarFeatureSubstitutions& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Items(i)->Matches(*aOther.Items(i))) return false;
  return true;
}

bool TVarFeatureSubstitutions::ContainsLookupType(TLookupType aLookupType) const {
  return std::any_of(begin(), end(), [aLookupType](const TVarFeatureSubstitution* aSubstitution) {
    return HasLookupOfType(aSubstitution->FeatureFrom(), aLookupType) ||
           HasLookupOfType(aSubstitution->FeatureTo(), aLookupType);
  });
}

void TVarFeatureSubstitutions::CleanUp() {
  // Both sides must be empty: a filled From with an empty To still acts, since it switches From's
  // lookups off. Running from the end keeps the indices still to be visited valid after a Delete.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!HasLookups(Items(i)->FeatureFrom()) && !HasLookups(Items(i)->FeatureTo())) Delete(i);
}

// A stable sort keeps the first of several substitutions of one From feature.
void TVarFeatureSubstitutions::SortAndRemoveDupes() {
  // The sort key below reads Id234, so the ids are brought up to date first.
  FeatureSet()->Features().RebuildIds();
  const auto id = [](const TVarFeatureSubstitution* aSubstitution) {
    // Substitutions without a From feature share the key -1, so they end up side by side and are
    // reduced to one as well.
    return aSubstitution->FeatureFrom() != nullptr ? aSubstitution->FeatureFrom()->Id234() : -1;
  };
  Sort([&id](const TVarFeatureSubstitution* a, const TVarFeatureSubstitution* b) { return id(a) < id(b); });
  // Equal From features are neighbours after the sort, so comparing with the previous item is
  // enough. From ids 5, 2, 5 become 2, 5, 5; the item at index 2 goes and the earlier 5 stays.
  for (int32_t i = Count() - 1; i >= 1; --i)
    if (Items(i)->FeatureFrom() == Items(i - 1)->FeatureFrom()) Delete(i);
}

// Uses the same test as CleanUp, so right after CleanUp this is true just when the list is empty.
bool TVarFeatureSubstitutions::Useless() const {
  return std::none_of(begin(), end(), [](const TVarFeatureSubstitution* aSubstitution) {
    return HasLookups(aSubstitution->FeatureFrom()) || HasLookups(aSubstitution->FeatureTo());
  });
}

// A variation.

TOpenTypeFeatureVariation::TOpenTypeFeatureVariation(TOpenTypeFeatureSet* aFeatureSet)
    : TAbstractFeatureSetObject(aFeatureSet),
      fConditions(std::make_unique<TVarConditions>(aFeatureSet)),
      fSubstitutions(std::make_unique<TVarFeatureSubstitutions>(aFeatureSet)) {}

TOpenTypeFeatureVariation::~TOpenTypeFeatureVariation() = default;

TText TOpenTypeFeatureVariation::GetDisplayNameEx() const { return u"Variation " + fConditions->GetDisplayName(); }

TVarCondition* TOpenTypeFeatureVariation::AddCondition(TVariationAxis* aAxis, double aMin, double aMax) {
  // Conditions store user units, and matching converts them back to normalised ones. The rounding
  // here can therefore shift an end slightly from the value passed in.
  return fConditions->AddConditionUser(aAxis, aAxis->NormalizedToUserRounded(aMin),
                                       aAxis->NormalizedToUserRounded(aMax));
}

// An axis without a place in the tuple (a global axis) reads 0.
bool TOpenTypeFeatureVariation::Matches(const TBaseLayer& aLayer, TLookupType aLookupType) const {
  const TVarTuple& tuple = aLayer.Tuple();
  // Conditions are joined by "and". With none the loop rejects nothing, and the variation applies
  // at every location.
  for (const TVarCondition* condition : *fConditions) {
    const int32_t index = condition->Axis()->LocationIndex();
    const double value = index >= 0 && index < tuple.Count() ? tuple[index] : 0.0;
    if (!condition->MatchesT(value)) return false;
  }
  // From counts as well as To: when From has a lookup of the table and To has none, the swap still
  // changes that table's result by removing the lookup.
  return fSubstitutions->ContainsLookupType(aLookupType);
}

bool TOpenTypeFeatureVariation::FeatureInUse(const TOpenTypeFeature* aFeature) const {
  return std::any_of(fSubstitutions->begin(), fSubstitutions->end(), [aFeature](const TVarFeatureSubstitution* s) {
    return s->FeatureFrom() == aFeature || s->FeatureTo() == aFeature;
  });
}

bool TOpenTypeFeatureVariation::FeatureInUseAsFrom(const TOpenTypeFeature* aFeature) const {
  return std::any_of(fSubstitutions->begin(), fSubstitutions->end(),
                     [aFeature](const TVarFeatureSubstitution* s) { return s->FeatureFrom() == aFeature; });
}

// Tells whether aNew can take over aOld's role as From without ending up with two different
// replacements. With A to X and B to Y in the list, A may become B only if X and Y match;
// otherwise one From feature would lead to both.
bool TOpenTypeFeatureVariation::CanReplaceFeature(const TOpenTypeFeature* aOld, const TOpenTypeFeature* aNew) const {
  for (const TVarFeatureSubstitution* old : *fSubstitutions) {
    if (old->FeatureFrom() != aOld) continue;
    for (const TVarFeatureSubstitution* other : *fSubstitutions)
      if (other->FeatureFrom() == aNew && !SameFeatures(old->FeatureTo(), other->FeatureTo())) return false;
  }
  return true;
}

void TOpenTypeFeatureVariation::ReplaceFeature(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew) {
  for (TVarFeatureSubstitution* substitution : *fSubstitutions) {
    // The sides are tested separately because one substitution may name aOld on both.
    // Substitutions that now share a From feature are not merged here.
    if (substitution->FeatureFrom() == aOld) substitution->SetFeatureFrom(aNew);
    if (substitution->FeatureTo() == aOld) substitution->SetFeatureTo(aNew);
  }
}

// A substitution goes as a whole when either side names the feature. The variation itself stays,
// even if this empties it.
void TOpenTypeFeatureVariation::DeleteFeature(const TOpenTypeFeature* aFeature) {
  for (int32_t i = fSubstitutions->Count() - 1; i >= 0; --i) {
    const TVarFeatureSubstitution* substitution = fSubstitutions->Items(i);
    if (substitution->FeatureFrom() == aFeature || substitution->FeatureTo() == aFeature) fSubstitutions->Delete(i);
  }
}

// Only replacement features are marked; being named as From in a substitution does not count as a
// use here.
void TOpenTypeFeatureVariation::ReferenceFeatures() const {
  for (const TVarFeatureSubstitution* substitution : *fSubstitutions)
    if (substitution->FeatureTo() != nullptr) substitution->FeatureTo()->Reference();
}

void TOpenTypeFeatureVariation::ReferenceLookups() const {
  for (const TVarFeatureSubstitution* substitution : *fSubstitutions)
    if (substitution->FeatureTo() != nullptr) substitution->FeatureTo()->ReferenceLookups(true);
}

void TOpenTypeFeatureVariation::Assign(const TOpenTypeFeatureVariation& aSource) {
  // Both checks come before the first change, so a source that cannot be copied leaves this
  // variation and the set as they were.
  if (aSource.fSubstitutions->Empty())
    TOpenTypeFeatureSet::RaiseError(u"List index out of bounds (0): the variation has no substitution to copy");
  const TVarFeatureSubstitution& first = *aSource.fSubstitutions->First();
  if (first.FeatureTo() == nullptr)
    TOpenTypeFeatureSet::RaiseError(u"The variation's first substitution has no replacement feature");
  TOpenTypeFeature* from = first.FeatureFrom();
  const TOpenTypeFeature& to = *first.FeatureTo();
  fConditions->Assign(*aSource.fConditions);
  TOpenTypeFeatureSet& set = *FeatureSet();
  // The copy gets a replacement feature of its own, so its lookup list can be edited apart from
  // the source's. The lookups in it are shared, and so is the From feature.
  TOpenTypeFeature* feature = set.AddFeature(to.Tag(), false);
  set.Features().ForceUniqueName(feature);
  for (TAbstractFeatureSetLookup* lookup : to.Lookups()) feature->Lookups().AddRef(lookup);
  // Conditions were replaced above, but the substitution is appended to those already here.
  fSubstitutions->AddSubstitution(from, feature);
}

}  // namespace glyphtide
