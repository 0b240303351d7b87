// Feature variations: rules that swap features where the design-space
// location meets their conditions. A condition is a range of one axis in
// user units; a substitution uses feature To where a language system names
// feature From. The set keeps the rules in priority order.
//
// Sections: feature_variation_conditions.cpp (conditions),
// feature_variation.cpp (substitutions, a variation),
// feature_variation_list.cpp (the list), feature_variation_streams.cpp
// (project and axis-undo streams).
#pragma once

#include <cstdint>
#include <memory>

#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/lookup_type_kind.h"

namespace glyphtide {

class TBaseLayer;
class TOpenTypeFeature;
class TVarCoordinates;
class TVariationAxis;

class TVarCondition : public TAbstractFeatureSetObject {
 public:
  TVarCondition(TOpenTypeFeatureSet* aFeatureSet, TVariationAxis* aAxis, double aMin, double aMax)
      : TAbstractFeatureSetObject(aFeatureSet), fAxis(aAxis), fMin(aMin), fMax(aMax) {}

  TVariationAxis* Axis() const { return fAxis; }
  void SetAxis(TVariationAxis* aAxis) { fAxis = aAxis; }
  double MinValue() const { return fMin; }
  void SetMinValue(double aValue) { fMin = aValue; }
  double MaxValue() const { return fMax; }
  void SetMaxValue(double aValue) { fMax = aValue; }
  double NormalizedMinValue() const;
  double NormalizedMaxValue() const;

  // Same axis object, ends equal within 1e-7.
  bool Matches(const TVarCondition& aCondition) const;
  // aValue (normalised) within the ends, all three rounded to F2Dot14
  // units after clamping to its range; NaN matches nothing.
  bool MatchesT(double aValue) const;
  // Ranges that only touch do not overlap.
  bool Overlaps(const TVarCondition& aCondition) const;

 private:
  TVariationAxis* fAxis;  // not owned
  double fMin;
  double fMax;
};

class TVarConditions : public TFeatureSetObjectList<TVarCondition> {
 public:
  explicit TVarConditions(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  TVarCondition* AddConditionUser(TVariationAxis* aAxis, double aMin, double aMax);
  TVarCondition* FindByAxis(const TVariationAxis* aAxis) const;
  bool Matches(const TVarConditions& aConditions) const;
  // False when a condition falls outside the sub-space, else clips them all.
  bool SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax);
  // Removes every condition on that axis object.
  void DeleteVariationAxis(const TVariationAxis* aAxis);
  // " (tag: min to max)" per condition, trimmed.
  TText GetDisplayName() const;
  // The axis, minimum and maximum of each of aSource's conditions.
  void Assign(const TVarConditions& aSource);

  // Axis item index, minimum, maximum per condition; the axis index is
  // checked against the font's axes and the ends must be finite.
  void LoadFromProjectStream(TStream& aStream) override;
  void SaveToProjectStream(TStream& aStream) const override;
};

class TVarFeatureSubstitution : public TAbstractFeatureSetObject {
 public:
  TVarFeatureSubstitution(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeature* aFeatureFrom,
                          TOpenTypeFeature* aFeatureTo)
      : TAbstractFeatureSetObject(aFeatureSet), fFeatureFrom(aFeatureFrom), fFeatureTo(aFeatureTo) {}

  TOpenTypeFeature* FeatureFrom() const { return fFeatureFrom; }
  void SetFeatureFrom(TOpenTypeFeature* aValue) { fFeatureFrom = aValue; }
  TOpenTypeFeature* FeatureTo() const { return fFeatureTo; }
  void SetFeatureTo(TOpenTypeFeature* aValue) { fFeatureTo = aValue; }
  bool Matches(const TVarFeatureSubstitution& aOther) const;

