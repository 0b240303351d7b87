// The base font of the template pages: the first installed of Verdana,
// Arial and Times New Roman, else DejaVu Sans at Verdana's sizes.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

struct TTemplateBaseFont {
  TText Family;
  int32_t PageSize = 8;         // points, template pages
  int32_t InstructionSize = 9;  // points, the instruction page
};

// Asks the installed faces each time (the user may install fonts).
TTemplateBaseFont TemplateBaseFont();

}  // namespace glyphtide
