// The feature set's owning list of lookups.
#include <map>
#include <unordered_set>
#include <vector>

#include "fontdata/stream_bytes.h"
#include "foundation/text.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/lookup_type_kind.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

// Each record starts with the type code, from which the feature set creates a lookup of the right
// class. That lookup then reads the rest of its record itself.
void TFeatureSetLookupList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  // A lookup record holds at least its code and the lengths of its two texts.
  const int32_t count = project_stream::ReadCount(aStream, 12, u"lookup");
  for (int32_t i = 0; i < count; ++i) {
    const TLookupTypeKind code = project_stream::ReadInt32(aStream);
    FeatureSet()->AddLookup(code)->LoadFromProjectStreamTL13(aStream);
  }
  // Has to wait until the last record is read, because a context lookup may call one that comes
  // later in the list.
  ResolveReferences(nullptr);
}

void TFeatureSetLookupList::SaveToProjectStream(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TAbstractFeatureSetLookup* lookup : *this) {
    // The code goes ahead of the record because the loader needs it to create the object. Only its
    // low byte is stored, in a field of four bytes.
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(lookup->GetLookupType() & 0xFF));
    lookup->SaveToProjectStreamTL14(aStream);
  }
}

// The comparison is exact, including case and surrounding spaces, unlike the uniqueness test
// below. With duplicate names the first lookup in list order is returned, and null if there is
// none.
TAbstractFeatureSetLookup* TFeatureSetLookupList::FindByName(TTextView aName) const {
  for (TAbstractFeatureSetLookup* lookup : *this)
    if (lookup->Name() == aName) return lookup;
  return nullptr;
}

bool TFeatureSetLookupList::HasUniqueName(const TAbstractFeatureSetLookup* aLookup) const {
  const TText name = UpperCase(Trim(aLookup->Name()));
  // A blank name never counts as unique, even if no other lookup is blank. For the rest, case and
  // outer spaces are ignored, so " Kern " and "KERN" collide.
  if (name.empty()) return false;
  for (const TAbstractFeatureSetLookup* lookup : *this)
    if (lookup != aLookup && UpperCase(Trim(lookup->Name())) == name) return false;
  return true;
}

// HasUniqueName's test against the other lookups' names, gathered once.
void TFeatureSetLookupList::ForceUniqueName(TAbstractFeatureSetLookup* aLookup, bool aUseTypeDesc) const {
  // Only aLookup is renamed below, so this set stays correct through all the attempts.
  std::unordered_set<TText> others;
  for (const TAbstractFeatureSetLookup* lookup : *this)
    if (lookup != aLookup) others.insert(UpperCase(Trim(lookup->Name())));
  const auto unique = [&] {
    const TText name = UpperCase(Trim(aLookup->Name()));
    return !name.empty() && !others.contains(name);
  };
  // Kept from before the first attempt, so the candidates are "kern_1", "kern_2" and not
  // "kern_1_2".
  const TText base = aLookup->Name();
  // A name that is already unique is left alone. Otherwise the numbers rise until one is free,
  // which must happen because the other names are finite in number.
  for (int32_t n = 1; !unique(); ++n)
    aLookup->SetName(aUseTypeDesc ? SafeFormat(u"%s%d", {aLookup->LookupTypeDescription(), n})
                                  : SafeFormat(u"%s_%d", {base, n}));
}

void TFeatureSetLookupList::CreatePrettyNames(bool aForce) const {
  std::map<TLookupTypeKind, int32_t> counters;
  for (TAbstractFeatureSetLookup* lookup : *this) {
    // The counter rises for lookups that keep their name too, so a number tells the place among
    // lookups of the same type. If the second of three is named, the others get 1 and 3.
    const int32_t n = ++counters[lookup->GetLookupType()];
    if (aForce || Trim(lookup->Name()).empty())
      lookup->SetName(SafeFormat(u"%s%d", {lookup->LookupTypeDescription(), n}));
    lookup->CreatePrettySubTableNames(aForce);
  }
}

void TFeatureSetLookupList::ForceValidNames() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->ForceValidName();
  // Names still blank after the validation are filled in, and all others stay.
  CreatePrettyNames(false);
}

void TFeatureSetLookupList::InitForFirstUse(TAbstractFeatureSetLookup* aLookup) const {
  ForceUniqueName(aLookup, true);
  // A lookup class without subtables returns null here and needs no further setup.
  if (TAbstractFeatureSetLookupSub* sub = aLookup->AddSubTable()) sub->InitForFirstUse();
}

void TFeatureSetLookupList::Assign(const TFeatureSetLookupList& aSource) {
  Clear();
  // Each copy is created by type before it is filled. Assigning looks up the filter class by id in
  // this set, so the glyph classes must be in place first.
  for (const TAbstractFeatureSetLookup* source : aSource) FeatureSet()->AddLookup(source->GetLookupType())->Assign(source);
  // The ids have to match the new positions before references are resolved.
  RebuildIds();
  ResolveReferences(nullptr);
}

// Combines the flags of every lookup, used or not. Flags 1 and 8 give 9.
TOTLFLookupFlags TFeatureSetLookupList::UsedLookupFlags() const {
  TOTLFLookupFlags flags = 0;
  for (const TAbstractFeatureSetLookup* lookup : *this) flags |= lookup->Flags();
  return flags;
}

