// The drawing canvas over a bitmap's pixels (the platform's FMX canvas):
// Cairo draws backgrounds, rectangles, ellipses, strokes and other paths;
// glyph fills go through FreeType's rasteriser straight into the pixels
// (glyph_rasterizer.h), which is several times faster than Cairo's fill.
//
// Scenes nest: BeginScene saves the drawing state and EndScene restores it.
// The Cairo context is made on the first drawing that needs it, so a scene
// that only clears and fills glyphs never makes one. A canvas belongs to
// one thread at a time; the class-wide lock guards pixel copies between
// bitmaps.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "fontdata/alpha_color.h"
#include "fontdata/int_geometry.h"
#include "outline/drawing/dirty_box.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace glyphtide {

class TPathData;

struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  friend bool operator==(const TRectF&, const TRectF&) = default;
};

enum class TBrushKind : uint8_t { bkNone, bkSolid };
enum class TStrokeCap : uint8_t { scFlat, scRound };
enum class TStrokeJoin : uint8_t { sjMiter, sjRound, sjBevel };
enum class TStrokeDash : uint8_t { sdSolid, sdDash, sdDot };
enum class TFillRule : uint8_t { frNonZero, frEvenOdd };
using enum TBrushKind;
using enum TStrokeCap;
using enum TStrokeJoin;
using enum TStrokeDash;
using enum TFillRule;

struct TCanvasFill {
  TBrushKind Kind = bkSolid;
  TAlphaColor Color = claBlack;
};

struct TCanvasStroke {
  TBrushKind Kind = bkSolid;
  TAlphaColor Color = claBlack;
  float Thickness = 1;
  TStrokeCap Cap = scFlat;
  TStrokeJoin Join = sjMiter;
  TStrokeDash Dash = sdSolid;
};

class TCanvas {
 public:
  // aPixels: premultiplied ARGB32 rows of aWidth x aHeight, not owned;
  // aPixelsZero when every pixel is 0 to begin with.
  TCanvas(uint32_t* aPixels, int32_t aWidth, int32_t aHeight, bool aPixelsZero = false);
  // Every pixel outside aDirty is 0 to begin with; aRows, when given, is
  // kept up to date with the box (not owned, outlives the canvas).
  TCanvas(uint32_t* aPixels, int32_t aWidth, int32_t aHeight, const TDirtyBox& aDirty, TDirtyRows* aRows = nullptr);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }

  // False (and no scene) for an empty canvas, or inside a scene whose Cairo
  // context fell into an error.
  bool BeginScene();
  void EndScene();
  int32_t SceneDepth() const { return fSceneDepth; }

  TCanvasFill Fill;
  TCanvasStroke Stroke;
  TFillRule FillRule = frNonZero;

  // Every pixel becomes aColor, as Cairo paints it with the source operator.
  void Clear(TAlphaColor aColor);
  void FillRect(const TRectF& aRect, float aOpacity);
  void FillEllipse(const TRectF& aRect, float aOpacity);
  // Cairo's fill of any path.
  void FillPath(const TPathData& aPath, float aOpacity);
  // The glyph fill: FreeType's rasteriser with the fill rule, blended in the
  // fill colour; Cairo's fill where FreeType cannot take the path.
  void FillGlyphPath(const TPathData& aPath, float aOpacity);
  void DrawPath(const TPathData& aPath, float aOpacity);
  void DrawLine(const TPointF& aFrom, const TPointF& aTo, float aOpacity);

  // Runs aDraw on the Cairo context between a save and a restore, inside a
  // scene; false without a scene or when Cairo cannot draw or fell into an
  // error.
  bool DrawWithContext(const std::function<bool(cairo_t* aContext)>& aDraw);

  // Pixels read or written outside the canvas.
  void Flush();
  void MarkDirty();
  // Every pixel outside it is 0.
  const TDirtyBox& DirtyBox() const { return fDirty; }

  // The class-wide canvas lock.
  static std::mutex& Lock();

 private:
  // The context with one save per open scene; nullptr when Cairo cannot
  // draw on the pixels. Drawing through it may touch any pixel.
  cairo_t* Context();
  void BeforePixelWrite();
  void AfterPixelWrite();
  void SetSource(TAlphaColor aColor, float aOpacity);
  void ApplyStroke();
  void AddPath(const TPathData& aPath);

  uint32_t* fPixels;
  int32_t fWidth;
  int32_t fHeight;
  cairo_surface_t* fSurface = nullptr;
  cairo_t* fContext = nullptr;
  int32_t fSceneDepth = 0;
  TDirtyBox fDirty;  // every pixel outside it is 0
  TDirtyRows* fRows;
};

// Opens a scene and ends it when leaving the block.
class TCanvasScene {
 public:
  explicit TCanvasScene(TCanvas& aCanvas) : fCanvas(aCanvas), fOpen(aCanvas.BeginScene()) {}
  ~TCanvasScene() {
    if (fOpen) fCanvas.EndScene();
  }
  TCanvasScene(const TCanvasScene&) = delete;
  TCanvasScene& operator=(const TCanvasScene&) = delete;
  bool Open() const { return fOpen; }

 private:
  TCanvas& fCanvas;
  bool fOpen;
};

}  // namespace glyphtide
