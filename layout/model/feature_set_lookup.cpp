/*
 * Implements what all lookups share: the flag word, the optional mark filtering class and the
 * owned subtable list. Most operations on classes, glyphs, masters and other lookups are passed to
 * the subtables, and a few also handle the filter class. Streams hold object ids, not pointers, so
 * ids must be current before a save, and loading ends with a step that resolves the references.
 * The loaders read fields in exactly the order the savers write them. The mark filtering bit of
 * the flags is derived from the filter class whenever that class is set through its setter.
 */
#include "layout/model/feature_set_lookup.h"

#include <vector>

#include "fontdata/stream_bytes.h"
#include "foundation/garbage_collector.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/project_stream_reading.h"
#include "layout/model/script_segment.h"

namespace glyphtide {

TAbstractFeatureSetLookup::TAbstractFeatureSetLookup(TOpenTypeFeatureSet* aFeatureSet)
    : TAbstractFeatureSetObject(aFeatureSet),
      fSubTables(std::make_unique<TFeatureSetLookupSubList>(aFeatureSet, this, true)) {}

// The subtables point into the set: the owner thread frees them later.
TAbstractFeatureSetLookup::~TAbstractFeatureSetLookup() {
  // Only a list that still holds subtables is handed to the collector. An empty one stays with the
  // member and is freed here at once.
  if (!fSubTables->Empty()) TGarbageCollector::Collect(std::move(fSubTables), cmOwnerThread);
}

// Going through this setter keeps bit 16 of the flags in step with the pointer, which a direct
// write to fFilterClass does not do.
void TAbstractFeatureSetLookup::SetFilterClass(TGlyphClass* aValue) {
  fFilterClass = aValue;
  UpdateFlags();
}

// Only bit 16 changes. Flags 1 become 17 with a filter class and return to 1 without one. The cast
// is there because ~ works on an int, wider than the 16-bit flag word.
void TAbstractFeatureSetLookup::UpdateFlags() {
  if (fFilterClass != nullptr)
    fFlags |= kLookupUseMarkFilteringSet;
  else
    fFlags &= static_cast<TOTLFLookupFlags>(~kLookupUseMarkFilteringSet);
}

void TAbstractFeatureSetLookup::NormalizeMarks() {
  // A lookup that skips all marks has no use for a filter that picks some of them, so ignoring
  // marks wins over the class.
  if ((fFlags & kLookupIgnoreMarks) != 0) fFilterClass = nullptr;
}

TText TAbstractFeatureSetLookup::GetDisplayNameEx() const {
  const int32_t items = ItemCount();
  const int32_t full = FullItemCount();
  TText text = Name();
  // A negative item count hides the numbers altogether, and a negative full count hides only the
  // second one. A lookup "kern" with 3 items shows "kern (3)", or "kern (3/40)" when the full
  // count is 40.
  if (items >= 0) text += full < 0 ? SafeFormat(u" (%d)", {items}) : SafeFormat(u" (%d/%d)", {items, full});
  // The note relies on the reference counts, so it is only as current as the last counting pass.
  if (RefCount() == 0) text += u" <- not used!";
  return text;
}

int32_t TAbstractFeatureSetLookup::GetContextInputCount() const {
  // The first subtable answers for the whole lookup. Without subtables the input is taken as a
  // single glyph.
  return fSubTables->Empty() ? 1 : fSubTables->First()->GetContextInputCount();
}

// The default for classes without subtables. AddSubTable passes the null on, so its callers must
// test the result.
std::unique_ptr<TAbstractFeatureSetLookupSub> TAbstractFeatureSetLookup::NewSubTable() { return nullptr; }

// The name is kept. The filter class is only dropped, not deleted, since it belongs to the glyph
// class list of the set.
void TAbstractFeatureSetLookup::Clear() {
  fFlags = 0;
  fFilterClass = nullptr;
  fSubTables->Clear();
}

void TAbstractFeatureSetLookup::DoAssign(const TAbstractFeatureSetObject& aObject) {
  TAbstractFeatureSetObject::DoAssign(aObject);
  const auto& source = static_cast<const TAbstractFeatureSetLookup&>(aObject);
  fFlags = source.fFlags;
  fFilterClass = nullptr;
  if (source.fFilterClass != nullptr) {
    TFeatureSetObjectList<TGlyphClass>& classes = FeatureSet()->GlyphClasses();
    // The source may belong to another set, so its class is matched by id and not by pointer. This
    // needs current ids in the source and the same class order in this set. An id outside the list
    // leaves no filter class.
    const int32_t id = source.fFilterClass->Id234();
    if (classes.ValidIndex(id)) fFilterClass = classes.Items(id);
  }
  fSubTables->AssignSubTables(*source.fSubTables);
}

// Takes over the flags alone at this level. The filter class and the subtables of this lookup stay
// as they were.
void TAbstractFeatureSetLookup::DoAssignByRef(const TAbstractFeatureSetObject& aObject) {
  TAbstractFeatureSetObject::DoAssignByRef(aObject);
  fFlags = static_cast<const TAbstractFeatureSetLookup&>(aObject).fFlags;
}

void TAbstractFeatureSetLookup::LoadFilterClass(TStream& aStream) {
  const int32_t slot = project_stream::ReadInt32(aStream);
  const int32_t filter = project_stream::ReadInt32(aStream);
  fFilterClass = nullptr;
  TFeatureSetObjectList<TGlyphClass>& classes = FeatureSet()->GlyphClasses();
  // Both indices are tried in turn and the last valid one wins. Slot 3 with filter -1 gives class
  // 3, while slot 3 with filter 7 gives class 7 if the list is that long.
  for (const int32_t index : {slot, filter})
    if (classes.ValidIndex(index)) fFilterClass = classes.Items(index);
  // Tests the ignore-marks bit, so the flags must already be in place when the class is loaded.
  NormalizeMarks();
}

void TAbstractFeatureSetLookup::SaveFilterClass(TStream& aStream) const {
  // The first of the two numbers is always written as -1, which the loader skips as invalid. A
  // class with id 5 is stored as -1, 5, and no class as -1, -1.
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(-1));
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(fFilterClass ? fFilterClass->Id234() : -1));
}

