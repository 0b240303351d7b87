/*
 * Computes, for each master of a glyph, how far its drawn layer lies from what the headers stored
 * so far predict at that location, and keeps the difference as a new header. The outline variant
 * records points, members and metrics; the advance-width variant records a single number. Both
 * follow the same path: the base class calls SolveMaster, which builds a prediction layer, and
 * AddMasterHeader subtracts it from the real layer. Since each prediction reads the header list
 * that the previous masters extended, masters must be solved one after another, and Generate is
 * meant to follow Prepare.
 */
#include "variations/glyph_layer_outline_interpolator.h"

#include "foundation/performance_manager.h"
#include "geometry/contour.h"
#include "outline/composite_member.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "variations/font_master.h"
#include "variations/variation_glyph.h"

namespace glyphtide {

namespace {

// The prediction and the master layer have the same contours, points per
// contour and members.
bool SameStructure(TOutlineBase& aPrediction, TOutlineBase& aLayer) {
  // Only counts are compared, not point types or which glyphs the members refer to. The delta
  // loops below index both outlines by the prediction's counts, so this check must pass before
  // they run.
  const std::vector<TContour*>& a = aPrediction.Elements().OutlineContours();
  const std::vector<TContour*>& b = aLayer.Elements().OutlineContours();
  if (a.size() != b.size()) return false;
  for (size_t c = 0; c < a.size(); ++c)
    if (a[c]->Count() != b[c]->Count()) return false;
  return aPrediction.Elements().OutlineComponents().Count() == aLayer.Elements().OutlineComponents().Count();
}

void AddPointDeltas(TDeltaList& aDeltas, TOutlineBase& aPrediction, TOutlineBase& aLayer) {
  const std::vector<TContour*>& predicted = aPrediction.Elements().OutlineContours();
  const std::vector<TContour*>& actual = aLayer.Elements().OutlineContours();
  for (size_t c = 0; c < predicted.size(); ++c)
    for (int32_t k = 0; k < predicted[c]->Count(); ++k) {
      const TCoordinatePoint& p = (*predicted[c])[k]->Coordinate;
      const TCoordinatePoint& l = (*actual[c])[k]->Coordinate;
      // Actual minus predicted: with a predicted X of 130 and a drawn X of 150 the delta is 20,
      // even if the default master has 100, because earlier headers already account for the other
      // 30.
      aDeltas.AddDelta(l.X - p.X, l.Y - p.Y);
    }
}

void AddMemberDeltas(TDeltaList& aDeltas, TVarCompMatrixList& aTransform, TOutlineBase& aPrediction,
                     TOutlineBase& aLayer) {
  TOutlineComponents& predicted = aPrediction.Elements().OutlineComponents();
  TOutlineComponents& actual = aLayer.Elements().OutlineComponents();
  for (int32_t k = 0; k < predicted.Count(); ++k) {
    const TCompositeMember& p = *predicted.Items(k);
    const TCompositeMember& l = *actual.Items(k);
    // A member takes one entry in the delta list for its offset, as a point does; its scale
    // differences go to the separate transform list, one entry per member in the same order.
    aDeltas.AddDelta(l.offsetX - p.offsetX, l.offsetY - p.offsetY);
    aTransform.push_back({l.xScale - p.xScale, l.yScale - p.yScale, l.scale01 - p.scale01, l.scale10 - p.scale10});
  }
}

// Four closing entries in the order gvar gives its phantom points: the two horizontal ones move
// only in X, the two vertical ones only in Y. They are added even when zero, so the entry count
// depends only on the outline's structure.
void AddPhantomDeltas(TDeltaList& aDeltas, const TOutlineMetrics& aPrediction, const TOutlineMetrics& aLayer) {
  aDeltas.AddDelta(aLayer.HorizontalOffset() - aPrediction.HorizontalOffset(), 0);
  aDeltas.AddDelta(aLayer.IntValueAW() - aPrediction.IntValueAW(), 0);
  aDeltas.AddDelta(0, aLayer.VerticalOffset() - aPrediction.VerticalOffset());
  aDeltas.AddDelta(0, aLayer.IntValueAH() - aPrediction.IntValueAH());
}

}  // namespace

// --- TGlyphLayerInterpolatorEx

const TFontMaster* TGlyphLayerInterpolatorEx::GetDefaultMaster() const { return fLayers->DefaultFontMaster(); }

// Appends without clearing fMasters, so a second Prepare on the same object would enter every
// master twice.
void TGlyphLayerInterpolatorEx::CollectMasterLayers() {
  for (int32_t i = 0; i < fLayers->LayerCount(); ++i) {
    const TVariationMasterLayer layer = fLayers->Layer(i);
    if (layer.fIgnore || layer.fMaster == nullptr || !layer.fMaster->Enabled()) continue;
    fMasters.Add(const_cast<TFontMaster*>(layer.fMaster));
  }
}

// --- TGlyphLayerInterpolatorGen

void TGlyphLayerInterpolatorGen::Generate(IVariationGlyphLayer& aInstance) {
  // The destructor resets the flag, so it is also cleared when DoGenerate leaves by an exception.
  struct TInterpolating {
    IVariationGlyphLayer& fLayer;
    explicit TInterpolating(IVariationGlyphLayer& aLayer) : fLayer(aLayer) { fLayer.SetInterpolating(true); }
    ~TInterpolating() { fLayer.SetInterpolating(false); }
  } interpolating(aInstance);
  DoGenerate(aInstance);
}

// --- TGlyphLayerInterpolator

void TGlyphLayerInterpolator::SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple,
                                          const TVarTuple& aEndTuple) {
  const TVariationMasterLayer layer = fLayers->FindByMaster(aMaster);
  if (layer.fLayer == nullptr || layer.fIgnore) return;
  std::unique_ptr<IVariationGlyphLayer> prediction = fLayers->NewLayerAt(aMaster.Tuple());
  // Uses only the headers of masters solved before this one; its own header is added further down.
  const bool predicted = fTupleVariationHeaders.InterpolateFromDeltas(*prediction, false);
  // A layer marked incompatible, or one without a usable prediction, still leaves a header with
  // its region and master, so the mismatch is recorded rather than lost.
  if (layer.fIncompatibleOutlines || !predicted) {
    AddIncompatibleHeader(aStartTuple, aMaster.Tuple(), aEndTuple, aMaster);
    return;
  }
  AddMasterHeader(*prediction, *layer.fLayer, aStartTuple, aMaster.Tuple(), aEndTuple, aMaster);
}

