/*
 * Implements what all layers of a glyph share: life cycle, copying, outline operations and
 * selection modes. Most operations go to the outline held by fMain, and those that replace or drop
 * elements then empty the element selection, whose indices would no longer fit. Changes are
 * reported through virtual notices such as OutlineChanged and SelectionChanged, which the concrete
 * layers answer. The issue lists and the selection are made on first use, so code that only wants
 * to reset them first asks whether they exist.
 */
#include "container/glyph_layer.h"

#include "container/font_container.h"
#include "container/glyph_layer_selection.h"
#include "container/glyph_layers.h"
#include "fontdata/comparisons.h"
#include "foundation/streams.h"
#include "outline/outline_issues.h"

namespace glyphtide {

namespace {

// Null for a glyph without a font; the settings remain the font's.
const TTagSettings* FontTags(TGlyphLayers& aOwner) {
  TFontContainer* font = aOwner.GlyphObject().FontContainer();
  return font != nullptr ? &font->Tags() : nullptr;
}

}  // namespace

TBaseGlyphLayer::TBaseGlyphLayer(TGlyphLayers& aOwner)
    : fOwner(&aOwner), fSelectionBoundingBoxes(*this), fTagObject(FontTags(aOwner)), fMain(*this) {
  TGlyphContainer* glyph = &aOwner.GlyphObject();
  // The callback holds the glyph and not the layer, so a tag change is reported to the glyph
  // directly. The glyph must outlive the tag object.
  fTagObject.OnChange = [glyph](TTagObject&) { glyph->TagPropertyChanged(); };
  fSelectionBoundingBoxes.OnChange = [this](TSelectionBoundingBoxes&) { SelectionChanged(); };
}

// The callbacks are cut before anything is freed. By now the concrete layer is already destroyed
// and SelectionChanged is pure virtual here, so a late notice from one of the parts would have no
// implementation to run.
TBaseGlyphLayer::~TBaseGlyphLayer() {
  if (fSelection) fSelection->OnChange = nullptr;
  fSelectionBoundingBoxes.OnChange = nullptr;
  fTagObject.OnChange = nullptr;
  fSelection.reset();
  // Freed by hand because fMain, declared last, is destroyed before the other members, and the
  // issues reach the outline through it.
  fIssues.reset();
}

TOutlineIssues& TBaseGlyphLayer::Issues() const {
  // The outline is handed over as a function, so the lists look it up when they need it and hold
  // no reference of their own to it.
  if (!fIssues) fIssues = std::make_unique<TOutlineIssues>([this]() -> const TOutlineBase& { return Outline(); });
  return *fIssues;
}

void TBaseGlyphLayer::InvalidateIssues() {
  // Nothing to do while no lists exist, as new ones start out with nothing current.
  if (fIssues) fIssues->Invalidate();
}

TGlyphLayerSelection& TBaseGlyphLayer::OwnSelection() const {
  if (!fSelection) {
    auto* self = const_cast<TBaseGlyphLayer*>(this);
    fSelection = std::make_unique<TGlyphLayerSelection>(*self);
    // Set only after construction, so nothing the constructor does can reach SelectionChanged.
    fSelection->OnChange = [self](TGlyphLayerSelection&) { self->SelectionChanged(); };
  }
  return *fSelection;
}

TGlyphContainer& TBaseGlyphLayer::GlyphContainer() const { return fOwner->GlyphObject(); }
TFontContainer* TBaseGlyphLayer::FontContainer() const { return GlyphContainer().FontContainer(); }
int32_t TBaseGlyphLayer::GlyphIndex() const { return GlyphContainer().GlyphIndex(); }
TText TBaseGlyphLayer::DisplayName() const { return BaseLayer()->Name(); }
bool TBaseGlyphLayer::IsMaster() const { return BaseLayer()->IsMaster(); }

IOutlineFont* TBaseGlyphLayer::Font() const {
  TFontContainer* font = FontContainer();
  // A glyph may have no font, so users of Font have to expect null.
  return font != nullptr ? &font->OutlineFont() : nullptr;
}

const TObjectEx* TBaseGlyphLayer::Glyph() const { return &GlyphContainer(); }

bool TBaseGlyphLayer::GlyphLoading() const { return GlyphContainer().States().Contains(gsLoading); }

void TBaseGlyphLayer::MoveCompositeMembers(double aDiffX) {
  if (TFontContainer* font = FontContainer()) font->MoveCompositeMembers(GlyphContainer(), aDiffX);
}

TText TBaseGlyphLayer::GlyphExpression(TExpressionDestination aSide) const {
  const TGlyphContainer& glyph = GlyphContainer();
  switch (aSide) {
    case edLSB:
      return glyph.ExpressionLSB();
    case edRSB:
      return glyph.ExpressionRSB();
    case edAW:
      return glyph.ExpressionAW();
    case edTSB:
      return glyph.ExpressionTSB();
    case edBSB:
      return glyph.ExpressionBSB();
    case edAH:
      return glyph.ExpressionAH();
  }
  return {};
}

// The base record: tag, outline and metrics without offsets.
void TBaseGlyphLayer::SaveToUniversalStream(TStream& aStream) const {
  // Without offsets the order is the format: a reader has to take tag, outline and metrics in just
  // this sequence.
  fTagObject.SaveToStream(aStream);
  Outline().SaveToUniversalStream(aStream);
  Metrics().SaveToUniversalStream(aStream);
}

// --- copying

void TBaseGlyphLayer::CopyFrom(const TBaseGlyphLayer& aSource, IMemberGlyphMap* aMembers) {
  Outline().Assign(aSource.Outline(), aMembers);
  Metrics().Assign(aSource.Metrics());
  // The boxes belong to the old outline and are dropped before the notice, so that its receivers
  // cannot pick up stale ones.
  fSelectionBoundingBoxes.Invalidate();
  OutlineChanged(&Outline());
  // Instances and compatibility results are held by the owner for the glyph's layers together, so
  // the owner is told as well.
  fOwner->InvalidateInstance();
  fOwner->InvalidateCompatibility();
}

// Copying a layer onto itself changes nothing and sends no notice. A null source empties the
// outline but leaves the metrics as they are, whatever aIncludeMetrics says.
void TBaseGlyphLayer::Duplicate_C222(const TBaseGlyphLayer* aSource, bool aDecomposeComposite, bool aIncludeMetrics) {
  if (aSource == this) return;
  if (aSource != nullptr) {
    Outline().AssignWithConnections(aSource->Outline());
    if (aDecomposeComposite) Outline().Decompose();
    if (aIncludeMetrics) Metrics().Assign(aSource->Metrics());
  } else {
    Outline().Clear();
  }
  fSelectionBoundingBoxes.Invalidate();
  OutlineChanged(&Outline());
}

// Without a default master the source is null and the outline is emptied; on the default master
// itself the call does nothing.
void TBaseGlyphLayer::DuplicateDefaultOutline_C111() { Duplicate_C222(fOwner->DefaultMaster(), false, true); }

// --- outline streams and the glyf record

void TBaseGlyphLayer::SaveOutlineToStream(TStream& aStream) const { Outline().PreciseSaveToStreamEx(aStream); }

void TBaseGlyphLayer::LoadOutlineFromStream(TStream& aStream, int32_t aVersion) {
  Outline().PreciseLoadFromStreamEx(aStream, aVersion);
  // A selection refers to elements and points by index, and those of the former outline mean
  // nothing in the loaded one.
  OwnSelection().Clear();
}

// The overlap flag needs the intersecting-element check of the outline
// issues; with the export setting off, as it always is, none is written.
void TBaseGlyphLayer::SaveToStreamTTF(TStream& StreamData, bool aIncludeHinting) const {
  // The setting is tested first, so while it is off the issue lists are neither made nor computed.
  const bool overlap = ExportOverlapFlags && !Issues().IntersectingElements().Empty();
  Outline().SaveToStreamTTF(StreamData, overlap, aIncludeHinting, false);
}

// --- outline operations

namespace {

// The layer's selection is its own or the default master's; while neither
// has been made it is empty, and clearing it would only make one.
void ClearElementSelection(const TBaseGlyphLayer& aLayer) {
  const TGlyphLayerMaster* main = aLayer.Owner().DefaultMaster();
  if (!aLayer.HasOwnSelection() && (main == nullptr || !main->HasOwnSelection())) return;
  if (TGlyphLayerSelection* selection = aLayer.Selection()) selection->ClearElementSelection();
}

}  // namespace

void TBaseGlyphLayer::Decompose() {
  Outline().Decompose();
  ClearElementSelection(*this);
}

// The layer's selection is emptied after aSelectionOut is filled, so the caller has to select the
// new elements itself. aSelectionOut must not be the element selection the layer shows, or the
// result would be lost.
void TBaseGlyphLayer::Decompose(const TElementSelection& aSelectionIn, TElementSelection& aSelectionOut) {
  Outline().Decompose(aSelectionIn, aSelectionOut);
  ClearElementSelection(*this);
}

void TBaseGlyphLayer::DecomposeHybrids() {
  Outline().DecomposeHybrids();
  ClearElementSelection(*this);
}

// From here to RemoveDuplicateElements the calls only forward to the outline and leave the
// selection alone. Where elements or points may have gone, PreventSelectionOutOfBounds drops a
// selection that no longer fits.
void TBaseGlyphLayer::FlattenComponents() { Outline().FlattenComponents(); }
bool TBaseGlyphLayer::ForceSupportedComponents() { return Outline().ForceSupportedComponents(); }
void TBaseGlyphLayer::InitCompositeConnections() { Outline().InitCompositeConnections(); }
void TBaseGlyphLayer::DeleteOpenContours() { Outline().Elements().DeleteOpenContours(); }
void TBaseGlyphLayer::DeleteSinglePointContours() { Outline().Elements().DeleteSinglePointContours(); }
void TBaseGlyphLayer::ResetComposites() { Outline().Elements().ResetComposites(); }
bool TBaseGlyphLayer::RemoveEmptyComponents() { return Outline().RemoveEmptyComponents(); }
bool TBaseGlyphLayer::AddOnCurveExtremes(bool aLocal) { return Outline().AddOnCurveExtremes(aLocal); }
bool TBaseGlyphLayer::CorrectContourDirections() { return Outline().CorrectContourDirections(); }
bool TBaseGlyphLayer::FixDuplicateKnots() { return Outline().FixDuplicateKnots(); }
bool TBaseGlyphLayer::RemoveRedundantPoints(bool aAllowOnCurveDiagonals, bool aAllowOffCurveDiagonals,
                                            double aMaximumRedundantOnCurvePointDistance,
                                            double aMaximumRedundantOffCurvePointDistance) {
  return Outline().RemoveRedundantPoints(aAllowOnCurveDiagonals, aAllowOffCurveDiagonals,
                                         aMaximumRedundantOnCurvePointDistance, aMaximumRedundantOffCurvePointDistance);
}
bool TBaseGlyphLayer::RemoveContoursWithOneAndTwoPoints() { return Outline().RemoveContoursWithOneAndTwoPoints(); }
bool TBaseGlyphLayer::RemoveDuplicateContours() { return Outline().RemoveDuplicateContours(); }
bool TBaseGlyphLayer::RemoveDuplicateComponents() { return Outline().RemoveDuplicateComponents(); }
bool TBaseGlyphLayer::RemoveDuplicateElements() { return Outline().RemoveDuplicateElements(); }

void TBaseGlyphLayer::ProcessElementsOutOfBounds() {
  Outline().ProcessElementsOutOfBounds();
  ClearElementSelection(*this);
}

void TBaseGlyphLayer::FixCompositeRecursion() {
  // A glyph that contains itself could never be resolved to contours. The whole outline goes,
  // including contours that have no part in the recursion.
  if (Outline().UsesGlyph(GlyphIndex())) Outline().Clear();
}

void TBaseGlyphLayer::AddMissingGlyphOutlines(int32_t aWidth, int32_t aHeight, int32_t aThickness,
                                              int32_t aBearings) {
  Outline().AddMissingGlyphOutlines(aWidth, aHeight, aThickness);
  Metrics().InitSB(aBearings, aBearings);
}

// Each member moves against its glyph's own pending difference.
void TBaseGlyphLayer::ProcessHorDiff() {
  const double diff = Metrics().HorDiff();
  // The tolerance spares the outline a move by a mere rounding remainder. The members are
  // processed in either case, since their differences do not depend on this one.
  if (!RoughlyEqual(diff, 0)) Outline().MoveOutline(diff, 0);
  Outline().Elements().ProcessMemberHorDiff();
}

TText TBaseGlyphLayer::OutlineTypeString() const {
  switch (Outline().GlyphType()) {
    case gtEmpty:
      return u"Empty";
    case gtSimple:
      return u"Simple";
    case gtComposite:
      return u"Composite";
    case gtHybrid:
      return u"Hybrid";
  }
  return u"Unknown";
}

// --- selection

TElementSelectionMode TBaseGlyphLayer::SelectionMode() const {
  const TGlyphLayerSelection* selection = Selection();
  return selection != nullptr ? selection->SelectionModeForw() : smUnknown;
}

// A real change of mode also resets the finer mode below it: entering smElement selects csmResize,
// entering smPoint selects psmMove. Setting the current mode again returns early and so keeps the
// finer mode the user had chosen.
void TBaseGlyphLayer::SetSelectionMode(TElementSelectionMode aValue) {
  TGlyphLayerSelection* selection = Selection();
  if (selection == nullptr || aValue == selection->SelectionModeForw()) return;
  selection->SetSelectionModeForw(aValue);
  if (aValue == smElement) SetContourSelectionMode(csmResize);
  if (aValue == smPoint) SetPointSelectionMode(psmMove);
}

TContourSelectionMode TBaseGlyphLayer::ContourSelectionMode() const {
  const TGlyphLayerSelection* selection = Selection();
  return selection != nullptr ? selection->ContourSelectionModeForw() : csmResize;
}

void TBaseGlyphLayer::SetContourSelectionMode(TContourSelectionMode aValue) {
  TGlyphLayerSelection* selection = Selection();
  if (selection == nullptr || aValue == selection->ContourSelectionModeForw()) return;
  // Done before the new mode is stored, and only on entering it: a repeated call has already
  // returned above and keeps the control point contour.
  if (aValue == csmRotateAndSkew) fOwner->ResetControlPointContour();
  selection->SetContourSelectionModeForw(aValue);
}

TPointSelectionMode TBaseGlyphLayer::PointSelectionMode() const {
  const TGlyphLayerSelection* selection = Selection();
  return selection != nullptr ? selection->GetPointSelectionMode() : psmMove;
}

void TBaseGlyphLayer::SetPointSelectionMode(TPointSelectionMode aValue) {
  // Unlike the two setters above, this one does not compare with the current mode but passes the
  // value on each time.
  if (TGlyphLayerSelection* selection = Selection()) selection->SetPointSelectionMode(aValue);
}

// The counts depend on the selection mode. In the two colour modes only NumberOfColorGlyphs is
// filled; otherwise it stays 0, and two components, one contour and five points selected give 2, 1
// and 5. Without a selection all counts are 0.
TOutlineSelectionInfo TBaseGlyphLayer::GetSelectionInfo() const {
  TOutlineSelectionInfo result;
  const TGlyphLayerSelection* selection = Selection();
  if (selection == nullptr) return result;
  const TElementSelectionMode mode = selection->SelectionModeForw();
  if (mode == smColorCOLR || mode == smColorSVG) {
    result.NumberOfColorGlyphs = selection->ColorGlyphSelection().Count();
    return result;
  }
  const TElementSelectionInfo elements = Outline().Elements().SelectionInfo(selection->ElementSelection());
  result.NumberOfComponents = elements.SelectedComponents;
  result.NumberOfConctours = elements.SelectedContours;
  result.NumberOfPoints = selection->PointSelection().Count();
  return result;
}

void TBaseGlyphLayer::PreventSelectionOutOfBounds() {
  // Looks at the layer's own selection, not at the one it shows, and does not make one just to
  // check it.
  if (!fSelection) return;  // nothing selected yet
  const TOutlineElements& elements = Outline().Elements();
  TPointSelection& points = fSelection->PointSelection();
  for (int32_t i = 0; i < points.Count(); ++i) {
    TTrueTypePoint* node = nullptr;
    // Only the success of the lookup counts, the node itself is not used. One missing point
    // empties the whole point selection, and the loop must end there because the list has changed
    // under it.
    if (!elements.GetNode(points.Items(i), node)) {
      points.Clear();
      break;
    }
  }
  TElementSelection& chosen = fSelection->ElementSelection();
  for (int32_t i = 0; i < chosen.Count(); ++i) {
    // Elements are judged apart from the points but by the same rule: with four elements left, a
    // selection of 1 and 5 is emptied entirely, not cut down to 1.
    if (!elements.ValidIndex(chosen[i])) {
      chosen.Clear();
      break;
    }
  }
}

}  // namespace glyphtide
