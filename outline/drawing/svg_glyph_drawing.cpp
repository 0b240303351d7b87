// SVG glyphs through librsvg on the canvas' Cairo context.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <vector>

#include "foundation/streams.h"
#include "outline/drawing/bitmap_drawing.h"
#include "outline/drawing/outline_drawing.h"

namespace glyphtide {

namespace {

// An empty result stands for every failure: an empty stream, a document over the size limit or
// nothing read. The size is checked before memory is taken for it.
std::vector<uint8_t> ReadDocument(TStream& aDocument) {
  const int64_t size = aDocument.Size();
  if (size <= 0 || size > kMaxSvgDocumentSize) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  aDocument.SetPosition(0);
  // A read may give fewer bytes than asked for; the zeroed tail is cut off so that the parser does
  // not see it.
  bytes.resize(static_cast<size_t>(aDocument.Read(bytes.data(), size)));
  return bytes;
}

// The handle reads the bytes as they stand: no base file, so every
// reference to another file or a URL fails inside librsvg.
RsvgHandle* OpenDocument(const std::vector<uint8_t>& aBytes) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(aBytes.data(), aBytes.size(), &error);
  if (error) g_error_free(error);
  return handle;
}

}  // namespace

// Background and guides are painted before the document is looked at, so a false result after the
// scene has opened still leaves them on the canvas, without the glyph.
bool DrawSvgGlyph(TCanvas& aCanvas, TStream& aDocument, int32_t aUnitsPerEm, const TOutlineDrawOptions& aOptions,
                  const TOutlinePositionScaleTransformData& aTransform) {
  TCanvasScene scene(aCanvas);
  if (!scene.Open()) return false;
  DrawCanvasBackground(aCanvas, aOptions);
  DrawMetricAreas(aCanvas, aOptions, aTransform.Matrix());
  const std::vector<uint8_t> bytes = ReadDocument(aDocument);
  if (bytes.empty() || aUnitsPerEm <= 0) return false;
  RsvgHandle* handle = OpenDocument(bytes);
  if (!handle) return false;
  const bool drawn = aCanvas.DrawWithContext([&](cairo_t* aContext) {
    // SVG's y axis points down like the canvas', so both scales are positive here, unlike in
    // Matrix(). The viewport is one em square in font units: 1000 units at scale 0.05 cover 50
    // canvas units.
    cairo_translate(aContext, aTransform.Origin.X, aTransform.Origin.Y);
    cairo_scale(aContext, aTransform.Scale, aTransform.Scale);
    const RsvgRectangle viewport{0, 0, static_cast<double>(aUnitsPerEm), static_cast<double>(aUnitsPerEm)};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(handle, aContext, &viewport, &error);
    if (error) g_error_free(error);
    return ok;
  });
  g_object_unref(handle);
  return drawn;
}

}  // namespace glyphtide
