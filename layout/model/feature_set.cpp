/*
 * Holds a font's layout data as lists linked by plain pointers: scripts lead to features, features
 * to lookups, and lookups to glyph and anchor classes. Deleting an object first makes its users
 * let go of it and then takes it out of its owning list. Reference counts are derived state, wiped
 * and rebuilt by a pass that Changed starts when no update bracket is open, so a batch of edits
 * inside a bracket costs one recount. Glyph deletion needs PrepareForGlyphDeletion before
 * DeleteMarkedGlyphs.
 */
#include "layout/model/feature_set.h"

#include "container/font_container.h"
#include "container/glyph_name_suggestions.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/ot_features.h"
#include "layout/model/script.h"

namespace glyphtide {

// Members are built in the order the class declares them, not in the order of this list.
// fAnchorClasses must stay declared before fAnchors, whose initializer already dereferences it.
TOpenTypeFeatureSet::TOpenTypeFeatureSet(TFontContainer* aFontContainer)
    : fFontContainer(aFontContainer),
      fScripts(std::make_unique<TOpenTypeFeatureScriptList>(this, true)),
      fFeatures(std::make_unique<TOpenTypeFeatureList>(this, true)),
      fVarFeatures(std::make_unique<TOpenTypeFeatureList>(this, true)),
      fLookups(std::make_unique<TFeatureSetLookupList>(this)),
      fVariations(std::make_unique<TOpenTypeFeatureVariationList>(this)),
      fTempRevLookups(std::make_unique<TFeatureSetLookupList>(this)),
      fAnchorClasses(std::make_unique<TAnchorClassList>(true)),
      fAnchors(std::make_unique<TGlyphAnchors>(this, *fAnchorClasses)),
      fFeatureParams(std::make_unique<TFeatureParams>()),
      fGlyphClasses(std::make_unique<TGlyphClassList>(this, true)),
      fAttachClasses(std::make_unique<TGlyphClassReferenceList>(this)),
      fFilterClasses(std::make_unique<TGlyphClassReferenceList>(this)) {}

// Who refers goes before what it refers to.
TOpenTypeFeatureSet::~TOpenTypeFeatureSet() {
  // The order is spelled out because members would otherwise be destroyed in reverse order of
  // declaration, which frees the glyph classes before the lookups that use them.
  fAttachClasses.reset();
  fFilterClasses.reset();
  fVariations.reset();
  fAnchors.reset();
  fAnchorClasses.reset();
  fScripts.reset();
  fFeatures.reset();
  fVarFeatures.reset();
  fTempRevLookups.reset();
  fLookups.reset();
  fGlyphClasses.reset();
}

void TOpenTypeFeatureSet::SetIsReadOnly(bool aValue) {
  fIsReadOnly = aValue;
  fGlyphClasses->SetIsReadOnly(aValue);
}

void TOpenTypeFeatureSet::EndUpdate() {
  // With two brackets open the count goes from 2 to 1 and Changed does nothing; the outer call
  // takes it to 0 and the recount runs. Calls must pair with BeginUpdate.
  --fUpdateCount;
  Changed();
}

void TOpenTypeFeatureSet::Changed() {
  if (fUpdateCount == 0) UpdateReferenceCounters();
}

// The replacement features go too: they would name freed lookups.
void TOpenTypeFeatureSet::Clear(bool aFull) {
  fFeatureParams->Clear();
  fVariations->Clear();
  fScripts->Clear();
  fFeatures->Clear();
  fVarFeatures->Clear();
  fLookups->Clear();
  fAttachClasses->Clear();
  fFilterClasses->Clear();
  fGlyphClasses->Clear();
  fTablesHad = {};
  if (!aFull) return;
  fAnchors->Clear();
  fAnchorClasses->Clear();
}

bool TOpenTypeFeatureSet::IsEmpty() const {
  return fScripts->Empty() && fFeatures->Empty() && fLookups->Empty() && fGlyphClasses->Empty() &&
         fAttachClasses->Empty() && fFilterClasses->Empty() && fAnchorClasses->Empty();
}

void TOpenTypeFeatureSet::RebuildIds() {
  fScripts->RebuildIds();
  fFeatures->RebuildIds();
  fLookups->RebuildIds();
  fGlyphClasses->RebuildIds();
  fVariations->RebuildIds();
  fAnchorClasses->RebuildIds();
  if (fFontContainer != nullptr) fFontContainer->VariationAxes().RebuildIds();
}

void TOpenTypeFeatureSet::ClearReferences() {
  fLookups->ClearReferences();
  fFeatures->ClearReferences();
  fGlyphClasses->ClearReferences();
}

void TOpenTypeFeatureSet::UpdateReferenceCounters() {
  // Counts are added up from nothing, so a second run gives the same result. Counting starts at
  // the scripts and variations, not at the feature list, so a feature that none of them names
  // stays at 0.
  ClearReferences();
  fScripts->ReferenceFeatures();
  fScripts->ReferenceLookups();
  fVariations->ReferenceFeatures();
  fVariations->ReferenceLookups();
  UpdateReferenceAnchorCounters();
}

void TOpenTypeFeatureSet::UpdateReferenceAnchorCounters() {
  fAnchors->ClearReferences();
  for (TAbstractFeatureSetLookup* lookup : *fLookups)
    lookup->SubTables().ForEach([](TAbstractFeatureSetLookupSub& aSub) { aSub.ReferenceAnchors(); });
}

void TOpenTypeFeatureSet::RemoveAnchorClass(TAnchorClass* aClass) {
  for (TAbstractFeatureSetLookup* lookup : *fLookups)
    lookup->SubTables().ForEach([aClass](TAbstractFeatureSetLookupSub& aSub) { aSub.RemoveAnchorClass(aClass); });
}

void TOpenTypeFeatureSet::ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) {
  for (TAbstractFeatureSetLookup* lookup : *fLookups)
    lookup->SubTables().ForEach([aOld, aNew](TAbstractFeatureSetLookupSub& aSub) { aSub.ReplaceAnchorClass(aOld, aNew); });
}

