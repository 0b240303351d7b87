// Helpers of the character-data tests: the process-wide data loaded once
// and text streams.
#pragma once

#include <string>

#include "fontdata/font_data_module.h"
#include "foundation/streams.h"

namespace glyphtide::testing {

// The process-wide character data, loaded when not yet loaded.
const TdmGlobalNon& LoadedFontData();

inline TMemoryStream TextStream(std::string_view aText) {
  return TMemoryStream(std::vector<uint8_t>(aText.begin(), aText.end()));
}

}  // namespace glyphtide::testing