void TAbstractFeatureSetLookup::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetObject::LoadFromProjectStreamTL13(aStream);
  const uint32_t version = FeatureSet()->Version();
  // Older streams lack these fields: up to version 2 there are no flags, and up to version 6 no
  // filter class. Reading them regardless would shift everything after them. A version 5 stream
  // thus has flags, followed directly by the subtables.
  if (version > 2) fFlags = project_stream::ReadUInt16(aStream);
  if (version > 6) LoadFilterClass(aStream);
  fSubTables->LoadFromProjectStream(aStream);
}

void TAbstractFeatureSetLookup::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamTL14(aStream);
  stream_bytes::WriteLittleEndian<2>(aStream, fFlags);
  SaveFilterClass(aStream);
  fSubTables->SaveToProjectStream(aStream);
}

// The flags are not part of the undo data, so loading it leaves the current flag word in force.
void TAbstractFeatureSetLookup::SaveToUndoStream(TStream& aStream) const {
  SaveFilterClass(aStream);
  fSubTables->SaveToUndoStream(aStream);
}

void TAbstractFeatureSetLookup::LoadFromUndoStream(TStream& aStream) {
  LoadFilterClass(aStream);
  fSubTables->LoadFromUndoStream(aStream);
  ResolveReferences(nullptr);
}

void TAbstractFeatureSetLookup::DeleteMarkedGlyphs() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.DeleteMarkedGlyphs(); });
  // The glyph class is about to go, so the pointer must not outlive it.
  if (fFilterClass != nullptr && fFilterClass->Flags().Contains(kgfMarkedForDeletion)) fFilterClass = nullptr;
}

void TAbstractFeatureSetLookup::BreakClass(TGlyphClass* aClass) {
  fSubTables->ForEach([aClass](TAbstractFeatureSetLookupSub& sub) { sub.BreakClass(aClass); });
}

// A subtable may put a new one ahead of itself: the list as it stood.
void TAbstractFeatureSetLookup::AutoClass() {
  // The copied pointers keep the loop valid while the list grows. Subtables added meanwhile are
  // not visited.
  const std::vector<TAbstractFeatureSetLookupSub*> subs = fSubTables->Values();
  for (TAbstractFeatureSetLookupSub* sub : subs) sub->AutoClass();
}

void TAbstractFeatureSetLookup::BreakReferencedClasses() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.BreakReferencedClasses(); });
}

void TAbstractFeatureSetLookup::CalculateDeletionFlags() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.CalculateDeletionFlags(); });
}

void TAbstractFeatureSetLookup::CheckRanges() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.CheckRanges(); });
}

