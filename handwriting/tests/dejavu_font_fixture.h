// DejaVu Sans imported into a font container, for tests that raster real glyphs.
#pragma once

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/opentype_importer.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide::testing {

inline void ImportDejaVuSans(TFontContainer& aFont) {
  if (!GlobalDataModule()) InitFontData();
  TOpenTypeImporter importer(aFont);
  importer.ImportFromFile(kDejaVuSans);
}

}  // namespace glyphtide::testing
