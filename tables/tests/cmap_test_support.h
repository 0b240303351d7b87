// fontTools as the reference of the cmap tests: cmap tables built by
// fontTools from mappings, and cmap tables decoded by fontTools.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tables/tests/table_test_support.h"

namespace glyphtide::testing {

// One subtable as fontTools sees it. Variation sequences: (selector, base)
// -> glyph, -1 for a default sequence.
struct TFontToolsSubtable {
  int Platform = 0;
  int Encoding = 0;
  int Format = 0;
  int64_t Language = 0;
  std::map<int64_t, int64_t> Mapping;
  std::map<std::pair<int64_t, int64_t>, int64_t> Sequences;
};

// fontTools' compile of the subtables into one cmap table.
Bytes BuildCmapWithFontTools(const std::vector<TFontToolsSubtable>& aSubtables);
// fontTools' decompile of a cmap table, records in table order.
std::vector<TFontToolsSubtable> DecodeCmapWithFontTools(const Bytes& aCmap);

}  // namespace glyphtide::testing
