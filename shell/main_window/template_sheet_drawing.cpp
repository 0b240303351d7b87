/*
 * Turns a sheet's mode into one call of the page or instruction drawing, on a canvas built anew
 * from the preview's printable area, paper size and print mode.
 */
#include "shell/main_window/template_sheet_drawing.h"

#include "shell/preview/print_preview.h"
#include "shell/templates/instruction_page.h"

namespace glyphtide {

TTemplatePageCanvas PreviewPageCanvas(TPrintPreview& aPreview) {
  const QRect area = aPreview.PrintableArea();
  // The far edges are sums because QRect's right() and bottom() fall one short of them: a left of
  // 10 with a width of 100 gives 110 here, where right() gives 109.
  const TPaperRect printable{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  return TTemplatePageCanvas(aPreview.Canvas(), aPreview.PaperSize(), aPreview.DirectPrint(), printable);
}

void DrawTemplateSheet(TPrintPreview& aPreview, const TTemplateSheet& aSheet, const TTemplateDrawingSources& aSources,
                       const TFontTemplate& aTemplate) {
  const TTemplatePageCanvas canvas = PreviewPageCanvas(aPreview);
  switch (aSheet.Mode) {
    case tsmPage:
      DrawTemplatePage(canvas, aSources, aTemplate, aSheet.Page, aSheet.Total, tpmTemplatePage);
      break;
    case tsmUnderlay:
      DrawTemplatePage(canvas, aSources, aTemplate, 0, 0, tpmGuidelineUnderlay);
      break;
    case tsmInstructions:
      DrawTemplatePage(canvas, aSources, aTemplate, 0, 0, tpmInstructionPage);
      break;
    case tsmInstructionsAlone:
      DrawInstructionPage(canvas, false);
      break;
  }
}

}  // namespace glyphtide
