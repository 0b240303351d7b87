/*
 * Evaluates the font-wide metrics at a tuple as the reference master's values plus the scaled
 * deltas of a list of headers. ReferenceMaster picks the base record when an interpolator is
 * constructed, and SolveMaster then turns a master into a header holding only what the headers
 * before it fail to predict. The order of solving therefore shapes the deltas. Generate sums the
 * finished headers, so the interpolator must be prepared first. The integer metrics and the four
 * extended values follow the same path in two parallel sets of classes.
 */
#include "variations/font_metrics_headers.h"

#include "variations/font_masters.h"
#include "variations/variation_metric_layers.h"

namespace glyphtide {

namespace {

constexpr char16_t kNoPrimaryMaster[] = u"The font-wide metrics cannot be evaluated: the font has no primary master";

// Null comes back only for an empty list; the header lists then have no default and evaluation
// leaves records unchanged. A list that has masters but no usable one raises instead.
const TFontMaster* ReferenceMaster(const TFontMasters& aMasters) {
  // A marked default is taken without looking at its type or whether it is enabled, so it remains
  // the base even while it is made intermediate.
  if (aMasters.DefaultMaster() != nullptr) return aMasters.DefaultMaster();
  for (const auto& master : aMasters)
    if (master->Enabled() && master->IsPrimary()) return master.get();
  if (aMasters.Count() > 0) RaiseErrorAs<Exception>(TText(kNoPrimaryMaster));
  return nullptr;
}

// Deltas are summed as floats and rounded once at the end. Two contributions of 0.4 give 0.8 and
// so 1, where rounding each would lose both.
int32_t RoundSum(float aSum) { return static_cast<int32_t>(RoundToInt(static_cast<double>(aSum))); }

}  // namespace

// The order of the four values is fixed by InterpolateFromDeltas, which reads the sums by index 0
// to 3. AddMasterHeader passes the prediction as the first argument: a predicted ascender of 780
// and a master's 800 store 20.
void TFontMetricsExHeader::BuildDeltas(const TMetricsExtended& aMasterDefault, const TMetricsExtended& aMasterPeak) {
  fDeltas.Clear();
  fDeltas.Add(static_cast<float>(aMasterPeak.fAscender - aMasterDefault.fAscender));
  fDeltas.Add(static_cast<float>(aMasterPeak.fDescender - aMasterDefault.fDescender));
  fDeltas.Add(static_cast<float>(aMasterPeak.fLineGap - aMasterDefault.fLineGap));
  fDeltas.Add(static_cast<float>(aMasterPeak.fItalicAngle - aMasterDefault.fItalicAngle));
}

void TFontMetricsHeaders::InterpolateFromDeltas(TVariationMetrics& aMetrics, bool aAllowExtrapolation) const {
  std::vector<float> sums(kVariationMetricsCount, 0.0f);
  // The headers are applied at the record's tuple before Assign overwrites the record.
  for (const auto& header : *this) header->Apply(sums, aMetrics.Tuple(), aAllowExtrapolation);
  const auto* defaults = dynamic_cast<const TVariationMetrics*>(Default());
  if (defaults == nullptr) return;
  // Starting again from the defaults keeps old contents of the record out of the result, so
  // repeated calls do not pile up deltas.
  aMetrics.Assign(*defaults);
  const auto tags = VariationMetricsTags();
  // Sum k belongs to tag k because AddMasterHeader adds its deltas in the same tag order.
  for (int32_t k = 0; k < kVariationMetricsCount; ++k)
    aMetrics.ProcessDelta(tags[static_cast<size_t>(k)], RoundSum(sums[static_cast<size_t>(k)]));
}

void TFontMetricsExHeaders::InterpolateFromDeltas(TMetricsExtended& aMetrics, bool aAllowExtrapolation) const {
  std::vector<float> sums(4, 0.0f);
  for (const auto& header : *this) header->Apply(sums, aMetrics.Tuple(), aAllowExtrapolation);
  const auto* defaults = dynamic_cast<const TMetricsExtended*>(Default());
  if (defaults == nullptr) return;
  aMetrics.Assign(*defaults);
  aMetrics.fAscender += RoundSum(sums[0]);
  aMetrics.fDescender += RoundSum(sums[1]);
  aMetrics.fLineGap += RoundSum(sums[2]);
  // The angle is the one value left unrounded, so a sum of -4.5 degrees is kept whole.
  aMetrics.fItalicAngle += sums[3];
}

// --- TFontMastersInterpolatorBase

TFontMastersInterpolatorBase::TFontMastersInterpolatorBase(const TVariationAxes* aVariationAxes,
                                                           const TFontMasters& aMasters)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fFontMasters(&aMasters), fDefaultMaster(ReferenceMaster(aMasters)) {}

void TFontMastersInterpolatorBase::CollectMasterLayers() {
  // Disabled and intermediate masters are passed over and so have no influence on the evaluated
  // metrics.
  for (const auto& master : *fFontMasters)
    if (master->Enabled() && master->IsPrimary()) fMasters.Add(master.get());
}

// --- TFontMetricsInterpolator

TFontMetricsInterpolator::TFontMetricsInterpolator(const TVariationAxes* aVariationAxes, const TFontMasters& aMasters)
    : TFontMastersInterpolatorBase(aVariationAxes, aMasters),
      fFontMetricsHeaders(fDefaultMaster ? &fDefaultMaster->Metrics() : nullptr) {}

void TFontMetricsInterpolator::Generate(TVariationMetrics& aInstance) {
  // Extrapolation is allowed here, unlike in SolveMaster, where predictions are made without it.
  fFontMetricsHeaders.InterpolateFromDeltas(aInstance, true);
}

void TFontMetricsInterpolator::SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple,
                                           const TVarTuple& aEndTuple) {
  // The prediction is a scratch record at the master's own tuple, filled from the headers added so
  // far. If those give 830 for a value and the master has 850, its header stores 20, which brings
  // the sum at that tuple to the master's value.
  TVariationMetricsInterpolated prediction(aMaster.Tuple());
  fFontMetricsHeaders.InterpolateFromDeltas(prediction, false);
  AddMasterHeader(prediction, aMaster.Metrics(), aStartTuple, aMaster.Tuple(), aEndTuple);
}

