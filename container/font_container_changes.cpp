/*
 * Turns the changes collected on the font and its glyphs into listener events.
 * DispatchChangesInBracket frames the report, and DispatchChanges does the work: it leaves early
 * when nothing is pending, reports deletions, runs the passes that the changes call for, sorts the
 * glyphs into lists and sends the remaining events. The passes come before the sorting because
 * they can change glyph states themselves. During a report, the member walks can share one list
 * through fReportMembers.
 */
#include <optional>
#include <utility>

#include "container/changing_members.h"
#include "container/font_container.h"
#include "container/font_layout.h"

namespace glyphtide {

namespace {

TLayerStates CombinedStates(TGlyphContainer& aGlyph) { return aGlyph.Layers()->CalcCombinedStates(); }

}  // namespace

// The list is read when a walk first needs it and dropped once something
// moved the members.
TChangingMembers* TFontContainer::StandingMembers(bool aRead) {
  // The pointer is set only while DispatchChanges runs. A null result is normal, and callers then
  // ask the layers of each glyph directly.
  if (!fReportMembers) return nullptr;
  std::optional<TChangingMembers>& members = *fReportMembers;
  // A list that no longer matches the font is dropped first, so a caller that does not ask for a
  // read gets null instead of stale members.
  if (members && !members->Holds(*this)) members.reset();
  if (!members && aRead) members.emplace(*this);
  return members && members->Usable() ? &*members : nullptr;
}

void TFontContainer::AddListener(TFontContainerEventListenerRef aListener) { fEvents->AddListener(std::move(aListener)); }

void TFontContainer::RemoveListener(const IFontContainerEventListener* aListener) { fEvents->RemoveListener(aListener); }

void TFontContainer::OpenTypeFeaturesChanged() {
  fHaveOpenTypeFeaturesChanged = true;
  AxesChanged();
}

void TFontContainer::UpdateUsageFlags(bool aRecalcOTType) {
  // Both passes are optional hooks; an unset one is skipped.
  if (ChangeReportPasses.MarkGlyphFlags) ChangeReportPasses.MarkGlyphFlags(*this, aRecalcOTType);
  if (ChangeReportPasses.UpdateGlyphMemberFlags) ChangeReportPasses.UpdateGlyphMemberFlags(*this);
}

void TFontContainer::MarkLayoutGlyphFlags(bool aRecalcOTType) { fLayout->MarkGlyphFlags(aRecalcOTType); }

void TFontContainer::CalcCombinedStates() {
  for (TGlyphContainer* glyph : *this) CombinedStates(*glyph);
}

// The bracket count is raised so that glyph state changes of the pass find
// a bracket open.
void TFontContainer::ProcessAutoAttachPass() {
  if (!ChangeReportPasses.ProcessAutoAttach) return;
  ++fUpdateCount;
  try {
    ChangeReportPasses.ProcessAutoAttach(*this);
  } catch (...) {
    // A throwing pass must also give back its count, or the bracket would look open from then on.
    --fUpdateCount;
    throw;
  }
  --fUpdateCount;
}

void TFontContainer::DispatchChangesInBracket(TGlyphListEx& aDeletedGlyphs) {
  fEvents->BeginDispatch();
  try {
    DispatchChanges(aDeletedGlyphs);
  } catch (...) {
    // Pairs with BeginDispatch when a listener or pass throws; the exception still reaches the
    // caller.
    fEvents->EndDispatch();
    throw;
  }
  fEvents->EndDispatch();
}

TFontChangeStates TFontContainer::PendingFontChangeStates() const {
  TFontChangeStates states;
  if (fHaveOptionsChanged) states.Include(fsOptions);
  if (fHaveSettingsChanged) states.Include(fsSettings);
  if (fHaveGlyphIndexesChanged) states.Include(fsIndexes);
  if (fHaveEncodingChanged) states.Include(fsEncoding);
  if (fHaveOpenTypeFeaturesChanged) states.Include(fsOpenTypeFeatures);
  if (fHaveValidationChanged) states.Include(fsValidation);
  // Masters and axes count as settings too: a masters change alone yields fsSettings and
  // fsMasters, so code that looks only for settings notices it.
  if (fHaveMastersChanged) states += {fsSettings, fsMasters};
  if (fHaveAxesChanged) states += {fsSettings, fsAxes};
  return states;
}

// Member changes are glyph or layer states of the members, so a font with
// none of them has nothing to classify.
bool TFontContainer::HasPendingChanges() {
  // The flags are tested first because they cost little; the walk over glyph and layer states runs
  // last and stops at the first change.
  if (!PendingFontChangeStates().Empty() || fHaveGlyphSelectionChanged) return true;
  if (fDeletedGlyphList && fDeletedGlyphList->Count() > 0) return true;
  for (TGlyphContainer* glyph : *this)
    if (!glyph->States().Empty() || !CombinedStates(*glyph).Empty()) return true;
  return false;
}

// A new glyph is reported as inserted only; an outline or member change
// drops the glyph's interpolation, an anchor change alone keeps it.
void TFontContainer::ClassifyChanges(TGlyphListEx& aInserted, TGlyphListEx& aChanged, TGlyphListEx& aProperties,
                                     TGlyphListEx& aSelection) {
  // Uses the member list if the passes left a usable one, but does not build it just for this
  // walk.
  TChangingMembers* members = StandingMembers(false);
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphContainer* glyph = Glyph(i);
    const TLayerStates combined = CombinedStates(*glyph);
    const TGlyphContainerStates states = glyph->States();
    const bool memberChanges = members ? members->LayersMemberChanges(i) : glyph->Layers()->HasMemberChanges();
    if (states.Contains(gsNew)) {
      aInserted.AddRef(glyph);
    } else {
      // The branches exclude each other, so a glyph with both an outline and an anchor change
      // enters the changed list once.
      if (memberChanges || combined.Contains(lsOutlineChanged)) {
        glyph->Layers()->InvalidateInstance();
        aChanged.AddRef(glyph);
      } else if (states.Contains(gsAnchorChanged)) {
        aChanged.AddRef(glyph);
      }
      if (states.Contains(gsPropertyChanged) || states.Contains(gsTagChanged)) aProperties.AddRef(glyph);
    }
    // Stands outside the new-glyph test, so an inserted glyph can also be reported for its
    // selection.
    if (combined.Contains(lsSelectionChanged) || states.Contains(gsAnchorSelectionChanged)) aSelection.AddRef(glyph);
  }
}

