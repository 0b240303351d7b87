// The co-branded edition Inkhollow: a process-wide switch, off in the
// standard build, with the three texts the generated fonts then carry in
// place of the standard ones.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

struct TFontEdition {
  bool CoBranded = false;
  TText CopyrightPrefix;
  TText VersionSuffix;
  TText Description;
};

// The process-wide record (off, empty texts). Set before generating.
TFontEdition& FontEdition();

}  // namespace glyphtide
