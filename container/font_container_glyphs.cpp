/*
 * Adds, moves and removes glyphs and keeps each glyph's stored index in step with its place in the
 * list. Moves only set fDirtyGlyphIndexes; UpdateIndexes does the renumbering later, so it has to
 * run before indexes are relied on. GlyphIndexesChanged also reports the change, at once outside
 * an update bracket, while inside one it leaves the flags set.
 */
#include "container/font_container.h"

#include <algorithm>
#include <unordered_set>

#include "container/font_layout.h"
#include "container/glyph_layers.h"
#include "foundation/rounding.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

// A new glyph gets a layer for the default master, when the font has one.
TGlyphContainer* TFontContainer::InsertGlyph(int32_t aGlyphIndex) {
  auto owned = std::make_unique<TGlyphContainer>(this, false);
  // The list takes ownership below and empties owned, so the plain pointer is kept for the rest of
  // the method.
  TGlyphContainer* glyph = owned.get();
  if (const TFontMaster* master = fFontMasters->DefaultMaster()) glyph->Layers()->AddMaster(*master);
  Insert(aGlyphIndex, std::move(owned));
  // A glyph added at the end shifts no other, so setting its own index is enough.
  if (aGlyphIndex + 1 == Count())
    glyph->SetGlyphIndex(aGlyphIndex);
  else
    GlyphIndexesChanged();
  return glyph;
}

TGlyphContainer* TFontContainer::InsertGlyphEx(int32_t aGlyphIndex) {
  TGlyphContainer* glyph = InsertGlyph(aGlyphIndex);
  glyph->SetName(SafeFormat(u"_%d", {aGlyphIndex}));
  InitDefaultAdvanceWidth(*glyph);
  return glyph;
}

void TFontContainer::InitDefaultAdvanceWidth(TGlyphContainer& aGlyph) const {
  // 0.6 of the em: 1000 units give 600, and 2048 give 1228.8, rounded to 1229. A glyph without
  // default metrics is left alone.
  if (TOutlineMetrics* metrics = aGlyph.DefaultMetrics())
    metrics->InitAW(RoundHalfEven(fGlobalMetrics->UnitsPerEm() * 0.6));
}

std::unique_ptr<TGlyphContainer> TFontContainer::CreateTempGlyph() {
  // The glyph is not put into the list; the caller owns it.
  return std::make_unique<TGlyphContainer>(this, true);
}

void TFontContainer::SetGlyphCount(int32_t aCount) {
  if (Count() > aCount) {
    // Collected before the deletions, so the names are dropped while the glyphs still exist.
    std::unordered_set<const TGlyphContainer*> leaving;
    for (int32_t i = std::max(aCount, 0); i < Count(); ++i) leaving.insert(Items(i));
    ForgetGlyphNames([&leaving](const TGlyphContainer* aGlyph) { return leaving.count(aGlyph) > 0; });
  }
  while (Count() > aCount) Delete(Count() - 1);
  Reserve(aCount);
  for (int32_t i = 0; i < aCount; ++i) {
    auto glyph = std::make_unique<TGlyphContainer>(this, false);
    glyph->SetGlyphIndex(i);
    Add(std::move(glyph));
  }
  fDirtyGlyphIndexes = false;
}

void TFontContainer::MoveGlyph(int32_t aCurIndex, int32_t aNewIndex) {
  Move(aCurIndex, aNewIndex);
  fDirtyGlyphIndexes = true;
}

// Walks backwards because a move to the end only shifts glyphs already visited, so none is
// skipped. With b and d marked, A b C d becomes A C d b: marked glyphs end up last, in reverse
// order.
void TFontContainer::MoveGlyphsMarkedForDeletion() {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (!Items(i)->IsDeletePending()) continue;
    Move(i, Count() - 1);
    fDirtyGlyphIndexes = true;
  }
}

void TFontContainer::Notify(TGlyphContainer* aItem, TObjectListNotification aAction) {
  TGlyphListEx::Notify(aItem, aAction);
  if (aAction == onDeleted && fLayout) fLayout->DeleteGlyphAnchors(aItem);
}

void TFontContainer::PrepareForGlyphDeletion() { fLayout->PrepareForGlyphDeletion(); }

void TFontContainer::DeleteMarkedGlyphs() {
  fCharacters->DeleteMarkedGlyphs();
  fUniVarSequences->DeleteMarkedGlyphs();
  fLayout->DeleteMarkedGlyphs();
}

void TFontContainer::DataForUndoStored() {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    // Fetched before the move, after which position i can hold another glyph.
    TGlyphContainer* glyph = Items(i);
    if (glyph->IsDeletePending()) {
      Move(i, Count() - 1);
      fDirtyGlyphIndexes = true;
    }
    if (glyph->States().Contains(gsStoreDataForUndo)) glyph->DoStateChange({}, {gsStoreDataForUndo});
  }
  DeleteMarkedGlyphs();
  UpdateIndexes();
}

void TFontContainer::UpdateIndexes() {
  if (!fDirtyGlyphIndexes) return;
  fDirtyGlyphIndexes = false;
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetGlyphIndex(i);
}

void TFontContainer::GlyphIndexesChanged() {
  fDirtyGlyphIndexes = true;
  fHaveGlyphIndexesChanged = true;
  // Inside a bracket the two flags stay set and nothing is sent from here.
  if (fUpdateCount > 0) return;
  // Renumbers before the dispatch, so whoever is told sees the new indexes.
  UpdateIndexes();
  TGlyphListEx noDeletedGlyphs;
  DispatchChangesInBracket(noDeletedGlyphs);
}

void TFontContainer::ClearFlags(TGlyphContainerFlags aFlags) {
  for (TGlyphContainer* glyph : *this) {
    // An empty set means all flags, not none.
    if (aFlags.Empty())
      glyph->ClearFlags();
    else
      glyph->DoFlagChange({}, aFlags);
  }
}

void TFontContainer::ClearReferences() {
  for (TGlyphContainer* glyph : *this) glyph->ClearReferences();
}

void TFontContainer::ClearValidationIssues() {
  for (TGlyphContainer* glyph : *this) glyph->SetHasValidationIssues(false);
  fHaveValidationChanged = true;
}

void TFontContainer::InvalidateValidationIssues() {
  for (TGlyphContainer* glyph : *this) glyph->Layers()->InvalidateValidationIssues();
}

}  // namespace glyphtide
