// Helpers of the character-data tests: the process-wide data loaded once,
// a script-tag double for the OpenType registry, and text streams.
#pragma once

#include <string>

#include "fontdata/font_data_module.h"
#include "foundation/streams.h"

namespace glyphtide::testing {

// The Signature of a four-character tag: the first character in the lowest byte.
constexpr uint32_t TagValue(const char (&aTag)[5]) {
  return uint32_t(uint8_t(aTag[0])) | uint32_t(uint8_t(aTag[1])) << 8 | uint32_t(uint8_t(aTag[2])) << 16 |
         uint32_t(uint8_t(aTag[3])) << 24;
}

// A stand-in for the registry's lookup: a few scripts with their tags, 1 for
// Common, 2 for Inherited, 4 for "Unknown", 0 otherwise.
uint32_t FakeScriptTag(TTextView aScriptName);

// Installs FakeScriptTag and loads the process-wide character data once.
const TdmGlobalNon& LoadedFontData();

inline TMemoryStream TextStream(std::string_view aText) {
  return TMemoryStream(std::vector<uint8_t>(aText.begin(), aText.end()));
}

}  // namespace glyphtide::testing
