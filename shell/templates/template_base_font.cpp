/*
 * Walks a preference list with FontExists and returns the first match with its own two sizes; the
 * fallback is returned without asking whether it exists.
 */
#include "shell/templates/template_base_font.h"

#include "services/widgets/ui_helpers.h"

namespace glyphtide {

namespace {

const TTemplateBaseFont kBaseFonts[] = {
    {u"Verdana", 8, 9},
    {u"Arial", 8, 9},
    {u"Times New Roman", 7, 8},
};
const TTemplateBaseFont kFallbackFont{u"DejaVu Sans", 8, 9};

}  // namespace

TTemplateBaseFont TemplateBaseFont() {
  for (const TTemplateBaseFont& font : kBaseFonts) {
    if (FontExists(font.Family, false, false)) return font;
  }
  return kFallbackFont;
}

}  // namespace glyphtide
