#include "layout/model/feature_splitter.h"

#include "fontdata/ot_tag.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

constexpr TOpenTypeFeatureTagRec kSizeTag{OTSignature("size")};

// The script a shaper falls back to for scripts the table does not list.
const TOpenTypeFeatureScript* FallbackScript(const TOpenTypeFeatureSet& aHalf) {
  for (const uint32_t tag : {OTSignature("DFLT"), OTSignature("dflt"), OTSignature("latn")})
    if (const TOpenTypeFeatureScript* script = aHalf.Scripts().FindByTag(TOpenTypeScriptTag(tag))) return script;
  return nullptr;
}

bool FallbackHasFeatures(const TOpenTypeFeatureSet& aHalf) {
  const TOpenTypeFeatureScript* script = FallbackScript(aHalf);
  return script != nullptr && script->DefaultLanguage() != nullptr && !script->DefaultLanguage()->Features().Empty();
}

}  // namespace

TOpenTypeFeatureSplitter::TOpenTypeFeatureSplitter(TOpenTypeFeatureSet& aFeatureSet)
    : fFeatureSet(&aFeatureSet),
      fGPOSSet(std::make_unique<TVirtualOpenTypeFeatureSet>(aFeatureSet.FontContainer())),
      fGSUBSet(std::make_unique<TVirtualOpenTypeFeatureSet>(aFeatureSet.FontContainer())),
      fGPOS{fGPOSSet.get(), {}, {}, 0},
      fGSUB{fGSUBSet.get(), {}, {}, 0} {}

TOpenTypeFeatureSplitter::~TOpenTypeFeatureSplitter() = default;

void TOpenTypeFeatureSplitter::Split() {
  SplitLookups();
  SplitScripts();
  SplitVariations();
  LeaveClassCounts();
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
  fLookupSplit = true;
  RefreshClasses(fGPOS);
  RefreshClasses(fGSUB);
}

void TOpenTypeFeatureSplitter::SplitScripts() {
  for (TOpenTypeFeatureScript* script : fFeatureSet->Scripts()) {
    fStack.Script = script;
    SplitLanguage(script->DefaultLanguage(), true);
    for (TOpenTypeFeatureLanguage* language : script->Languages()) SplitLanguage(language, false);
  }
  KeepScriptsApart(fGSUB);
  KeepScriptsApart(fGPOS);
  const TOpenTypeFeatureSet::TLayoutTablesHad& had = fFeatureSet->TablesHad();
  if (had.GSUB) KeepHadTable(fGSUB);
  if (had.GPOS) KeepHadTable(fGPOS);
}

// A half whose table the font had and that got no script lists the
// source's scripts, empty (DFLT when the source has none), so it is written.
void TOpenTypeFeatureSplitter::KeepHadTable(THalf& aHalf) {
  TOpenTypeFeatureSet& half = *aHalf.Set;
  if (half.Scripts().Count() > 0) return;
  if (fFeatureSet->Scripts().Count() == 0) {
    half.AddScript(TOpenTypeScriptTag(OTSignature("DFLT")))->ForceLanguage(cDefaultLanguageTag);
    return;
  }
  for (const TOpenTypeFeatureScript* source : fFeatureSet->Scripts()) {
    TOpenTypeFeatureScript* script = half.AddScript(source->Tag());
    if (const TOpenTypeFeatureLanguage* language = source->DefaultLanguage())
      script->SetDefaultLanguage(std::make_unique<TOpenTypeFeatureLanguage>(&half, &script->Languages(), language->Tag()));
  }
}

