// One layer of a glyph: its outline and metrics, the user's selection on
// it with the cached boxes of that selection, a change-state set and a tag.
// The abstract base of the concrete layers (glyph_layer_kinds.h), which
// decide where the layer sits in the design space and how it reacts to
// changes.
//
// Sections: glyph_layer.cpp (life cycle, copying, outline operations,
// selection modes), glyph_layer_checks.cpp (boxes, metrics checks, hit
// tests), glyph_layer_overlap.cpp (boolean operations, overlap removal),
// glyph_layer_drawing.cpp (drawing onto canvases and pictures),
// glyph_layer_linked_metrics.cpp (what linked metrics look up).
#pragma once

#include <cstdint>
#include <memory>

#include "container/glyph_layer_selection.h"
#include "container/outline_data.h"
#include "fontdata/double_rect.h"
#include "fontdata/enum_set.h"
#include "fontdata/font_enums.h"
#include "fontdata/tag_settings.h"
#include "foundation/exceptions.h"
#include "fontdata/font_records.h"
#include "fontdata/int_geometry.h"
#include "geometry/millisecond_clock.h"
#include "outline/drawing/position_scale_transform.h"
#include "outline/linked_metrics_owner.h"
#include "outline/outline_font.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

class TBaseLayer;
class TBitmap32;
class TCanvas;
class TContour;
class TElementSelection;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerSelection;
class TGlyphLayers;
class TOutlineIssues;
class TSelectionBoundingBoxes;
class TStream;

enum class TLayerState : uint8_t {
  lsSelectionChanged,
  lsOutlineChanged,
  lsUndoRedo,
  lsCustom,
  lsRemoveHinting,
  lsHasMemberRemoveHinting,
  lsInterpolating
};
using enum TLayerState;
using TLayerStates = TEnumSet<TLayerState>;

struct TOutlineSelectionInfo {
  int32_t NumberOfColorGlyphs = 0;
  int32_t NumberOfComponents = 0;
  int32_t NumberOfConctours = 0;
  int32_t NumberOfPoints = 0;
  void Init() { *this = TOutlineSelectionInfo{}; }
};

