/*
 * Holds the glyph records of a stretch of text with one script, direction class and layer, and
 * keeps its bookkeeping in step while records are added, taken out or moved to another segment.
 * Beside the records it lists those marked by InSequence, so that SequenceIndex can look them up
 * without walking the whole segment; ResetSequence starts that list afresh. The time budget, break
 * point and random numbers come from the run, and messages go to the trace node given at
 * construction.
 */
#include "layout/shaping/glyph_run_segment.h"

#include <algorithm>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/glyph_name_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/shaping/glyph_run.h"
#include "variations/base_layer_instance.h"
#include "variations/font_masters.h"
#include "variations/metrics_instance.h"

namespace glyphtide {

TGlyphRunSegment::TGlyphRunSegment(TGlyphRun* aRoot, TOpenTypeScriptTag aScript, TBidiClass aBidiClass,
                                   const TBaseLayer& aLayer, TOTLFDebugData* aDebugData,
                                   std::unique_ptr<TOTLFDebugData> aOwnedDebugData)
    : fRoot(aRoot), fScript(aScript), fDebugData(aDebugData), fOwnedDebugData(std::move(aOwnedDebugData)) {
  // A borrowed node wins; the owned one serves when none was lent, and one of the two has to
  // exist.
  if (fDebugData == nullptr) fDebugData = fOwnedDebugData.get();
  if (fDebugData == nullptr) RaiseError(u"A script segment needs its trace data");
  SetBidiClass(aBidiClass);
  fLayerInstance = std::make_unique<TBaseLayerInstance>();
  fLayerInstance->SetLayer(const_cast<TBaseLayer&>(aLayer));
  fMetricsInstance = fRoot->FontContainer().FontMasters().MetricsNeeded(*fLayerInstance->Layer());
}

TGlyphRunSegment::~TGlyphRunSegment() = default;

void TGlyphRunSegment::CheckIndex(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseError(u"List index out of bounds (%d)", {aIndex});
}

TGlyphPositioning& TGlyphRunSegment::Record(int32_t aIndex) const {
  if (aIndex < 0 || static_cast<size_t>(aIndex) >= fRecords.size()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  return *fRecords[static_cast<size_t>(aIndex)];
}

int32_t TGlyphRunSegment::IndexOf(const TGlyphPositioning* aRecord) const {
  for (size_t i = 0; i < fRecords.size(); ++i)
    if (fRecords[i].get() == aRecord) return static_cast<int32_t>(i);
  return -1;
}

// Looks outwards from the hint: from 5 the order is 5, 6, 4, 7, 3. An outdated hint costs steps
// but does not change the answer, as the search goes on to both ends; -1 means the record is not
// here.
int32_t TGlyphRunSegment::IndexNear(const TGlyphPositioning* aRecord, int32_t aHint) const {
  const int32_t count = Count();
  const int32_t hint = std::clamp(aHint, 0, std::max(count - 1, 0));
  for (int32_t d = 0; hint + d < count || hint - d >= 0; ++d) {
    if (hint + d < count && fRecords[size_t(hint + d)].get() == aRecord) return hint + d;
    if (d > 0 && hint - d >= 0 && fRecords[size_t(hint - d)].get() == aRecord) return hint - d;
  }
  return -1;
}

TGlyphPositioning& TGlyphRunSegment::AddGlyphPositioning(std::unique_ptr<TGlyphPositioning> aGlyphPositioning) {
  fRecords.push_back(std::move(aGlyphPositioning));
  RecordAdded(*fRecords.back(), Count() - 1);
  return *fRecords.back();
}

// aIndex may equal Count(), which appends. Without an original record the new one gets code point
// -1. The answer refers to the record itself, not its slot in the buffer, so later inserts leave
// it valid.
TGlyphPositioning& TGlyphRunSegment::InsertSubGlyph(int32_t aIndex, TGlyphContainer* aGlyph,
                                                    const TGlyphPositioning* aOrgGlyphPositioning) {
  if (aIndex < 0 || aIndex > Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  auto record = aOrgGlyphPositioning != nullptr
                    ? std::make_unique<TGlyphPositioning>(this, aGlyph, *fLayerInstance->Layer(), aOrgGlyphPositioning)
                    : std::make_unique<TGlyphPositioning>(this, aGlyph, *fLayerInstance->Layer(), nullptr, -1);
  TGlyphPositioning& placed = *fRecords.Insert(size_t(aIndex), std::move(record));
  RecordAdded(placed, aIndex);
  return placed;
}

std::unique_ptr<TGlyphPositioning> TGlyphRunSegment::ExtractRecord(int32_t aIndex) {
  CheckIndex(aIndex);
  std::unique_ptr<TGlyphPositioning> record = fRecords.Take(static_cast<size_t>(aIndex));
  RecordLeaving(*record);
  // The walk over the segment is spent only on records flagged as link targets; the others must
  // forget the record, as the caller now owns it and may destroy it.
  if (record->LinkTarget())
    for (const auto& other : fRecords) other->ForgetRecord(record.get());
  return record;
}

// The records from aFrom on go before the target's first one, in unchanged order; aFrom equal to
// Count() moves none. The block bypasses RecordAdded and RecordLeaving, so RecordsChanged is
// called on both segments instead.
void TGlyphRunSegment::MoveRecordsTo(int32_t aFrom, TGlyphRunSegment& aTarget) {
  if (aFrom < 0 || aFrom > Count()) RaiseError(u"List index out of bounds (%d)", {aFrom});
  std::vector<std::unique_ptr<TGlyphPositioning>> moved = fRecords.TakeFrom(size_t(aFrom));
  for (const auto& record : moved) record->SetScriptSegment(&aTarget);
  RecordsChanged();
  aTarget.RecordsChanged();
  aTarget.fRecords.InsertFront(std::move(moved));
}

void TGlyphRunSegment::UpdateScriptAndDirection(TOpenTypeScriptTag aScript, TBidiClass aBidiClass) {
  fScript = aScript;
  SetBidiClass(aBidiClass);
}

// Only strong classes are kept: a segment begun by a digit or blank has bcUnknown until
// UpdateScriptAndDirection brings a strong one.
void TGlyphRunSegment::SetBidiClass(TBidiClass aValue) {
  const bool strong = aValue == bcLeftToRight || aValue == bcRightToLeft || aValue == bcArabicLetter;
  fBidiClass = strong ? aValue : bcUnknown;
}

bool TGlyphRunSegment::EndsWithNewLine() const { return !fRecords.empty() && fRecords.back()->IsNewLine(); }

TGlyphPositioning* TGlyphRunSegment::GetCurrent() const {
  for (const auto& record : fRecords)
    if (record->IsCurrent()) return record.get();
  return nullptr;
}

TText TGlyphRunSegment::ToText() const {
  TText text;
  for (const auto& record : fRecords) text += record->ToText();
  return text;
}

// The index moves forward or stays: from 5, a call with 3 leaves 5 and stores a warning.
void TGlyphRunSegment::AdvanceRunIndex(int32_t aIndex) {
  if (aIndex < fRunIndex)
    fDebugData->StoreWarning(u"Illegal run index update!");
  else
    fRunIndex = aIndex;
}

bool TGlyphRunSegment::IsOutOfTime() const { return fRoot->OutOfTime(); }

bool TGlyphRunSegment::AtBreakPoint() const { return fRoot->AtBreakPoint(); }

// A range length of 0 or less sets no limit. With a length of 3, a count of 2 passes here but
// fails ValidInputCountExact.
bool TGlyphRunSegment::ValidInputCount(int32_t aCount) const {
  return aCount > 0 && (fOperateRangeLength <= 0 || aCount <= fOperateRangeLength);
}

bool TGlyphRunSegment::ValidInputCountExact(int32_t aCount) const {
  return aCount > 0 && (fOperateRangeLength <= 0 || aCount == fOperateRangeLength);
}

// SequenceSlot is the record's place in fMarkedInSequence, so RecordLeaving finds the entry
// without a search. aIndex is only a hint, since later edits shift records.
void TGlyphRunSegment::ListInSequence(TGlyphPositioning& aRecord, int32_t aIndex) {
  aRecord.SequenceSlot = static_cast<int32_t>(fMarkedInSequence.size());
  fMarkedInSequence.push_back({&aRecord, aIndex});
}

void TGlyphRunSegment::RecordAdded(TGlyphPositioning& aRecord, int32_t aIndex) {
  aRecord.SequenceSlot = -1;
  if (fSequenceKnown && aRecord.InSequence) ListInSequence(aRecord, aIndex);
}

void TGlyphRunSegment::RecordLeaving(TGlyphPositioning& aRecord) {
  // The entry is emptied, not erased, as erasing would shift the slots of the entries after it.
  if (fSequenceKnown && aRecord.SequenceSlot >= 0)
    fMarkedInSequence[static_cast<size_t>(aRecord.SequenceSlot)].Record = nullptr;
  aRecord.SequenceSlot = -1;
}

void TGlyphRunSegment::ResetSequence() {
  const auto clear = [](TGlyphPositioning& aRecord) {
    aRecord.InSequence = false;
    aRecord.SequenceSlot = -1;
  };
  // With a known list only its entries need clearing; otherwise any record may carry a mark, so
  // all are walked. Afterwards the empty list is exact and counts as known.
  if (fSequenceKnown) {
    for (const TMarked& marked : fMarkedInSequence)
      if (marked.Record != nullptr) clear(*marked.Record);
  } else {
    for (const auto& record : fRecords) clear(*record);
  }
  fMarkedInSequence.clear();
  fSequenceKnown = true;
}

void TGlyphRunSegment::InSequence(int32_t aIndex) {
  TGlyphPositioning& record = Record(aIndex);
  record.InSequence = true;
  // The slot test keeps a record marked twice from being listed twice, which would make
  // SequenceIndex count it double.
  if (fSequenceKnown && record.SequenceSlot < 0) ListInSequence(record, aIndex);
}

int32_t TGlyphRunSegment::SequenceIndex(int32_t aSequence) const {
  if (aSequence < 0) return -1;
  if (!fSequenceKnown) {
    int32_t seen = 0;
    for (size_t i = 0; i < fRecords.size(); ++i) {
      if (!fRecords[i]->InSequence) continue;
      if (seen == aSequence) return static_cast<int32_t>(i);
      ++seen;
    }
    return -1;
  }
  // The listed records' places, in the segment's order.
  std::vector<int32_t> places;
  places.reserve(fMarkedInSequence.size());
  for (const TMarked& marked : fMarkedInSequence)
    if (marked.Record != nullptr) places.push_back(IndexNear(marked.Record, marked.Hint));
  if (static_cast<size_t>(aSequence) >= places.size()) return -1;
  // Entries stand in the order of marking, not of the text: with places 7, 2 and 4, sequence 1 has
  // to give 4. nth_element finds it without a full sort and needs the bound checked above.
  std::nth_element(places.begin(), places.begin() + aSequence, places.end());
  return places[static_cast<size_t>(aSequence)];
}

int32_t TGlyphRunSegment::Random(int32_t aRange) {
  // A range of 6 gives 0 to 5. Below 1 nothing is drawn, so the run's generator stays where it
  // was.
  if (aRange < 1) return 0;
  return std::uniform_int_distribution<int32_t>(0, aRange - 1)(fRoot->RandomGenerator());
}

void TGlyphRunSegment::Start() { fDebugData->Start(); }

uint32_t TGlyphRunSegment::CurrentFeatureTag() const { return fDebugData->GetCurrentFeatureTag(); }

void TGlyphRunSegment::StoreLookupSub(const TAbstractFeatureSetLookupSub* aLookupSub) {
  fDebugData->StoreLookupSub(aLookupSub);
}

void TGlyphRunSegment::StoreGlyphNames(TTextView aTitle, bool aShowOriginal) {
  if (!fDebugData->Tracing()) return;
  TText line = TText(aTitle) + u": ";
  for (const auto& record : fRecords) {
    // Glyph 0 would show the same name for every missing character; where the code point is known,
    // the character's own name can be shown instead.
    const bool placeholder = record->Glyph()->GlyphIndex() == 0 && record->OriginalCodepoint() >= 0;
    line += u"/" + (aShowOriginal && placeholder ? DefaultGlyphName(record->OriginalCodepoint()) : record->GlyphName());
  }
  fDebugData->StorePlain(line);
}

void TGlyphRunSegment::StoreInstance() {
  fDebugData->StorePlain(u"Instance: " + fRoot->FontContainer().GetLayerName(*fLayerInstance->Layer()));
}

void TGlyphRunSegment::StoreExtendedGlyphInfo() {
  if (!fDebugData->Tracing()) return;
  for (size_t i = 0; i < fRecords.size(); ++i) {
    const TGlyphPositioning& record = *fRecords[i];
    fDebugData->StorePlain(SafeFormat(u"%d %s", {static_cast<int32_t>(i), record.ExtendedGlyphInfo()}));
    fDebugData->StorePlain(
        SafeFormat(u"LigatureIndex: %d ComponentIndex: %d", {record.LigatureIndex(), record.ComponentIndex()}));
  }
}

}  // namespace glyphtide
