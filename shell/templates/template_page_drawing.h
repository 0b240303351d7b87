// The empty-template pages: a template page (header with logo, title and
// page label, the grid of cells with captions and guide lines), the
// guideline underlay laid under thin paper, and the instruction page,
// drawn in paper units on any canvas.
#pragma once

#include <cstdint>
#include <optional>

#include <QImage>

#include "handwriting/font_template.h"
#include "services/app_settings.h"
#include "shell/templates/paper_canvas.h"

namespace glyphtide {

enum TTemplatePageMode : int32_t {
  tpmTemplatePage = 0,
  tpmGuidelineUnderlay = 1,
  tpmInstructionPage = 2,  // its first-print form
};

// What the drawing reads of the main window.
struct TTemplateDrawingSources {
  const TAppSettings& Settings;
  // The logo of the template pages (LoadCustomLogo); a null picture paints none.
  const QImage& CustomLogo;
};

// Pen widths in paper units.
inline constexpr int32_t kGuideLinePen = 10;
inline constexpr int32_t kGridPen = 20;
inline constexpr int32_t kFramePen = 30;
inline constexpr int32_t kUnderlayBaselinePen = 60;
// The header keeps its logo and texts only above this height.
inline constexpr int32_t kMinHeaderWithTexts = 2 * 254;

// The layout of a template page, in paper units.
struct TTemplatePageGeometry {
  TPaperRect Area;           // inside the margins (and the printable area)
  int32_t HeaderHeight = 0;  // F
  int32_t CellWidth = 0;     // I
  int32_t CellHeight = 0;    // J
  int32_t CaptionSize = 0;   // K, points
  int32_t TickLength = 0;    // N
  int32_t GridTop = 0;       // G = top + F
  int32_t GridRight = 0;     // left + columns x I, the frame's right edge
  // The outer frame: left, top, the grid's right edge, bottom.
  TPaperRect Frame() const { return {Area.Left, Area.Top, GridRight, Area.Bottom}; }
};

// None when the template has no cells. aBaseSize is the base font's size
// of template pages.
std::optional<TTemplatePageGeometry> TemplatePageGeometry(const TTemplatePageCanvas& aCanvas,
                                                          const TAppSettings& aSettings, const TFontTemplate& aTemplate,
                                                          int32_t aBaseSize);

// Draws page aPageNumber (from 1) of aPageCount, the underlay or the
// instruction page (page number and count unused) on the canvas.
void DrawTemplatePage(const TTemplatePageCanvas& aCanvas, const TTemplateDrawingSources& aSources,
                      const TFontTemplate& aTemplate, int32_t aPageNumber, int32_t aPageCount, TTemplatePageMode aMode);

}  // namespace glyphtide