void TOpenTypeFeatureSet::DeleteAnchorClass(TAnchorClass* aClass) {
  // The class is freed by the last step, so subtables and glyph anchors must have let go of it by
  // then.
  RemoveAnchorClass(aClass);
  fAnchors->DeleteClassReferences(aClass);
  fAnchorClasses->Remove(aClass);
}

void TOpenTypeFeatureSet::PrepareForGlyphDeletion() {
  RebuildIds();
  fGlyphClasses->CalculateClassDeletionFlags();
  fLookups->CalculateDeletionFlags();
}

// The GDEF lists drop the classes that go, as the lookups do.
void TOpenTypeFeatureSet::DeleteMarkedGlyphs() {
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->DeleteMarkedGlyphs();
  fAttachClasses->DeleteMarkedGlyphs();
  fFilterClasses->DeleteMarkedGlyphs();
  // Classes are cleaned after the lookups and the GDEF lists, so that neither still points at a
  // class that goes.
  fGlyphClasses->CleanClasses({gcfDeleteMarked});
  fAnchors->DeleteMarkedGlyphs();
}

std::unique_ptr<TAbstractFeatureSetLookup> TOpenTypeFeatureSet::CreateLookup(TAbstractFeatureSetLookupClass aLookupClass) {
  std::unique_ptr<TAbstractFeatureSetObject> object = TLookupClassRegistry::Create(aLookupClass, this);
  // The cast gives null both for an empty result and for an object that is no lookup, so one test
  // covers both. On the error path the unique_ptr still owns the object and frees it.
  auto* lookup = dynamic_cast<TAbstractFeatureSetLookup*>(object.get());
  if (lookup == nullptr) RaiseError(u"Lookup class \"%s\" is not registered", {TText(aLookupClass)});
  object.release();
  return std::unique_ptr<TAbstractFeatureSetLookup>(lookup);
}

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::AddLookup(TAbstractFeatureSetLookupClass aLookupClass) {
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = CreateLookup(aLookupClass);
  TAbstractFeatureSetLookup* result = lookup.get();
  fLookups->Add(std::move(lookup));
  return result;
}

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::AddLookup(TLookupTypeKind aType) {
  const TAbstractFeatureSetLookupClass lookupClass = LookupTypeClass(aType);
  if (lookupClass.empty()) RaiseError(u"Unsupported Lookup type \"%d\"", {aType & 0xFF});
  return AddLookup(lookupClass);
}

