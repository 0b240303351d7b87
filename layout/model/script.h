// A script of the layout model, with its default language system apart and
// its other language systems in a list; and the set's owning script list.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/ot_tag.h"
#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/language_system.h"

namespace glyphtide {

class TOpenTypeFeatureScript : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TOpenTypeFeatureScript)
 public:
  TOpenTypeFeatureScript(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeScriptTag aTag);
  TOpenTypeFeatureScript(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeScript aTag)
      : TOpenTypeFeatureScript(aFeatureSet, TOpenTypeScriptTag(aTag)) {}

  // The language systems other than the default one.
  TOpenTypeFeatureLanguageList& Languages() const { return *fLanguages; }
  TOpenTypeFeatureLanguage* DefaultLanguage() const { return fDefaultLanguage.get(); }
  void SetDefaultLanguage(std::unique_ptr<TOpenTypeFeatureLanguage> aValue) { fDefaultLanguage = std::move(aValue); }
  TOpenTypeScriptTag Tag() const { return fTag; }
  void SetTag(TOpenTypeScriptTag aValue) { fTag = aValue; }

  TText GetDisplayName() const override;
  bool GetEmpty() const override { return fLanguages->Empty() && !fDefaultLanguage; }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void Clear() override;

  using TAbstractFeatureSetObject::Assign;
  // Tag and language systems; the script's own name and comment stay.
  void Assign(const TOpenTypeFeatureScript& aSource);
  bool ContainsLanguage(TOpenTypeLanguageTag aTag) const;
  // The default tag gives the default language system; any other tag is appended.
  TOpenTypeFeatureLanguage* AddLanguage(TOpenTypeLanguageTag aTag);
  TOpenTypeFeatureLanguage* ForceLanguage(TOpenTypeLanguageTag aTag);
  void DeleteEmptyLanguages();
  void ReferenceFeatures() const;
  void ReferenceLookups(bool aIncludeRev) const;
  void RemoveFeature(const TOpenTypeFeature* aFeature) const;

 private:
  std::unique_ptr<TOpenTypeFeatureLanguageList> fLanguages;
  std::unique_ptr<TOpenTypeFeatureLanguage> fDefaultLanguage;
  TOpenTypeScriptTag fTag;
};

class TOpenTypeFeatureScriptList : public TFeatureSetObjectList<TOpenTypeFeatureScript> {
 public:
  TOpenTypeFeatureScriptList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects)
      : TFeatureSetObjectList<TOpenTypeFeatureScript>(aFeatureSet, aOwnsObjects) {}

  TOpenTypeFeatureScript* FindByTag(TOpenTypeScriptTag aTag) const;
  TOpenTypeFeatureScript* FindByEnum(TOpenTypeScript aTag) const { return FindByTag(TOpenTypeScriptTag(aTag)); }
  TOpenTypeFeatureScript* FindByDisplayName(TTextView aName) const;
  TOpenTypeFeatureScript* ForceByTag(TOpenTypeScriptTag aTag);
  TOpenTypeFeatureScript* ForceByEnum(TOpenTypeScript aTag) { return ForceByTag(TOpenTypeScriptTag(aTag)); }
  void Assign(const TOpenTypeFeatureScriptList& aSource);
  void DeleteEmptyLanguages() const;
  void DeleteEmptyScripts();
  void ReferenceFeatures() const;
  void ReferenceLookups() const;
  void RemoveFeature(const TOpenTypeFeature* aFeature) const;
  // By tag (stable); the names say where a caller comes from.
  void SortByName() { SortByTag(); }
  void SortByTag();
  void SortScriptLanguagesByName() const;
  void SortScriptLanguagesByTag() const { SortScriptLanguagesByName(); }

  void LoadFromProjectStream(TStream& aStream) override;
};

}  // namespace glyphtide
