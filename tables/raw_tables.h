// Tables the outline and variation code read and build themselves, kept
// here as their bytes (TStreamTable) with their tag checked.
#pragma once

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"

namespace glyphtide {

#define GLYPHTIDE_RAW_TABLE(Class, Tag)      \
  class Class : public TStreamTable {        \
   public:                                   \
    GLYPHTIDE_EXCEPTION_CLASS(FontException) \
    explicit Class(const TTag& aTag = Tag);  \
  };

GLYPHTIDE_RAW_TABLE(TTableGlyf, "glyf")
GLYPHTIDE_RAW_TABLE(TTableSTAT, "STAT")
GLYPHTIDE_RAW_TABLE(TTableAvar, "avar")
GLYPHTIDE_RAW_TABLE(TTableFvar, "fvar")
GLYPHTIDE_RAW_TABLE(TTableGvar, "gvar")
GLYPHTIDE_RAW_TABLE(TTableMVAR, "MVAR")
GLYPHTIDE_RAW_TABLE(TTableHVAR, "HVAR")

#undef GLYPHTIDE_RAW_TABLE

}  // namespace glyphtide
