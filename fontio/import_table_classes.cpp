/*
 * Chooses by tag which object, if any, takes a font table on import. CreateImportTable looks
 * through the known classes, then the dropped tags, and last falls back to TTableUnknown when the
 * options allow it; nil means that no object is made for the table. IsDroppedTableToName reads the
 * same dropped list, and IsFirstPassTable picks out the tables that others depend on.
 */
#include "fontio/import_table_classes.h"

#include <string_view>

#include "fontdata/kern_table.h"
#include "fontdata/name_table.h"
#include "tables/cff/cff_table.h"
#include "tables/cmap_table.h"
#include "tables/colr_table.h"
#include "tables/cpal_table.h"
#include "tables/gasp_table.h"
#include "tables/head_table.h"
#include "tables/hhea_table.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "tables/maxp_table.h"
#include "tables/meta_table.h"
#include "tables/os2_table.h"
#include "tables/ot_base_table.h"
#include "tables/post_table.h"
#include "tables/raw_tables.h"
#include "tables/svg_table.h"
#include "tables/tsiv_table.h"
#include "tables/vhea_table.h"
#include "tables/vmtx_table.h"

namespace glyphtide {

// These three classes hold their table as bytes, so empty means a length of zero and says nothing
// about the content.
bool TTableUnknown::IsEmpty() const { return Stream().Size() == 0; }
bool TTableHinting::IsEmpty() const { return Stream().Size() == 0; }
bool TTableUnread::IsEmpty() const { return MemoryStream().Size() == 0; }

namespace {

// Joins a tag to the function that makes its table object. Tags have four characters, so short
// ones carry their trailing space, as in "cvt " and "CFF ".
struct TImportTableClass {
  std::string_view fTag;
  TFontTableClass fCreate;
  bool fOutline;  // made only when outlines are needed: glyf, loca, CFF, CFF2 and gvar
};

// Each tag stands here once, so the order of the rows does not matter. This list is searched
// before kDroppedTables, and a tag put in both would be created, not dropped.
constexpr TImportTableClass kImportTableClasses[] = {
    {"cmap", CreateFontTable<TTableCmap>, false},    {"cvt ", CreateFontTable<TTableHinting>, false},
    {"fpgm", CreateFontTable<TTableHinting>, false}, {"prep", CreateFontTable<TTableHinting>, false},
    {"gasp", CreateFontTable<TTableGasp>, false},    {"glyf", CreateFontTable<TTableGlyf>, true},
    {"head", CreateFontTable<TTableHead>, false},    {"hhea", CreateFontTable<TTableHhea>, false},
    {"hmtx", CreateFontTable<TTableHmtx>, false},    {"kern", CreateFontTable<TTableKern>, false},
    {"loca", CreateFontTable<TTableLoca>, true},     {"maxp", CreateFontTable<TTableMaxp>, false},
    {"meta", CreateFontTable<TTableMeta>, false},    {"name", CreateFontTable<TTableName>, false},
    {"post", CreateFontTable<TTablePost>, false},    {"OS/2", CreateFontTable<TTableOS_2>, false},
    {"CFF ", CreateFontTable<TTableCFF>, true},      {"CFF2", CreateFontTable<TTableUnread>, true},
    {"fvar", CreateFontTable<TTableFvar>, false},    {"avar", CreateFontTable<TTableAvar>, false},
    {"gvar", CreateFontTable<TTableGvar>, true},     {"HVAR", CreateFontTable<TTableHVAR>, false},
    {"MVAR", CreateFontTable<TTableMVAR>, false},    {"STAT", CreateFontTable<TTableSTAT>, false},
    {"GDEF", CreateFontTable<TTableGDEF>, false},    {"GPOS", CreateFontTable<TTableGPOS>, false},
    {"GSUB", CreateFontTable<TTableGSUB>, false},    {"vhea", CreateFontTable<TTableVhea>, false},
    {"vmtx", CreateFontTable<TTableVmtx>, false},    {"COLR", CreateFontTable<TTableCOLR>, false},
    {"CPAL", CreateFontTable<TTableCPAL>, false},    {"SVG ", CreateFontTable<TTableSVG>, false},
    {"TSIV", CreateFontTable<TTableTSIV>, false},
};

// Known tables the program neither models nor keeps.
constexpr std::string_view kDroppedTables[] = {
    "JSTF", "DSIG", "hdmx", "LTSH", "PCLT", "VDMX", "VORG", "cvar", "PfEd", "TeX ", "BDF ",
    "TSI0", "TSI1", "TSI2", "TSI3", "TSI4", "TSI5", "TSIB", "TSID", "TSIJ", "TSIP",
    "TSIS", "TSI\xA9", "Silf", "Sile", "Sill", "Silt", "Gloc", "Glat", "Feat"};

}  // namespace

std::unique_ptr<TFontTable> CreateImportTable(const TTag& aTag, const TImportTableOptions& aOptions) {
  for (const TImportTableClass& entry : kImportTableClasses) {
    if (TTag(entry.fTag) != aTag) continue;
    // Returns at once instead of leaving the loop. Further down, a 'glyf' table would match no
    // dropped tag and come back as a TTableUnknown, although no outlines were asked for.
    if (entry.fOutline && !aOptions.fOutlinesNeeded) return nullptr;
    return entry.fCreate(aTag);
  }
  // Has to come before the fallback for unknown tables, which would otherwise keep a 'VDMX' or
  // 'hdmx' table as raw bytes.
  for (std::string_view dropped : kDroppedTables) {
    if (TTag(dropped) == aTag) return nullptr;
  }
  if (!aOptions.fAllowUnknownTables) return nullptr;
  return std::make_unique<TTableUnknown>(aTag);
}

bool IsDroppedTableToName(const TTag& aTag) {
  // Both tags are in kDroppedTables, so they must be ruled out before the search, which would
  // answer true for them.
  if (aTag == TTag("DSIG") || aTag == TTag("PCLT")) return false;
  for (std::string_view dropped : kDroppedTables)
    if (TTag(dropped) == aTag) return true;
  return false;
}

bool IsFirstPassTable(const TTag& aTag) {
  // Other tables cannot be read without these: 'head' gives the offset format of 'loca', 'maxp'
  // the number of glyphs, and 'hhea' and 'vhea' the number of full entries in 'hmtx' and 'vmtx'.
  return aTag == TTag("head") || aTag == TTag("hhea") || aTag == TTag("maxp") || aTag == TTag("vhea");
}

}  // namespace glyphtide
