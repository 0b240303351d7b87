// Font-wide metrics of the master list: evaluation through the cached
// interpolators, primary and intermediate masters, combined properties.
#include "fontdata/coordinate_point.h"
#include "variations/font_masters.h"

namespace glyphtide {

// A new instance is made on each call, built from this list and the layer; nothing of it is cached
// here.
std::unique_ptr<TMetricsInstance> TFontMasters::MetricsNeeded(const TBaseLayer& aLayer) {
  return std::make_unique<TMetricsInstance>(*this, aLayer);
}

void TFontMasters::GenerateMetrics(TVariationMetrics& aMetrics, TMetricsExtended& aMetricsEx) {
  MetricsInterpolator().Generate(aMetrics);
  MetricsExInterpolator().Generate(aMetricsEx);
}

// The first use builds the interpolators from the masters as they are then. The reference is good
// only until InvalidateInstance, so fetch it again after changing a master instead of keeping it.
IFontMetricsInterpolator& TFontMasters::MetricsInterpolator() {
  ForceInterpolators();
  return *fInterpolator;
}

IFontMetricsExInterpolator& TFontMasters::MetricsExInterpolator() {
  ForceInterpolators();
  return *fInterpolatorEx;
}

// Each pointer is tested by itself, so a call after one creation failed with an exception builds
// just the one still absent. Later calls cost two tests.
void TFontMasters::ForceInterpolators() {
  if (!fInterpolator) fInterpolator = CreateFontMetricsInterpolator(*fVariationAxes, *this);
  if (!fInterpolatorEx) fInterpolatorEx = CreateFontMetricsExInterpolator(*fVariationAxes, *this);
}

bool TFontMasters::HasVariableMetrics() { return MetricsInterpolator().HasVariableMetrics(); }

// Call this after a change to what the interpolators were built from, such as a master's type, or
// metrics go on being evaluated from the old headers.
void TFontMasters::InvalidateInstance() {
  fInterpolator.reset();
  fInterpolatorEx.reset();
}

void TFontMasters::ForcePrimary(TFontMaster& aFontMaster) {
  if (aFontMaster.IsPrimary()) return;
  {
    // The evaluation is set up while the master is not yet primary, so with the default
    // interpolators it adds no header of its own and its old metrics do not bend the result. The
    // type changes only afterwards.
    const TMetricsInstance evaluated(*this, aFontMaster);
    aFontMaster.fLayerType = ltPrimaryMaster;
    aFontMaster.Metrics().Assign(evaluated.Metrics());
    aFontMaster.MetricsEx().Assign(evaluated.MetricsEx());
  }
  // The master now takes part in the evaluation, which the cached interpolators do not know.
  InvalidateInstance();
}

// Only the type changes. The master's own metrics records keep their values, but the default
// interpolators no longer collect it.
void TFontMasters::ForceIntermediate(TFontMaster& aFontMaster) {
  if (aFontMaster.LayerType() == ltIntermediateMaster) return;
  aFontMaster.fLayerType = ltIntermediateMaster;
  InvalidateInstance();
}

void TFontMasters::Reinterpolate(TFontMaster& aFontMaster) {
  if (!aFontMaster.IsPrimary()) return;
  // The order matters: the first call takes the master out and drops the cached interpolators, so
  // that the second evaluates from rebuilt ones without its header. ForcePrimary alone would
  // return at once, since the master is already primary.
  ForceIntermediate(aFontMaster);
  ForcePrimary(aFontMaster);
}

void TFontMasters::AddMasterMetrics(TCombinedMasterProperties& aProperties, TFontMaster& aMaster) {
  // Values are read through an instance instead of from the master's own records, which for an
  // intermediate master need not match its tuple.
  const TMetricsInstance instance(*this, aMaster);
  const TVariationMetrics& m = instance.Metrics();
  const TMetricsExtended& ex = instance.MetricsEx();
  aProperties.fTypoAscender.Add(m.TypoAscender());
  aProperties.fTypoDescender.Add(m.TypoDescender());
  aProperties.fTypoLineGap.Add(m.TypoLineGap());
  aProperties.fWinAscent.Add(m.WinAscent());
  aProperties.fWinDescent.Add(m.WinDescent());
  aProperties.fVertTypoAscender.Add(m.VertTypoAscender());
  aProperties.fVertTypoDescender.Add(m.VertTypoDescender());
  aProperties.fVertTypoLineGap.Add(m.VertTypoLineGap());
  aProperties.fCapHeight.Add(m.CapHeight());
  aProperties.fxHeight.Add(m.xHeight());
  // Rise and run are joined into one angle before they are added, here and for the vertical caret.
  aProperties.fCaretSlope.Add(CaretSlopeToItalicAngle(m.CaretSlopeRise(), m.CaretSlopeRun()));
  aProperties.fCaretOffset.Add(m.CaretOffset());
  aProperties.fVertCaretSlope.Add(CaretSlopeToItalicAngle(m.VertCaretSlopeRise(), m.VertCaretSlopeRun()));
  aProperties.fVertCaretOffset.Add(m.VertCaretOffset());
  // The order of this array is tied to the value indices read below: entry i takes value 16 + i.
  // Entry 0, the subscript X size, reads value 16; entry 8, the strikeout size, reads 24; entry
  // 11, the underline position, reads 27. Moving an entry would file values under the wrong
  // property.
  TCombinedInteger* const scripts[] = {
      &aProperties.fSubscriptXSize,     &aProperties.fSubscriptYSize,     &aProperties.fSubscriptXOffset,
      &aProperties.fSubscriptYOffset,   &aProperties.fSuperscriptXSize,   &aProperties.fSuperscriptYSize,
      &aProperties.fSuperscriptXOffset, &aProperties.fSuperscriptYOffset, &aProperties.fStrikeoutSize,
      &aProperties.fStrikeoutPosition,  &aProperties.fUnderlineThickness, &aProperties.fUnderlinePosition};
  constexpr int32_t kFirstScriptValue = 16;  // sbxs
  for (int32_t i = 0; i < 12; ++i) scripts[i]->Add(m.ValueAt(kFirstScriptValue + i));
  for (int32_t i = 0; i < kGaspRangeCount; ++i) aProperties.fGaspRange[i].Add(m.GetGasp(i));
  aProperties.fAscender.Add(ex.Ascender());
  aProperties.fDescender.Add(ex.Descender());
  aProperties.fLineGap.Add(ex.LineGap());
  aProperties.fItalicAngle.Add(ex.ItalicAngle());
}

TCombinedMasterProperties TFontMasters::CalcCombinedProperties() {
  TCombinedMasterProperties result;
  // The axes are set up before any AddAxisValue call. With no master selected the result stays as
  // Init left it.
  result.Init(fVariationAxes->Used());
  for (const auto& master : fMasters) {
    if (!master->Selected()) continue;
    result.fName.Add(master->Name());
    for (const TVariationAxis* axis : fVariationAxes->UsedAxes()) {
      // The location index addresses both the result and the master's coordinates, so the position
      // among the used axes plays no part.
      result.AddAxisValue(axis->LocationIndex(), master->Coordinates()[axis->LocationIndex()]);
    }
    result.fIncludeMetrics.Add(master->IsPrimary());
    result.fInterpolated.Add(!master->IsPrimary());
    AddMasterMetrics(result, *master);
    // The note of an intermediate master is left out, though its name, coordinates and metrics are
    // combined.
    if (master->IsPrimary()) result.fNote.Add(master->Note());
  }
  return result;
}

}  // namespace glyphtide
