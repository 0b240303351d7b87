// The selection state of one glyph layer (elements, contours, points, the
// selection and transform modes; the anchor and colour-layer selections
// belong to the glyph) and the cached boxes of that selection with the
// control point of rotation and skew.
//
// Sections: glyph_layer_selection.cpp, selection_bounding_boxes.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "fontdata/double_rect.h"
#include "fontdata/font_enums.h"
#include "geometry/contour_selection.h"
#include "geometry/point_selection.h"
#include "outline/anchor_selection.h"
#include "outline/element_selection.h"

namespace glyphtide {

class TBaseGlyphLayer;
class TGlyphContainer;

class TGlyphLayerSelection {
 public:
  explicit TGlyphLayerSelection(TBaseGlyphLayer& aOwner);
  ~TGlyphLayerSelection();
  TGlyphLayerSelection(const TGlyphLayerSelection&) = delete;
  TGlyphLayerSelection& operator=(const TGlyphLayerSelection&) = delete;

  std::function<void(TGlyphLayerSelection& aSender)> OnChange;

  TElementSelection& ElementSelection() const { return *fElementSelection; }
  TContourSelection& ContourSelection() const { return *fContourSelection; }
  TPointSelection& PointSelection() const { return *fPointSelection; }
  // The glyph's lists, shared by all its layers.
  TElementSelection& ColorGlyphSelection() const;
  TAnchorSelection& AnchorSelection() const;

  // Copies colour-layer, element and point selections and the modes but
  // not the contour and anchor selections.
  void Assign(const TGlyphLayerSelection& aSource);
  void Clear();
  void ClearSelections();

  // Modes.
  TElementSelectionMode SelectionModeForw() const;
  void SetSelectionModeForw(TElementSelectionMode aValue);
  TContourSelectionMode ContourSelectionModeForw() const { return fContourSelection->ContourSelectionMode(); }
  void SetContourSelectionModeForw(TContourSelectionMode aValue);
  TPointSelectionMode GetPointSelectionMode() const { return fPointSelection->PointSelectionMode(); }
  void SetPointSelectionMode(TPointSelectionMode aValue);
  TUserSelector UserSelector() const;

  // Colour layers.
  void AddColorGlyphSelection(int32_t aIndex) { ColorGlyphSelection().AddSelection(aIndex); }
  void RemoveColorGlyphSelection(int32_t aIndex) { ColorGlyphSelection().RemoveSelection(aIndex); }
  bool ColorGlyphSelectionExists(int32_t aIndex) const { return ColorGlyphSelection().SelectionExists(aIndex); }
  void ClearColorGlyphSelection() { ColorGlyphSelection().Clear(); }
  void SelectAllColorGlyphs();
  void InvertAllColorGlyphs();

  // Elements.
  void AddElementSelection(int32_t aIndex) { fElementSelection->AddSelection(aIndex); }
  void AddFirstElementSelection(int32_t aIndex) { fElementSelection->AddFirstSelection(aIndex); }
  void RemoveElementSelection(int32_t aIndex) { fElementSelection->RemoveSelection(aIndex); }
  bool ElementSelectionExists(int32_t aIndex) const { return fElementSelection->SelectionExists(aIndex); }
  void ClearElementSelection() { fElementSelection->Clear(); }
  void SelectAllElements();
  void SelectAllContours();
  void InvertAllElements();
  void SelectFirstElement();
  void SelectFirstComponent();
  // Every path selected and no member; raises the element list's range
  // error for an index beyond the outline.
  bool AllContoursSelected() const;

  // Contours.
  void AddContourSelection(int32_t aIndex) { fContourSelection->AddSelection(aIndex); }
  void RemoveContourSelection(int32_t aIndex) { fContourSelection->RemoveSelection(aIndex); }
  bool ContourSelectionExists(int32_t aIndex) const { return fContourSelection->ContourSelectionExists(aIndex); }
  void ClearContourSelection() { fContourSelection->Clear(); }

  // Points; the first index is the path's element index.
  void AddPointSelection(int32_t aElement, int32_t aPoint) { fPointSelection->AddSelection(aElement, aPoint); }
  void AddFirstPointSelection(int32_t aElement, int32_t aPoint) {
    fPointSelection->AddFirstSelection(aElement, aPoint);
  }
  void RemovePointSelection(int32_t aElement, int32_t aPoint) { fPointSelection->RemoveSelection(aElement, aPoint); }
  bool PointSelectionExists(int32_t aElement, int32_t aPoint) const {
    return fPointSelection->PointSelectionExists(aElement, aPoint);
  }
  void ClearPointSelection() { fPointSelection->Clear(); }
  void SelectAllPoints();
  void InvertAllPoints();
  void SelectFirstPoint();

 private:
  TGlyphContainer& Glyph() const;
  void Changed();
  void ContourSelectionNotified();

  TBaseGlyphLayer* fOwner;  // not owned
  std::unique_ptr<TElementSelection> fElementSelection;
  std::unique_ptr<TContourSelection> fContourSelection;
  std::unique_ptr<TPointSelection> fPointSelection;
  mutable TElementSelectionMode fSelectionMode = smUnknown;
};

class TSelectionBoundingBoxes {
 public:
  explicit TSelectionBoundingBoxes(TBaseGlyphLayer& aOwner) : fOwner(&aOwner) {}
  TSelectionBoundingBoxes(const TSelectionBoundingBoxes&) = delete;
  TSelectionBoundingBoxes& operator=(const TSelectionBoundingBoxes&) = delete;

  // Fired when the control point moves.
  std::function<void(TSelectionBoundingBoxes& aSender)> OnChange;

  void Invalidate() { fFieldsCalculated = false; }
  bool Calculated() const { return fFieldsCalculated; }
  TDoubleRect ColorGlyph();
  TDoubleRect Elements();
  TDoubleRect Point();
  TCoordinatePoint ElementCorner(TCornerKind aCornerKind);
  TCoordinatePoint PointCorner(TCornerKind aCornerKind);
  void ResetControlPointContour();
  void ResetControlPointPoint();
  TCoordinatePoint ControlPoint();
  void SetControlPoint(const TCoordinatePoint& aValue);

 private:
  void Update();
  void Recalculate();

  TBaseGlyphLayer* fOwner;  // not owned
  bool fFieldsCalculated = false;
  bool fRecalcControlPointContour = false;
  bool fRecalcControlPointPoint = false;
  TDoubleRect fColorGlyphSelectionBoundingBoxUnits;
  TDoubleRect fSelectionBoundingBoxUnitsElements;
  TDoubleRect fPointSelectionBoundingBoxUnits;
  TCoordinatePoint fControlPointUnits;
};

}  // namespace glyphtide
