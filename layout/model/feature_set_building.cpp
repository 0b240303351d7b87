// Building, finding, deleting and replacing the script, language-system and
// feature structure of a feature set, and the whole-set naming passes.
#include <functional>
#include <unordered_set>

#include "fontdata/ot_scripts.h"
#include "layout/model/feature.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

// Exclusive: the lookup alone; else appended unless present.
void AddLookupTo(TOpenTypeFeature& aFeature, TAbstractFeatureSetLookup* aLookup, bool aExclusive) {
  TFeatureSetLookupReferenceList& lookups = aFeature.Lookups();
  // With A and B present, adding C gives A, B, C, or C alone when exclusive. The test for presence
  // makes a repeated call change nothing, which callers rely on when several language systems
  // share one feature.
  if (aExclusive) lookups.Clear();
  if (lookups.IndexOf(aLookup) < 0) lookups.AddRef(aLookup);
}

// The feature of that tag holding aLookup, else the first of that tag.
TOpenTypeFeature* FeatureHolding(const TOpenTypeFeatureLanguage& aLanguage, TOpenTypeFeatureTagRec aTag,
                                 const TAbstractFeatureSetLookup* aLookup) {
  // A language system can hold several features of one tag, so the one with the lookup is
  // preferred. A null result makes AddLookupToScript create a feature if it needs one.
  for (TOpenTypeFeature* feature : aLanguage.Features())
    if (feature->Tag() == aTag && feature->Lookups().IndexOf(aLookup) >= 0) return feature;
  return aLanguage.Features().FindByTag(aTag);
}

// Every language system of the script, the default one first.
template <class Action>
void ForEachLanguage(const TOpenTypeFeatureScript& aScript, Action aAction) {
  // The default language system is held apart from the list and may be missing.
  if (TOpenTypeFeatureLanguage* language = aScript.DefaultLanguage()) aAction(*language);
  for (TOpenTypeFeatureLanguage* language : aScript.Languages()) aAction(*language);
}

}  // namespace

TOpenTypeFeature* TOpenTypeFeatureSet::AddFeature(TOpenTypeFeatureTagRec aTag, bool aAtFront) {
  auto feature = std::make_unique<TOpenTypeFeature>(this, aTag);
  TOpenTypeFeature* result = feature.get();
  if (aAtFront)
    fFeatures->Insert(0, std::move(feature));
  else
    fFeatures->Add(std::move(feature));
  return result;
}

TOpenTypeFeature* TOpenTypeFeatureSet::AddVarFeature(TOpenTypeFeatureTagRec aTag) {
  auto feature = std::make_unique<TOpenTypeFeature>(this, aTag);
  TOpenTypeFeature* result = feature.get();
  fVarFeatures->Add(std::move(feature));
  return result;
}

TOpenTypeFeatureScript* TOpenTypeFeatureSet::AddScript(TOpenTypeScriptTag aTag) {
  auto script = std::make_unique<TOpenTypeFeatureScript>(this, aTag);
  TOpenTypeFeatureScript* result = script.get();
  fScripts->Add(std::move(script));
  fScripts->SortByName();
  return result;
}

TOpenTypeFeatureLanguage* TOpenTypeFeatureSet::AddLanguage(TOpenTypeFeatureScript& aScript, TOpenTypeLanguageTag aTag) {
  return aScript.AddLanguage(aTag);
}

void TOpenTypeFeatureSet::AddFeatureToAll(TOpenTypeFeature* aFeature) {
  for (const TOpenTypeFeatureScript* script : *fScripts) {
    ForEachLanguage(*script, [&](TOpenTypeFeatureLanguage& language) {
      // The test is by tag: a language system with its own 'kern' keeps it and does not get
      // aFeature.
      if (!language.ContainsFeature(aFeature->Tag())) language.Features().AddRef(aFeature);
    });
  }
}

TOpenTypeFeature* TOpenTypeFeatureSet::AddUniqueFeature(TOpenTypeFeatureTagRec aTag) {
  TOpenTypeFeature* feature = AddFeature(aTag, false);
  fFeatures->ForceUniqueName(feature);
  return feature;
}

