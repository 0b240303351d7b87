// Whether the layout writers pack the small tables of subtables into each
// other where their bytes overlap (on by default). The program never
// changes it; tests do.
#pragma once

namespace glyphtide {

bool OptimizeLayoutStorage();
void SetOptimizeLayoutStorage(bool aValue);

}  // namespace glyphtide
