// Shared pieces of the raster tests: DejaVu Sans imported into a font
// container, and a raster's two profiles as one comparable list.
#pragma once

#include <cstdint>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/opentype_importer.h"
#include "handwriting/character_raster.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide::testing {

inline void ImportDejaVuSans(TFontContainer& aFont) {
  if (!GlobalDataModule()) InitFontData();
  TOpenTypeImporter importer(aFont);
  importer.ImportFromFile(kDejaVuSans);
}

// The left profile's (y, x) pairs, -1, then the right profile's.
inline std::vector<int32_t> Profiles(const TCharacterRaster& aRaster) {
  std::vector<int32_t> out;
  for (const TEdgeInfo& e : aRaster.SideCoordinatesLeft()) out.insert(out.end(), {e.Coordinate.Y, e.Coordinate.X});
  out.push_back(-1);
  for (const TEdgeInfo& e : aRaster.SideCoordinatesRight()) out.insert(out.end(), {e.Coordinate.Y, e.Coordinate.X});
  return out;
}

}  // namespace glyphtide::testing
