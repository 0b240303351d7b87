// A language system of a script: the features, in order and by reference,
// that apply to text of that script and language; and the owning list of a
// script's language systems other than the default one.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/ot_tag.h"
#include "layout/model/feature_reference_list.h"
#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_object.h"

namespace glyphtide {

class TOpenTypeFeatureLanguageList;
class TOpenTypeFeatureScript;

// Pairs a language tag with an owned list of feature references. Feature queries and removals go
// straight to that list, so the language keeps no second record to be held in step with it.
class TOpenTypeFeatureLanguage : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TOpenTypeFeatureLanguage)
 public:
  TOpenTypeFeatureLanguage(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureLanguageList* aParent,
                           TOpenTypeLanguageTag aTag);
  TOpenTypeFeatureLanguage(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureLanguageList* aParent,
                           TOpenTypeLanguage aTag)
      : TOpenTypeFeatureLanguage(aFeatureSet, aParent, TOpenTypeLanguageTag(aTag)) {}

  // Returns a mutable list even from a const language, because const covers only the owning
  // pointer and not what it points to. RemoveLookup can be const for the same reason.
  TOpenTypeFeatureReferenceList& Features() const { return *fFeatures; }
  TOpenTypeLanguageTag Tag() const { return fTag; }
  // Does not look for another language with the same tag in the parent list; if two share one,
  // FindByTag returns whichever comes first.
  void SetTag(TOpenTypeLanguageTag aValue) { fTag = aValue; }
  // The Languages list of the script; the default language system has it too.
  TOpenTypeFeatureLanguageList* Parent() const { return fParent; }

  TText GetDisplayName() const override;
  // Empty means no feature references, whatever the tag is. DeleteEmptyLanguages applies the same
  // test.
  bool GetEmpty() const override { return fFeatures->Empty(); }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;

  bool IsDefault() const { return fTag.IsDefault(); }
  bool ContainsFeature(TOpenTypeFeatureTagRec aTag) const { return fFeatures->FindByTag(aTag) != nullptr; }
  void ReferenceFeatures() const;
  void ReferenceLookups(bool aIncludeRev) const { fFeatures->ReferenceLookups(aIncludeRev); }
  void RemoveFeature(const TOpenTypeFeature* aFeature) { fFeatures->RemoveAll(aFeature); }
  void RemoveLookup(const TAbstractFeatureSetLookup* aLookup) const { fFeatures->RemoveLookup(aLookup); }

 protected:
  void DoAssign(const TAbstractFeatureSetObject& aObject) override;

 private:
  // Made in the constructor; assigning and loading change its contents and not the pointer, so the
  // methods dereference it without a check.
  std::unique_ptr<TOpenTypeFeatureReferenceList> fFeatures;
  TOpenTypeLanguageTag fTag;
  TOpenTypeFeatureLanguageList* fParent;  // not owned
};

// The languages of one script, searched by linear scan and not by a keyed index. A changed tag
// therefore needs no update here, though it can break an order set earlier by SortByName.
class TOpenTypeFeatureLanguageList : public TFeatureSetObjectList<TOpenTypeFeatureLanguage> {
 public:
  TOpenTypeFeatureLanguageList(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureScript* aParent, bool aOwnsObjects)
      : TFeatureSetObjectList<TOpenTypeFeatureLanguage>(aFeatureSet, aOwnsObjects), fParent(aParent) {}

  TOpenTypeFeatureScript* Parent() const { return fParent; }

  TOpenTypeFeatureLanguage* FindByTag(TOpenTypeLanguageTag aTag) const;
  TOpenTypeFeatureLanguage* FindByEnum(TOpenTypeLanguage aTag) const { return FindByTag(TOpenTypeLanguageTag(aTag)); }
  TOpenTypeFeatureLanguage* FindByDisplayName(TTextView aName) const;
  TOpenTypeFeatureLanguage* ForceByTag(TOpenTypeLanguageTag aTag);
  TOpenTypeFeatureLanguage* ForceByEnum(TOpenTypeLanguage aTag) { return ForceByTag(TOpenTypeLanguageTag(aTag)); }
  // Makes new languages for this list, so changing a tag or removing a feature here leaves the
  // languages of aSource as they were.
  void Assign(const TOpenTypeFeatureLanguageList& aSource);
  void AssignByRef(const TOpenTypeFeatureLanguageList& aObject);
  void DeleteEmptyLanguages();
  void ReferenceFeatures() const;
  void ReferenceLookups(bool aIncludeRev) const;
  // Const because only the languages change, not the list. One that loses its last feature stays
  // listed until DeleteEmptyLanguages is called.
  void RemoveFeature(const TOpenTypeFeature* aFeature) const;
  // By tag (stable).
  void SortByName();

  void LoadFromProjectStream(TStream& aStream) override;

 private:
  TOpenTypeFeatureScript* fParent;  // not owned
};

}  // namespace glyphtide
