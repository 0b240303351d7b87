/*
 * Keeps the reverse chaining lookup and its subtables through editing, undo, project streams and
 * export. Each subtable owns one rule and passes most work on to it, while the lookup adds and
 * removes whole subtables. Deletion runs in two steps: CalculateDeletionFlags copies the rule's
 * ccfDelete into the subtable, and the undo writer and DeleteMarkedGlyphs then read that copy.
 * Export starts with SaveToInternalStream, which turns the substitution records into a flat pair
 * list and empties the records, so editing state must be saved before it.
 */
#include <algorithm>

#include "fontdata/stream_bytes.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/context_explorer.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/subtable_undo_entries.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

// Answers false for a null lookup or one of another kind, since the cast then gives null.
bool IncludesGlyph(const TAbstractFeatureSetLookup* aLookup, const TGlyphContainer* aGlyph) {
  const auto* single = dynamic_cast<const TGSUBSingleLookup*>(aLookup);
  if (single == nullptr) return false;
  for (int32_t i = 0; i < single->SubTables().Count(); ++i)
    if (single->SubTable(i) != nullptr && single->SubTable(i)->IncludesGlyph(aGlyph)) return true;
  return false;
}

}  // namespace

// The lookup

void TGSUBRevChainingContextLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGSUBRevChainingContextLookup>(u"TGSUBRevChainingContextLookup");
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBRevChainingContextLookup::NewSubTable() {
  return std::make_unique<TGSUBRevChainingContextLookupSub>(FeatureSet(), this);
}

TGSUBRevChainingContextLookupSub* TGSUBRevChainingContextLookup::SubTable(int32_t aIndex) const {
  return dynamic_cast<TGSUBRevChainingContextLookupSub*>(SubTables().Items(aIndex));
}

void TGSUBRevChainingContextLookup::SaveToUndoStream(TStream& aStream) const {
  // Subtables without the delete flag answer nullopt, those with it answer true. The flags must
  // therefore be calculated before the undo stream is written.
  SaveSubTableUndoEntries(aStream, *this, [](const TAbstractFeatureSetLookupSub& aSub) -> std::optional<bool> {
    const auto* sub = dynamic_cast<const TGSUBRevChainingContextLookupSub*>(&aSub);
    if (sub == nullptr || !sub->Flags().Contains(ccfDelete)) return std::nullopt;
    return true;
  });
}

void TGSUBRevChainingContextLookup::LoadFromUndoStream(TStream& aStream) {
  LoadSubTableUndoEntries(aStream, *this, u"reverse chaining undo entry", [](int32_t aIndex) {
    RaiseErrorAs<ERevChainingContextError>(
        SafeFormat(u"Undo/Redo stream error: Chain index out of bounds (%d)", {aIndex}));
  });
}

// The base class runs first; whole subtables go last, chosen by their own copy of the flag rather
// than the rule's.
void TGSUBRevChainingContextLookup::DeleteMarkedGlyphs() {
  TAbstractFeatureSetLookup::DeleteMarkedGlyphs();
  SubTables().DeleteIf([](const TAbstractFeatureSetLookupSub* s) {
    const auto* sub = dynamic_cast<const TGSUBRevChainingContextLookupSub*>(s);
    return sub != nullptr && sub->Flags().Contains(ccfDelete);
  });
}

// A subtable goes as a whole as soon as one of its records names aLookup, even if other records
// name other lookups. This keeps the rule from holding a pointer to a removed lookup.
void TGSUBRevChainingContextLookup::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  SubTables().DeleteIf([aLookup](const TAbstractFeatureSetLookupSub* s) {
    const auto* sub = dynamic_cast<const TGSUBRevChainingContextLookupSub*>(s);
    return sub != nullptr && sub->Rule().SubstTables().RefersTo(aLookup);
  });
}

// Writes nothing itself; it puts the subtables into their export state.
void TGSUBRevChainingContextLookup::SaveToInternalStream() {
  for (int32_t i = 0; i < SubTables().Count(); ++i)
    if (TGSUBRevChainingContextLookupSub* sub = SubTable(i)) sub->PrepareForExport();
}

// The subtable

TGSUBRevChainingContextLookupSub::TGSUBRevChainingContextLookupSub(TOpenTypeFeatureSet* aFeatureSet,
                                                                   TAbstractFeatureSetLookup* aParent)
    : TAbstractFeatureSetLookupSub(aFeatureSet, aParent), fRule(std::make_unique<TContextRule>(aFeatureSet)) {}

// Export moves the content from the records to the flat list, so the place to look depends on the
// state. Testing the records after preparation would call each prepared subtable empty.
bool TGSUBRevChainingContextLookupSub::GetEmpty() const {
  return fPreparedForExport ? fList.empty() : fRule->SubstTables().Empty();
}

