#include "handwriting/character_raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "container/font_container.h"
#include "fontdata/color_functions.h"
#include "foundation/rounding.h"
#include "handwriting/glyph_fill_drawing.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

constexpr double kCloseBand = 18;
constexpr double kWeightBand = 15;
constexpr double kBaselineShare = 0.75;
constexpr double kMinStep = 0.01;
constexpr double kMeasureShift = 2;

// The entries of both profiles, the right glyph's left edge first.
template <typename F>
void ForEachMatched(TSideCoordinateList& aFirst, TSideCoordinateList& aSecond, F&& aVisit) {
  for (const TEdgeInfo& e : aFirst) aVisit(e);
  for (const TEdgeInfo& e : aSecond) aVisit(e);
}

}  // namespace

double OpticalDistance(const TEdgeDistanceMeasure& aMeasure, int32_t aHeight) {
  const double share = aHeight > 0 ? static_cast<double>(aMeasure.CloseCount) / aHeight : 0;
  return aMeasure.BandAverage / (share + 0.5);
}

TCharacterRaster::TCharacterRaster(int32_t aGlyphIndex, int32_t aUnitsPerEm)
    : fGlyphIndex(aGlyphIndex), fUnitsPerEm(aUnitsPerEm) {}

void TCharacterRaster::PrepareOutline(TFontContainer& aFontContainer, const TBaseLayer& aLayer, TCanvasBitmap& aBitmap,
                                      int32_t aHeight, double aScaleFactor) {
  const double s = aScaleFactor;
  if (fGlyphIndex < 0) {
    aBitmap.SetSize(kNoGlyphWidth, aHeight);
    TBitmapData data;
    if (aBitmap.Map(maWrite, data)) {
      std::fill(data.Bits, data.Bits + static_cast<size_t>(data.Width) * data.Height, claBlack);
      aBitmap.Unmap(maWrite);
    }
    return Build(aBitmap);
  }
  std::unique_ptr<TLayerInstance> instance;
  if (aFontContainer.ValidGlyphId(fGlyphIndex))
    instance = aFontContainer.Glyph(fGlyphIndex)->Layers()->InstanceNeededEx(aLayer);
  const TOutlineBase* outline = instance ? &instance->Layer().Outline() : nullptr;
  TDoubleRect box{0, 0, 0, 0};
  if (outline && outline->HasOutlines()) box = outline->BoundingBoxInk();
  const double boxWidth = box.Right - box.Left;
  fOutlineWidth = std::isfinite(boxWidth) ? boxWidth : 0;
  const int64_t inkPixels = std::isfinite(boxWidth * s) ? std::llround(std::clamp(boxWidth * s, -1e9, 1e9)) : 0;
  const int32_t width = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(inkPixels + 2, 3), kMaxInkPixels)) + 1;
  aBitmap.SetSize(width, aHeight);
  if (outline && outline->HasOutlines()) {
    const double originX = 1 - RoundToInt(std::clamp(box.Left * s, -1e9, 1e9));
    const double originY = RoundToInt(kBaselineShare * aHeight);
    DrawGlyphFilled(aBitmap, aFontContainer, *outline, originX, originY, s, &aLayer);
  } else {
    // An empty or missing glyph: a white raster without ink.
    DrawGlyphFilled(aBitmap, aFontContainer, TOutlineBase(), 0, 0, s, &aLayer);
  }
  Build(aBitmap);
}

void TCharacterRaster::Build(TCanvasBitmap& aBitmap) {
  fCharWidth = aBitmap.Width();
  fActualHeight = aBitmap.Height();
  ExtractEdges(aBitmap);
  CalculateSymmetry();
}

