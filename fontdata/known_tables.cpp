/*
 * Maps a table tag to a fixed number by searching a constant list, with 0 as the answer for a tag
 * that is not listed.
 */
#include "fontdata/known_tables.h"

#include <array>
#include <string_view>

namespace glyphtide {

namespace {

// The number is stored with the tag rather than taken from the row's position, so rows can move
// without renumbering.
struct TKnownTable {
  std::string_view tag;
  int32_t order;
};

// Numbers run from 1 to 101 without 16, hence 100 rows; "OS/2" has index 17 but number 19. A new
// row needs a larger array size, or the code does not compile. Tags shorter than four letters are
// filled with blanks.
constexpr std::array<TKnownTable, 100> cKnownTables = {{
    {"cmap", 1},  {"cvt ", 2},  {"fpgm", 3},   {"gasp", 4},   {"glyf", 5},  {"head", 6},     {"hhea", 7},  {"hmtx", 8},
    {"kern", 9},  {"loca", 10}, {"maxp", 11},  {"meta", 12},  {"name", 13}, {"post", 14},    {"prep", 15}, {"MMSD", 17},
    {"MMFX", 18}, {"OS/2", 19}, {"CFF ", 20},  {"CFF2", 21},  {"fvar", 22}, {"BASE", 23},    {"GDEF", 24}, {"GPOS", 25},
    {"GSUB", 26}, {"JSTF", 27}, {"MATH", 28},  {"EBDT", 29},  {"EBLC", 30}, {"EBSC", 31},    {"DSIG", 32}, {"hdmx", 33},
    {"LTSH", 34}, {"PCLT", 35}, {"VDMX", 36},  {"vhea", 37},  {"vmtx", 38}, {"VORG", 39},    {"acnt", 40}, {"avar", 41},
    {"bdat", 42}, {"bhed", 43}, {"bloc", 44},  {"bsln", 45},  {"cvar", 46}, {"fdsc", 47},    {"feat", 48}, {"fmtx", 49},
    {"gvar", 50}, {"HVAR", 51}, {"MVAR", 52},  {"STAT", 53},  {"VVAR", 54}, {"MERG", 55},    {"hsty", 56}, {"just", 57},
    {"kerx", 58}, {"lcar", 59}, {"ltag", 60},  {"mort", 61},  {"morx", 62}, {"opbd", 63},    {"prop", 64}, {"trak", 65},
    {"Zapf", 66}, {"PfEd", 67}, {"TeX ", 68},  {"BDF ", 69},  {"FFTM", 70}, {"COLR", 71},    {"CPAL", 72}, {"CBDT", 73},
    {"CBLC", 74}, {"TSI0", 75}, {"TSI1", 76},  {"TSI2", 77},  {"TSI3", 78}, {"TSI4", 79},    {"TSI5", 80}, {"TSIB", 81},
    {"TSID", 82}, {"TSIJ", 83}, {"TSIP", 84},  {"TSIS", 85},  {"TSIV", 86}, {"TSI\xA9", 87}, {"Silf", 88}, {"Sile", 89},
    {"Sill", 90}, {"Silt", 91}, {"Gloc", 92},  {"Glat", 93},  {"Feat", 94}, {"SVG ", 95},    {"sbix", 96}, {"ankr", 97},
    {"fond", 98}, {"gcid", 99}, {"xref", 100}, {"clas", 101},
}};

}  // namespace

// No row uses 0, so it can stand for an unknown tag.
int32_t KnownTableOrder(const TTag& aTag) {
  for (const TKnownTable& table : cKnownTables) {
    if (TTag(table.tag) == aTag) return table.order;
  }
  return 0;
}

}  // namespace glyphtide