 private:
  TOpenTypeFeature* fFeatureFrom;  // not owned
  TOpenTypeFeature* fFeatureTo;    // not owned
};

class TVarFeatureSubstitutions : public TFeatureSetObjectList<TVarFeatureSubstitution> {
 public:
  explicit TVarFeatureSubstitutions(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  TVarFeatureSubstitution* AddSubstitution(TOpenTypeFeature* aFeatureFrom, TOpenTypeFeature* aFeatureTo);
  bool Matches(const TVarFeatureSubstitutions& aOther) const;
  // The From or To feature of some substitution has a lookup of that table.
  bool ContainsLookupType(TLookupType aLookupType) const;
  // Drops each substitution whose two features have no lookups.
  void CleanUp();
  // By From feature id; of several with one From feature the first stays.
  void SortAndRemoveDupes();
  // Every substitution's features have no lookups; true for an empty list.
  bool Useless() const;

  // From and To feature ids; each is checked against the feature list.
  void LoadFromProjectStream(TStream& aStream) override;
  void SaveToProjectStream(TStream& aStream) const override;
};

class TOpenTypeFeatureVariation : public TAbstractFeatureSetObject {
 public:
  explicit TOpenTypeFeatureVariation(TOpenTypeFeatureSet* aFeatureSet);
  ~TOpenTypeFeatureVariation() override;

  TVarConditions& Conditions() const { return *fConditions; }
  TVarFeatureSubstitutions& Substitutions() const { return *fSubstitutions; }

  // "Variation " and the conditions' display name.
  TText GetDisplayNameEx() const override;

  // Normalised ends, converted to user units rounded to the axis precision.
  TVarCondition* AddCondition(TVariationAxis* aAxis, double aMin, double aMax);
  // Every condition holds at the layer and a feature of the substitutions
  // has a lookup of that table.
  bool Matches(const TBaseLayer& aLayer, TLookupType aLookupType) const;
  bool FeatureInUse(const TOpenTypeFeature* aFeature) const;
  bool FeatureInUseAsFrom(const TOpenTypeFeature* aFeature) const;
  bool CanReplaceFeature(const TOpenTypeFeature* aOld, const TOpenTypeFeature* aNew) const;
  void ReplaceFeature(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew);
  void DeleteFeature(const TOpenTypeFeature* aFeature);
  void ReferenceFeatures() const;
  void ReferenceLookups() const;
  // Within one set: the conditions, and one substitution from the source's
  // first From feature to a new feature holding the first To feature's
  // lookups. A source without substitutions raises and changes nothing.
  void Assign(const TOpenTypeFeatureVariation& aSource);

  // Conditions, then substitutions; no name or comment.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

 private:
  std::unique_ptr<TVarConditions> fConditions;
  std::unique_ptr<TVarFeatureSubstitutions> fSubstitutions;
};

class TOpenTypeFeatureVariationList : public TFeatureSetObjectList<TOpenTypeFeatureVariation> {
 public:
  explicit TOpenTypeFeatureVariationList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  TOpenTypeFeatureVariation* AddVariation();
  // The first variation, in list order, that matches; nil when none.
  TOpenTypeFeatureVariation* FindReplacement(const TBaseLayer& aLayer, TLookupType aLookupType) const;
  TOpenTypeFeatureVariation* FindByConditions(const TVarConditions& aConditions) const;
  bool FeatureInUse(const TOpenTypeFeature* aFeature) const;
  bool FeatureInUseAsFrom(const TOpenTypeFeature* aFeature) const;
  bool CanReplaceFeature(const TOpenTypeFeature* aOld, const TOpenTypeFeature* aNew) const;
  void ReplaceFeature(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew) const;
  void DeleteFeature(const TOpenTypeFeature* aFeature) const;
  // Removes every condition on aAxis; variations stay, also without conditions.
  void DeleteVariationAxis(const TVariationAxis* aAxis) const;
  // Restricts every variation to the sub-space (design-space coordinates by
  // location index); variations outside it are deleted.
  void SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax);
  void CleanUp() const;
  void PrepareForFontSave() const;
  void ReferenceFeatures() const;
  void ReferenceLookups() const;
  // A copy of a list of another set whose features were copied in the same
  // order; axes by item index. Built whole before it replaces the content.
  void Assign(const TOpenTypeFeatureVariationList& aSource);

  // The variations section; read whole before it replaces the content.
  void LoadFromProjectStream(TStream& aStream) override;
  void SaveToProjectStream(TStream& aStream) const override;
  // Per variation the conditions on axes marked for deletion, by position.
  void SaveToUndoStreamAxis(TStream& aStream) const;
  // Checks the whole record before inserting anything.
  void LoadFromUndoStreamAxis(TStream& aStream);
};

}  // namespace glyphtide
