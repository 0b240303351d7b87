#include "layout/model/feature_splitter.h"

#include "layout/model/feature.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

constexpr TOpenTypeFeatureTagRec kSizeTag{OTSignature("size")};

}  // namespace

TOpenTypeFeatureSplitter::TOpenTypeFeatureSplitter(TOpenTypeFeatureSet& aFeatureSet)
    : fFeatureSet(&aFeatureSet),
      fGPOSSet(std::make_unique<TVirtualOpenTypeFeatureSet>(aFeatureSet.FontContainer())),
      fGSUBSet(std::make_unique<TVirtualOpenTypeFeatureSet>(aFeatureSet.FontContainer())),
      fGPOS{fGPOSSet.get(), {}, 0},
      fGSUB{fGSUBSet.get(), {}, 0} {}

TOpenTypeFeatureSplitter::~TOpenTypeFeatureSplitter() = default;

void TOpenTypeFeatureSplitter::Split() {
  SplitLookups();
  SplitScripts();
}

void TOpenTypeFeatureSplitter::SplitLookups() {
  fStack.Feature = nullptr;
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) SplitLookup(lookup);
}

void TOpenTypeFeatureSplitter::SplitLookup(TAbstractFeatureSetLookup* aLookup) {
  fStack.Lookup = aLookup;
  if (aLookup->IsGPOS())
    AddToHalf(fGPOS);
  else if (aLookup->IsGSUB())
    AddToHalf(fGSUB);
  RefreshClasses(fGPOS);
  RefreshClasses(fGSUB);
}

void TOpenTypeFeatureSplitter::SplitScripts() {
  for (TOpenTypeFeatureScript* script : fFeatureSet->Scripts()) {
    fStack.Script = script;
    SplitLanguage(script->DefaultLanguage(), true);
    for (TOpenTypeFeatureLanguage* language : script->Languages()) SplitLanguage(language, false);
  }
}

void TOpenTypeFeatureSplitter::SplitLanguage(TOpenTypeFeatureLanguage* aLanguage, bool aDefault) {
  fStack.Language = aLanguage;
  fStack.DefLang = aDefault;
  if (aLanguage == nullptr) return;
  for (TOpenTypeFeature* feature : aLanguage->Features()) SplitFeature(feature);
}

// A 'size' feature with parameters goes to the GPOS half even without lookups.
void TOpenTypeFeatureSplitter::SplitFeature(TOpenTypeFeature* aFeature) {
  fStack.Feature = aFeature;
  fStack.Lookup = nullptr;
  if (aFeature->FeatureParams().Size() > 0 && aFeature->Tag() == kSizeTag) AddToHalf(fGPOS);
  for (TAbstractFeatureSetLookup* lookup : aFeature->Lookups()) SplitLookup(lookup);
}

void TOpenTypeFeatureSplitter::AddToHalf(THalf& aHalf) {
  if (fStack.Lookup != nullptr && aHalf.Lookups.insert(fStack.Lookup).second) aHalf.Set->Lookups().AddRef(fStack.Lookup);
  TOpenTypeFeatureLanguage* language = fStack.Script != nullptr ? ForceLanguage(aHalf) : nullptr;
  if (fStack.Feature == nullptr) return;
  TOpenTypeFeature* feature = ForceFeature(aHalf, *fStack.Feature);
  if (language != nullptr) language->Features().AddUnique(feature);
  if (fStack.Lookup != nullptr) feature->Lookups().AddUnique(fStack.Lookup);
}

TOpenTypeFeatureLanguage* TOpenTypeFeatureSplitter::ForceLanguage(THalf& aHalf) {
  TOpenTypeFeatureSet& half = *aHalf.Set;
  TOpenTypeFeatureScript* script = half.Scripts().FindByTag(fStack.Script->Tag());
  if (script == nullptr) script = half.AddScript(fStack.Script->Tag());
  const TOpenTypeLanguageTag tag = fStack.Language->Tag();
  if (fStack.DefLang) {
    if (script->DefaultLanguage() == nullptr)
      script->SetDefaultLanguage(std::make_unique<TOpenTypeFeatureLanguage>(&half, &script->Languages(), tag));
    return script->DefaultLanguage();
  }
  TOpenTypeFeatureLanguage* language = script->Languages().FindByTag(tag);
  return language != nullptr ? language : script->AddLanguage(tag);
}

TOpenTypeFeature* TOpenTypeFeatureSplitter::ForceFeature(THalf& aHalf, const TOpenTypeFeature& aSource) {
  TAbstractFeatureSetObject* made = nullptr;
  if (fSplitHelper.Find(aHalf.Set, &aSource, made)) return static_cast<TOpenTypeFeature*>(made);
  TOpenTypeFeature* feature = aHalf.Set->AddFeature(aSource.Tag(), false);
  feature->SetName(aSource.Name());
  feature->FeatureParams().Clear();
  aSource.FeatureParams().SaveToStream(feature->FeatureParams());
  fSplitHelper.Add(aHalf.Set, &aSource, feature);
  return feature;
}

// The classes a half's lookups reference join its class list. With no
// lookup added since the last refresh the same classes are referenced, and
// all of them are in the list already.
void TOpenTypeFeatureSplitter::RefreshClasses(THalf& aHalf) {
  TOpenTypeFeatureSet& half = *aHalf.Set;
  if (half.Lookups().Count() == aHalf.ClassesFor) return;
  aHalf.ClassesFor = half.Lookups().Count();
  fFeatureSet->ClearReferences();
  half.Lookups().ReferenceClasses(true);
  half.GlyphClasses().AssignReferenced(fFeatureSet->GlyphClasses());
}

}  // namespace glyphtide
