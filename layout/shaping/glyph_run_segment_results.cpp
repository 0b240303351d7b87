// The result operations through which lookups write a match: values,
// attachments and substituted records, each traced and moving the run index.
#include <memory>
#include <utility>
#include <vector>

#include "container/glyph_container.h"
#include "layout/model/gpos_anchor.h"
#include "layout/model/gpos_value.h"
#include "layout/shaping/glyph_run_segment.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

// Speaks of a kern only if the value does nothing else. In left-to-right runs that is a lone,
// non-zero x advance. Otherwise the x placement must equal the x advance and both y fields must be
// zero: advance -50 with placement -50 reads as kern value (-50), while advance -50 alone is
// printed in full.
TText TGlyphRunSegment::ValueText(const TOTGPOSValue& aValue) const {
  const bool advanceOnly = aValue.XPlacement() == 0 && aValue.YPlacement() == 0 && aValue.YAdvance() == 0;
  const bool rtlKern = !LTR() && aValue.YAdvance() == 0 && aValue.YPlacement() == 0 &&
                       aValue.XAdvance() == aValue.XPlacement();
  if ((LTR() && advanceOnly && aValue.XAdvance() != 0) || (!LTR() && rtlKern && !aValue.Empty()))
    return SafeFormat(u"kern value (%d)", {aValue.XAdvance()});
  return aValue.ToInfoString();
}

void TGlyphRunSegment::StoreSingle(int32_t aIndex, const TGPOSSingleItem* aItem, const TGlyphContainer* aGlyph,
                                   const TOTGPOSValue& aValue) {
  TGlyphPositioning& record = Record(aIndex);
  record.SetLayoutPosValue(aValue);
  const TText info = aValue.Empty() ? TText(u"no change") : ValueText(aValue);
  record.AddAction(fDebugData->StoreSingleAction(aItem, aGlyph, info, aIndex));
  AdvanceRunIndex(aIndex);
}

void TGlyphRunSegment::StorePair(int32_t aIndex, int32_t aNextIndex, const TGPOSPair* aItem,
                                 const TGlyphContainer* aGlyphFirst, const TGlyphContainer* aGlyphSecond,
                                 const TOTGPOSValue& aValueFirst, const TOTGPOSValue& aValueSecond,
                                 bool aValueFormat2IsAvailable) {
  TGlyphPositioning& first = Record(aIndex);
  TGlyphPositioning& second = Record(aNextIndex);
  first.SetLayoutPosValue(aValueFirst);
  second.SetLayoutPosValue(aValueSecond);
  second.SetPlacementGlyphAdjkPos(&first);
  if (fDebugData->Tracing()) {
    TText info;
    if (aValueFirst.Empty() && aValueSecond.Empty())
      info = u"no change";
    else if (aValueSecond.Empty())
      info = ValueText(aValueFirst);
    else
      info = aValueFirst.ToInfoString() + u" " + aValueSecond.ToInfoString();
    TOTLFDebugActionBase* action =
        fDebugData->StorePairAction(aItem, aGlyphFirst, aGlyphSecond, std::move(info), aIndex, aNextIndex);
    first.AddAction(action);
    second.AddAction(action);
  }
  // AdvanceRunIndex takes the last index the match used up. Without a second value format the
  // second glyph stays available to open the next pair: in A V A, the V ends one pair and begins
  // another.
  AdvanceRunIndex(aValueFormat2IsAvailable ? aNextIndex : aIndex);
}

void TGlyphRunSegment::StoreMark(int32_t aIndex, int32_t aNextIndex, const TObjectEx* aBase, const TObjectEx* aMark,
                                 const TGlyphContainer* aGlyphFirst, const TGlyphContainer* aGlyphSecond,
                                 int32_t aComponentIndex, const TOTGPOSAnchor* aAnchorFirst,
                                 const TOTGPOSAnchor* aAnchorSecond, bool aIsCursive, bool aVerticalAdjustFirst) {
  TGlyphPositioning& base = Record(aIndex);
  TGlyphPositioning& attaching = Record(aNextIndex);
  TText info = u"(NULL)";
  // Without two valid anchors no attachment is stored, yet the action is logged as (NULL) and the
  // run index still moves on.
  if (TOTGPOSAnchor::IsValid(aAnchorFirst) && TOTGPOSAnchor::IsValid(aAnchorSecond)) {
    const TPoint d = aAnchorFirst->Diff(*aAnchorSecond);
    attaching.SetLayoutPosMark(&base, d, aIsCursive, aVerticalAdjustFirst);
    info = SafeFormat(u"(%d, %d)", {d.X, d.Y});
  }
  TOTLFDebugActionBase* action = fDebugData->StoreMarkAction(aBase, aMark, aGlyphFirst, aGlyphSecond, aComponentIndex,
                                                             std::move(info), aIndex, aNextIndex);
  base.AddAction(action);
  attaching.AddAction(action);
  AdvanceRunIndex(aNextIndex);
}