class TBaseGlyphLayer : public TObjectEx,
                        public IOutlineOwner,
                        public IOutlineMetricsOwner,
                        public ILinkedMetricsOwner {
 public:
  // The clock of the boolean operations' time limit; empty: the steady clock.
  static inline TMillisecondClock BooleanOperationClock;

  explicit TBaseGlyphLayer(TGlyphLayers& aOwner);
  ~TBaseGlyphLayer() override;
  TBaseGlyphLayer(const TBaseGlyphLayer&) = delete;
  TBaseGlyphLayer& operator=(const TBaseGlyphLayer&) = delete;

  TGlyphLayers& Owner() const { return *fOwner; }
  TOutlineData& Main() const { return fMain; }
  TOutlineBase& Outline() const { return *fMain.Outline(); }
  TOutlineMetrics& Metrics() const { return fMain.Metrics(); }
  // Process-wide export setting: overlap flags on glyphs with intersecting
  // elements. Off, and nothing turns it on.
  static inline bool ExportOverlapFlags = false;

  // The validation lists of the outline (made on first use; a new one has
  // nothing current, as an invalidated one).
  TOutlineIssues& Issues() const;
  void InvalidateIssues();
  // Made on first use: most layers are never selected.
  TGlyphLayerSelection& OwnSelection() const;
  // Whether OwnSelection has been made; an absent selection is empty.
  bool HasOwnSelection() const { return fSelection != nullptr; }
  TSelectionBoundingBoxes& SelectionBoundingBoxes() const { return fSelectionBoundingBoxes; }
  TTagObject& TagObject() const { return fTagObject; }
  TLayerStates States() const { return fStates; }
  void DoStateChange(TLayerStates aEnter, TLayerStates aLeave) { fStates = (fStates + aEnter) - aLeave; }
  void MarkForUndoRedo() { fStates.Include(lsUndoRedo); }

  // The glyph and font the layer belongs to.
  TGlyphContainer& GlyphContainer() const;
  TFontContainer* FontContainer() const;
  int32_t GlyphIndex() const;
  TText DisplayName() const;
  bool IsMaster() const;

  // --- virtual slots of the concrete layers
  // The design-space layer the layer stands for (never nil).
  const TBaseLayer* BaseLayer() const override = 0;
  // The notices of the outlines' and the metrics' change events (the
  // outline's own parameterless notice is not used: OnChange names the sender).
  using IOutlineOwner::OutlineChanged;
  virtual void OutlineChanged(const TObjectEx* aSender) = 0;
  virtual void MarkOutlineChanged(const TObjectEx* aSender) = 0;
  virtual void SelectionChanged() = 0;
  // The selection the layer shows (a master may show the default master's);
  // nil for an intermediate layer of a glyph without a default master.
  virtual TGlyphLayerSelection* Selection() const = 0;
  virtual void SaveToUniversalStream(TStream& aStream) const;

  // --- IOutlineOwner, IOutlineMetricsOwner
  IOutlineFont* Font() const override;
  const TObjectEx* Glyph() const override;
  bool GlyphLoading() const override;
  TOutlineBase& MetricsOutline() const override { return Outline(); }
  void MoveCompositeMembers(double aDiffX) override;
  TText GlyphExpression(TExpressionDestination aSide) const override;
  ILinkedMetricsOwner* LinkedMetricsOwner() const override { return const_cast<TBaseGlyphLayer*>(this); }

  // --- ILinkedMetricsOwner (glyph_layer_linked_metrics.cpp)
  const TObjectEx* LinkedGlyph() const override;
  const TBaseLayer* LinkedBaseLayer() const override { return BaseLayer(); }
  bool GlyphAutoAttachProcessed() const override;
  const TObjectEx* LinkedGlyphByName(TTextView aName) const override;
  const TBaseLayer* LinkedMasterByName(TTextView aName) const override;
  bool LinkedFontMetrics(const TBaseLayer& aLayer, TLinkedFontMetrics& aMetrics) const override;
  void UpdateGlyphLinkedMetrics(const TObjectEx* aGlyph) override;
  TLinkedLayer LinkedGlyphLayer(const TObjectEx* aGlyph, const TBaseLayer& aLayer) const override;
  double LinkedItalicAngle(const TBaseLayer& aLayer) const override;

  // --- copying
  // aMembers: a whole-font copy's members (TOutlineElements::AssignUniversal).
  void CopyFrom(const TBaseGlyphLayer& aSource, IMemberGlyphMap* aMembers = nullptr);
  void Duplicate_C222(const TBaseGlyphLayer* aSource, bool aDecomposeComposite, bool aIncludeMetrics);
  void DuplicateDefaultOutline_C111();

  // --- outline streams and the glyf record
  void SaveOutlineToStream(TStream& aStream) const;
  void LoadOutlineFromStream(TStream& aStream, int32_t aVersion);
  void SaveToStreamTTF(TStream& StreamData, bool aIncludeHinting) const;

  // --- outline operations lifted to the layer
  void Decompose();
  // The selected elements decomposed in place; aSelectionOut gets what they became.
  void Decompose(const TElementSelection& aSelectionIn, TElementSelection& aSelectionOut);
  void DecomposeHybrids();
  void FlattenComponents();
  bool ForceSupportedComponents();
  void InitCompositeConnections();
  void DeleteOpenContours();
  void DeleteSinglePointContours();
  void ResetComposites();
  bool RemoveEmptyComponents();
  bool AddOnCurveExtremes(bool aLocal);
  bool CorrectContourDirections();
  bool FixDuplicateKnots();
  bool RemoveRedundantPoints(bool aAllowOnCurveDiagonals, bool aAllowOffCurveDiagonals,
                             double aMaximumRedundantOnCurvePointDistance,
                             double aMaximumRedundantOffCurvePointDistance);
  bool RemoveContoursWithOneAndTwoPoints();
  bool RemoveDuplicateContours();
  bool RemoveDuplicateComponents();
  bool RemoveDuplicateElements();
  // The element selection is emptied afterwards.
  void ProcessElementsOutOfBounds();
  // Clears the outline when it uses the layer's own glyph.
  void FixCompositeRecursion();
  void AddMissingGlyphOutlines(int32_t aWidth, int32_t aHeight, int32_t aThickness, int32_t aBearings);
  void ProcessHorDiff();
  TText OutlineTypeString() const;

  // --- overlap removal (glyph_layer_overlap.cpp)
  // The paths that overlap another path, on a copy rounded to 3 decimals.
  void ContoursOverlapping(TElementSelection& aOverlapping) const;
  // Raises the engine's time-limit error before anything changed.
  bool ContoursOperation(TElementSelection& aSelection, TMSIOperation aOperation, int32_t aTimeout);
  // Unites the paths when some overlap; the hinting goes only then. False,
  // with a warning naming the glyph and the outline kept, when the union
  // fails or raises; true otherwise (also when nothing overlaps).
  bool RemoveOverlap();

  // --- selection
  TElementSelectionMode SelectionMode() const;
  void SetSelectionMode(TElementSelectionMode aValue);
  TContourSelectionMode ContourSelectionMode() const;
  void SetContourSelectionMode(TContourSelectionMode aValue);
  TPointSelectionMode PointSelectionMode() const;
  void SetPointSelectionMode(TPointSelectionMode aValue);
  TOutlineSelectionInfo GetSelectionInfo() const;
  void PreventSelectionOutOfBounds();

  // --- boxes, checks and hit tests (glyph_layer_checks.cpp)
  TDoubleRect BoundingBoxByMode(TGlyphDrawMode aMode) const;
  bool HasColorMetricsIssues() const;
  bool HasOutlineMetricsIssues() const;
  bool OutlineAtPos(const TCoordinatePoint& aPos) const;
  bool GlyphInContour(const TContour& aContour) const;
  bool ColorGlyphAtPos(const TCoordinatePoint& aPos, TElementSelection* aGlyphs) const;
  bool ColorGlyphInContour(const TContour& aContour, TElementSelection* aGlyphs) const;
  bool ColorGlyphInRectangle(TDoubleRect aRect, TElementSelection* aGlyphs) const;

  // --- drawing (glyph_layer_drawing.cpp)
  // By the glyph's effective draw mode: the outline, the colour layers or
  // the SVG document; other modes draw nothing.
  void DrawOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOutlineDrawOptions,
                    const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const;
  // Into the picture, through a pool bitmap.
  void DrawAlpha(TBitmap32& aBitmap, const TOutlineDrawOptions& aOutlineDrawOptions,
                 const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const;
  // Into aDestRect of aCanvas through a picture of that size.
  void DrawCanvas(TBitmap32& aCanvas, const TRect& aDestRect, const TOutlineDrawOptions& aOutlineDrawOptions,
                  TOutlinePositionScaleTransformData aOutlinePositionScaleTransformData) const;

 protected:
  TDoubleRect FallbackBox() const;

 private:
  TGlyphLayers* fOwner;  // not owned
  mutable std::unique_ptr<TGlyphLayerSelection> fSelection;  // see OwnSelection
  mutable TSelectionBoundingBoxes fSelectionBoundingBoxes;
  TLayerStates fStates;
  mutable TTagObject fTagObject;
  mutable std::unique_ptr<TOutlineIssues> fIssues;  // see Issues
  // Last: made after the other parts and freed before them.
  mutable TOutlineData fMain;
};

}  // namespace glyphtide