int32_t TFeatureSetLookupList::GetMaxContext() const {
  int32_t result = 0;
  for (const TAbstractFeatureSetLookup* lookup : *this) result = std::max(result, lookup->GetMaxContext());
  return result;
}

int32_t TFeatureSetLookupList::MarkGlyphFlags() const {
  int32_t sum = 0;
  // Lookups with no references are left out, so the reference counts must be up to date. All
  // substitution lookups are handled before the first positioning one.
  for (const TAbstractFeatureSetLookup* lookup : *this)
    if (lookup->RefCount() > 0 && lookup->IsGSUB()) sum += lookup->MarkGlyphFlags();
  for (const TAbstractFeatureSetLookup* lookup : *this)
    if (lookup->RefCount() > 0 && lookup->IsGPOS()) sum += lookup->MarkGlyphFlags();
  return sum;
}

// DeleteLookup of each empty lookup from the last to the first. Only
// context lookups refer to lookups (and may empty when a rule goes), so
// only they hear of each deletion; the features and the list drop the
// deleted lookups in one pass each.
void TFeatureSetLookupList::DeleteEmptyLookups() {
  std::vector<TAbstractFeatureSetLookup*> contexts;
  for (TAbstractFeatureSetLookup* lookup : *this)
    if (IsContextLookupType(lookup->GetLookupType())) contexts.push_back(lookup);
  std::unordered_set<const TAbstractFeatureSetLookup*> deleted;
  // Going backwards, a context lookup that empties when its callee goes is still reached if it
  // stands earlier. With an empty lookup at 5 and its only caller at 2, both are gathered in one
  // pass.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TAbstractFeatureSetLookup* lookup = Items(i);
    if (!lookup->Empty()) continue;
    for (TAbstractFeatureSetLookup* context : contexts)
      if (!deleted.contains(context)) context->RemoveLookup(lookup);
    // The lookup is only noted here and stays alive until the end, so the positions and the
    // pointers in contexts remain valid during the loop.
    deleted.insert(lookup);
  }
  if (deleted.empty()) return;
  const auto isDeleted = [&](const TAbstractFeatureSetLookup* aLookup) { return deleted.contains(aLookup); };
  // The features let go of the lookups first, because this list owns them and its own DeleteIf
  // ends their life. The test compares addresses and never looks into a lookup.
  for (TOpenTypeFeatureList* features : {&FeatureSet()->Features(), &FeatureSet()->VarFeatures()})
    for (TOpenTypeFeature* feature : *features) feature->Lookups().DeleteIf(isDeleted);
  DeleteIf(isDeleted);
  FeatureSet()->Changed();
}

void TFeatureSetLookupList::DeleteEmptySubTables() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->RemoveEmptySubTables();
}

// All lookups must be in the list by now, since references can point forward as well as back.
void TFeatureSetLookupList::ResolveReferences(const TLookupList* aLookupList) const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->ResolveReferences(aLookupList);
}

void TFeatureSetLookupList::AutoClass() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->AutoClass();
}

// Reaches the subtables only. A lookup that uses aClass as its filter keeps it, whereas
// RemoveClass drops it there too.
void TFeatureSetLookupList::BreakClass(TGlyphClass* aClass) const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->BreakClass(aClass);
}

void TFeatureSetLookupList::CalculateDeletionFlags() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->CalculateDeletionFlags();
}

// The base lookup does nothing here, so only types that override Optimize are affected.
void TFeatureSetLookupList::Optimize() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->Optimize();
}

void TFeatureSetLookupList::PrepareForFontSave() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->PrepareForFontSave();
}

// Raises at the first lookup with too many subtables. The lookups before it have been prepared by
// then and are not restored.
void TFeatureSetLookupList::PrepareForSave() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->PrepareForSave();
}

void TFeatureSetLookupList::ReferenceClasses(bool aIncludeSingle) const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->ReferenceClasses(aIncludeSingle);
}

void TFeatureSetLookupList::ReferenceLookups(bool aIncludeRev) const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->ReferenceLookups(aIncludeRev);
}

void TFeatureSetLookupList::RemoveClass(TGlyphClass* aClass) const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->RemoveClass(aClass);
}

void TFeatureSetLookupList::RemoveInvalidItems() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->RemoveInvalidItems();
}

// Removes the calls to aLookup from the subtables. The lookup itself stays in this list and in the
// features.
void TFeatureSetLookupList::RemoveLookup(TAbstractFeatureSetLookup* aLookup) const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->RemoveLookup(aLookup);
}

void TFeatureSetLookupList::SortItems() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->SortItems();
}

void TFeatureSetLookupList::CheckRanges() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->CheckRanges();
}

void TFeatureSetLookupList::DeleteMaster(TFontMaster* aFontMaster) const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->DeleteMaster(aFontMaster);
}

void TFeatureSetLookupList::DeleteVarLayers() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->DeleteVarLayers();
}

void TFeatureSetLookupList::ForceDefault(TFontMaster* aMaster) const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->ForceDefault(aMaster);
}

void TFeatureSetLookupList::ForceIntersections() const {
  for (TAbstractFeatureSetLookup* lookup : *this) lookup->ForceIntersections();
}

}  // namespace glyphtide
