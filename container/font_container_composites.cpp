// Font-wide outline and composite operations: glyph order unless stated.
#include <cmath>
#include <optional>

#include "container/changing_members.h"
#include "container/component_decomposition.h"
#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/glyph_layers.h"
#include "foundation/performance_manager.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"
#include "variations/metrics_instance.h"

namespace glyphtide {

namespace {

// InitGlyphReordering adds a glyph's index to this, so glyph 5 gets 1008197305; an int32_t holds
// the sum for indexes up to 1139286347.
constexpr int32_t kGlyphReorderBase = 1008197300;

// A scope that ends the fast glyph-name search also on failure.
class TFastNameSearch {
 public:
  explicit TFastNameSearch(TFontContainer& aFont) : fFont(aFont) { fFont.BeginFastGlyphNameSearch(); }
  ~TFastNameSearch() { fFont.EndFastGlyphNameSearch(); }
  // A copy would end the search a second time, taking the count down for a bracket that someone
  // else still holds.
  TFastNameSearch(const TFastNameSearch&) = delete;
  TFastNameSearch& operator=(const TFastNameSearch&) = delete;

 private:
  // Borrowed, so the font has to outlive the scope.
  TFontContainer& fFont;
};

}  // namespace

void TFontContainer::ForceQuadraticBezierCurves() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->ForceQuadraticBezierCurves();
}

void TFontContainer::ForceCubicBezierCurves() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->ForceCubicBezierCurves();
}

void TFontContainer::ConvertVariableComposites() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->ConvertVariableComposites();
}

void TFontContainer::PerformSingleStroke() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->PerformSingleStroke();
}

void TFontContainer::PerformDoubleStroke() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->PerformDoubleStroke();
}

void TFontContainer::ClearAnchorSelections() {
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphContainer& glyph = *Glyph(i);
    TAnchorSelection& selection = glyph.AnchorSelection();
    // Entries go from the end, so the indexes of the remaining ones stay valid. The glyph is told
    // after each removal: three selected anchors give three notices, an empty selection none.
    while (selection.Count() > 0) {
      selection.Delete(selection.Count() - 1);
      glyph.AnchorSelectionChanged();
    }
  }
}

void TFontContainer::DecomposeHybrids() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->Layers()->DecomposeHybrids();
}

void TFontContainer::DeleteOpenContours() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->Layers()->DeleteOpenContours();
}

void TFontContainer::ForceSupportedComponents() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->Layers()->ForceSupportedComponents();
}

void TFontContainer::FlattenComponents() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->Layers()->FlattenComponents();
}

void TFontContainer::RemoveAllGlyphOutlines() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->RemoveAllOutlines();
}

void TFontContainer::UpdateUseMyMetrics() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->UpdateUseMyMetrics();
}

void TFontContainer::SetUseMetricsExpressions() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->SetUseMetricsExpressions();
}

void TFontContainer::ProcessComponentAction(TComponentAction aComponentAction) {
  if (aComponentAction == comNoChange) return;
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphLayers& layers = *Glyph(i)->Layers();
    // Each glyph is judged just before its own turn, when the glyphs ahead of it have already been
    // decomposed.
    if (DecomposesForAction(aComponentAction, layers)) layers.Decompose();
  }
}

// Looks only at the default master's layer, and skips a glyph that has none. HasDependancy asks
// the glyph's layers as a whole, so it can report a use that this method leaves in place.
void TFontContainer::DecomposeCompositesThatUseGlyph(int32_t aGlyphIndex) {
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphLayerMaster* layer = Glyph(i)->Layers()->DefaultMaster();
    if (layer && layer->Outline().UsesGlyph(aGlyphIndex)) layer->Decompose();
  }
}

bool TFontContainer::HasDependancy(int32_t GlyphIndex) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Glyph(i)->Layers()->UsesGlyph(GlyphIndex)) return true;
  return false;
}

void TFontContainer::InitCompositeConnections() {
  // Each pass covers the whole font before the next one starts: the recursion check needs the
  // connections of glyphs further down the list as well, and gsLoading is taken away only when
  // both are done.
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->InitCompositeConnections();
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->FixCompositeRecursion();
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->DoStateChange({}, {gsLoading});
}