TAbstractFeatureSetLookup* TOpenTypeFeatureSet::AddTempRevLookup(TAbstractFeatureSetLookupClass aLookupClass) {
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = CreateLookup(aLookupClass);
  TAbstractFeatureSetLookup* result = lookup.get();
  fTempRevLookups->Add(std::move(lookup));
  return result;
}

// Taking the front item each time keeps the order: with X, Y in fLookups and A, B waiting, the
// result is X, Y, A, B.
void TOpenTypeFeatureSet::MoveRevToActualLookups() {
  while (!fTempRevLookups->Empty()) fLookups->Add(fTempRevLookups->ExtractAt(0));
}

int32_t TOpenTypeFeatureSet::GetMaxContext() const { return fLookups->GetMaxContext(); }

// The suffix is kept from lookup to lookup, as the naming expects.
bool TOpenTypeFeatureSet::GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) {
  bool result = false;
  TText suffix;
  for (TAbstractFeatureSetLookup* lookup : *fLookups) {
    if (!lookup->GetSuggestedGlyphNameInfo(aGlyphNameData)) continue;
    for (TOpenTypeFeature* feature : *fFeatures) {
      // The lookups' counts serve as a probe: all are cleared, one feature counts what it uses,
      // and a count above 0 on this lookup means the feature reaches it. The whole-set counts are
      // gone afterwards until UpdateReferenceCounters runs again.
      for (TAbstractFeatureSetLookup* each : *fLookups) each->ClearReferences();
      feature->ReferenceLookups(true);
      if (lookup->RefCount() <= 0) continue;
      const TText tag = FeatureTagToTrimmedString(feature->Tag());
      // The first tag is taken as it is; later ones compete with the suffix so far. With 'smcp'
      // held and 'c2sc' next, PreferredFeatureSuffix decides between the two.
      suffix = suffix.empty() ? tag : PreferredFeatureSuffix(suffix, tag);
    }
    aGlyphNameData.SetSuffix(suffix);
    result = true;
  }
  aGlyphNameData.SortByPreferredPrefix();
  return result;
}

void TOpenTypeFeatureSet::DeleteLookup(TTextView aLookupName) {
  if (TAbstractFeatureSetLookup* lookup = fLookups->FindByName(aLookupName)) DeleteLookup(lookup);
}

void TOpenTypeFeatureSet::DeleteLookup(TAbstractFeatureSetLookup* aLookup) {
  // Users let go, and the recount runs if no bracket is open, while the lookup still exists; only
  // then is it freed.
  RemoveLookup(aLookup);
  fLookups->Remove(aLookup);
}

void TOpenTypeFeatureSet::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  fFeatures->RemoveLookup(aLookup);
  fVarFeatures->RemoveLookup(aLookup);
  // This drops the references held inside other lookups; the list itself still holds aLookup.
  fLookups->RemoveLookup(aLookup);
  Changed();
}

void TOpenTypeFeatureSet::RemoveEmptyLookups() {
  // Subtables go first, so a lookup that loses its last one can go in the same run.
  fLookups->DeleteEmptySubTables();
  fLookups->DeleteEmptyLookups();
}

void TOpenTypeFeatureSet::AutoClass() { fLookups->AutoClass(); }

void TOpenTypeFeatureSet::CheckRanges() { fLookups->CheckRanges(); }

void TOpenTypeFeatureSet::Optimize() {
  fLookups->Optimize();
  Changed();
}

void TOpenTypeFeatureSet::SortLookupItems() { fLookups->SortItems(); }

void TOpenTypeFeatureSet::ResolveReferences(const TLookupList* aLookupList) { fLookups->ResolveReferences(aLookupList); }

TOpenTypeFeatureSet& GetFontFeatureSet(TFontContainer& aFontContainer) { return aFontContainer.FeatureSet(); }

}  // namespace glyphtide
