/*
 * Turns glyph paths into FreeType outlines and renders them as blended colour, as grey coverage or
 * as the ink extent of each row. A builder converts the path into point, tag and contour buffers,
 * an outline object wraps these for FreeType, and span callbacks receive the rows for colour and
 * extents. The library, the buffers and the colour tables are per thread, so fills on different
 * threads do not share them. Within a thread the buffers are shared, so one outline must be
 * rendered before the next is built.
 */
#include "outline/drawing/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "outline/drawing/path_data.h"

namespace glyphtide {

namespace {

constexpr double kMaxRasterCoordinate = 16777216.0;  // 2^24 pixels, 2^30 in 26.6

// One FreeType library per thread: FreeType objects are not shared between threads.
class TThreadFreeType {
 public:
  TThreadFreeType() {
    // A failed init leaves a null library, which makes TFreeTypeOutline::Build refuse each path on
    // this thread.
    if (FT_Init_FreeType(&fLibrary) != 0) fLibrary = nullptr;
  }
  ~TThreadFreeType() {
    if (fLibrary) FT_Done_FreeType(fLibrary);
  }
  FT_Library Library() const { return fLibrary; }

 private:
  FT_Library fLibrary = nullptr;
};

FT_Library ThreadLibrary() {
  // Created at the thread's first fill and released when the thread ends.
  thread_local TThreadFreeType library;
  return library.Library();
}

// The outline buffers of a thread, reused from fill to fill.
struct TOutlineBuffers {
  std::vector<FT_Vector> fPoints;
  std::vector<char> fTags;
  std::vector<short> fContours;
};

class TOutlineBuilder {
 public:
  TOutlineBuilder(TOutlineBuffers& aBuffers, int32_t aHeight) : fBuffers(aBuffers), fHeight(aHeight) {
    // clear() keeps the capacity, so later fills of similar size need no allocation.
    fBuffers.fPoints.clear();
    fBuffers.fTags.clear();
    fBuffers.fContours.clear();
  }

  // Walks the commands with p as the index of the next unread point: a move or line takes 1 point,
  // a quadratic 2, a cubic 3 and a close none. The path must hold as many points as its commands
  // use, because p is not checked.
  bool Build(const TPathData& aPath) {
    const auto& points = aPath.Points();
    size_t p = 0;
    for (const TPathCommand command : aPath.Commands()) {
      switch (command) {
        case pcMoveTo:
          // A move also ends a contour that had no close command; FreeType treats each contour as
          // closed.
          EndContour();
          Add(points[p++], FT_CURVE_TAG_ON);
          break;
        case pcLineTo:
          Add(points[p++], FT_CURVE_TAG_ON);
          break;
        case pcQuadTo:
          Add(points[p], FT_CURVE_TAG_CONIC);
          Add(points[p + 1], FT_CURVE_TAG_ON);
          p += 2;
          break;
        case pcCurveTo:
          Add(points[p], FT_CURVE_TAG_CUBIC);
          Add(points[p + 1], FT_CURVE_TAG_CUBIC);
          Add(points[p + 2], FT_CURVE_TAG_ON);
          p += 3;
          break;
        case pcClose:
          EndContour();
          break;
      }
      if (!fValid) return false;
    }
    EndContour();
    // FT_Outline's counts are set from shorts, so more than 32767 points or contours cannot be
    // passed on.
    return fValid && fBuffers.fPoints.size() <= size_t(std::numeric_limits<short>::max()) &&
           fBuffers.fContours.size() <= size_t(std::numeric_limits<short>::max());
  }

 private:
  // Canvas y grows downwards, FreeType's upwards.
  void Add(const TPointF& aPoint, char aTag) {
    // In a target 20 rows high, y = 5 becomes 15, stored as 15 * 64 = 960 in 26.6 fixed point.
    const double x = aPoint.X, y = fHeight - static_cast<double>(aPoint.Y);
    // Written as a negated "less than" so that NaN, for which each comparison is false, is refused
    // along with infinities and large values.
    if (!(std::abs(x) < kMaxRasterCoordinate && std::abs(y) < kMaxRasterCoordinate)) {
      fValid = false;
      return;
    }
    fBuffers.fPoints.push_back({std::lround(x * 64), std::lround(y * 64)});
    fBuffers.fTags.push_back(aTag);
  }