void TCharacterRaster::ExtractEdges(TCanvasBitmap& aBitmap) {
  fSideCoordinatesLeft.Clear();
  fSideCoordinatesRight.Clear();
  TBitmapData data;
  if (!aBitmap.Map(maRead, data)) return;
  for (int32_t y = 0; y < data.Height; ++y) {
    const uint32_t* row = data.ScanLine(y);
    int32_t left = -1, right = -1;
    for (int32_t x = 0; x < data.Width; ++x) {
      if (AlphaColorBrightness(UnpremultipliedColor(row[x])) >= kInkGreyLimit) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left < 0) continue;
    fSideCoordinatesLeft.Add(left, y);
    fSideCoordinatesRight.Add(right, y);
  }
  aBitmap.Unmap(maRead);
}

void TCharacterRaster::CalculateSymmetry() {
  fSymmetric = 0;
  const int32_t n = fSideCoordinatesLeft.Count();
  if (n == 0 || n != fSideCoordinatesRight.Count() || fUnitsPerEm <= 0) return;
  double mean = 0;
  for (int32_t i = 0; i < n; ++i) mean += fSideCoordinatesLeft[i].Coordinate.X + fSideCoordinatesRight[i].Coordinate.X;
  mean /= n;
  double squares = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double c = fSideCoordinatesLeft[i].Coordinate.X + fSideCoordinatesRight[i].Coordinate.X;
    squares += (c - mean) * (c - mean);
  }
  const double score = 1 - std::sqrt(squares / n) * 10 / fUnitsPerEm;
  fSymmetric = score < kMinSymmetry ? 0 : score;
}

TEdgeDistanceMeasure TCharacterRaster::MeasureEdgeDistance(TCharacterRaster& aRight, double aScaleFactor,
                                                            double aOffset) {
  TSideCoordinateList& rightLeft = aRight.fSideCoordinatesLeft;
  TSideCoordinateList& leftRight = fSideCoordinatesRight;
  rightLeft.Reset();
  leftRight.Reset();
  const double w = fOutlineWidth * aScaleFactor;
  double min = kNoMatchYet;
  for (TEdgeInfo& a : leftRight)
    for (TEdgeInfo& b : rightLeft) {
      const double dx = (b.Coordinate.X - a.Coordinate.X) + w + aOffset;
      const double dy = a.Coordinate.Y - b.Coordinate.Y;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d <= min) min = d;
      b.ProcessMatch(a, d);
      a.ProcessMatch(b, d);
    }
  TEdgeDistanceMeasure r;
  double total = 0;
  ForEachMatched(rightLeft, leftRight, [&](const TEdgeInfo& e) {
    if (e.FoundBetween(0, min + kCloseBand)) ++r.CloseCount;
    const double d = e.CloseBy.Distance;
    if (e.CloseBy.Found && min <= d && d <= min + kWeightBand) {
      ++r.BandCount;
      total += (0.4 * std::sin(std::numbers::pi * (d - min) / kWeightBand) + 0.7) * d;
    }
    if (e.FoundBetween(min, min + 3)) ++r.Count3;
    if (e.FoundBetween(min + 3, min + 6)) ++r.Count6;
    if (e.FoundBetween(min + 6, min + 9)) ++r.Count9;
  });
  r.BandAverage = r.BandCount > 0 ? total / r.BandCount : 0;
  if (r.BandCount * 0.3 > r.Count3 + r.Count6) r.BandAverage *= 0.95;
  if (r.BandCount * 0.4 > r.Count3 + r.Count6 + r.Count9) r.BandAverage *= 0.95;
  r.Found = r.CloseCount > 0;
  return r;
}

TPairMetrics TCharacterRaster::CalculateOpticalDistance(TCharacterRaster& aChar, double aScaleFactor,
                                                         double aFaultFactor1) {
  const double t = aFaultFactor1;
  double offset = 0, step = t;
  TEdgeDistanceMeasure r;
  do {
    r = MeasureEdgeDistance(aChar, aScaleFactor, offset - kMeasureShift);
    if (r.Found && !(OpticalDistance(r, fActualHeight) > t))
      offset += step;
    else
      offset -= step;
    step /= 2;
  } while (step >= kMinStep);
  TPairMetrics result;
  result.Found = r.Found;
  if (r.Found) result.KernValue = RoundToInt(offset / aScaleFactor);
  return result;
}

}  // namespace glyphtide