void TAbstractFeatureSetLookup::ClearValues() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.ClearValues(); });
}

void TAbstractFeatureSetLookup::MoveCodepoints() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.MoveCodepoints(); });
}

void TAbstractFeatureSetLookup::SortItems() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.SortItems(); });
}

void TAbstractFeatureSetLookup::RemoveInvalidItems() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.RemoveInvalidItems(); });
}

void TAbstractFeatureSetLookup::DeleteMaster(TFontMaster* aFontMaster) {
  fSubTables->ForEach([aFontMaster](TAbstractFeatureSetLookupSub& sub) { sub.DeleteMaster(aFontMaster); });
}

void TAbstractFeatureSetLookup::DeleteVarLayers() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.DeleteVarLayers(); });
}

void TAbstractFeatureSetLookup::ForceDefault(TFontMaster* aMaster) {
  fSubTables->ForEach([aMaster](TAbstractFeatureSetLookupSub& sub) { sub.ForceDefault(aMaster); });
}

void TAbstractFeatureSetLookup::ForceIntersections() {
  fSubTables->ForEach([](TAbstractFeatureSetLookupSub& sub) { sub.ForceIntersections(); });
}

void TAbstractFeatureSetLookup::Reinterpolate(TFontMaster* aFontMaster) {
  fSubTables->ForEach([aFontMaster](TAbstractFeatureSetLookupSub& sub) { sub.Reinterpolate(aFontMaster); });
}

// No subtable count is stored at this level. The list must hold the same subtables in the same
// order as when the data was saved.
void TAbstractFeatureSetLookup::LoadFromUndoStreamMasters(TStream& aStream) {
  fSubTables->ForEach([&aStream](TAbstractFeatureSetLookupSub& sub) { sub.LoadFromUndoStreamMasters(aStream); });
}

void TAbstractFeatureSetLookup::SaveToUndoStreamMasters(TStream& aStream) const {
  fSubTables->ForEach([&aStream](TAbstractFeatureSetLookupSub& sub) { sub.SaveToUndoStreamMasters(aStream); });
}

void TAbstractFeatureSetLookup::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  fSubTables->ForEach([aLookup](TAbstractFeatureSetLookupSub& sub) { sub.RemoveLookup(aLookup); });
}

void TAbstractFeatureSetLookup::Clone(const TAbstractFeatureSetLookup& aLookup) {
  // The subtable data is read back by this lookup's own subtable class, so both types must agree.
  if (GetLookupType() != aLookup.GetLookupType()) TOpenTypeFeatureSet::RaiseError(u"Lookup type mismatch");
  Clear();
  SetName(aLookup.Name());
  SetFlags(aLookup.Flags());
  // Must follow SetFlags, because it derives bit 16 again from the class. The pointer can be
  // shared since both lookups belong to one set.
  SetFilterClass(aLookup.FilterClass());
  // The stream stores ids, so they are renumbered first. With stale ids the copied subtables would
  // refer to the wrong objects.
  FeatureSet()->RebuildIds();
  TMemoryStream stream;
  aLookup.fSubTables->SaveToProjectStream(stream);
  // Writing left the position at the end, and reading has to start at the beginning.
  stream.SetPosition(0);
  fSubTables->LoadFromProjectStream(stream);
  ResolveReferences(nullptr);
}

void TAbstractFeatureSetLookup::CreatePrettySubTableNames(bool aForce) {
  for (int32_t i = 0; i < fSubTables->Count(); ++i) {
    TAbstractFeatureSetLookupSub* sub = fSubTables->Items(i);
    // Numbers follow the position, not a count of unnamed subtables. Without aForce, a blank, "a"
    // and a blank become "Subtable 1", "a" and "Subtable 3".
    if (aForce || Trim(sub->Name()).empty()) sub->SetName(SafeFormat(u"Subtable %d", {i + 1}));
  }
}

TAbstractFeatureSetLookupSub* TAbstractFeatureSetLookup::AddSubTable() {
  return AddSubTable(SafeFormat(u"Subtable %d", {fSubTables->Count() + 1}));
}

TAbstractFeatureSetLookupSub* TAbstractFeatureSetLookup::AddSubTable(TTextView aName) {
  std::unique_ptr<TAbstractFeatureSetLookupSub> sub = CreateSubTable();
  if (sub == nullptr) return nullptr;
  sub->SetNameOfNew(TText(aName));
  // Taken before the move, after which sub is null. The list owns the subtable and the caller only
  // borrows it.
  TAbstractFeatureSetLookupSub* result = sub.get();
  fSubTables->Add(std::move(sub));
  return result;
}

