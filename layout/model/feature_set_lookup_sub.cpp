/*
 * Implements what subtables of a lookup share and the list that drives them. In shaping,
 * ApplyToRunFull walks the run of a script segment and gives positions to ApplyToRunAt, which
 * tries the subtables in order until one applies. Project loading empties the list and builds each
 * subtable through the parent lookup before it reads its own record, so reading must follow the
 * order of writing. Undo loading instead refills the subtables already in the list and resolves
 * their references afterwards.
 */
#include "layout/model/feature_set_lookup_sub.h"

#include <memory>

#include "fontdata/ot_tag.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/project_stream_reading.h"
#include "layout/model/script_segment.h"
#include "layout/model/start_glyph_filter.h"
#include "layout/shaping/glyph_positioning.h"

namespace glyphtide {

// A subtable without a parent lookup answers false to both questions, so a false IsGPOS does not
// imply GSUB.
bool TAbstractFeatureSetLookupSub::IsGPOS() const { return fParent != nullptr && fParent->IsGPOS(); }
bool TAbstractFeatureSetLookupSub::IsGSUB() const { return fParent != nullptr && fParent->IsGSUB(); }

// A negative count means there is none to show. With 12 items, a full count of -1 gives "name
// (12)" and one of 40 gives "name (12/40)"; a negative item count leaves the bare name.
TText TAbstractFeatureSetLookupSub::GetDisplayName() const {
  const int32_t items = ItemCount();
  const int32_t full = FullItemCount();
  if (items < 0) return Name();
  if (full < 0) return SafeFormat(u"%s (%d)", {Name(), items});
  return SafeFormat(u"%s (%d/%d)", {Name(), items, full});
}

void TAbstractFeatureSetLookupSub::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetObject::LoadFromProjectStreamTL13(aStream);
  // Feature sets below version 10 have no flags word in the stream. Reading one anyway would eat
  // the first bytes of whatever follows and shift the rest of the load.
  if (FeatureSet() == nullptr || FeatureSet()->Version() < 10) return;
  fInternalFlags = project_stream::ReadUInt16(aStream);
  if ((fInternalFlags & kLookupSubHasExtraData) != 0) {
    const int32_t size = project_stream::ReadInt32(aStream);
    std::vector<uint8_t> extra;
    project_stream::ReadBytes(aStream, size, extra, u"subtable extra data");
    LoadExtraData(extra);
  }
}

// The layout is name, comment, a 2-byte flags word and, only when there is extra data, a 4-byte
// size and the bytes. The extra data are collected in memory first because both the flag and the
// size precede them.
void TAbstractFeatureSetLookupSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamTL14(aStream);
  TMemoryStream extra;
  // Saving recomputes fInternalFlags although the method is const, so the flags read at load time
  // do not outlast a save unless UpdateInternalFlags sets them again.
  auto* self = const_cast<TAbstractFeatureSetLookupSub*>(this);
  self->UpdateInternalFlags(extra);
  if (extra.Size() > 0) self->fInternalFlags |= kLookupSubHasExtraData;
  stream_bytes::WriteLittleEndian<2>(aStream, fInternalFlags);
  if (extra.Size() > 0) {
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(extra.Size()));
    aStream.WriteBuffer(extra.Memory(), extra.Size());
  }
}

void TAbstractFeatureSetLookupSub::UpdateInternalFlags(TStream& /*aExtraData*/) { fInternalFlags = 0; }

void TAbstractFeatureSetLookupSub::BreakReferencedClasses() {
  TFeatureSetObjectList<TGlyphClass>& classes = FeatureSet()->GlyphClasses();
  // The reference counts serve as scratch space here: after the reset they count this subtable's
  // uses alone. Code that needs counts for the whole feature set must recount after this call.
  classes.ClearReferences();
  ReferenceClasses(false);
  for (int32_t i = 0; i < classes.Count(); ++i) {
    TGlyphClass* glyphClass = classes.Items(i);
    if (glyphClass->RefCount() > 0 && glyphClass->Source() != gcsSingle) BreakClass(glyphClass);
  }
  // Sorting waits until the last class is broken, so the items are ordered once rather than after
  // each class.
  SortItems();
}