// A script without features in a half is listed there, empty, when leaving
// it out would give its text the fallback script's features.
void TOpenTypeFeatureSplitter::KeepScriptsApart(THalf& aHalf) {
  TOpenTypeFeatureSet& half = *aHalf.Set;
  if (!FallbackHasFeatures(half)) return;
  for (const TOpenTypeFeatureScript* source : fFeatureSet->Scripts()) {
    if (half.Scripts().FindByTag(source->Tag()) != nullptr) continue;
    TOpenTypeFeatureScript* script = half.AddScript(source->Tag());
    if (const TOpenTypeFeatureLanguage* language = source->DefaultLanguage())
      script->SetDefaultLanguage(std::make_unique<TOpenTypeFeatureLanguage>(&half, &script->Languages(), language->Tag()));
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

void TOpenTypeFeatureSplitter::SplitVariations() {
  fStack.Script = nullptr;
  for (TOpenTypeFeatureVariation* variation : fFeatureSet->Variations())
    for (TVarFeatureSubstitution* substitution : variation->Substitutions()) SplitSubstitution(variation, substitution);
  fGSUBSet->Variations().CleanUp();
  fGPOSSet->Variations().CleanUp();
}

void TOpenTypeFeatureSplitter::SplitSubstitution(TOpenTypeFeatureVariation* aVariation,
                                                 TVarFeatureSubstitution* aSubstitution) {
  if (aSubstitution->FeatureFrom() == nullptr || aSubstitution->FeatureTo() == nullptr) return;
  fStack.Variation = nullptr;
  fStack.VarSub = nullptr;
  fStack.Feature = aSubstitution->FeatureFrom();
  fStack.Lookup = nullptr;
  for (TOpenTypeFeatureScript* script : fFeatureSet->Scripts()) {
    if (script->DefaultLanguage() == nullptr) continue;
    fStack.Script = script;
    fStack.Language = script->DefaultLanguage();
    fStack.DefLang = true;
    PlaceReplacedFeature(*aSubstitution);
    for (TOpenTypeFeatureLanguage* language : script->Languages()) {
      fStack.Language = language;
      fStack.DefLang = false;
      PlaceReplacedFeature(*aSubstitution);
    }
  }
  fStack.Script = nullptr;
  fStack.Variation = aVariation;
  fStack.VarSub = aSubstitution;
  fStack.FeatureTo = false;
  SplitFeature(aSubstitution->FeatureFrom());
  fStack.FeatureTo = true;
  SplitFeature(aSubstitution->FeatureTo());
}

// The replaced feature reaches a half's language systems when either
// feature of the substitution has a lookup of that half's table.
void TOpenTypeFeatureSplitter::PlaceReplacedFeature(const TVarFeatureSubstitution& aSubstitution) {
  if (fStack.Language->Features().IndexOf(aSubstitution.FeatureFrom()) < 0) return;
  const auto holds = [&](TLookupType aType) {
    return aSubstitution.FeatureFrom()->Lookups().ContainsLookupType(aType) ||
           aSubstitution.FeatureTo()->Lookups().ContainsLookupType(aType);
  };
  if (holds(ltGSUB)) AddToHalf(fGSUB);
  if (holds(ltGPOS)) AddToHalf(fGPOS);
}

void TOpenTypeFeatureSplitter::AddToHalf(THalf& aHalf) {
  if (fStack.Lookup != nullptr && aHalf.Lookups.insert(fStack.Lookup).second) aHalf.Set->Lookups().AddRef(fStack.Lookup);
  TOpenTypeFeatureLanguage* language = fStack.Script != nullptr ? ForceLanguage(aHalf) : nullptr;
  if (fStack.Feature == nullptr) return;
  const bool asVariation = fStack.Variation != nullptr && fStack.FeatureTo;
  TOpenTypeFeature* feature = ForceFeature(aHalf, *fStack.Feature, asVariation);
  if (language != nullptr) language->Features().AddUnique(feature);
  if (fStack.Lookup != nullptr) feature->Lookups().AddUnique(fStack.Lookup);
  if (fStack.Variation != nullptr) AddVariationToHalf(aHalf, feature);
}

// The half's copy of the variation, and with the replacement feature the
// substitution to it, each made once per half.
void TOpenTypeFeatureSplitter::AddVariationToHalf(THalf& aHalf, TOpenTypeFeature* aFeature) {
  TAbstractFeatureSetObject* made = nullptr;
  TOpenTypeFeatureVariation* variation = nullptr;
  if (fSplitHelper.Find(aHalf.Set, fStack.Variation, made)) {
    variation = static_cast<TOpenTypeFeatureVariation*>(made);
  } else {
    variation = aHalf.Set->Variations().AddVariation();
    variation->Conditions().Assign(fStack.Variation->Conditions());
    fSplitHelper.Add(aHalf.Set, fStack.Variation, variation);
  }
  if (!fStack.FeatureTo || fSplitHelper.Find(aHalf.Set, fStack.VarSub, made)) return;
  TOpenTypeFeature* replaced = ForceFeature(aHalf, *fStack.VarSub->FeatureFrom(), false);
  TVarFeatureSubstitution* substitution = variation->Substitutions().AddSubstitution(replaced, aFeature);
  fSplitHelper.Add(aHalf.Set, fStack.VarSub, substitution);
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

TOpenTypeFeature* TOpenTypeFeatureSplitter::ForceFeature(THalf& aHalf, const TOpenTypeFeature& aSource,
                                                         bool aAsVariation) {
  TAbstractFeatureSetObject* made = nullptr;
  if (fSplitHelper.Find(aHalf.Set, &aSource, made)) return static_cast<TOpenTypeFeature*>(made);
  TOpenTypeFeature* feature =
      aAsVariation ? aHalf.Set->AddVarFeature(aSource.Tag()) : aHalf.Set->AddFeature(aSource.Tag(), false);
  feature->SetName(aSource.Name());
  feature->FeatureParams().Clear();
  aSource.FeatureParams().SaveToStream(feature->FeatureParams());
  fSplitHelper.Add(aHalf.Set, &aSource, feature);
  return feature;
}

// The classes a half's lookups reference join its class list, in the order
// of the source's class list. The classes of the lookups placed before are
// there already, so only those of the lookup placed last can be new: they
// are counted alone, and the half's class list is searched through a set.
void TOpenTypeFeatureSplitter::RefreshClasses(THalf& aHalf) {
  TOpenTypeFeatureSet& half = *aHalf.Set;
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (; aHalf.ClassesFor < half.Lookups().Count(); ++aHalf.ClassesFor) {
    classes.ClearReferences();
    half.Lookups().Items(aHalf.ClassesFor)->ReferenceClasses(true);
    for (TGlyphClass* glyphClass : classes)
      if (glyphClass->RefCount() > 0 && aHalf.Classes.insert(glyphClass).second) half.GlyphClasses().AddRef(glyphClass);
  }
}

// The source's counts as counting every half's classes anew leaves them:
// the GSUB half's classes counted, every other count 0.
void TOpenTypeFeatureSplitter::LeaveClassCounts() {
  if (!fLookupSplit) return;
  fFeatureSet->ClearReferences();
  fGSUBSet->Lookups().ReferenceClasses(true);
}

}  // namespace glyphtide
