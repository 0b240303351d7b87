// The tracer's life cycle: settings, the work grid, the conversion run with
// its progress reports, and the preview.
#include "handwriting/bitmap_to_contours.h"

#include "foundation/rounding.h"
#include "handwriting/bitmap_resample.h"

namespace glyphtide {

TBitmapToContours::TBitmapToContours()
    : TProgressThreadEx(u"TBitmapToContours"), fContours(std::make_unique<TOutlineContours>()) {}

TBitmapToContours::~TBitmapToContours() {
  // The worker's job uses the members below; stop it before they go.
  Terminate();
  WaitFor(INFINITE);
}

const TBitmap32* TBitmapToContours::ScaledSource(TBitmap32& aScaled) {
  const int32_t width = fSourceWidth, height = fSourceHeight;
  if (width == fConversionBitmapOrg.Width() && height == fConversionBitmapOrg.Height()) return &fConversionBitmapOrg;
  ResampleBitmap(fConversionBitmapOrg, aScaled, width, height);
  return &aScaled;
}

void TBitmapToContours::CreateWorkGrid(const TBitmap32& aSource) {
  // The grey values are written over every cell the source covers; only
  // cells beyond a smaller source need clearing.
  if (aSource.Width() >= fSourceWidth && aSource.Height() >= fSourceHeight)
    TheDynamicIntegerArray =
        std::make_unique<TDynamicIntegerArray>(fSourceWidth, fSourceHeight, TDynamicIntegerArray::TForOverwrite{});
  else
    TheDynamicIntegerArray = std::make_unique<TDynamicIntegerArray>(fSourceWidth, fSourceHeight, 0);
  TheDynamicIntegerArray->SetAllowOutOfBoundingBox(true);
  TheDynamicIntegerArray->SetOutOfBoundingValue(0);
}

void TBitmapToContours::Init() {
  TheDynamicIntegerArray.reset();
  fSourceWidth = RoundToInt(fResize * fConversionBitmapOrg.Width());
  fSourceHeight = RoundToInt(fResize * fConversionBitmapOrg.Height());
  if (fConversionBitmapOrg.Empty() || fSourceWidth <= 0 || fSourceHeight <= 0) return;
  TBitmap32 scaled;
  const TBitmap32* source = ScaledSource(scaled);
  CreateWorkGrid(*source);
  LoadGreyValues(*source);
}

void TBitmapToContours::ExecuteWithoutMultiThreadingEx() {
  Init();
  ConvertToContours();
}

void TBitmapToContours::DoExecute() { ConvertToContours(); }

bool TBitmapToContours::ReportStep(TTextView aTitle, int32_t aPercentage) {
  UpdateProgress(aTitle, aPercentage);
  return !Terminated();
}

// A run that fails or stops before the contours reach glyph coordinates
// hands back no contours, so that no caller takes pixel coordinates for a
// glyph outline.
void TBitmapToContours::DiscardResult() {
  fContours->Clear();
  fTracedPoints.clear();
}

void TBitmapToContours::ConvertToContours() {
  UpdateProgress(u"Start Generating", 0);
  if (!TheDynamicIntegerArray) {
    DiscardResult();
    return;
  }
  try {
    if (RunConversionSteps() == TConversionEnd::ceStopped) DiscardResult();
  } catch (const std::exception&) {
    DiscardResult();
    TheDynamicIntegerArray.reset();
    UpdateProgress(u"Image is too complex. The operation is cancelled.", 100, true);
  }
  TheDynamicIntegerArray.reset();
  fTracedPoints.clear();
  fEdgeGreys.clear();
}

TBitmapToContours::TConversionEnd TBitmapToContours::RunConversionSteps() {
  constexpr TConversionEnd kStopped = TConversionEnd::ceStopped;
  if (!ReportStep(u"Analyze Image", 1)) return kStopped;
  if (!ReportStep(u"Smooth Image", 3)) return kStopped;
  ThresholdAndSmooth();
  if (!ReportStep(u"Erode or Dilate", 5)) return kStopped;
  ErodeOrDilate(FErode);
  if (!ReportStep(u"Retrieving Contours", 7)) return kStopped;
  ComputeEdgeFlags();
  if (!ReportStep(u"Retrieving Contours", 8)) return kStopped;
  TraceContours();
  TheDynamicIntegerArray.reset();
  if (FPixelTrace) {
    KeepTracedContours();
  } else {
    if (Terminated()) return kStopped;
    FilterContoursByPointCount();
    if (!ReportStep(u"Retrieving Contours", 9)) return kStopped;
    if (!ReportStep(u"Retrieving Contours", 10)) return kStopped;
    FitQuadraticSegments();
  }
  if (!ReportStep(u"Clean up contours", 99)) return kStopped;
  CleanUpContours();
  if (!FPixelTrace) SmoothFittedJoins();
  if (!ReportStep(u"Calculate Glyph Coordinates", 100)) return kStopped;
  CalculateGlyphCoordinates();
  return TConversionEnd::ceCompleted;
}

const TBitmap32& TBitmapToContours::PreviewContours() {
  if (fConversionBitmapOrg.Empty()) return ThePreviewBitmap2;
  fSourceWidth = RoundToInt(fResize * fConversionBitmapOrg.Width());
  fSourceHeight = RoundToInt(fResize * fConversionBitmapOrg.Height());
  if (fSourceWidth <= 0 || fSourceHeight <= 0) {
    ThePreviewBitmap2.SetSize(0, 0);
    return ThePreviewBitmap2;
  }
  TBitmap32 scaled;
  const TBitmap32* source = ScaledSource(scaled);
  ThePreviewBitmap2.SetSize(fSourceWidth, fSourceHeight);
  // The preview uses a grid of its own; a grid prepared by Init stays.
  std::unique_ptr<TDynamicIntegerArray> prepared = std::move(TheDynamicIntegerArray);
  try {
    CreateWorkGrid(*source);
    LoadGreyValues(*source);
    ThresholdAndSmooth();
    ErodeOrDilate(FErode);
    RenderPreview();
  } catch (...) {
    TheDynamicIntegerArray = std::move(prepared);
    throw;
  }
  TheDynamicIntegerArray = std::move(prepared);
  return ThePreviewBitmap2;
}

}  // namespace glyphtide
