/*
 * Keeps what is selected in one glyph layer and turns every change in its own lists into a single
 * OnChange call. The element, contour and point lists are owned here and report through their
 * OnNotify hooks, while colour-layer and anchor selections are fetched from the glyph on each use.
 * The selection mode is worked out from the glyph's colour mode on first request and then kept.
 * Switching it clears the lists that do not belong to the new mode. The bulk selectors walk the
 * outline or the colour layers and store plain indices, which are meaningful only while the
 * outline keeps its order.
 */
#include "container/glyph_layer_selection.h"

#include "container/glyph_container.h"
#include "container/glyph_layer.h"
#include "container/glyph_layers.h"

namespace glyphtide {

TGlyphLayerSelection::TGlyphLayerSelection(TBaseGlyphLayer& aOwner)
    : fOwner(&aOwner),
      fElementSelection(std::make_unique<TElementSelection>()),
      fContourSelection(std::make_unique<TContourSelection>()),
      fPointSelection(std::make_unique<TPointSelection>()) {
  // The hooks capture this, so they hold only while the object stays at its address; the deleted
  // copy operations keep that true.
  fElementSelection->OnNotify = [this] { Changed(); };
  fPointSelection->OnNotify = [this] { Changed(); };
  fContourSelection->OnNotify = [this] { ContourSelectionNotified(); };
}

TGlyphLayerSelection::~TGlyphLayerSelection() {
  // Unhook before any list is destroyed, so that nothing during teardown can call back into a
  // half-destroyed object.
  fElementSelection->OnNotify = nullptr;
  fPointSelection->OnNotify = nullptr;
  fContourSelection->OnNotify = nullptr;
  fPointSelection.reset();
  fContourSelection.reset();
  fElementSelection.reset();
}

TGlyphContainer& TGlyphLayerSelection::Glyph() const { return fOwner->GlyphContainer(); }
TElementSelection& TGlyphLayerSelection::ColorGlyphSelection() const { return Glyph().ColorGlyphs().Selection(); }
TAnchorSelection& TGlyphLayerSelection::AnchorSelection() const { return Glyph().AnchorSelection(); }

void TGlyphLayerSelection::Changed() {
  // Calling an empty std::function throws, hence the test; having no listener is a normal state.
  if (OnChange) OnChange(*this);
}

void TGlyphLayerSelection::ContourSelectionNotified() {
  // The reset goes to the layer's owner, not to this layer's own boxes, and comes before Changed()
  // so that listeners find it already requested.
  fOwner->Owner().ResetControlPointContour();
  Changed();
}

void TGlyphLayerSelection::Assign(const TGlyphLayerSelection& aSource) {
  if (&aSource == this) return;
  ColorGlyphSelection().Assign(aSource.ColorGlyphSelection());
  fElementSelection->Assign(*aSource.fElementSelection);
  fPointSelection->Assign(*aSource.fPointSelection);
  // The stored mode is copied raw. If it is still smUnknown, this layer later resolves it against
  // its own glyph, not the source's.
  fSelectionMode = aSource.fSelectionMode;
}

// Also puts the two transform modes back to resize and move, but leaves fSelectionMode alone. The
// modes are set on the lists directly, so the comparisons and Changed() calls of the setters here
// are bypassed.
void TGlyphLayerSelection::Clear() {
  ClearSelections();
  fContourSelection->SetContourSelectionMode(csmResize);
  fPointSelection->SetPointSelectionMode(psmMove);
}

void TGlyphLayerSelection::ClearSelections() {
  ColorGlyphSelection().Clear();
  fElementSelection->Clear();
  fContourSelection->Clear();
  fPointSelection->Clear();
  AnchorSelection().Clear();
}

// --- modes

TElementSelectionMode TGlyphLayerSelection::SelectionModeForw() const {
  // The first answer is cached, so a later change of the glyph's colour mode does not alter it. A
  // mode outside the three cases leaves smUnknown in place and the question is asked again next
  // time.
  if (fSelectionMode == smUnknown) {
    switch (Glyph().ModeNormalized(gdmColorIfAvailable)) {
      case gdmMonochrome:
        fSelectionMode = smElement;
        break;
      case gdmColorCOLR:
        fSelectionMode = smColorCOLR;
        break;
      case gdmColorSVG:
        fSelectionMode = smColorSVG;
        break;
      default:
        break;
    }
  }
  return fSelectionMode;
}

void TGlyphLayerSelection::SetSelectionModeForw(TElementSelectionMode aValue) {
  // Compares with the stored value, not the resolved one: from smUnknown, even setting the mode
  // that would have been derived clears lists and notifies.
  if (aValue == fSelectionMode) return;
  fSelectionMode = aValue;
  // Each flag names a list to drop. For example smPoint drops contours and colours but keeps
  // points, smColorCOLR drops points and contours, and smColorSVG drops all three. The element
  // selection survives every switch.
  const bool points = aValue == smElement || aValue == smColorCOLR || aValue == smColorSVG;
  const bool contours = aValue == smPoint || aValue == smColorCOLR || aValue == smColorSVG;
  const bool colours = aValue == smElement || aValue == smPoint || aValue == smColorSVG;
  if (points) fPointSelection->Clear();
  if (contours) fContourSelection->Clear();
  if (colours) ColorGlyphSelection().Clear();
  Changed();
}

void TGlyphLayerSelection::SetContourSelectionModeForw(TContourSelectionMode aValue) {
  if (aValue == fContourSelection->ContourSelectionMode()) return;
  fContourSelection->SetContourSelectionMode(aValue);
  Changed();
}

void TGlyphLayerSelection::SetPointSelectionMode(TPointSelectionMode aValue) {
  if (aValue == fPointSelection->PointSelectionMode()) return;
  fPointSelection->SetPointSelectionMode(aValue);
  if (aValue == psmRotateAndSkew) fOwner->SelectionBoundingBoxes().PointCorner(ckMiddle);
  Changed();
}

// In element mode anything other than csmResize counts as rotate and skew; the colour modes and an
// unresolved mode give usNone.
TUserSelector TGlyphLayerSelection::UserSelector() const {
  switch (SelectionModeForw()) {
    case smElement:
      return ContourSelectionModeForw() == csmResize ? usResize : usRotateAndSkew;
    case smPoint:
      switch (GetPointSelectionMode()) {
        case psmMove:
          return usMove;
        case psmResize:
          return usResize;
        case psmRotateAndSkew:
          return usRotateAndSkew;
      }
      return usNone;
    default:
      return usNone;
  }
}

// --- colour layers

void TGlyphLayerSelection::SelectAllColorGlyphs() {
  for (int32_t i = 0; i < Glyph().ColorGlyphs().Count(); ++i) ColorGlyphSelection().AddSelection(i);
}

void TGlyphLayerSelection::InvertAllColorGlyphs() {
  for (int32_t i = 0; i < Glyph().ColorGlyphs().Count(); ++i) ColorGlyphSelection().ToggleSelection(i);
}

// --- elements

void TGlyphLayerSelection::SelectAllElements() {
  fElementSelection->Clear();
  const TOutlineElements& elements = fOwner->Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) fElementSelection->AddSelection(i);
}

