/*
 * Draws shapes, strokes and glyph fills into pixels owned by the caller, while tracking which of
 * them may be non-zero. Drawing has an effect only inside a scene. Cairo drawing obtains its
 * context from Context(), which creates it on demand and gives up the dirty box, as Cairo may
 * touch any pixel. Clear and FillGlyphPath write the pixels directly instead, between
 * BeforePixelWrite and AfterPixelWrite, so that Cairo's view of the surface stays in step with
 * memory.
 */
#include "outline/drawing/canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "outline/drawing/glyph_rasterizer.h"
#include "outline/drawing/path_data.h"

namespace glyphtide {

namespace {

// One byte of the colour as 0 to 1: 0x80 gives 128 / 255, about 0.502.
double Channel(TAlphaColor aColor, int aShift) { return ((aColor >> aShift) & 0xFF) / 255.0; }

bool Finite(const TRectF& aRect) {
  return std::isfinite(aRect.Left) && std::isfinite(aRect.Top) && std::isfinite(aRect.Right) &&
         std::isfinite(aRect.Bottom);
}

// The pixel Cairo's source-operator paint of aColor leaves: the colour
// itself when opaque, 0 when transparent, else what Cairo paints on one
// pixel (the last colour asked for is kept).
uint32_t SourcePaintPixel(TAlphaColor aColor) {
  const uint32_t alpha = aColor >> 24;
  if (alpha == 0) return 0;
  if (alpha == 255) return aColor;
  // The initial lastColor of 0 can't give a false hit, because fully transparent colours have
  // returned above. Being per thread, the pair needs no lock.
  thread_local TAlphaColor lastColor = 0;
  thread_local uint32_t lastPixel = 0;
  if (aColor == lastColor) return lastPixel;
  uint32_t pixel = 0;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&pixel), CAIRO_FORMAT_ARGB32, 1, 1, 4);
  cairo_t* context = cairo_create(surface);
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(context, Channel(aColor, 16), Channel(aColor, 8), Channel(aColor, 0), Channel(aColor, 24));
  cairo_paint(context);
  cairo_destroy(context);
  // Cairo may hold back drawing until a flush, so pixel is read only after this.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  lastColor = aColor;
  lastPixel = pixel;
  return pixel;
}

}  // namespace

// Pixels known to be zero start with an empty dirty box; otherwise the whole canvas counts as
// dirty.
TCanvas::TCanvas(uint32_t* aPixels, int32_t aWidth, int32_t aHeight, bool aPixelsZero)
    : TCanvas(aPixels, aWidth, aHeight, aPixelsZero ? TDirtyBox{} : TDirtyBox::Whole(aWidth, aHeight)) {}

TCanvas::TCanvas(uint32_t* aPixels, int32_t aWidth, int32_t aHeight, const TDirtyBox& aDirty, TDirtyRows* aRows)
    : fPixels(aPixels), fWidth(aWidth), fHeight(aHeight), fDirty(aDirty), fRows(aRows) {}

TCanvas::~TCanvas() {
  if (fContext) cairo_destroy(fContext);
  if (fSurface) cairo_surface_destroy(fSurface);
}

std::mutex& TCanvas::Lock() {
  static std::mutex lock;
  return lock;
}

cairo_t* TCanvas::Context() {
  if (!fContext) {
    if (!fSurface)
      fSurface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(fPixels), CAIRO_FORMAT_ARGB32,
                                                     fWidth, fHeight, fWidth * 4);
    if (cairo_surface_status(fSurface) != CAIRO_STATUS_SUCCESS) return nullptr;
    fContext = cairo_create(fSurface);
    // Catches up on scenes opened before the context existed, so that each later EndScene finds a
    // save to restore.
    for (int32_t i = 0; i < fSceneDepth; ++i) cairo_save(fContext);
  }
  if (cairo_status(fContext) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Done before the caller draws, so the promise that pixels outside the box are 0 holds whatever
  // Cairo touches.
  fDirty = TDirtyBox::Whole(fWidth, fHeight);
  if (fRows) fRows->Forget();
  return fContext;
}

bool TCanvas::BeginScene() {
  if (fWidth <= 0 || fHeight <= 0 || !fPixels) return false;
  // A context that met invalid input (a non-finite matrix, say) stays in
  // error: the next outermost scene starts a fresh one.
  if (fContext && cairo_status(fContext) != CAIRO_STATUS_SUCCESS) {
    if (fSceneDepth > 0) return false;
    cairo_destroy(fContext);
    fContext = nullptr;
  }
  // Without a context only the depth is counted; Context() adds the saves later.
  if (fContext) cairo_save(fContext);
  ++fSceneDepth;
  return true;
}

