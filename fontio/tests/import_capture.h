// An import from bytes that keeps what went wrong: the font, the warnings
// the import gave and the text of the error that ended it, if any.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "container/font_container.h"
#include "foundation/text.h"

namespace glyphtide::testing {

struct TImported {
  std::unique_ptr<TFontContainer> fFont = std::make_unique<TFontContainer>();
  std::vector<TText> fWarnings;
  TText fError;

  bool Warned(TTextView aText) const;
  // The master at the tuple, nil when the font has none there.
  TFontMaster* MasterAt(std::initializer_list<double> aTuple) const;
};

TImported ImportCapturing(const std::vector<uint8_t>& aFont);

}  // namespace glyphtide::testing