TAbstractFeatureSetLookupSub* TFeatureSetLookupSubList::FindByName(TTextView aName) const {
  for (TAbstractFeatureSetLookupSub* sub : *this)
    if (sub->Name() == aName) return sub;
  return nullptr;
}

int32_t TFeatureSetLookupSubList::GetItemCount() const {
  int32_t sum = 0;
  for (const TAbstractFeatureSetLookupSub* sub : *this) sum += sub->GetItemCount();
  return sum;
}

// The value -1 stands for "no full count". If the first subtable has none, neither has the list;
// if a later one has none, the sum stops there. Counts of 10, 20, -1 and 5 give 30, while -1 and
// 10 give -1.
int32_t TFeatureSetLookupSubList::GetFullItemCount() const {
  if (Empty()) return -1;
  int32_t sum = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const int32_t full = Items(i)->GetFullItemCount();
    if (full == -1) return i == 0 ? -1 : sum;
    sum += full;
  }
  return sum;
}

int32_t TFeatureSetLookupSubList::GetMaxContext() const {
  int32_t result = 0;
  for (const TAbstractFeatureSetLookupSub* sub : *this) result = std::max(result, sub->GetMaxContext());
  return result;
}

// An empty list answers true. The first false ends the walk, so the subtables behind it have not
// seen aClass.
bool TFeatureSetLookupSubList::GetInputClass(int32_t aIndex, TGlyphClass& aClass) const {
  for (const TAbstractFeatureSetLookupSub* sub : *this)
    if (!sub->GetInputClass(aIndex, aClass)) return false;
  return true;
}

bool TFeatureSetLookupSubList::GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) const {
  for (TAbstractFeatureSetLookupSub* sub : *this)
    if (sub->GetSuggestedGlyphNameInfo(aGlyphNameData)) return true;
  return false;
}

int32_t TFeatureSetLookupSubList::MarkGlyphFlags() const {
  int32_t sum = 0;
  for (TAbstractFeatureSetLookupSub* sub : *this) sum += sub->MarkGlyphFlags();
  return sum;
}

// Compares position by position: equal subtables in a different order do not match, and two empty
// lists do.
bool TFeatureSetLookupSubList::Matches(const TFeatureSetLookupSubList& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Items(i)->Matches(*aOther.Items(i))) return false;
  return true;
}

bool TFeatureSetLookupSubList::ApplyToRunAt(TScriptSegment& aScriptSegment, int32_t aIndex,
                                            int32_t aAlternateIndex) const {
  const uint32_t featureTag = aScriptSegment.CurrentFeatureTag();
  // Under the "rand" feature the caller's choice is dropped: an aAlternateIndex of 2 reaches the
  // subtables as -1.
  const int32_t alternate = featureTag == OTSignature("rand") ? -1 : aAlternateIndex;
  for (TAbstractFeatureSetLookupSub* sub : *this) {
    // Stored before the attempt so that the segment knows the subtable while ApplyToRun works on
    // it. After a failed walk it still holds the last one tried.
    aScriptSegment.StoreLookupSub(sub);
    if (sub->ApplyToRun(aScriptSegment, aIndex, alternate)) return true;
  }
  return false;
}

TFeatureSetLookupSubList::~TFeatureSetLookupSubList() = default;

void TFeatureSetLookupSubList::ApplyToRunFull(TScriptSegment& aScriptSegment, int32_t aAlternateIndex) const {
  // The mode comes first so that the index is reset and stepped under this lookup's mode. It goes
  // back to 0 at the end, so it does not outlast the pass.
  aScriptSegment.SetRunMode(fParent != nullptr ? fParent->GetRunMode() : 0);
  aScriptSegment.ResetRunIndex();
  // The trace has a node for every subtable tried: with it on, all are.
  const bool filtered = !aScriptSegment.KeepsTrace();
  if (filtered) {
    // The filter is made once and kept, but updated at each pass, because the start glyphs of a
    // subtable may depend on the segment.
    if (fStartGlyphs == nullptr) fStartGlyphs = std::make_unique<TStartGlyphFilter>();
    fStartGlyphs->Update(*this, aScriptSegment);
  }
  while (aScriptSegment.Running()) {
    const int32_t index = aScriptSegment.RunIndex();
    // Here "passed" means passed over: no subtable can apply at this glyph. The glyph is read from
    // the record at each step, since an earlier substitution may have changed it.
    const bool passed = filtered && fStartGlyphs->Passes(aScriptSegment.Record(index).Glyph());
    if (!passed && aScriptSegment.DoProcess(aScriptSegment.CurrentFeatureTag(), index))
      ApplyToRunAt(aScriptSegment, index, aAlternateIndex);
    aScriptSegment.NextRunIndex();
  }
  aScriptSegment.SetRunMode(0);
}

