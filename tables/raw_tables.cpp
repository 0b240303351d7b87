/*
 * The header undefines its own macro of this name, so the one here can define the constructors,
 * each passing its expected tag to CheckTableTag.
 */
#include "tables/raw_tables.h"

#include "tables/table_bytes.h"

namespace glyphtide {

#define GLYPHTIDE_RAW_TABLE(Class, Tag) \
  Class::Class(const TTag& aTag) : TStreamTable(aTag) { CheckTableTag(aTag, Tag, u## #Class); }

GLYPHTIDE_RAW_TABLE(TTableGlyf, "glyf")
GLYPHTIDE_RAW_TABLE(TTableSTAT, "STAT")
GLYPHTIDE_RAW_TABLE(TTableAvar, "avar")
GLYPHTIDE_RAW_TABLE(TTableFvar, "fvar")
GLYPHTIDE_RAW_TABLE(TTableGvar, "gvar")
GLYPHTIDE_RAW_TABLE(TTableMVAR, "MVAR")
GLYPHTIDE_RAW_TABLE(TTableHVAR, "HVAR")

}  // namespace glyphtide