void TOpenTypeFeatureSet::AddLookupToScript(TOpenTypeScriptTag aScript, TOpenTypeFeatureTagRec aFeature,
                                            TAbstractFeatureSetLookup* aLookup, bool aExclusive,
                                            TOpenTypeFeature* aShared) {
  TOpenTypeFeatureScript* script = fScripts->ForceByTag(aScript);
  TOpenTypeFeatureLanguage* defaultLanguage = script->ForceLanguage(cDefaultLanguageTag);
  // First case, the default language system has the tag. Say its feature holds A, TRK's holds B
  // and DEU has none: adding C without aExclusive gives A, C for the default, B, C for TRK, and a
  // new feature with C alone for DEU.
  if (TOpenTypeFeature* existing = defaultLanguage->Features().FindByTag(aFeature)) {
    AddLookupTo(*existing, aLookup, aExclusive);
    for (TOpenTypeFeatureLanguage* language : script->Languages()) {
      TOpenTypeFeature* feature = language->Features().FindByTag(aFeature);
      if (feature == nullptr) {
        // Sharing the default's feature here would also switch on its other lookups in a language
        // system that did without them.
        feature = AddUniqueFeature(aFeature);
        language->Features().AddRef(feature);
      }
      AddLookupTo(*feature, aLookup, aExclusive);
    }
    return;
  }
  // Second case, the default lacks the tag. One feature serves it and the language systems without
  // the tag, while those with a feature of their own keep it and get the lookup there.
  TOpenTypeFeature* shared = aShared != nullptr ? aShared : AddUniqueFeature(aFeature);
  AddLookupTo(*shared, aLookup, aExclusive);
  defaultLanguage->Features().AddRef(shared);
  for (TOpenTypeFeatureLanguage* language : script->Languages()) {
    if (TOpenTypeFeature* feature = language->Features().FindByTag(aFeature))
      AddLookupTo(*feature, aLookup, aExclusive);
    else
      language->Features().AddRef(shared);
  }
}

void TOpenTypeFeatureSet::AddLookupToFeature(TOpenTypeScriptTag aScript, TOpenTypeFeatureTagRec aFeature,
                                             TAbstractFeatureSetLookup* aLookup, bool aExclusive) {
  AddLookupToScript(aScript, aFeature, aLookup, aExclusive, nullptr);
  if (aScript != TOpenTypeScriptTag(OTSignature("latn")) || fScripts->FindByTag(cDefaultScriptTag) == nullptr) return;
  // Neither pointer can be null: the call above has created the script and its default language
  // system where missing.
  const TOpenTypeFeatureLanguage* latin = fScripts->FindByTag(aScript)->DefaultLanguage();
  // Passing on the feature of 'latn' lets both scripts name one object. It is used just where the
  // default language system of 'DFLT' lacks the tag.
  AddLookupToScript(cDefaultScriptTag, aFeature, aLookup, aExclusive, FeatureHolding(*latin, aFeature, aLookup));
}

void TOpenTypeFeatureSet::AddLookupToFeature(TOpenTypeFeatureTagRec aFeature, TAbstractFeatureSetLookup* aLookup,
                                             uint8_t aDirection) {
  // Made at the first language system that lacks the tag and then reused across scripts, so no
  // feature is added when all of them have one.
  TOpenTypeFeature* shared = nullptr;
  for (TOpenTypeFeatureScript* script : *fScripts) {
    if (!ScriptMatchesDirection(script->Tag(), aDirection)) continue;
    // Without this, a script that has no default language system would be served in its named ones
    // alone.
    script->ForceLanguage(cDefaultLanguageTag);
    ForEachLanguage(*script, [&](TOpenTypeFeatureLanguage& language) {
      TOpenTypeFeature* feature = language.Features().FindByTag(aFeature);
      if (feature == nullptr) {
        if (shared == nullptr) shared = AddUniqueFeature(aFeature);
        feature = shared;
        language.Features().AddRef(feature);
      }
      AddLookupTo(*feature, aLookup, false);
    });
  }
}