void TGSUBRevChainingContextLookupSub::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetLookupSub::LoadFromProjectStreamTL13(aStream);
  // The leading number says whether a rule follows. The writer puts 1 there; with another value
  // nothing more is read and the rule stays as it was.
  if (project_stream::ReadInt32(aStream) == 1) fRule->LoadFromProjectStreamTL13(aStream);
}

void TGSUBRevChainingContextLookupSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetLookupSub::SaveToProjectStreamTL14(aStream);
  WriteInt32(aStream, 1);
  fRule->SaveToProjectStreamTL14(aStream);
}

void TGSUBRevChainingContextLookupSub::Clear() {
  TAbstractFeatureSetLookupSub::Clear();
  fRule->Clear();
}

void TGSUBRevChainingContextLookupSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetLookupSub::AssignTL14(aSource);
  // The reference cast throws std::bad_cast for a source of another class, after the base part has
  // already been assigned.
  fRule->AssignTL14(*dynamic_cast<const TGSUBRevChainingContextLookupSub&>(aSource).fRule);
}

// Clears the whole rule, not just the one position: a context with a class taken out would match
// in more places than before.
void TGSUBRevChainingContextLookupSub::RemoveClass(TGlyphClass* aClass) {
  if (fRule->LookAhead().IndexOf(aClass) >= 0 || fRule->BackTrack().IndexOf(aClass) >= 0) fRule->Clear();
}

void TGSUBRevChainingContextLookupSub::CalculateDeletionFlags() {
  fRule->CalculateDeletionFlags();
  fFlags.Clear();
  if (fRule->Flags().Contains(ccfDelete)) fFlags.Include(ccfDelete);
}

void TGSUBRevChainingContextLookupSub::DeleteMarkedGlyphs() {
  TAbstractFeatureSetLookupSub::DeleteMarkedGlyphs();
  if (fRule->Flags().Contains(ccfDelete)) fRule->Clear();
}

// A given class takes precedence and the glyph is then ignored. A class is sought in the two
// contexts only, a glyph also in the inputs of the single-substitution records.
void TGSUBRevChainingContextLookupSub::BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                                                     TGlyphClass* aGlyphClass) {
  bool shown = false;
  if (aGlyphClass != nullptr) {
    shown = fRule->BackTrack().IndexOf(aGlyphClass) >= 0 || fRule->LookAhead().IndexOf(aGlyphClass) >= 0;
  } else if (aGlyph != nullptr) {
    shown = fRule->BackTrack().ContainsGlyph(aGlyph) || fRule->LookAhead().ContainsGlyph(aGlyph);
    for (const TContextSubstTable* record : fRule->SubstTables())
      shown = shown || IncludesGlyph(record->Table(), aGlyph);
  }
  if (shown) aOTLFExplorerGroup.AddItem<TOTLFExplorerContextRule>().SetRule(fRule.get());
}

// The list must be built before the records are cleared, since they are its source. A second call
// would find no records and leave the list empty.
void TGSUBRevChainingContextLookupSub::PrepareForExport() {
  fPreparedForExport = true;
  RebuildFlatList(fList);
  fRule->SubstTables().Clear();
}

void TGSUBRevChainingContextLookupSub::RebuildFlatList(TFlatItemList& aList) const {
  // A fresh list also resets the marks AddUnique keeps by glyph index. Clearing just the vector
  // would leave them set, and glyphs seen earlier would be refused.
  aList = TFlatItemList();
  for (const TContextSubstTable* record : fRule->SubstTables()) {
    const auto* single = dynamic_cast<const TGSUBSingleLookup*>(record->Table());
    if (single == nullptr) {
      TWarningCollector::AddFmt(u"Substitution table is not TGSUBSingleLookup! The record of lookup \"%s\" is dropped",
                                {record->Table() != nullptr ? record->Table()->Name() : TText()});
      continue;
    }
    for (int32_t i = 0; i < single->SubTables().Count(); ++i) {
      const TGSUBSingleLookupSub* sub = single->SubTable(i);
      if (sub == nullptr) continue;
      TFlatItemList pairs;
      sub->GetFlatList(pairs);
      // The first pair for an input glyph wins, in record and subtable order: A to B followed by A
      // to C leaves A to B.
      for (const TFlatListItem& pair : pairs) aList.AddUnique(pair.Left, pair.Right);
    }
  }
  // Sorting comes last because pairs from several records and subtables arrive interleaved by
  // glyph id.
  aList.SortByGlyphId();
}

}  // namespace glyphtide