// The header carries the region and the master at fault but no deltas. Its peak is the master's
// own location.
void TGlyphLayerInterpolator::AddIncompatibleHeader(const TVarTuple& aStart, const TVarTuple& aPeak,
                                                    const TVarTuple& aEnd, const TFontMaster& aMaster) {
  auto header = std::make_unique<TTupleVariationHeader>(fLayers, aStart, aPeak, aEnd, fVariationAxes);
  header->SetIncompatible(true);
  header->SetIncompatibleMaster(&aMaster);
  fTupleVariationHeaders.Add(std::move(header));
}

void TGlyphLayerInterpolator::AddMasterHeader(IVariationGlyphLayer& aPrediction, IVariationGlyphLayer& aLayer,
                                              const TVarTuple& aStart, const TVarTuple& aPeak, const TVarTuple& aEnd,
                                              const TFontMaster& aMaster) {
  // Checked before the real header is created, so a mismatch never leaves a partly filled delta
  // list behind.
  if (!SameStructure(aPrediction.Outline(), aLayer.Outline())) {
    AddIncompatibleHeader(aStart, aPeak, aEnd, aMaster);
    return;
  }
  auto header = std::make_unique<TTupleVariationHeader>(fLayers, aStart, aPeak, aEnd, fVariationAxes);
  // The order of these three calls fixes the layout of the delta list: points contour by contour,
  // then members, then the four metrics entries. Code that reads the list by position depends on
  // it.
  AddPointDeltas(header->Deltas(), aPrediction.Outline(), aLayer.Outline());
  AddMemberDeltas(header->Deltas(), header->Transform(), aPrediction.Outline(), aLayer.Outline());
  AddPhantomDeltas(header->Deltas(), aPrediction.Metrics(), aLayer.Metrics());
  // A master that the earlier headers already predict needs no header of its own.
  if (!header->Useless()) fTupleVariationHeaders.Add(std::move(header));
}

void TGlyphLayerInterpolator::DoGenerate(IVariationGlyphLayer& aGlyphOutlineLayer) {
  TTimerScope timer(u"fMasters.Interpolateoutlines");
  fTupleVariationHeaders.InterpolateFromDeltas(aGlyphOutlineLayer, true);
}

// --- TGlyphLayerInterpolatorAdvanceWidth

TGlyphLayerInterpolatorAdvanceWidth::TGlyphLayerInterpolatorAdvanceWidth(const TVariationAxes* aVariationAxes,
                                                                         IVariationGlyph& aLayers)
    : TGlyphLayerInterpolatorEx(aVariationAxes, aLayers),
      fTupleVariationHeaders(&aLayers, aLayers.DefaultFontMaster()) {}

// Outline compatibility plays no part here: the width is one number, so masters whose contours do
// not match still contribute.
void TGlyphLayerInterpolatorAdvanceWidth::SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple,
                                                      const TVarTuple& aEndTuple) {
  const TVariationMasterLayer layer = fLayers->FindByMaster(aMaster);
  if (layer.fLayer == nullptr) return;
  std::unique_ptr<IVariationGlyphLayer> prediction = fLayers->NewLayerAt(aMaster.Tuple());
  fTupleVariationHeaders.InterpolateFromDeltas(*prediction, false);
  AddMasterHeader(*prediction, *layer.fLayer, aStartTuple, aMaster.Tuple(), aEndTuple);
}

void TGlyphLayerInterpolatorAdvanceWidth::AddMasterHeader(IVariationGlyphLayer& aPrediction,
                                                          IVariationGlyphLayer& aLayer, const TVarTuple& aStart,
                                                          const TVarTuple& aPeak, const TVarTuple& aEnd) {
  auto header = std::make_unique<TTupleVariationHeaderAdvanceWidth>(aStart, aPeak, aEnd, fVariationAxes);
  // With a predicted width of 520 and a master width of 500 the delta is -20; a delta of 0 adds no
  // header.
  header->fDeltaAdvanceWidth = aLayer.Metrics().IntValueAW() - aPrediction.Metrics().IntValueAW();
  if (header->fDeltaAdvanceWidth != 0) fTupleVariationHeaders.Add(std::move(header));
}

}  // namespace glyphtide