TOpenTypeFeature* TOpenTypeFeatureSet::FindFeature(TOpenTypeScriptTag aScript, TOpenTypeLanguageTag aLanguage,
                                                   TOpenTypeFeatureTagRec aFeature) {
  TOpenTypeFeatureScript* script = fScripts->FindByTag(aScript);
  if (script == nullptr) return nullptr;
  // Asking can change the set: the language system is created even when the feature is then not
  // found. An unknown script leaves the set as it is.
  return script->ForceLanguage(aLanguage)->Features().FindByTag(aFeature);
}

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::CloneLookup(TAbstractFeatureSetLookup* aLookup) {
  const TLookupTypeKind type = aLookup->GetLookupType();
  const TAbstractFeatureSetLookupClass lookupClass = LookupTypeClass(type);
  if (lookupClass.empty()) RaiseError(u"Unsupported Lookup type \"%d\"", {type & 0xFF});
  std::unique_ptr<TAbstractFeatureSetLookup> clone = CreateLookup(lookupClass);
  clone->Clone(*aLookup);
  TAbstractFeatureSetLookup* result = clone.get();
  // IndexOf gives -1 for a lookup not in the list, so the sum is 0 and the clone goes in front; a
  // lookup at 4 gets its clone at 5.
  fLookups->Insert(fLookups->IndexOf(aLookup) + 1, std::move(clone));
  fLookups->ForceUniqueName(result, false);
  return result;
}

// Deleting and replacing.

void TOpenTypeFeatureSet::DeleteFeature(TOpenTypeFeature* aFeature) {
  fScripts->RemoveFeature(aFeature);
  fVariations->DeleteFeature(aFeature);
  fFeatures->Remove(aFeature);
  Changed();
}

void TOpenTypeFeatureSet::DeleteFeaturesIf(const std::function<bool(TOpenTypeFeature*)>& aDelete) {
  InUpdate([&] {
    std::unordered_set<const TOpenTypeFeature*> deleted;
    for (int32_t i = fFeatures->Count() - 1; i >= 0; --i) {
      TOpenTypeFeature* feature = fFeatures->Items(i);
      if (!aDelete(feature)) continue;
      fScripts->RemoveFeature(feature);
      fVariations->DeleteFeature(feature);
      deleted.insert(feature);
    }
    // Freeing waits until the loop is over, so aDelete can still look at features picked earlier.
    // The hash set spares a search through all picked features for each list item.
    if (!deleted.empty()) fFeatures->DeleteIf([&](const TOpenTypeFeature* f) { return deleted.contains(f); });
  });
}

void TOpenTypeFeatureSet::RemoveFeature(TOpenTypeFeature* aFeature) {
  fScripts->RemoveFeature(aFeature);
  Changed();
}

void TOpenTypeFeatureSet::DeleteLanguage(TOpenTypeFeatureLanguage* aLanguage) {
  TOpenTypeFeatureLanguageList* list = aLanguage->Parent();
  // The default language system can have this list as its parent without being in it. Remove then
  // answers below 0, and the script's own slot has to be cleared instead.
  if (list != nullptr && list->Remove(aLanguage) < 0) {
    TOpenTypeFeatureScript* script = list->Parent();
    if (script != nullptr && script->DefaultLanguage() == aLanguage) script->SetDefaultLanguage(nullptr);
  }
  Changed();
}

void TOpenTypeFeatureSet::DeleteScript(TOpenTypeFeatureScript* aScript) {
  if (fScripts->Remove(aScript) >= 0) Changed();
}

void TOpenTypeFeatureSet::DeleteVariation(TOpenTypeFeatureVariation* aVariation) {
  if (fVariations->Remove(aVariation) >= 0) Changed();
}

void TOpenTypeFeatureSet::ReplaceFeature(TOpenTypeFeature* aOld, TOpenTypeFeature* aNew) {
  for (const TOpenTypeFeatureScript* script : *fScripts) {
    ForEachLanguage(*script, [&](TOpenTypeFeatureLanguage& language) {
      TOpenTypeFeatureReferenceList& features = language.Features();
      // Going backwards keeps the indexes still to visit valid while items are deleted and
      // inserted. A, old, B becomes A, new, B; with the new feature already present, A, old, new
      // becomes A, new.
      for (int32_t i = features.Count() - 1; i >= 0; --i) {
        if (features.Items(i) != aOld) continue;
        features.Delete(i);
        if (features.IndexOf(aNew) < 0) features.InsertRef(i, aNew);
      }
    });
  }
  fVariations->ReplaceFeature(aOld, aNew);
}