void TCanvas::EndScene() {
  // An EndScene with no open scene is ignored, which keeps the depth from going negative.
  if (fSceneDepth == 0) return;
  --fSceneDepth;
  if (!fContext) return;
  cairo_restore(fContext);
  if (fSceneDepth == 0) cairo_surface_flush(fSurface);
}

void TCanvas::Flush() {
  if (fSurface) cairo_surface_flush(fSurface);
}

// For pixels changed outside the canvas: nothing is known about where, so the box becomes the
// whole canvas. AfterPixelWrite leaves the box alone, as its callers keep it up to date
// themselves.
void TCanvas::MarkDirty() {
  fDirty = TDirtyBox::Whole(fWidth, fHeight);
  if (fRows) fRows->Forget();
  if (fSurface) cairo_surface_mark_dirty(fSurface);
}

void TCanvas::BeforePixelWrite() {
  if (fSurface) cairo_surface_flush(fSurface);
}

void TCanvas::AfterPixelWrite() {
  if (fSurface) cairo_surface_mark_dirty(fSurface);
}

// Needs a context already obtained from Context(). Opacity scales only the alpha, because Cairo
// takes the colour unpremultiplied: alpha 0x80 at opacity 0.5 gives about 0.251.
void TCanvas::SetSource(TAlphaColor aColor, float aOpacity) {
  cairo_set_source_rgba(fContext, Channel(aColor, 16), Channel(aColor, 8), Channel(aColor, 0),
                        Channel(aColor, 24) * std::clamp(static_cast<double>(aOpacity), 0.0, 1.0));
}

// Replaces the current path. The commands share one point list, and p advances by one point for a
// move or line, two for a quadratic, three for a cubic and none for a close.
void TCanvas::AddPath(const TPathData& aPath) {
  cairo_new_path(fContext);
  const auto& points = aPath.Points();
  size_t p = 0;
  TPointF current;
  for (const TPathCommand command : aPath.Commands()) {
    switch (command) {
      case pcMoveTo:
        current = points[p++];
        cairo_move_to(fContext, current.X, current.Y);
        break;
      case pcLineTo:
        current = points[p++];
        cairo_line_to(fContext, current.X, current.Y);
        break;
      case pcQuadTo: {
        const TPointF q = points[p], e = points[p + 1];
        p += 2;
        // Cairo has no quadratic curves, so each is raised to the equal cubic, with controls two
        // thirds of the way from either end to the quadratic's control. From 0 through 3 to 6, the
        // controls are 2 and 4.
        const double k = 2.0 / 3.0;
        cairo_curve_to(fContext, current.X + k * (q.X - current.X), current.Y + k * (q.Y - current.Y),
                       e.X + k * (q.X - e.X), e.Y + k * (q.Y - e.Y), e.X, e.Y);
        current = e;
        break;
      }
      case pcCurveTo: {
        const TPointF c1 = points[p], c2 = points[p + 1], e = points[p + 2];
        p += 3;
        cairo_curve_to(fContext, c1.X, c1.Y, c2.X, c2.Y, e.X, e.Y);
        current = e;
        break;
      }
      case pcClose:
        cairo_close_path(fContext);
        break;
    }
  }
}

void TCanvas::Clear(TAlphaColor aColor) {
  if (fSceneDepth == 0) return;
  const uint32_t pixel = SourcePaintPixel(aColor);
  // With an empty dirty box every pixel is already 0, so clearing to transparent costs no pixel
  // writes.
  if (pixel == 0 && fDirty.Empty()) {
    if (fRows) fRows->Reset(fHeight);
    return;
  }
  BeforePixelWrite();
  // Only pixels in the box can be non-zero, so clearing those zeroes the whole canvas and the box
  // can become empty.
  if (pixel == 0) {
    if (fRows)
      fRows->Clear(fPixels, fWidth, fDirty);
    else
      ClearDirtyBox(fPixels, fWidth, fDirty);
    fDirty = {};
    if (fRows) fRows->Reset(fHeight);
  } else {
    std::fill(fPixels, fPixels + static_cast<size_t>(fWidth) * static_cast<size_t>(fHeight), pixel);
    fDirty = TDirtyBox::Whole(fWidth, fHeight);
    if (fRows) fRows->Forget();
  }
  AfterPixelWrite();
}

void TCanvas::FillRect(const TRectF& aRect, float aOpacity) {
  // Context() is tested last, so a call that draws nothing neither creates a context nor widens
  // the dirty box.
  if (fSceneDepth == 0 || Fill.Kind == bkNone || !Finite(aRect) || !Context()) return;
  cairo_new_path(fContext);
  cairo_rectangle(fContext, aRect.Left, aRect.Top, aRect.Width(), aRect.Height());
  SetSource(Fill.Color, aOpacity);
  cairo_fill(fContext);
}

