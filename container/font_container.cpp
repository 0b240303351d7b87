/*
 * Creates, empties and destroys the font container and runs its counted update bracket.
 * BeginUpdate opens holders for deleted glyphs and characters, which nested brackets share. The
 * outermost EndUpdate moves the pending glyphs out of the list, updates the indexes, reports the
 * changes if asked to, then resets the glyph states and hands the holders over to be freed. Each
 * BeginUpdate needs its own EndUpdate, as an inner one only lowers the count.
 */
#include "container/font_container.h"

#include <chrono>

#include "container/font_layout.h"
#include "container/font_outline_view.h"
#include "foundation/garbage_collector.h"

namespace glyphtide {

namespace {

uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Cutting the milliseconds to 32 bits makes the value wrap about every 49.7 days.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

// Fields are built in the order of their declaration, whatever the order here: the axes must
// precede the masters, instances and style attributes that take them, and fLayout must precede
// fFeatureSet, which points into it.
TFontContainer::TFontContainer()
    : fEvents(std::make_unique<TFontContainerEventManager>(*this)),
      fFontId(TickCount()),
      fCharacters(std::make_unique<TCharacterList>(this)),
      fGlobalMetrics(std::make_unique<TGlobalMetrics>()),
      fGaspRanges(std::make_unique<TGaspRanges>()),
      fPalettes(std::make_unique<TPalettesList>()),
      fTags(std::make_unique<TTagSettings>()),
      fLayerInstance(std::make_unique<TBaseLayerInstance>()),
      fVariationAxes(std::make_unique<TVariationAxes>()),
      fFontMasters(std::make_unique<TFontMasters>(*fVariationAxes)),
      fVarInstances(std::make_unique<TVarInstances>(*fVariationAxes)),
      fStyleAttributes(std::make_unique<TStyleAttributes>(fVariationAxes.get())),
      fItemVariationStore(std::make_unique<TItemVariationStore>()),
      fVariableFonts(std::make_unique<TVFVariableFonts>()),
      fLayout(NewFontLayout(*this)),
      fFeatureSet(&fLayout->FeatureSet()) {
  ChangeReportPasses.MarkGlyphFlags = [](TFontContainer& aFont, bool aRecalc) { aFont.MarkLayoutGlyphFlags(aRecalc); };
  ChangeReportPasses.UpdateGlyphMemberFlags = [](TFontContainer& aFont) { aFont.UpdateGlyphMemberFlags(); };
  ChangeReportPasses.ProcessAutoAttach = [](TFontContainer& aFont) { aFont.ProcessAutoAttach(); };
  // The passes above get the font as an argument, but this function captures this, so a copy of it
  // in another container would still shape with this font.
  MemberKerning = [this](TGlyphContainer& aFirst, TGlyphContainer& aSecond, const TFontMaster& aMaster) {
    return ShapedMemberKerning(aFirst, aSecond, aMaster);
  };
}

// The characters go before the glyphs (the glyph list, the base, is freed last).
TFontContainer::~TFontContainer() {
  // Points into fLayout, so it is dropped first.
  fFeatureSet = nullptr;
  fLayout.reset();
  fCharacters->Clear();
}

void TFontContainer::ClearAll() {
  fLayout->Clear();
  fCharacters->Clear();
  fGaspRanges->Clear();
  fPalettes->Clear();
  fColorPaletteIndex = 0;
  fColorPaletteEntryIndex = 0;
  fVariationAxes->Clear();
  fLayerInstance->Assign(TBaseLayerInstance());  // its master goes with the list
  fFontMasters->ClearFull();
  fVarInstances->Clear();
  fStyleAttributes->Clear();
  fVariableFonts->Clear();
  fTags->Reset();
  fItemVariationStore->Clear();
  fGlyphNameSearcher2.Clear();
  fNameSearcherValid = false;
  fUnknownTables.clear();
  fHintingTables.clear();
  fUniVarSequences->Clear();
  Clear();
}

void TFontContainer::Empty() {
  fLayout->Clear();
  fCharacters->Clear();
}

void TFontContainer::BeginUpdate() {
  if (fUpdateCount == 0) {
    fDeletedGlyphList = std::make_unique<TGlyphListEx>();
    fDeletedCharacters = std::make_unique<TCharacterList>(this);
  }
  ++fUpdateCount;
  fIsUpdating = true;
}

void TFontContainer::EndUpdate(bool aDispatch) {
  std::unique_ptr<TGlyphListEx> glyphs = std::move(fDeletedGlyphList);
  std::unique_ptr<TCharacterList> characters = std::move(fDeletedCharacters);
  if (fUpdateCount > 0) --fUpdateCount;
  // With a count of 2, the first call gets 1, puts the holders back and returns; the second gets 0
  // and goes on.
  if (fUpdateCount > 0) {
    fDeletedGlyphList = std::move(glyphs);
    fDeletedCharacters = std::move(characters);
    return;
  }
  // Without an open bracket there are no holders; the count stays 0 and the call still runs to its
  // end.
  if (!glyphs) glyphs = std::make_unique<TGlyphListEx>();
  ExtractDeletedGlyphs(*glyphs);
  UpdateIndexes();
  // The state reset and the hand-over run also when the report raises.
  struct TFinish {
    TFontContainer* fFont;
    std::unique_ptr<TGlyphListEx>& fGlyphs;
    std::unique_ptr<TCharacterList>& fCharacters;
    // finish is declared after the two locals it refers to, so this runs while they still exist.
    ~TFinish() {
      fFont->ResetGlyphStates();
      fFont->ReleaseHolders(std::move(fGlyphs), std::move(fCharacters));
      fFont->fIsUpdating = false;
    }
  } finish{this, glyphs, characters};
  if (aDispatch) DispatchChangesInBracket(*glyphs);
}

void TFontContainer::ExtractDeletedGlyphs(TGlyphListEx& aHolder) {
  bool any = false;
  for (TGlyphContainer* glyph : *this) any = any || glyph->IsDeletePending();
  if (!any) return;
  // Characters left on a deleted glyph (no DataForUndoStored in the bracket)
  // would point at freed memory once the holder lets the glyph go.
  fCharacters->DeleteMarkedGlyphs();
  ForgetGlyphNames([](const TGlyphContainer* aGlyph) { return aGlyph->IsDeletePending(); });
  // Counting down keeps the indexes still to be visited valid as glyphs leave: with 3 and 7
  // pending, 7 goes first and 3 stays at 3.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->IsDeletePending()) aHolder.Add(ExtractAt(i));
  fDirtyGlyphIndexes = true;
}

void TFontContainer::ResetGlyphStates() {
  for (TGlyphContainer* glyph : *this) glyph->ResetStates();
}

// Deleted glyphs and characters point back into this container, so they are
// freed on this thread; the characters go first, as a glyph checks that its
// code points are gone.
void TFontContainer::ReleaseHolders(std::unique_ptr<TGlyphListEx> aGlyphs,
                                    std::unique_ptr<TCharacterList> aCharacters) {
  if (aCharacters) TGarbageCollector::Collect(std::move(aCharacters), cmOwnerThread);
  if (aGlyphs) TGarbageCollector::Collect(std::move(aGlyphs), cmOwnerThread);
}

void TFontContainer::DoProgress(TTextView aActivity, int32_t aPercentage) {
  // Without a handler this does nothing; the last argument marks the report as not forced.
  if (OnProgress) OnProgress(*this, aActivity, aPercentage, false);
}

}  // namespace glyphtide