  // FreeType marks a contour by the index of its last point: contours of 4 and 3 points are stored
  // as 3 and 6. A contour without points adds no entry, so repeated closes or a close followed by
  // a move do no harm.
  void EndContour() {
    const size_t count = fBuffers.fPoints.size();
    const size_t start = fBuffers.fContours.empty() ? 0 : size_t(fBuffers.fContours.back()) + 1;
    if (count > start) {
      // Checked before the cast, which would otherwise wrap the index.
      if (count - 1 > size_t(std::numeric_limits<short>::max())) {
        fValid = false;
        return;
      }
      fBuffers.fContours.push_back(static_cast<short>(count - 1));
    }
  }

  TOutlineBuffers& fBuffers;
  int32_t fHeight;
  bool fValid = true;
};

// Scales the four channels by aFactor / 255 with rounding, two at a time in 16-bit lanes. For 200
// and factor 128: 25600 + 128 = 25728, plus 25728 >> 8 = 100 gives 25828, and >> 8 gives 100. The
// largest lane value, 255 * 255 + 128 + 254 = 65407, stays below 65536, so no lane carries into
// its neighbour.
inline uint32_t MulPixel(uint32_t aPixel, uint32_t aFactor) {
  uint32_t rb = (aPixel & 0x00FF00FF) * aFactor + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  uint32_t ag = ((aPixel >> 8) & 0x00FF00FF) * aFactor + 0x00800080;
  // The upper pair already sits in its final bytes, so the last shift is left out.
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// The colour at each coverage, kept per thread for the last colour asked.
class TCoverageColors {
 public:
  // The table is overwritten when another colour is asked for, so the returned pointer serves one
  // colour at a time. fFilled tells an unfilled table from one made for colour 0.
  const uint32_t* For(uint32_t aPremultipliedColor) {
    if (!fFilled || aPremultipliedColor != fColor) {
      for (uint32_t c = 0; c < 255; ++c) fColors[c] = MulPixel(aPremultipliedColor, c);
      fColors[255] = aPremultipliedColor;
      fColor = aPremultipliedColor;
      fFilled = true;
    }
    return fColors;
  }

 private:
  uint32_t fColors[256] = {};
  uint32_t fColor = 0;
  bool fFilled = false;
};

// Source over of aSource (the colour at the span's coverage).
inline void BlendOver(uint32_t* aPixels, int32_t aCount, uint32_t aSource) {
  const uint32_t inverse = 255 - (aSource >> 24);
  if (inverse == 0) {
    std::fill(aPixels, aPixels + aCount, aSource);
  } else if (inverse < 255) {
    for (int32_t i = 0; i < aCount; ++i) {
      const uint32_t pixel = aPixels[i];
      aPixels[i] = pixel == 0 ? aSource : aSource + MulPixel(pixel, inverse);
    }
  }
}

inline void StoreSpan(uint32_t* aPixels, int32_t aCount, uint32_t aSource) {
  if (aCount == 1)
    *aPixels = aSource;
  else
    std::fill(aPixels, aPixels + aCount, aSource);
}

struct TSpanTarget {
  TBitmapData fTarget;
  const uint32_t* fColors;  // by coverage
  TDirtyBox fNonZero;       // before the fill: every pixel outside is 0
  TDirtyRows* fRows;        // the written columns of each row, when kept
  // The pixels written so far: columns fLeft .. fRight - 1, rows fTop .. fBottom - 1.
  int32_t fLeft, fTop, fRight = 0, fBottom = 0;
};

// One row's spans, clipped to the row; over pixels known to be 0 the
// colour is stored, elsewhere blended.
template <bool kRowIsZero>
void RenderRowSpans(TSpanTarget& aTarget, int32_t aRow, int aCount, const FT_Span* aSpans) {
  const int32_t width = aTarget.fTarget.Width;
  uint32_t* line = aTarget.fTarget.ScanLine(aRow);
  const uint32_t* colors = aTarget.fColors;
  int32_t first = width, last = 0;
  for (const FT_Span *span = aSpans, *end = aSpans + aCount; span != end; ++span) {
    const int32_t x = std::max<int32_t>(span->x, 0);
    // A span at x = -3 with length 10 is clipped to columns 0 to 6.
    const int32_t stop = std::min<int32_t>(int32_t{span->x} + span->len, width);
    const uint32_t source = colors[span->coverage];
    if (stop <= x || source == 0) continue;  // a transparent source changes nothing
    first = std::min(first, x);
    last = std::max(last, stop);
    // Beside the old dirty columns the pixels are still 0, so storing gives the same result as
    // blending. fNonZero stays as it was before the fill.
    if (kRowIsZero || stop <= aTarget.fNonZero.Left || x >= aTarget.fNonZero.Right)
      StoreSpan(line + x, stop - x, source);
    else
      BlendOver(line + x, stop - x, source);
  }
  if (first >= last) return;
  if (aTarget.fRows) aTarget.fRows->Add(aRow, first, last);
  // The first written row sets the box outright; taking minima with the initial 0, 0 would pull
  // its corner to the origin.
  if (aTarget.fRight == 0) {
    aTarget.fLeft = first;
    aTarget.fRight = last;
    aTarget.fTop = aRow;
    aTarget.fBottom = aRow + 1;
    return;
  }
  aTarget.fLeft = std::min(aTarget.fLeft, first);
  aTarget.fRight = std::max(aTarget.fRight, last);
  aTarget.fTop = std::min(aTarget.fTop, aRow);
  aTarget.fBottom = std::max(aTarget.fBottom, aRow + 1);
}

void RenderSpans(int y, int count, const FT_Span* spans, void* user) {
  auto& target = *static_cast<TSpanTarget*>(user);
  // FreeType counts rows from the bottom: at height 20, y = 19 is row 0.
  const int32_t row = target.fTarget.Height - 1 - y;
  if (row < 0 || row >= target.fTarget.Height) return;
  // Decided once per row, so rows above or below the old box skip the column test for each span.
  if (row < target.fNonZero.Top || row >= target.fNonZero.Bottom)
    RenderRowSpans<true>(target, row, count, spans);
  else
    RenderRowSpans<false>(target, row, count, spans);
}

// The last columns of each row that a fill covers at a counted coverage.
struct TExtentTarget {
  const TCoverageSet& fCounted;
  int32_t fWidth;
  int32_t fHeight;
  int32_t* fFirst;  // per row
  int32_t* fLast;
  int32_t fTop;  // the rows with a counted span: fTop .. fBottom - 1
  int32_t fBottom;
};

// Whether a span counts; its columns clipped to the row in aX .. aStop - 1.
inline bool CountedSpan(const TExtentTarget& aTarget, const FT_Span& aSpan, int32_t& aX, int32_t& aStop) {
  if (!aTarget.fCounted[aSpan.coverage]) return false;
  aX = std::max<int32_t>(aSpan.x, 0);
  aStop = std::min<int32_t>(int32_t{aSpan.x} + aSpan.len, aTarget.fWidth);
  return aX < aStop;
}

// The spans of a row come left to right: the first counted one from the
// left and the last from the right, the middle unread.
void CollectRowExtents(int y, int count, const FT_Span* spans, void* user) {
  auto& target = *static_cast<TExtentTarget*>(user);
  const int32_t row = target.fHeight - 1 - y;
  if (row < 0 || row >= target.fHeight) return;
  const FT_Span *span = spans, *end = spans + count;
  int32_t x = 0, stop = 0;
  while (span != end && !CountedSpan(target, *span, x, stop)) ++span;
  if (span == end) return;
  // Stored before the backward search, which reuses x and stop.
  target.fFirst[row] = std::min(target.fFirst[row], x);
  const FT_Span* back = end - 1;
  while (back != span && !CountedSpan(target, *back, x, stop)) --back;
  // No later span counted, so the first one's columns are computed again in case the search
  // overwrote stop.
  if (back == span) CountedSpan(target, *span, x, stop);
  target.fLast[row] = std::max(target.fLast[row], stop - 1);
  target.fTop = std::min(target.fTop, row);
  target.fBottom = std::max(target.fBottom, row + 1);
}

// A path as an FT_Outline over the thread's reused buffers, for one render.
class TFreeTypeOutline {
 public:
  // False when FreeType cannot take the path or the target is empty.
  bool Build(const TPathData& aPath, TFillRule aFillRule, int32_t aWidth, int32_t aHeight) {
    if (!ThreadLibrary() || aWidth <= 0 || aHeight <= 0) return false;
    TOutlineBuilder builder(fBuffers, aHeight);
    if (!builder.Build(aPath)) return false;
    fOutline.n_points = static_cast<short>(fBuffers.fPoints.size());
    fOutline.n_contours = static_cast<short>(fBuffers.fContours.size());
    // These point into the thread's buffers and hold until another outline is built on this
    // thread.
    fOutline.points = fBuffers.fPoints.data();
    fOutline.tags = fBuffers.fTags.data();
    fOutline.contours = fBuffers.fContours.data();
    fOutline.flags = aFillRule == frEvenOdd ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
    // An empty path succeeds without a check; callers test Empty() and skip rendering.
    return Empty() || FT_Outline_Check(&fOutline) == 0;
  }
  bool Empty() const { return fBuffers.fPoints.empty(); }

  // The anti-aliased coverage written into the grey bitmap, clipped to it.
  bool RenderCoverage(TCoverageBitmap& aTarget) {
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(aTarget.Height());
    bitmap.width = static_cast<unsigned>(aTarget.Width());
    bitmap.pitch = aTarget.Width();  // positive: the first row is the top one
    // FreeType writes straight into the coverage bytes, whose rows are packed without padding.
    bitmap.buffer = aTarget.Row(0);
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(ThreadLibrary(), &fOutline, &bitmap) == 0;
  }

  // The anti-aliased spans, clipped to the target, to aSpans.
  bool Render(int32_t aWidth, int32_t aHeight, FT_SpanFunc aSpans, void* aUser) {
    FT_Raster_Params params{};
    params.source = &fOutline;
    // DIRECT sends spans to the callback instead of a bitmap, and CLIP makes FreeType honour
    // clip_box, given in whole pixels.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = aSpans;
    params.user = aUser;
    params.clip_box = {0, 0, aWidth, aHeight};
    return FT_Outline_Render(ThreadLibrary(), &fOutline, &params) == 0;
  }

 private:
  TOutlineBuffers& fBuffers = ThreadBuffers();
  FT_Outline fOutline{};

  static TOutlineBuffers& ThreadBuffers() {
    thread_local TOutlineBuffers buffers;
    return buffers;
  }
};

}  // namespace

// Opaque red at opacity 0.5 gets alpha 128 (127.5 rounded) and red 255 * 128 / 255 = 128, giving
// 0x80800000. Opacity outside 0 to 1 is clamped, and the colour channels end up no larger than
// alpha, as BlendOver needs.
uint32_t PremultipliedColor(TAlphaColor aColor, float aOpacity) {
  const double opacity = std::clamp(static_cast<double>(aOpacity), 0.0, 1.0);
  const uint32_t alpha = static_cast<uint32_t>(std::lround((aColor >> 24) * opacity));
  return (MulPixel(aColor | 0xFF000000, alpha) & 0x00FFFFFF) | (alpha << 24);
}

void BlendSpan(uint32_t* aPixels, int32_t aCount, uint32_t aPremultipliedColor, uint8_t aCoverage) {
  BlendOver(aPixels, aCount, aCoverage == 255 ? aPremultipliedColor : MulPixel(aPremultipliedColor, aCoverage));
}

bool RasterizeGlyphPath(const TPathData& aPath, TFillRule aFillRule, TAlphaColor aColor, float aOpacity,
                        const TBitmapData& aTarget, TDirtyBox& aDirty, TDirtyRows* aRows) {
  TFreeTypeOutline outline;
  if (!outline.Build(aPath, aFillRule, aTarget.Width, aTarget.Height)) return false;
  if (outline.Empty()) return true;
  thread_local TCoverageColors coverageColors;
  // The target takes a copy of aDirty, so the spans are tested against the state before this fill
  // while aDirty itself grows afterwards.
  TSpanTarget target{aTarget, coverageColors.For(PremultipliedColor(aColor, aOpacity)), aDirty, aRows, 0, 0};
  const bool rendered = outline.Render(aTarget.Width, aTarget.Height, RenderSpans, &target);
  // A render that fails part way may have stored spans already. When none was written the box is
  // empty and Add ignores it.
  aDirty.Add({target.fLeft, target.fTop, target.fRight, target.fBottom});  // also after a failed render
  return rendered;
}

bool RasterizeGlyphCoverage(const TPathData& aPath, TFillRule aFillRule, TCoverageBitmap& aTarget) {
  TFreeTypeOutline outline;
  if (!outline.Build(aPath, aFillRule, aTarget.Width(), aTarget.Height())) return false;
  return outline.Empty() || outline.RenderCoverage(aTarget);
}

// Stores colours without blending, so old contents under covered pixels are replaced. The box of
// written pixels is gathered row by row and merged into aDirty at the end.
void ColorCoverage(const TCoverageBitmap& aCoverage, TAlphaColor aColor, float aOpacity, const TBitmapData& aTarget,
                   TDirtyBox& aDirty) {
  thread_local TCoverageColors coverageColors;
  const uint32_t* colors = coverageColors.For(PremultipliedColor(aColor, aOpacity));
  const int32_t width = std::min(aCoverage.Width(), aTarget.Width);
  const int32_t height = std::min(aCoverage.Height(), aTarget.Height);
  TDirtyBox written;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* coverage = aCoverage.Row(y);
    uint32_t* line = aTarget.ScanLine(y);
    int32_t first = width, last = 0;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t source = colors[coverage[x]];
      if (source == 0) continue;  // no coverage, or a transparent colour
      line[x] = source;
      first = std::min(first, x);
      last = x + 1;
    }
    if (first < last) written.Add({first, y, last, y + 1});
  }
  aDirty.Add(written);
}