void TCanvas::FillEllipse(const TRectF& aRect, float aOpacity) {
  if (fSceneDepth == 0 || Fill.Kind == bkNone || !Finite(aRect)) return;
  // Absolute radii let a rectangle with swapped edges draw the same ellipse. A zero radius must
  // stop here, since scaling by 0 gives a singular matrix and puts the context in error.
  const double rx = std::abs(aRect.Width()) / 2, ry = std::abs(aRect.Height()) / 2;
  if (rx <= 0 || ry <= 0 || !Context()) return;
  cairo_new_path(fContext);
  cairo_save(fContext);
  cairo_translate(fContext, (aRect.Left + aRect.Right) / 2.0, (aRect.Top + aRect.Bottom) / 2.0);
  cairo_scale(fContext, rx, ry);
  cairo_arc(fContext, 0, 0, 1, 0, 2 * std::numbers::pi);
  // Cairo's restore brings back the matrix but keeps the path, so the unit circle stays an ellipse
  // in canvas coordinates for the fill.
  cairo_restore(fContext);
  SetSource(Fill.Color, aOpacity);
  cairo_fill(fContext);
}

void TCanvas::FillPath(const TPathData& aPath, float aOpacity) {
  if (fSceneDepth == 0 || Fill.Kind == bkNone || aPath.IsEmpty() || !Context()) return;
  AddPath(aPath);
  cairo_set_fill_rule(fContext, FillRule == frEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  SetSource(Fill.Color, aOpacity);
  cairo_fill(fContext);
}

void TCanvas::FillGlyphPath(const TPathData& aPath, float aOpacity) {
  if (fSceneDepth == 0 || Fill.Kind == bkNone || aPath.IsEmpty()) return;
  BeforePixelWrite();
  const TBitmapData target{fPixels, fWidth, fHeight};
  // The rasteriser receives the dirty box and rows along with the pixels. When it declines the
  // path, FillPath draws it through Cairo.
  if (RasterizeGlyphPath(aPath, FillRule, Fill.Color, aOpacity, target, fDirty, fRows)) {
    AfterPixelWrite();
    return;
  }
  FillPath(aPath, aOpacity);
}

void TCanvas::ApplyStroke() {
  cairo_set_line_width(fContext, Stroke.Thickness);
  cairo_set_line_cap(fContext, Stroke.Cap == scRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  switch (Stroke.Join) {
    case sjMiter:
      cairo_set_line_join(fContext, CAIRO_LINE_JOIN_MITER);
      break;
    case sjRound:
      cairo_set_line_join(fContext, CAIRO_LINE_JOIN_ROUND);
      break;
    case sjBevel:
      cairo_set_line_join(fContext, CAIRO_LINE_JOIN_BEVEL);
      break;
  }
  const double w = std::max(1.0, static_cast<double>(Stroke.Thickness));
  const double dash[2] = {Stroke.Dash == sdDot ? w : 3 * w, w};
  cairo_set_dash(fContext, dash, Stroke.Dash == sdSolid ? 0 : 2, 0);
  SetSource(Stroke.Color, 1);
}

void TCanvas::DrawPath(const TPathData& aPath, float aOpacity) {
  if (fSceneDepth == 0 || Stroke.Kind == bkNone || aPath.IsEmpty() || !std::isfinite(Stroke.Thickness) || !Context())
    return;
  AddPath(aPath);
  ApplyStroke();
  // Overrides the full-opacity source left by ApplyStroke.
  SetSource(Stroke.Color, aOpacity);
  cairo_stroke(fContext);
}

bool TCanvas::DrawWithContext(const std::function<bool(cairo_t* aContext)>& aDraw) {
  if (fSceneDepth == 0 || !Context()) return false;
  cairo_save(fContext);
  // A path isn't part of Cairo's saved state, so leftovers from earlier drawing are dropped here
  // before aDraw can pick them up.
  cairo_new_path(fContext);
  // The status is read before the restore, so an error raised during aDraw makes the result false
  // even if aDraw returned true.
  const bool drawn = aDraw(fContext) && cairo_status(fContext) == CAIRO_STATUS_SUCCESS;
  cairo_restore(fContext);
  return drawn;
}

void TCanvas::DrawLine(const TPointF& aFrom, const TPointF& aTo, float aOpacity) {
  TPathData line;
  line.MoveTo(aFrom);
  line.LineTo(aTo);
  DrawPath(line, aOpacity);
}

}  // namespace glyphtide
