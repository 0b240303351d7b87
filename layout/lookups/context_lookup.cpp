/*
 * Registers the four concrete context lookup classes by name, pairs each with its subtable class,
 * and implements the lookup operations they share. The shared code reaches its subtables through
 * SubTable() and, from there, the rules and their substitution records. Deletion depends on flags
 * the subtables already carry: the undo writer and DeleteMarkedGlyphs both read them, so
 * CalculateDeletionFlags has to run on the subtables first. The rest follows the records to other
 * lookups in order to drop, collect or detect references.
 */
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/subtable_undo_entries.h"
#include "layout/model/feature_set.h"
#include "layout/model/lookup_classes.h"

namespace glyphtide {

void TGSUBContextLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGSUBContextLookup>(u"TGSUBContextLookup");
}
void TGSUBChainedContextLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGSUBChainedContextLookup>(u"TGSUBChainedContextLookup");
}
void TGPOSContextLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGPOSContextLookup>(u"TGPOSContextLookup");
}
void TGPOSChainedContextLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGPOSChainedContextLookup>(u"TGPOSChainedContextLookup");
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBContextLookup::NewSubTable() {
  return std::make_unique<TGSUBContextLookupSub>(FeatureSet(), this);
}
std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBChainedContextLookup::NewSubTable() {
  return std::make_unique<TGSUBChainedContextLookupSub>(FeatureSet(), this);
}
std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSContextLookup::NewSubTable() {
  return std::make_unique<TGPOSContextLookupSub>(FeatureSet(), this);
}
std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSChainedContextLookup::NewSubTable() {
  return std::make_unique<TGPOSChainedContextLookupSub>(FeatureSet(), this);
}

// Nil when the subtable is of another class, which is why the loops below skip nil results.
TAbstractContextBaseLookupSub* TAbstractContextBaseLookup::SubTable(int32_t aIndex) const {
  return dynamic_cast<TAbstractContextBaseLookupSub*>(SubTables().Items(aIndex));
}

void TAbstractContextBaseLookup::SaveToUndoStream(TStream& aStream) const {
  // The callback has three answers: no value for a subtable without flags, false for one that is
  // merely changed, true for one to be deleted as a whole.
  SaveSubTableUndoEntries(aStream, *this, [](const TAbstractFeatureSetLookupSub& aSub) -> std::optional<bool> {
    const auto* sub = dynamic_cast<const TAbstractContextBaseLookupSub*>(&aSub);
    if (sub == nullptr || sub->Flags().Empty()) return std::nullopt;
    return sub->Flags().Contains(ccfDelete);
  });
}

void TAbstractContextBaseLookup::LoadFromUndoStream(TStream& aStream) {
  LoadSubTableUndoEntries(aStream, *this, u"context undo entry", [](int32_t aIndex) {
    RaiseErrorAs<EContextLookupError>(SafeFormat(u"Undo/Redo stream error: Chain index out of bounds (%d)", {aIndex}));
  });
}

void TAbstractContextBaseLookup::DeleteMarkedGlyphs() {
  TAbstractFeatureSetLookup::DeleteMarkedGlyphs();
  SubTables().DeleteIf([](const TAbstractFeatureSetLookupSub* s) {
    const auto* sub = dynamic_cast<const TAbstractContextBaseLookupSub*>(s);
    return sub != nullptr && sub->Flags().Contains(ccfDelete);
  });
}

void TAbstractContextBaseLookup::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  // Runs backwards so that deleting subtable i does not shift the ones still to be visited.
  for (int32_t i = SubTables().Count() - 1; i >= 0; --i) {
    TAbstractContextBaseLookupSub* sub = SubTable(i);
    if (sub == nullptr) continue;
    sub->Rules().RemoveLookup(aLookup);
    // Rules that name the lookup are dropped whole, so a subtable can end up without rules. One
    // that had none before the call is deleted here too.
    if (sub->Rules().Empty()) SubTables().Delete(i);
  }
}

void TAbstractContextBaseLookup::Optimize() {
  for (int32_t i = SubTables().Count() - 1; i >= 0; --i) {
    TAbstractContextBaseLookupSub* sub = SubTable(i);
    if (sub == nullptr) continue;
    for (TContextRule* rule : sub->Rules()) {
      TContextSubstTableList& records = rule->SubstTables();
      // Applies to a rule with exactly one record. With two or more, an empty lookup among them
      // stays. The rule itself is kept, since in OpenType a matching rule without records still
      // stops later rules.
      if (records.Count() == 1 && records.First()->Table() != nullptr && records.First()->Table()->Empty())
        records.Delete(0);
    }
  }
}

void TAbstractContextBaseLookup::CreatePrettySubTableNames(bool aForce) {
  TAbstractFeatureSetLookup::CreatePrettySubTableNames(aForce);
  for (int32_t i = 0; i < SubTables().Count(); ++i)
    if (TAbstractContextBaseLookupSub* sub = SubTable(i)) sub->CreatePrettyRuleNames(aForce);
}

void TAbstractContextBaseLookup::GetUsedLookups(TLookupList& aLookups, int32_t aDepth) const {
  // One level is spent on entry: aDepth 2 collects the directly used lookups, and the nested call
  // of a context lookup arrives with 1 and returns. This also ends the recursion when lookups
  // refer to each other in a circle.
  const int32_t depth = aDepth - 1;
  if (depth <= 0) return;
  for (int32_t i = 0; i < SubTables().Count(); ++i) {
    const TAbstractContextBaseLookupSub* sub = SubTable(i);
    if (sub == nullptr) continue;
    for (const TContextRule* rule : sub->Rules())
      for (const TContextSubstTable* record : rule->SubstTables()) {
        TAbstractFeatureSetLookup* lookup = record->Table();
        if (lookup == nullptr) continue;
        // Removing and reinserting moves a known lookup to the front, and its own lookups then go
        // before it. If this lookup uses B and B is a context lookup using C, aDepth 3 gives C, B.
        aLookups.Remove(lookup);
        aLookups.InsertRef(0, lookup);
        lookup->GetUsedLookups(aLookups, depth);
      }
  }
}

// Counts records, not resolved lookups: a record whose table is still nil makes the answer true.
bool TAbstractContextBaseLookup::IsReferencingTables() const {
  for (int32_t i = 0; i < SubTables().Count(); ++i) {
    const TAbstractContextBaseLookupSub* sub = SubTable(i);
    if (sub == nullptr) continue;
    for (const TContextRule* rule : sub->Rules())
      if (!rule->SubstTables().Empty()) return true;
  }
  return false;
}

}  // namespace glyphtide
