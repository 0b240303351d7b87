// Shared fixtures of the template-page tests: the built-in templates,
// pages drawn as pictures or recorded, and pixel measurements.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QImage>

#include "handwriting/font_templates.h"
#include "services/app_settings.h"
#include "shell/templates/template_page_drawing.h"
#include "shell/templates/tests/recording_paint_device.h"

namespace glyphtide::testing {

// The four built-in templates.
class TBuiltInTemplates {
 public:
  TBuiltInTemplates() { fTemplates.AddBuiltInTemplates(); }
  TFontTemplate& Get(const char16_t* aName) const;

 private:
  TFontTemplates fTemplates;
};

// What a page is drawn from: default settings and the built-in logo.
struct TPageInputs {
  TAppSettings Settings;
  QImage Logo;
  TPageInputs();
  TTemplateDrawingSources Sources() const { return {Settings, Logo}; }
};

QImage DrawPageImage(const TPageInputs& aInputs, const TFontTemplate& aTemplate, int32_t aPage, int32_t aDpi,
                     TTemplatePageMode aMode = tpmTemplatePage);

// The page drawn on the recording device.
TRecording RecordPage(const TPageInputs& aInputs, const TFontTemplate& aTemplate, int32_t aPage,
                      TTemplatePageMode aMode = tpmTemplatePage);

// Luminance below this is ink.
inline constexpr int kDark = 128;
bool IsDark(const QImage& aPage, int x, int y);
// The centre of the dark run nearest aExpected along row y (or column x)
// within aReach pixels; none when no pixel there is dark.
std::optional<double> DarkRunCentreInRow(const QImage& aPage, int y, double aExpected, int aReach);
std::optional<double> DarkRunCentreInColumn(const QImage& aPage, int x, double aExpected, int aReach);
// Whether any pixel of the rectangle (pixels, right and bottom exclusive) is dark.
bool AnyDark(const QImage& aPage, int aLeft, int aTop, int aRight, int aBottom);

// The letter page's layout with the default margins, worked out here from
// the figures of the page (not from the drawing's own code), in paper units.
struct TExpectedGrid {
  int32_t Left = 1905, Top = 2540, Right = 21590 - 1905, Bottom = 27940 - 2540;
  int32_t F = 0, I = 0, J = 0, G = 0;
  explicit TExpectedGrid(const TFontTemplate& aTemplate);
};

}  // namespace glyphtide::testing
