// The instruction page printed with the first empty template (and from the
// File menu): how to fill in, scan and generate.
#pragma once

#include "shell/templates/paper_canvas.h"

namespace glyphtide {

// aFirstTime adds the paragraph that says why the page came with the template.
void DrawInstructionPage(const TTemplatePageCanvas& aCanvas, bool aFirstTime);

}  // namespace glyphtide