void TAbstractFeatureSetLookup::ApplyToRunFull(TScriptSegment& aScriptSegment, int32_t aAlternateIndex) {
  if (aScriptSegment.IsOutOfTime()) RaiseErrorAs<Exception>(u"Shaping engine out of time");
  aScriptSegment.BeginPass();
  fSubTables->ApplyToRunFull(aScriptSegment, aAlternateIndex);
  // Cursive alignment runs once, after all subtables have been applied. The right-to-left bit has
  // a meaning only for cursive attachment, hence the test of the type.
  if (GetLookupType() == kLookupCursiveAttachment && (fFlags & kLookupRightToLeft) != 0) aScriptSegment.AlignCursive();
}

bool TAbstractFeatureSetLookup::Matches(const TAbstractFeatureSetLookup& aLookup) const {
  // Filter classes are compared by pointer, so two lookups with a filter can match only if they
  // share the same class object.
  return GetLookupType() == aLookup.GetLookupType() && fFlags == aLookup.fFlags &&
         fFilterClass == aLookup.fFilterClass && fSubTables->Matches(*aLookup.fSubTables);
}

void TAbstractFeatureSetLookup::MergeWith(TAbstractFeatureSetLookup& aLookup) {
  TFeatureSetLookupSubList& source = *aLookup.fSubTables;
  // The moved subtables keep a trace of their origin. A lookup "kern" with three subtables gives
  // "kern_1" to "kern_3", and a single subtable is named just "kern". The renaming also takes
  // place when a lookup is merged with itself.
  for (int32_t i = 0; i < source.Count(); ++i)
    source.Items(i)->SetName(source.Count() < 2 ? aLookup.Name() : SafeFormat(u"%s_%d", {aLookup.Name(), i + 1}));
  if (&aLookup == this) return;
  for (TAbstractFeatureSetLookupSub* sub : source) fSubTables->AddRef(sub);
  // The subtables are now in both lists. Ownership is switched off so that Clear forgets them
  // without freeing them, then on again for whatever the emptied lookup receives later.
  source.SetOwnsObjects(false);
  source.Clear();
  source.SetOwnsObjects(true);
}

void TAbstractFeatureSetLookup::ReferenceClasses(bool aIncludeSingle) {
  // The filter class is used by the lookup itself and no subtable reports it, so it is counted
  // here.
  if (fFilterClass != nullptr) fFilterClass->Reference();
  fSubTables->ForEach([aIncludeSingle](TAbstractFeatureSetLookupSub& sub) { sub.ReferenceClasses(aIncludeSingle); });
}

void TAbstractFeatureSetLookup::ReferenceLookups(bool aIncludeRev) const {
  fSubTables->ForEach([aIncludeRev](TAbstractFeatureSetLookupSub& sub) { sub.ReferenceLookups(aIncludeRev); });
}

void TAbstractFeatureSetLookup::RemoveClass(TGlyphClass* aClass) {
  fSubTables->ForEach([aClass](TAbstractFeatureSetLookupSub& sub) { sub.RemoveClass(aClass); });
  // The setter also clears bit 16, so flags 17 become 1 when the filter class goes.
  if (aClass == fFilterClass) SetFilterClass(nullptr);
}

void TAbstractFeatureSetLookup::ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) {
  fSubTables->ForEach([aOld, aNew](TAbstractFeatureSetLookupSub& sub) { sub.ReplaceLookup(aOld, aNew); });
}

void TAbstractFeatureSetLookup::ResolveReferences(const TLookupList* aLookupList) {
  fSubTables->ForEach([aLookupList](TAbstractFeatureSetLookupSub& sub) { sub.ResolveReferences(aLookupList); });
}

void TAbstractFeatureSetLookup::PrepareForSave() {
  // Preparing a subtable may split it and lengthen the list, so the count is read anew on each
  // round. Testing inside the loop stops a runaway split early: 65535 subtables pass, 65536 raise.
  for (int32_t i = 0; i < fSubTables->Count(); ++i) {
    fSubTables->Items(i)->PrepareForSave();
    if (fSubTables->Count() > kMaxLookupSubTables)
      TOpenTypeFeatureSet::RaiseError(u"Lookup \"%s\" needs more than %d subtables", {Name(), kMaxLookupSubTables});
  }
}

}  // namespace glyphtide