// A bracket that changed nothing reports nothing: its passes and the
// classification would walk every glyph's layers and members to find so.
void TFontContainer::DispatchChanges(TGlyphListEx& aDeletedGlyphs) {
  if (aDeletedGlyphs.Count() == 0 && !HasPendingChanges()) return;
  // The member walks of the passes and the classification share one list.
  std::optional<TChangingMembers> reportMembers;
  // Puts back the outer list pointer on every way out, exceptions included, so a nested report
  // does not disturb its caller. It is declared after reportMembers and therefore destroyed first,
  // which keeps fReportMembers from pointing at a dead list.
  struct TReportMembers {
    TFontContainer& fFont;
    std::optional<TChangingMembers>* fOuter;
    ~TReportMembers() { fFont.fReportMembers = fOuter; }
  } scope{*this, std::exchange(fReportMembers, &reportMembers)};
  // Listeners hear of deletions before the passes run and before the other events.
  if (aDeletedGlyphs.Count() > 0) fEvents->DispatchGlyphsDeleted(aDeletedGlyphs);
  TGlyphListEx inserted(false), changed(false), properties(false), selection(false);

  const bool deleted = aDeletedGlyphs.Count() > 0;
  // Picks the passes by kind of change. A new glyph alone asks for usage flags and class
  // recalculation but not auto attach; an outline change asks for usage flags and auto attach but
  // leaves the classes; a property or anchor change asks for all three.
  bool updateUsage = deleted || fHaveEncodingChanged || fHaveValidationChanged || fHaveOpenTypeFeaturesChanged;
  bool autoAttach = deleted || fHaveOpenTypeFeaturesChanged;
  bool recalcClasses = false;
  for (TGlyphContainer* glyph : *this) {
    const TGlyphContainerStates states = glyph->States();
    if (states.Contains(gsNew)) updateUsage = recalcClasses = true;
    if (states.Contains(gsPropertyChanged) || states.Contains(gsAnchorChanged))
      updateUsage = autoAttach = recalcClasses = true;
    if (CombinedStates(*glyph).Contains(lsOutlineChanged)) updateUsage = autoAttach = true;
  }
  if (updateUsage) {
    // Reads the members ahead of the passes so that they can share the list. The call is repeated
    // after the usage flags because that pass may have moved members, in which case the list is
    // read anew.
    StandingMembers(true);
    UpdateUsageFlags(recalcClasses);
    if (TChangingMembers* members = StandingMembers(true))
      for (int32_t i = 0; i < Count(); ++i) members->LayersChangedDependancy(i);
    else
      for (TGlyphContainer* glyph : *this) glyph->Layers()->HasChangedDependancy();
    if (autoAttach) ProcessAutoAttachPass();
  }

  ClassifyChanges(inserted, changed, properties, selection);
  // The states are gathered after the passes, so a font flag raised by a pass is part of this
  // report.
  if (const TFontChangeStates states = PendingFontChangeStates(); !states.Empty())
    fEvents->DispatchFontChanged(states);
  // Cleared before the glyph events go out: a font flag that one of those listeners raises stays
  // pending for a later report.
  fHaveOptionsChanged = fHaveSettingsChanged = fHaveGlyphIndexesChanged = fHaveEncodingChanged = false;
  fHaveOpenTypeFeaturesChanged = fHaveMastersChanged = fHaveAxesChanged = fHaveValidationChanged = false;

  if (inserted.Count() > 0) fEvents->DispatchGlyphsInserted(inserted);
  if (changed.Count() > 0) fEvents->DispatchGlyphsChanged(changed);
  if (properties.Count() > 0) fEvents->DispatchGlyphPropertiesChanged(properties);
  if (selection.Count() > 0) fEvents->DispatchGlyphOutlineSelectionChanged(selection);
  // Glyph selection is not among the font change states, so it has its own event and is cleared
  // separately.
  if (fHaveGlyphSelectionChanged) {
    fEvents->DispatchGlyphSyncSelection();
    fHaveGlyphSelectionChanged = false;
  }
}

}  // namespace glyphtide