void TOpenTypeFeatureSet::ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew,
                                        bool aRecursive, bool aSwap) {
  // Exchanging moves pointers only, so the list never frees either lookup.
  if (aSwap) fLookups->Exchange(fLookups->IndexOf(aOld), fLookups->IndexOf(aNew));
  for (const TOpenTypeFeature* feature : *fFeatures) {
    TFeatureSetLookupReferenceList& lookups = feature->Lookups();
    // Remembered before the removal so that aNew takes the same place: in A, old, B the index is
    // 1, the list shrinks to A, B, and the insert gives A, new, B.
    const int32_t index = lookups.IndexOf(aOld);
    if (index < 0) continue;
    lookups.RemoveAll(aOld);
    if (lookups.IndexOf(aNew) < 0) lookups.InsertRef(std::min(index, lookups.Count()), aNew);
  }
  // Otherwise references from other lookups keep naming aOld, which remains valid because the list
  // still owns it.
  if (aRecursive)
    for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->ReplaceLookup(aOld, aNew);
}

// What refers to a class beside the lookups: the GDEF lists and sub-class lists.
void TOpenTypeFeatureSet::DropClassReferences(TGlyphClass* aClass) {
  // These are plain pointers, so they have to be dropped before RemoveClass or
  // DeleteEmptyGlyphClasses frees the class.
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->RemoveClass(aClass);
  fAttachClasses->RemoveAll(aClass);
  fFilterClasses->RemoveAll(aClass);
  fGlyphClasses->RemoveSubClassReferences(aClass);
}

void TOpenTypeFeatureSet::RemoveClass(TGlyphClass* aClass) {
  if (aClass->IsSingleClass()) return;
  DropClassReferences(aClass);
  fGlyphClasses->Remove(aClass);
}

void TOpenTypeFeatureSet::BreakClass(TGlyphClass* aClass) {
  if (aClass->IsSingleClass()) return;
  fLookups->BreakClass(aClass);
}

void TOpenTypeFeatureSet::BreakReferencedClasses() {
  for (int32_t i = fGlyphClasses->Count() - 1; i >= 0; --i) BreakClass(fGlyphClasses->Items(i));
}

void TOpenTypeFeatureSet::DeleteEmptyGlyphClasses() {
  for (int32_t i = fGlyphClasses->Count() - 1; i >= 0; --i) {
    TGlyphClass* glyphClass = fGlyphClasses->Items(i);
    if (!glyphClass->Glyphs().Empty()) continue;
    // In the GDEF lists the position is the number: with sets 0, 1, 2, dropping an empty 1 would
    // turn 2 into 1 and break what refers to it by number.
    if (fAttachClasses->IndexOf(glyphClass) >= 0 || fFilterClasses->IndexOf(glyphClass) >= 0) continue;
    DropClassReferences(glyphClass);
    fGlyphClasses->Delete(i);
  }
}

void TOpenTypeFeatureSet::ForceFeatureLookupOrder() {
  for (const TOpenTypeFeature* feature : *fFeatures) feature->Lookups().ForceFeatureLookupOrder(*fLookups);
}

void TOpenTypeFeatureSet::ForceValidNames() {
  fFeatures->ForceValidNames();
  fLookups->ForceValidNames();
  fAnchorClasses->ForceValidNames();
  fGlyphClasses->ForceValidNames();
}

void TOpenTypeFeatureSet::CreatePrettyNamesEx(bool aForce, bool aSort) {
  // Sorting comes before naming, so names are made over the final order. Lookups are not sorted,
  // because OpenType applies them in list order.
  if (aSort) {
    fScripts->SortByName();
    fScripts->SortScriptLanguagesByName();
    fFeatures->SortByNaturalName();
  }
  fFeatures->CreatePrettyNames(aForce);
  fLookups->CreatePrettyNames(aForce);
}

}  // namespace glyphtide
