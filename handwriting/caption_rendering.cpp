/*
 * Measures and draws one line of bold text with cairo, and decides which text a template cell's
 * caption shows. Each call builds its own surface and context and selects the face anew, so no
 * drawing state passes from one call to the next. Measuring and rendering share the same face
 * setup, which keeps an advance measured here equal to the one used for centring. The
 * installed-family check asks fontconfig alone and draws nothing.
 */
#include "handwriting/caption_rendering.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>

#include "fontdata/character_selection.h"
#include "fontdata/code_page_conversion.h"
#include "handwriting/font_template.h"

namespace glyphtide {

namespace {

struct TSurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct TContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using TSurfacePtr = std::unique_ptr<cairo_surface_t, TSurfaceFree>;
using TContextPtr = std::unique_ptr<cairo_t, TContextFree>;

void SelectCaptionFace(cairo_t* aContext, double aEm, const char* aFamily = kCaptionFamily) {
  cairo_select_font_face(aContext, aFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(aContext, aEm);
  // Unhinted: at a dozen samples per em, hinted advances would round
  // every letter to whole samples and a long line would drift.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  // The context takes a copy of the options, so they can be destroyed right after.
  cairo_set_font_options(aContext, options);
  cairo_font_options_destroy(options);
}

// A context on a one-pixel surface, for measuring.
TContextPtr MeasuringContext(TSurfacePtr& aSurface) {
  // The context holds its own reference to the surface, so the order in which the caller's two
  // pointers are released does not matter.
  aSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  return TContextPtr(cairo_create(aSurface.get()));
}

// Glyph index 0 is the font's "missing glyph" box, so a first glyph of 0 means the face cannot
// show the character. Only the first glyph is looked at, and text that yields no glyphs counts as
// present.
bool FaceHasGlyph(const std::string& aUtf8) {
  TSurfacePtr surface;
  const TContextPtr context = MeasuringContext(surface);
  SelectCaptionFace(context.get(), 32);
  cairo_scaled_font_t* font = cairo_get_scaled_font(context.get());
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  // With glyphs null and count 0 cairo allocates the array itself, which is why it is freed below.
  if (cairo_scaled_font_text_to_glyphs(font, 0, 0, aUtf8.c_str(), int(aUtf8.size()), &glyphs, &count, nullptr,
                                       nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
    return true;  // nothing to ask: the character stays
  const bool has = count == 0 || glyphs[0].index != 0;
  cairo_glyph_free(glyphs);
  return has;
}

}  // namespace

TText CellCaptionOf(const TFontTemplate& aTemplate, int32_t aPage, int32_t aColumn, int32_t aRow, bool aDecimal) {
  int32_t codepoint = aTemplate.GetCellCodepoint(aPage, aColumn, aRow);
  // The conversion comes before the test for a negative value, so a negative result of either step
  // gives an empty caption.
  if (aTemplate.IsSymbol) codepoint = AnsiCodeToUnicode(codepoint);
  if (codepoint < 0) return {};
  const TText text = CodepointToDisplayText(codepoint, false);
  if (FaceHasGlyph(ToUtf8(text))) return text;
  char code[16];
  // For a character the face lacks: 0x20AC gives "8364" in decimal or "$20AC" in hexadecimal, and
  // codes below 256 take two digits, as in "$B5".
  if (aDecimal)
    std::snprintf(code, sizeof code, "%d", int(codepoint));
  else
    std::snprintf(code, sizeof code, codepoint < 256 ? "$%02X" : "$%04X", unsigned(codepoint));
  return FromUtf8(code);
}

// fontconfig answers with the nearest font when the family is absent, so a match alone proves
// nothing; the matched font's first family name must equal aFamily, ignoring case.
bool CaptionFamilyInstalled(const char* aFamily) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(aFamily));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* family = nullptr;
  // The family string belongs to the match and must be compared before the match is destroyed.
  const bool found = match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                     strcasecmp(reinterpret_cast<const char*>(family), aFamily) == 0;
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

double CaptionLineHeightPerEm(const char* aFamily) {
  TSurfacePtr surface;
  const TContextPtr context = MeasuringContext(surface);
  // Measured at size 100 and divided by it below; with metrics hinting off the result is not
  // rounded to whole samples.
  SelectCaptionFace(context.get(), 100, aFamily);
  cairo_font_extents_t e;
  cairo_font_extents(context.get(), &e);
  return (e.ascent + e.descent) / 100;
}

double CaptionTextAdvance(TTextView aText, double aEm, const char* aFamily) {
  // Written as a negation so that a NaN size is refused along with zero and negative ones.
  if (aText.empty() || !(aEm > 0)) return 0;
  TSurfacePtr surface;
  const TContextPtr context = MeasuringContext(surface);
  SelectCaptionFace(context.get(), aEm, aFamily);
  const std::string utf8 = ToUtf8(aText);
  cairo_text_extents_t text;
  cairo_text_extents(context.get(), utf8.c_str(), &text);
  return text.x_advance;
}

TSamplePatch RenderCaption(TTextView aText, double aEm, double aCentreX, double aCentreY, int32_t aWidth,
                           int32_t aHeight, const char* aFamily) {
  TSamplePatch patch;
  if (aWidth <= 0 || aHeight <= 0) return patch;
  patch.Width = aWidth;
  patch.Height = aHeight;
  // From here on every early return gives a patch of the requested size with no darkness in it,
  // while a bad size above gives an empty patch.
  patch.Values.assign(size_t(aWidth) * size_t(aHeight), 0.0f);
  if (aText.empty() || !(aEm > 0)) return patch;
  const TSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, aWidth, aHeight));
  const TContextPtr context(cairo_create(surface.get()));
  cairo_t* c = context.get();
  SelectCaptionFace(c, aEm, aFamily);
  const std::string utf8 = ToUtf8(aText);
  cairo_font_extents_t font;
  cairo_font_extents(c, &font);
  cairo_text_extents_t text;
  cairo_text_extents(c, utf8.c_str(), &text);
  cairo_set_source_rgba(c, 0, 0, 0, 1);
  // cairo places text by its baseline, so the line box is centred by shifting it. With centre 20,
  // ascent 12 and descent 4 the baseline lies at 24 and the box runs from 12 to 28.
  cairo_move_to(c, aCentreX - text.x_advance / 2, aCentreY + (font.ascent - font.descent) / 2);
  cairo_show_text(c, utf8.c_str());
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(surface.get());
  if (cairo_status(c) != CAIRO_STATUS_SUCCESS) return patch;
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // The surface holds only alpha, and opaque black ink makes alpha the coverage, 0 to 255, hence
  // the darkness. Rows are stepped by the stride because cairo may pad them beyond aWidth.
  for (int32_t y = 0; y < aHeight; ++y)
    for (int32_t x = 0; x < aWidth; ++x) patch.At(x, y) = data[size_t(y) * size_t(stride) + size_t(x)] / 255.0f;
  return patch;
}

}  // namespace glyphtide