void TFontMetricsInterpolator::AddMasterHeader(const TVariationMetrics& aPrediction, const TVariationMetrics& aMaster,
                                               const TVarTuple& aStart, const TVarTuple& aPeak,
                                               const TVarTuple& aEnd) {
  auto header = std::make_unique<TFontMetricsHeader>(aStart, aPeak, aEnd, fVariationAxes);
  for (const TTag& tag : VariationMetricsTags()) header->fDeltas.Add(aMaster.Value(tag) - aPrediction.Value(tag));
  // The list takes ownership of a header that has something to add; a useless one is freed on
  // return.
  if (!header->Useless()) fFontMetricsHeaders.Add(std::move(header));
}

// --- TFontMetricsExInterpolator

TFontMetricsExInterpolator::TFontMetricsExInterpolator(const TVariationAxes* aVariationAxes,
                                                       const TFontMasters& aMasters)
    : TFontMastersInterpolatorBase(aVariationAxes, aMasters),
      fFontMetricsExHeaders(fDefaultMaster ? &fDefaultMaster->MetricsEx() : nullptr) {}

void TFontMetricsExInterpolator::Generate(TMetricsExtended& aInstance) {
  fFontMetricsExHeaders.InterpolateFromDeltas(aInstance, true);
}

void TFontMetricsExInterpolator::SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple,
                                             const TVarTuple& aEndTuple) {
  // This works as in the integer interpolator: the prediction has to be taken before this master's
  // header joins the list, or the master would be measured against itself.
  TVariationMetricsExInterpolated prediction(aMaster.Tuple());
  fFontMetricsExHeaders.InterpolateFromDeltas(prediction, false);
  AddMasterHeader(prediction, aMaster.MetricsEx(), aStartTuple, aMaster.Tuple(), aEndTuple);
}

void TFontMetricsExInterpolator::AddMasterHeader(const TMetricsExtended& aPrediction, const TMetricsExtended& aMaster,
                                                 const TVarTuple& aStart, const TVarTuple& aPeak,
                                                 const TVarTuple& aEnd) {
  auto header = std::make_unique<TFontMetricsExHeader>(aStart, aPeak, aEnd, fVariationAxes);
  // The prediction goes first, so the deltas are master minus prediction; swapping the two would
  // reverse every sign.
  header->BuildDeltas(aPrediction, aMaster);
  if (!header->Useless()) fFontMetricsExHeaders.Add(std::move(header));
}

}  // namespace glyphtide
