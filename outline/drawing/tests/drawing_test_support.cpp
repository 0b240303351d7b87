/*
 * Builds contours from point lists and copies bitmap pixels into vectors that outlive the mapping,
 * so that tests can compare them by value.
 */
#include "outline/drawing/tests/drawing_test_support.h"

#include "outline/outline_element.h"

namespace glyphtide::testing {

void AddTestContour(TOutlineElements& aElements, std::initializer_list<TTestPoint> aPoints, bool aClosed,
                    TBezierCurve aCurve) {
  TContour& contour = aElements.AddPath(aCurve)->Contour();
  for (const TTestPoint& p : aPoints) contour.AddNewPointDouble(p.X, p.Y, p.On);
  contour.SetClosed(aClosed);
}

TOutlineDrawOptions FillOptions(TGlyphOutlineMode aMode) {
  TOutlineDrawOptions options;
  options.GlyphOutlineMode = aMode;
  options.FillOutline = true;
  options.FillColor = claBlack;
  options.FillBackground = true;
  options.BackgroundColor = claNull;
  return options;
}

std::vector<uint32_t> PixelsOf(TCanvasBitmap& aBitmap) {
  TBitmapData data;
  // Mapped for reading only: the dirty box tests check the box after this call, and a maReadWrite
  // mapping would widen it to the whole bitmap.
  if (!aBitmap.Map(maRead, data)) return {};
  // Copied as one run, which relies on rows following each other without padding.
  std::vector<uint32_t> pixels(data.Bits, data.Bits + size_t(data.Width) * size_t(data.Height));
  aBitmap.Unmap(maRead);
  return pixels;
}

std::vector<uint8_t> AlphaOf(TCanvasBitmap& aBitmap) {
  std::vector<uint8_t> alpha;
  TBitmapData data;
  if (!aBitmap.Map(maRead, data)) return alpha;
  alpha.resize(static_cast<size_t>(data.Width) * static_cast<size_t>(data.Height));
  // Alpha is the top byte: 0x80FF0000 gives 0x80.
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<uint8_t>(data.Bits[i] >> 24);
  aBitmap.Unmap(maRead);
  return alpha;
}

double CoveredArea(TCanvasBitmap& aBitmap) {
  double sum = 0;
  // Pixels of 255 and 51 add up to 1.2; an unmappable bitmap gives 0.
  for (const uint8_t a : AlphaOf(aBitmap)) sum += a / 255.0;
  return sum;
}

}  // namespace glyphtide::testing
