/*
 * Works out the boxes around a layer's selected colour glyphs, elements and points, together and
 * on first demand, and keeps them until the calculated flag is cleared. The corner methods read
 * those boxes. The control point is lazy in the same way: a reset merely notes which box it should
 * be centred on, and the next read moves it there and reports the change.
 */
#include <algorithm>

#include "container/glyph_container.h"
#include "container/glyph_layer.h"
#include "container/glyph_layer_selection.h"
#include "container/glyph_layers.h"

namespace glyphtide {

namespace {

// The first box taken, then the union with each further one.
void Include(TDoubleRect& aBox, bool& aTaken, const TDoubleRect& aOther) {
  // The flag tells "nothing yet" from a real box at the origin, so the first box is taken as it
  // is.
  aBox = aTaken ? DoubleRectUnion(aBox, aOther) : aOther;
  aTaken = true;
}

void IncludePoint(TDoubleRect& aBox, bool& aTaken, const TCoordinatePoint& aPoint) {
  // Points (100, 200) and (300, 50) give left 100, top 50, right 300, bottom 200; starting from
  // the zero box instead would drag left and top to 0. Top holds the smaller Y.
  if (!aTaken) {
    aBox = {aPoint.X, aPoint.Y, aPoint.X, aPoint.Y};
    aTaken = true;
    return;
  }
  aBox.Left = std::min(aBox.Left, aPoint.X);
  aBox.Top = std::min(aBox.Top, aPoint.Y);
  aBox.Right = std::max(aBox.Right, aPoint.X);
  aBox.Bottom = std::max(aBox.Bottom, aPoint.Y);
}

}  // namespace

void TSelectionBoundingBoxes::Update() {
  if (!fFieldsCalculated) Recalculate();
}

// The effective selection (a master may show the default master's) is
// resolved in this layer's own outline; stale positions are skipped.
void TSelectionBoundingBoxes::Recalculate() {
  // Set before the early return, so having no selection counts as an answer too: three zero boxes,
  // kept like others.
  fFieldsCalculated = true;
  fColorGlyphSelectionBoundingBoxUnits = fSelectionBoundingBoxUnitsElements = fPointSelectionBoundingBoxUnits = {};
  const TGlyphLayerSelection* selection = fOwner->Selection();
  if (selection == nullptr) return;
  const TOutlineElements& elements = fOwner->Outline().Elements();
  TGlyphContainer& glyph = fOwner->GlyphContainer();

  bool taken = false;
  const TElementSelection& colours = selection->ColorGlyphSelection();
  for (int32_t i = 0; i < colours.Count(); ++i) {
    TGlyphContainer* layerGlyph = glyph.ColorGlyphs().Glyph(colours[i]);
    if (layerGlyph == nullptr) continue;
    // The colour layer's glyph is measured at the location of this layer, not at one of its own.
    const auto instance = layerGlyph->Layers()->InstanceNeededEx(*fOwner->BaseLayer());
    Include(fColorGlyphSelectionBoundingBoxUnits, taken, instance->Layer().Outline().BoundingBoxInk());
  }

  // Each kind of selection starts its box afresh; a flag left set would unite the first element
  // with the zero box.
  taken = false;
  const TElementSelection& chosen = selection->ElementSelection();
  for (int32_t i = 0; i < chosen.Count(); ++i)
    if (elements.ValidIndex(chosen[i]))
      Include(fSelectionBoundingBoxUnitsElements, taken, elements[chosen[i]]->VisualBoundingBox());

  taken = false;
  const TPointSelection& points = selection->PointSelection();
  for (int32_t i = 0; i < points.Count(); ++i) {
    // GetNode reports failure for a position the outline no longer has, and node is read only
    // after success.
    TTrueTypePoint* node = nullptr;
    if (elements.GetNode(points.Items(i).ElementIndex, points.Items(i).PointIndex, node))
      IncludePoint(fPointSelectionBoundingBoxUnits, taken, node->Coordinate);
  }
}

TDoubleRect TSelectionBoundingBoxes::ColorGlyph() {
  Update();
  return fColorGlyphSelectionBoundingBoxUnits;
}

TDoubleRect TSelectionBoundingBoxes::Elements() {
  Update();
  return fSelectionBoundingBoxUnitsElements;
}

TDoubleRect TSelectionBoundingBoxes::Point() {
  Update();
  return fPointSelectionBoundingBoxUnits;
}

TCoordinatePoint TSelectionBoundingBoxes::ElementCorner(TCornerKind aCornerKind) {
  return DoubleRectCornerPoint(Elements(), aCornerKind);
}

TCoordinatePoint TSelectionBoundingBoxes::PointCorner(TCornerKind aCornerKind) {
  return DoubleRectCornerPoint(Point(), aCornerKind);
}

// At most one of the two requests is pending: the later reset replaces the earlier. The point
// itself stays put until ControlPoint is read.
void TSelectionBoundingBoxes::ResetControlPointContour() {
  fRecalcControlPointContour = true;
  fRecalcControlPointPoint = false;
}

void TSelectionBoundingBoxes::ResetControlPointPoint() {
  fRecalcControlPointPoint = true;
  fRecalcControlPointContour = false;
}

TCoordinatePoint TSelectionBoundingBoxes::ControlPoint() {
  if (fRecalcControlPointContour) {
    // Cleared before the point is set, because SetControlPoint may call OnChange, and a handler
    // reading ControlPoint should get the stored value without working it out again.
    fRecalcControlPointContour = false;
    SetControlPoint(ElementCorner(ckMiddle));
  }
  if (fRecalcControlPointPoint) {
    fRecalcControlPointPoint = false;
    SetControlPoint(PointCorner(ckMiddle));
  }
  return fControlPointUnits;
}

void TSelectionBoundingBoxes::SetControlPoint(const TCoordinatePoint& aValue) {
  if (aValue.X == fControlPointUnits.X && aValue.Y == fControlPointUnits.Y) return;
  // Stored before the call, so a handler sees the new point; setting an equal one stays silent.
  fControlPointUnits = aValue;
  if (OnChange) OnChange(*this);
}

}  // namespace glyphtide