void TFontContainer::RemoveGlyphsWithoutLayer(const TBaseLayer& aLayer) {
  BeginUpdate();
  try {
    // All marking ends before the next loop tests for gsGeneric. A glyph that carried gsGeneric
    // before the call is kept too, even without the layer.
    for (int32_t i = 0; i < Count(); ++i)
      if (Glyph(i)->Layers()->FindByLayer(aLayer)) Glyph(i)->MarkGeneric(aLayer);
    for (int32_t i = 0; i < Count(); ++i)
      if (!Glyph(i)->States().Contains(gsGeneric)) Glyph(i)->MarkForDeletion();
    // Has to follow the marking, since the glyphs that leave are not known earlier.
    RemoveDeletedGlyphsFromColor();
    PrepareForGlyphDeletion();
    DataForUndoStored();
  } catch (...) {
    // The update bracket is closed on the failure path as well; otherwise the font would stay in
    // its updating state.
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

// Draws a replacement shape for each font master, but only if the main outline is missing or
// empty; a glyph that has a drawing is left as it is.
void TFontContainer::ForceNotdefOutline(TGlyphContainer& aGlyph) {
  const TOutlineBase* main = aGlyph.MainOutline();
  if (main && !main->IsEmpty()) return;
  // Drops all layers, so the outline read above must not be used from here on.
  aGlyph.Layers()->Clear();
  const int32_t unitsPerEm = GlobalMetrics().UnitsPerEm();
  for (int32_t m = 0; m < FontMasters().Count(); ++m) {
    TFontMaster& master = FontMasters()[m];
    int32_t h = 0;
    {
      // The block releases the metrics instance as soon as the cap height is read.
      const std::unique_ptr<TMetricsInstance> metrics = FontMasters().MetricsNeeded(master);
      h = metrics->Metrics().CapHeight();
    }
    // A cap height below a quarter of the em, zero included, is replaced by 0.7 em: at 1000 units
    // per em 249 becomes 700, while 250 stays.
    if (unitsPerEm / 4.0 > h) h = RoundToInt(unitsPerEm * 0.7);
    // The thickness is a multiple of ten: a height of 700 gives 8.75, rounded to 9, so 90. The
    // width is three quarters of the height in integer arithmetic, here 525.
    const int32_t t = RoundToInt(h * 0.0125) * 10;
    aGlyph.Layers()->ForceMaster(master, false).AddMissingGlyphOutlines(h * 3 / 4, h, t, t);
  }
}

void TFontContainer::InitGlyphReordering() {
  for (int32_t i = 0; i < Count(); ++i) Glyph(i)->SetGlyphReorderIndex(Glyph(i)->GlyphIndex() + kGlyphReorderBase);
}

void TFontContainer::AdjustKerningPairs(int32_t, int32_t, int32_t) {}

bool TFontContainer::HasLinkedMetricsExpressions() const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Glyph(i)->Layers()->HasLinkedMetricsExpressions()) return true;
  return false;
}

// Without expressions the passes change nothing, so the members' answers can
// be kept from one glyph and pass to the next, and the member list still
// stands after them.
void TFontContainer::ProcessLinkedMetrics() {
  // Declared out here because members may point into it until the end of the method.
  std::optional<TChangingMembers> own;
  TChangingMembers* members = nullptr;
  // With expressions in the font members stays null and every question goes to the glyph itself,
  // as a pass may change the answers.
  if (!HasLinkedMetricsExpressions()) {
    if (fReportMembers)
      members = StandingMembers(true);
    else if (own.emplace(*this); own->Usable())
      members = &*own;
    // Answers kept from an earlier run describe glyphs that may have started or stopped changing
    // since.
    if (members) members->ForgetChangingAnswers();
  }
  int32_t processed;
  // Repeats until a pass finishes no glyph. If A uses B and B uses C, the order A, B, C finishes
  // C, then B, then A, and a fourth pass ends the loop; the order C, B, A needs one pass and the
  // closing one. Glyphs that wait for each other are never finished, but they do not keep the loop
  // running either.
  do {
    processed = 0;
    for (int32_t i = 0; i < Count(); ++i) {
      TGlyphContainer& glyph = *Glyph(i);
      if (!glyph.States().Contains(gsChanging)) continue;
      {
        TTimerScope timer(u"TFontContainerList.ProcessAutoAttach HasChangingDependancy");
        // A glyph waits while one of its members is still changing, so that its metrics come from
        // finished ones.
        if (members ? members->HasChangingMember(i) : glyph.HasChangingDependancy()) continue;
      }
      if (!glyph.States().Contains(gsProcessedLinkedMetrics)) {
        // Fetched in a block of its own, so the time for this question is not counted as time for
        // the update.
        bool memberChanges;
        {
          TTimerScope timer(u"TFontContainerList.ProcessAutoAttach HasMemberChanges");
          memberChanges = members ? members->GlyphMemberChanges(i) : glyph.HasMemberChanges();
        }
        TTimerScope timer(u"TFontContainerList.ProcessAutoAttach UpdateLinkedMetrics");
        glyph.UpdateLinkedMetrics(memberChanges);
      }
      // Also reached by glyphs whose linked metrics were processed before: they skip the update
      // but still have to leave the changing state, or the loop would not end.
      glyph.MarkChanged();
      ++processed;
    }
  } while (processed > 0);
  if (members) members->Confirm();
}

