// The empty template's sheets drawn on the print preview's canvas: template
// pages, the guideline underlay and the instruction page, with the
// printer's printable area when the preview prints directly.
#pragma once

#include "shell/preview/template_print_job.h"
#include "shell/templates/template_page_drawing.h"

namespace glyphtide {

class TFontTemplate;

// The canvas of the preview's page being drawn, in its paper units.
TTemplatePageCanvas PreviewPageCanvas(TPrintPreview& aPreview);

// Draws aSheet of aTemplate on the preview's canvas.
void DrawTemplateSheet(TPrintPreview& aPreview, const TTemplateSheet& aSheet, const TTemplateDrawingSources& aSources,
                       const TFontTemplate& aTemplate);

}  // namespace glyphtide