uint32_t CoverageColor(uint32_t aPremultipliedColor, uint8_t aCoverage) {
  // Gives the same value as the TCoverageColors entry for this coverage, so results can be
  // compared with stored pixels.
  return aCoverage == 255 ? aPremultipliedColor : MulPixel(aPremultipliedColor, aCoverage);
}

void TCoverageRowExtents::Reset(int32_t aWidth, int32_t aHeight) {
  const size_t rows = static_cast<size_t>(std::max(aHeight, 0));
  fWidth = std::max(aWidth, 0);
  // First = width and Last = -1 mark a row as uncovered, even at width 0, and let the callback
  // narrow in with min and max. fTop and fBottom start reversed for the same reason.
  fFirst.assign(rows, fWidth);
  fLast.assign(rows, -1);
  fTop = static_cast<int32_t>(rows);
  fBottom = 0;
}

bool RasterizeGlyphRowExtents(const TPathData& aPath, TFillRule aFillRule, const TCoverageSet& aCounted,
                              int32_t aWidth, int32_t aHeight, TCoverageRowExtents& aExtents) {
  // Done before the path is tried, so a refused or empty path leaves no row covered.
  aExtents.Reset(aWidth, aHeight);
  TFreeTypeOutline outline;
  if (!outline.Build(aPath, aFillRule, aWidth, aHeight)) return false;
  if (outline.Empty()) return true;
  TExtentTarget target{aCounted, aExtents.fWidth, aHeight, aExtents.fFirst.data(), aExtents.fLast.data(),
                       aExtents.fTop, aExtents.fBottom};
  if (outline.Render(aWidth, aHeight, CollectRowExtents, &target)) {
    // The callback worked on copies of the two bounds, while the per-row values went directly into
    // aExtents.
    aExtents.fTop = target.fTop;
    aExtents.fBottom = target.fBottom;
    return true;
  }
  // Drops the rows collected before the failure.
  aExtents.Reset(aWidth, aHeight);
  return false;
}

}  // namespace glyphtide
