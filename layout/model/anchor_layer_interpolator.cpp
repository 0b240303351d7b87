/*
 * Interpolates anchors as the default master's anchors plus scaled point deltas.
 * CollectMasterLayers picks the masters that take part, SolveMaster stores what the headers
 * gathered so far fail to predict for one of them, and Generate applies the headers at a layer's
 * location. A solve reads the headers that earlier solves added, so the order of masters affects
 * the deltas. CreateAnchorLayerInterpolator hands out this class unless a factory is installed.
 */
#include "layout/model/anchor_layer_interpolator.h"

#include "layout/model/anchor_layers.h"
#include "layout/model/anchor_variation_interpolator.h"

namespace glyphtide {

namespace {

// Built on first use, so a factory can be installed even while other static objects are being
// initialized.
TAnchorLayerInterpolatorFactory& Factory() {
  static TAnchorLayerInterpolatorFactory factory;
  return factory;
}

}  // namespace

TAnchorLayerInterpolator::TAnchorLayerInterpolator(TVariationAxes* aVariationAxes, const TVarAnchorLayers& aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(&aLayers), fAnchorVariationHeaders(aLayers.DefaultMaster()) {}

const TFontMaster* TAnchorLayerInterpolator::GetDefaultMaster() const {
  const TVarAnchorLayerPrimary* layer = fLayers->DefaultMaster();
  return layer != nullptr ? &layer->Master() : nullptr;
}

void TAnchorLayerInterpolator::CollectMasterLayers() {
  for (TVarAnchorLayerPrimary* layer : *fLayers)
    if (!layer->Ignore() && layer->Master().Enabled() && layer->Anchors().ContainsExistingAnchors())
      fMasters.Add(&layer->Master());
}

void TAnchorLayerInterpolator::SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple,
                                           const TVarTuple& aEndTuple) {
  const TVarAnchorLayerPrimary* layer = fLayers->FindByLayer(&aMaster);
  if (layer == nullptr) return;
  const TVarTuple& tuple = layer->BaseLayer().Tuple();
  TVarAnchorLayerInterpolated prediction(tuple);
  // The prediction uses the headers already added, so only the remainder is stored: a predicted X
  // of 110 against the master's own 125 leaves 15.
  InterpolateFromDeltas(prediction, false);
  auto header = std::make_unique<TAnchorVariationHeaderEx>(aStartTuple, tuple, aEndTuple, fVariationAxes);
  const TOTGPOSAnchorList& predicted = prediction.Anchors();
  for (int32_t i = 0; i < predicted.Count(); ++i) {
    TOTGPOSAnchor* own = nullptr;
    const TOTGPOSAnchor* guess = predicted.FindAnchor(i);
    if (TOTGPOSAnchor::IsValid(guess) && layer->Anchors().ValidAnchor(i, own)) {
      const TPoint diff = own->Diff(*guess);
      header->fDeltas.push_back({static_cast<double>(diff.X), static_cast<double>(diff.Y)});
    } else {
      // The zero keeps delta positions equal to anchor indices when either side has no valid
      // anchor.
      header->fDeltas.push_back(TCoordinatePoint::Zero());
    }
  }
  if (!header->Useless()) fAnchorVariationHeaders.Add(std::move(header));
}

void TAnchorLayerInterpolator::InterpolateFromDeltas(TVarAnchorLayerMaster& aLayer, bool aAllowExtrapolation) const {
  const auto* defaults = dynamic_cast<const TVarAnchorLayerMaster*>(fAnchorVariationHeaders.Default());
  // The cast also yields null when there is no default, and aLayer then keeps its anchors.
  if (defaults == nullptr) return;
  TCoordinatePointList sums(static_cast<size_t>(defaults->Anchors().Count()), TCoordinatePoint::Zero());
  for (const auto& header : fAnchorVariationHeaders)
    header->Apply(sums, aLayer.BaseLayer().Tuple(), aAllowExtrapolation);
  aLayer.Anchors().Assign(defaults->Anchors());
  for (int32_t i = 0; i < aLayer.Anchors().Count(); ++i)
    if (TOTGPOSAnchor* anchor = aLayer.Anchors().FindAnchor(i)) anchor->Move(sums[static_cast<size_t>(i)].X, sums[static_cast<size_t>(i)].Y);
}

void TAnchorLayerInterpolator::Generate(TVarAnchorLayerMaster& aLayer) { InterpolateFromDeltas(aLayer, true); }

void SetAnchorLayerInterpolatorFactory(TAnchorLayerInterpolatorFactory aFactory) { Factory() = std::move(aFactory); }

std::unique_ptr<IAnchorLayerInterpolator> CreateAnchorLayerInterpolator(TVariationAxes* aAxes,
                                                                        const TVarAnchorLayers& aLayers) {
  // Setting an empty function brings the built-in interpolator back.
  if (Factory()) return Factory()(aAxes, aLayers);
  return std::make_unique<TAnchorLayerInterpolator>(aAxes, aLayers);
}

}  // namespace glyphtide