TGlyphPositioning& TGlyphRunSegment::InsertDerived(int32_t aIndex, TGlyphContainer* aGlyph,
                                                   const TGlyphPositioning& aSource) {
  TGlyphPositioning& record = InsertSubGlyph(aIndex, aGlyph, &aSource);
  record.Actions() = aSource.Actions();
  record.SetLigatureIndex(aSource.LigatureIndex());
  record.SetComponentIndex(aSource.ComponentIndex());
  record.SetBidiClass(aSource.BidiClass());
  return record;
}

TGlyphPositioning& TGlyphRunSegment::ReplaceDerived(int32_t aIndex, TGlyphContainer* aGlyph) {
  TGlyphPositioning& old = Record(aIndex);
  auto made = std::make_unique<TGlyphPositioning>(this, aGlyph, *fLayerInstance->Layer(), &old);
  TGlyphPositioning& record = *made;
  record.Actions() = old.Actions();
  record.SetLigatureIndex(old.LigatureIndex());
  record.SetComponentIndex(old.ComponentIndex());
  record.SetBidiClass(old.BidiClass());
  old.PassSmartChar(&record);
  // The old record has to outlive the swap: gone keeps it alive for the bookkeeping and until the
  // other records have dropped their pointers to it. It is destroyed on return, so references to
  // it taken before the call are dead afterwards.
  const std::unique_ptr<TGlyphPositioning> gone = std::exchange(fRecords[size_t(aIndex)], std::move(made));
  RecordLeaving(*gone);
  RecordAdded(record, aIndex);
  if (gone->LinkTarget())
    for (const auto& other : fRecords) other->ForgetRecord(gone.get());
  return record;
}

void TGlyphRunSegment::StoreSubstitutionSingle(int32_t aIndex, const TGSUBSimpleItem* aItem,
                                               TGlyphContainer* aGlyphInput, TGlyphContainer* aGlyphOutput) {
  TGlyphPositioning& record = ReplaceDerived(aIndex, aGlyphOutput);
  record.AddAction(fDebugData->StoreSubstitutionAction(aItem, aGlyphInput, aGlyphOutput, aGlyphInput->Name(),
                                                       aGlyphOutput->Name(), aIndex));
  AdvanceRunIndex(aIndex);
}

void TGlyphRunSegment::StoreSubstitutionMultiple(int32_t aIndex, const TGSUBSimpleItem* aItem,
                                                 TGlyphContainer* aGlyphInput,
                                                 const std::vector<TGlyphContainer*>& aOutputs) {
  TGlyphPositioning& old = Record(aIndex);
  // Each output goes in directly behind the old record, so the walk runs backwards to keep their
  // order: for A B C the list grows as old C, old B C, old A B C. The old record is the source for
  // each copy and may be deleted only afterwards, which brings A to aIndex.
  for (auto it = aOutputs.rbegin(); it != aOutputs.rend(); ++it) {
    TGlyphPositioning& record = InsertDerived(aIndex + 1, *it, old);
    old.PassSmartChar(&record);
  }
  DeleteRecord(aIndex);
  const int32_t count = static_cast<int32_t>(aOutputs.size());
  const TText inputName = aGlyphInput != nullptr ? aGlyphInput->Name() : TText();
  if (count > 0) {
    TText names;
    for (const TGlyphContainer* glyph : aOutputs) names += (names.empty() ? u"" : u" ") + glyph->Name();
    Record(aIndex).AddAction(
        fDebugData->StoreSubstitutionAction(aItem, aGlyphInput, aOutputs.front(), inputName, names, aIndex));
  } else {
    fDebugData->StoreWarning(SafeFormat(u"Substitution (index %d - %s) is used as delete which is strongly discouraged",
                                        {aIndex, inputName}));
  }
  // Three outputs at index 4 end the match at 6. With no output it ends at 3, as the record that
  // followed has moved up to index 4 and is still to be handled.
  AdvanceRunIndex(aIndex + count - 1);
}