// Contours here means path elements, recorded in the element list rather than in
// fContourSelection. With path, component, path the result is 0 and 2.
void TGlyphLayerSelection::SelectAllContours() {
  fElementSelection->Clear();
  const TOutlineElements& elements = fOwner->Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (elements[i]->ElementType() == etPath) fElementSelection->AddSelection(i);
}

void TGlyphLayerSelection::InvertAllElements() {
  const TOutlineElements& elements = fOwner->Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) fElementSelection->ToggleSelection(i);
}

void TGlyphLayerSelection::SelectFirstElement() {
  fElementSelection->Clear();
  if (fOwner->Outline().Elements().Count() > 0) fElementSelection->AddSelection(0);
}

// The old selection goes even when the outline holds no component, which then leaves nothing
// selected.
void TGlyphLayerSelection::SelectFirstComponent() {
  fElementSelection->Clear();
  const TOutlineElements& elements = fOwner->Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    if (elements[i]->ElementType() != etComponent) continue;
    fElementSelection->AddSelection(i);
    return;
  }
}

bool TGlyphLayerSelection::AllContoursSelected() const {
  TOutlineElements& elements = fOwner->Outline().Elements();
  // The marks live on the elements and outlast this call, so old ones must go before the current
  // selection is marked.
  elements.ClearMarks();
  for (int32_t i = 0; i < fElementSelection->Count(); ++i) elements[(*fElementSelection)[i]]->MarkSelected();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const TOutlineElement* element = elements[i];
    // One comparison catches both an unselected path and a selected non-path. With path,
    // component: selection 0 gives true, 0 and 1 gives false, none gives false. An outline without
    // paths gives true when nothing is selected.
    if (element->Selected() != (element->ElementType() == etPath)) return false;
  }
  return true;
}

// --- points

void TGlyphLayerSelection::SelectAllPoints() {
  // Points are stored as pairs of element index and point index, so non-path elements still count:
  // a component followed by a three-point path gives (1,0), (1,1), (1,2). Existing entries are not
  // cleared first.
  const TOutlineElements& elements = fOwner->Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlinePath* path = elements[i]->AsPath())
      for (int32_t p = 0; p < path->Contour().Count(); ++p) fPointSelection->AddSelection(i, p);
}

void TGlyphLayerSelection::InvertAllPoints() {
  const TOutlineElements& elements = fOwner->Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlinePath* path = elements[i]->AsPath())
      for (int32_t p = 0; p < path->Contour().Count(); ++p) fPointSelection->ToggleSelection(i, p);
}

void TGlyphLayerSelection::SelectFirstPoint() {
  fPointSelection->Clear();
  const TOutlineElements& elements = fOwner->Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const TOutlinePath* path = elements[i]->AsPath();
    if (path == nullptr) continue;
    if (path->Contour().Count() > 0) fPointSelection->AddSelection(i, 0);
    return;
  }
}

}  // namespace glyphtide