void TFontContainer::SetAutoUpdateLinkedMetrics(bool aValue) {
  // Setting the same value again costs nothing; only switching on recalculates, switching off just
  // stores the flag.
  if (aValue == fAutoUpdateLinkedMetrics) return;
  fAutoUpdateLinkedMetrics = aValue;
  if (!aValue) return;
  BeginUpdate();
  try {
    // ProcessLinkedMetrics passes over glyphs without gsChanging and does not update those marked
    // as processed, so both states are reset for the whole font.
    for (int32_t i = 0; i < Count(); ++i)
      Glyph(i)->DoStateChange({gsChanging}, {gsAutoAttachProcessed, gsProcessedLinkedMetrics});
    // Lives inside the try block, so the name search is closed before EndUpdate runs, on success
    // and on failure.
    TFastNameSearch search(*this);
    ProcessLinkedMetrics();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::optional<TFontContainer::TMemberKerning> TFontContainer::ShapedMemberKerning(TGlyphContainer& aFirst,
                                                                                  TGlyphContainer& aSecond,
                                                                                  const TFontMaster& aMaster) {
  return fLayout->ShapedMemberKerning(aFirst, aSecond, aMaster);
}

// Anchors inherited in the previous round become was-inherited ones first.
// Names are looked up only by member positioning and linked-metrics
// expressions; without either no search opens.
void TFontContainer::ProcessAutoAttach() {
  fLayout->ClearInheritedAnchorFlags();
  bool positions = false;
  for (TGlyphContainer* glyph : *this) {
    glyph->DoStateChange({gsChanging}, {gsAutoAttachProcessed, gsProcessedLinkedMetrics});
    // Once one glyph with automatic attachment is found, the others are not asked.
    positions = positions || glyph->AutoAttach();
  }
  std::optional<TFastNameSearch> search;
  if (positions || (fAutoUpdateLinkedMetrics && HasLinkedMetricsExpressions())) search.emplace(*this);
  {
    // Members are positioned before the linked metrics are processed, and the search opened above
    // spans both steps.
    TTimerScope timer(u"TFontContainerList.ProcessAutoAttach DoPositionGlyphMembers");
    for (int32_t i = 0; i < Count(); ++i)
      if (Glyph(i)->AutoAttach()) Glyph(i)->DoPositionGlyphMembers();
  }
  if (fAutoUpdateLinkedMetrics) ProcessLinkedMetrics();
}

// The targets of the variation sequences get gfUVS, so the export keeps them.
void TFontContainer::UpdateGlyphMemberFlags() {
  // Cleared for the whole font in advance, because a composite sets flags on its members: clearing
  // glyph by glyph would wipe what an earlier composite had just set.
  ClearFlags({gfIsCompositeGlyphMember, gfIsColorGlyphMember, gfUVS});
  // Without a standing member list each glyph works out its members itself.
  if (TChangingMembers* members = StandingMembers(false))
    for (int32_t i = 0; i < Count(); ++i) members->UpdateGlyphMemberFlags(i);
  else
    for (TGlyphContainer* glyph : *this) glyph->UpdateGlyphMemberFlags();
  // Must come after the clearing above, which removes gfUVS from all glyphs.
  for (const TUniVarSequence& sequence : *fUniVarSequences) sequence.Glyph->DoFlagChange({gfUVS}, {});
}

// Without the recalculation no glyph looks up a name.
void TFontContainer::InitOTTypeCalc(bool aRecalcOTType) {
  std::optional<TFastNameSearch> search;
  if (aRecalcOTType) search.emplace(*this);
  for (TGlyphContainer* glyph : *this) glyph->InitOTTypeCalc(aRecalcOTType);
}

}  // namespace glyphtide