// Writes the current fLigatureIndex, so IncLigatureIndex has to run before the first call for a
// new ligature. Unassigned glyphs do not end the walk and are tagged too.
void TGlyphRunSegment::SetMarkComponentIndexAfter(int32_t aIndex, int32_t aComponentIndex) {
  CheckIndex(aIndex);
  // The marks that follow it; the next base or ligature ends them.
  for (int32_t i = aIndex + 1; i < Count(); ++i) {
    TGlyphPositioning& record = *fRecords[static_cast<size_t>(i)];
    const TGlyphOpenTypeType type = record.StoredOTType();
    if (type == TGlyphOpenTypeType::gotLigature || type == TGlyphOpenTypeType::gotBase) break;
    record.SetLigatureIndex(fLigatureIndex);
    record.SetComponentIndex(aComponentIndex);
  }
}

void TGlyphRunSegment::StoreSubstitutionLigature(int32_t aIndex, const TGSUBSimpleItem* aItem,
                                                 const TGlyphPositioningList& aComponents, bool aIsMarkLigature,
                                                 TGlyphContainer* aGlyphOutput) {
  // The checks finish before the first change, so an error raised here leaves the records as they
  // were.
  if (aComponents.empty() || aComponents.front() != &Record(aIndex))
    RaiseError(u"The first component of a ligature must stand at index %d", {aIndex});
  // The components' places, each searched from behind the one before.
  std::vector<int32_t> places(aComponents.size(), aIndex);
  for (size_t k = 0; k < aComponents.size(); ++k) {
    if (k > 0) places[k] = IndexNear(aComponents[k], places[k - 1] + 1);
    if (places[k] < 0) RaiseError(u"A ligature component is not in the segment");
    for (size_t j = 0; j < k; ++j)
      if (aComponents[j] == aComponents[k]) RaiseError(u"A ligature component is listed twice");
  }
  TGlyphContainer* firstGlyph = aComponents.front()->Glyph();
  if (!aIsMarkLigature) {
    IncLigatureIndex();
    // Order matters, since a later call may overwrite an earlier one: with unassigned components
    // at 2 and 4, the first call tags 3 onwards with 0 and the second retags 5 onwards with 1. A
    // mark thus ends up with the number of the component it follows.
    for (size_t k = 0; k < aComponents.size(); ++k) SetMarkComponentIndexAfter(places[k], static_cast<int32_t>(k));
  }
  // Inserted before the components go, because their actions, smart characters and glyph names are
  // still to be read.
  TGlyphPositioning& ligature = InsertSubGlyph(aIndex + 1, aGlyphOutput, aComponents.front());
  TText input;
  for (TGlyphPositioning* component : aComponents) {
    ligature.Actions().insert(ligature.Actions().end(), component->Actions().begin(), component->Actions().end());
    component->PassSmartChar(&ligature);
    input += component->Glyph()->Name() + u" ";
  }
  // A ligature made of marks keeps the first mark's ligature index and so its tie to the ligature
  // below; any other gets the new number that its marks were just given.
  ligature.SetLigatureIndex(aIsMarkLigature ? aComponents.front()->LigatureIndex() : fLigatureIndex);
  ligature.SetComponentIndex(aComponents.front()->ComponentIndex());
  // The ligature stands at aIndex + 1: the places behind it moved on by
  // one, and each deletion moves back those behind it.
  for (int32_t& place : places)
    if (place > aIndex) ++place;
  // Components at 2, 3 and 5 with aIndex 2 stand at 2, 4 and 6 after the insertion. Deleting 6, 4
  // and 2 in turn brings the ligature from 3 back to aIndex. The inner loop corrects places still
  // to be deleted that lay behind the record just removed.
  for (size_t k = places.size(); k-- > 0;) {
    DeleteRecord(places[k]);
    for (size_t j = 0; j < k; ++j)
      if (places[j] > places[k]) --places[j];
  }
  ligature.AddAction(fDebugData->StoreSubstitutionAction(aItem, firstGlyph,
                                                         aGlyphOutput, input, aGlyphOutput->Name(), aIndex));
  AdvanceRunIndex(aIndex);
}

// Handles a cursive chain from the record without a predecessor, and only if that record carries
// the flag. The last record in the chain for which CursiveAdjust returns true is the one forced to
// the baseline.
void TGlyphRunSegment::AlignCursive() {
  for (const auto& start : fRecords) {
    if (start->ConnectGlyphCursPrev() != nullptr || !start->NeedsCursAlignment) continue;
    TGlyphPositioning* last = nullptr;
    size_t steps = 0;
    // The step limit ends the walk even if the next links run in a circle.
    for (TGlyphPositioning* r = start.get(); r != nullptr && steps < fRecords.size(); r = r->ConnectGlyphCursNext(), ++steps)
      if (r->CursiveAdjust()) last = r;
    if (last != nullptr) last->CursForceBaseline();
  }
  for (const auto& record : fRecords) record->NeedsCursAlignment = false;
}

}  // namespace glyphtide