void TFeatureSetLookupSubList::PrepareForSave() const {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->PrepareForSave();
}

void TFeatureSetLookupSubList::PrepareForFontSave() const {
  // Going backwards, a subtable can insert parts behind itself without moving those still to be
  // visited. Unlike in PrepareForSave, such parts are not visited themselves.
  for (int32_t i = Count() - 1; i >= 0; --i) Items(i)->PrepareForFontSave();
}

void TFeatureSetLookupSubList::AssignSubTables(const TFeatureSetLookupSubList& aSource) {
  // The list is emptied before aSource is read, so aSource must be a different list. It also means
  // that a raise further down leaves the old subtables gone.
  Clear();
  for (const TAbstractFeatureSetLookupSub* source : aSource) {
    std::unique_ptr<TAbstractFeatureSetLookupSub> sub = fParent ? fParent->CreateSubTable() : nullptr;
    if (sub == nullptr)
      TOpenTypeFeatureSet::RaiseError(u"Lookup \"%s\" cannot hold subtables", {fParent ? fParent->Name() : TText()});
    // Filled before it is added: if the copy raises, the half-filled subtable is freed and does
    // not enter the list.
    sub->AssignTL14(*source);
    Add(std::move(sub));
  }
}

void TFeatureSetLookupSubList::RemoveEmptySubTables() {
  // Backwards, so a deletion does not shift the indices still to come. The base class reports
  // itself empty, so a kind that does not override GetEmpty is removed here.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Empty()) Delete(i);
}

void TFeatureSetLookupSubList::ForEach(const std::function<void(TAbstractFeatureSetLookupSub&)>& aAction) const {
  for (TAbstractFeatureSetLookupSub* sub : *this) aAction(*sub);
}

void TFeatureSetLookupSubList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  // A subtable record holds at least its two texts' lengths.
  const int32_t count = project_stream::ReadCount(aStream, 8, u"subtable");
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TAbstractFeatureSetLookupSub> sub = fParent->CreateSubTable();
    if (sub == nullptr) TOpenTypeFeatureSet::RaiseError(u"Lookup \"%s\" cannot create subtables", {fParent->Name()});
    sub->LoadFromProjectStreamTL13(aStream);
    Add(std::move(sub));
  }
}

void TFeatureSetLookupSubList::SaveToProjectStream(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TAbstractFeatureSetLookupSub* sub : *this) sub->SaveToProjectStreamTL14(aStream);
}

void TFeatureSetLookupSubList::LoadFromUndoStream(TStream& aStream) {
  const int32_t count = project_stream::ReadInt32(aStream);
  // The stream may hold fewer subtables than the list, but not more. With 2 stored and 3 present,
  // the first two are refilled and the third keeps its contents; a stored 4 raises.
  if (count < 0 || count > Count())
    TOpenTypeFeatureSet::RaiseError(u"Undo/Redo data corrupted: %d subtables for a lookup with %d", {count, Count()});
  for (int32_t i = 0; i < count; ++i) Items(i)->LoadFromUndoStream(aStream);
  // A second pass, so references are resolved only when the stored subtables have all been read.
  // It also covers subtables the stream did not reach.
  for (TAbstractFeatureSetLookupSub* sub : *this) sub->ResolveReferences(nullptr);
}

void TFeatureSetLookupSubList::SaveToUndoStream(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TAbstractFeatureSetLookupSub* sub : *this) sub->SaveToUndoStream(aStream);
}

}  // namespace glyphtide
