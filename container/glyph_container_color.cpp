// A glyph's colour: clearing it and its layers written as an SVG document.
#include <charconv>
#include <cstdio>
#include <string>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/global_metrics.h"
#include "foundation/text.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

// Font outlines have y pointing up and SVG has it pointing down, so the group flips the vertical
// axis. The svg and g elements opened here are closed by kSvgClosing.
constexpr char kSvgOpening[] =
    "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\"><g transform=\"scale(1,-1)\">";
constexpr char kSvgClosing[] = "</g></svg>";

// Alpha over 255 with eight decimals and a full stop, whatever the locale.
std::string Opacity(uint32_t aAlpha) {
  // to_chars writes no terminating zero, so the string is cut at result.ptr. An alpha of 128 gives
  // 0.50196078, which fits the buffer easily.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, aAlpha / 255.0, std::chars_format::fixed, 8);
  return std::string(buffer, result.ptr);
}

// The colour attribute aName of a layer with entry aEntry of aPalette.
std::string ColorAttribute(const std::string& aName, int32_t aEntry, const TFontPalette& aPalette,
                           bool aIncludeCPAL) {
  // The foreground entry is no index into the palette, so it has to be handled before Items is
  // called. It carries no opacity attribute.
  if (aEntry == kForegroundPaletteEntry) return aName + "=\"currentColor\"";
  const TAlphaColor color = aPalette.Items(aEntry).Color;
  // Alpha sits in the top byte, then red, green and blue: 0x80FF0000 gives alpha 128 and #FF0000.
  const unsigned alpha = color >> 24, red = (color >> 16) & 0xFF, green = (color >> 8) & 0xFF, blue = color & 0xFF;
  // Room for the hash sign, six hex digits and the terminating zero.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", red, green, blue);
  // With aIncludeCPAL, entry 3 becomes var(--color3, #FF0000): the renderer may supply the palette
  // colour, and the hex value is the fallback.
  std::string text = aIncludeCPAL ? aName + "=\"var(--color" + std::to_string(aEntry) + ", " + hex + ")\""
                                  : aName + "=\"" + hex + "\"";
  // Full opacity is the SVG default, so the attribute is written only for other alpha values.
  if (alpha != 255) text += " " + aName + "-opacity=\"" + Opacity(alpha) + "\"";
  return text;
}

std::string LayerStyle(int32_t aEntry, const TFontPalette& aPalette, bool aIncludeCPAL, bool aSingleLine,
                       int32_t aStrokeWidth) {
  // Single-line outlines are drawn as strokes, so the layer colour moves from fill to stroke and
  // the fill is switched off; otherwise SVG would fill the path in black.
  if (!aSingleLine) return ColorAttribute("fill", aEntry, aPalette, aIncludeCPAL);
  return "fill=\"none\" " + ColorAttribute("stroke", aEntry, aPalette, aIncludeCPAL) + " stroke-width=\"" +
         std::to_string(aStrokeWidth) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
}

}  // namespace

void TGlyphContainer::ClearColor() {
  fColorGlyphs.Clear();
  fColorSVGDocument.Clear();
}

void TGlyphContainer::ConvertCOLRtoSVG(bool aIncludeCPAL, bool aSingleLine, int32_t aStrokeWidth,
                                       int32_t aColorPaletteIndex) {
  // The old document goes first, so a glyph without colour layers ends with an empty one. The
  // property change is reported in both cases.
  fColorSVGDocument.Clear();
  if (fColorGlyphs.Count() > 0) {
    const TFontPalette& palette = fFontContainer->Palettes().Items(aColorPaletteIndex);
    std::string document = std::string(kSvgOpening) + "\r\n";
    // Layers are written in list order, and SVG paints later elements over earlier ones, so this
    // order decides what lies on top.
    for (int32_t i = 0; i < fColorGlyphs.Count(); ++i) {
      const TColorGlyph& layer = fColorGlyphs.GetItem(i);
      const TOutlineBase* outline = layer.Glyph->MainOutline();
      if (outline == nullptr) continue;
      const std::string style = LayerStyle(layer.PaletteEntryIndex, palette, aIncludeCPAL, aSingleLine, aStrokeWidth);
      document += ToUtf8(outline->ToPath(aSingleLine, FromUtf8(style))) + "\r\n";
    }
    document += std::string(kSvgClosing) + "\r\n";
    fColorSVGDocument.WriteBuffer(document.data(), static_cast<int64_t>(document.size()));
    // Rewinds the stream so that the next read starts at the opening tag.
    fColorSVGDocument.SetPosition(0);
  }
  DoStateChange({gsPropertyChanged}, {});
}

}  // namespace glyphtide
