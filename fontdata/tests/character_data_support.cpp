/*
 * Returns the process-wide data module, calling InitFontData first when none exists.
 */
#include "fontdata/tests/character_data_support.h"

namespace glyphtide::testing {

const TdmGlobalNon& LoadedFontData() {
  if (!GlobalDataModule()) InitFontData();
  return *GlobalDataModule();
}

}  // namespace glyphtide::testing
