// The engine's text clipboard on the system clipboard (QClipboard).
#pragma once

#include "layout/shaping/text_clipboard.h"

namespace glyphtide {

class TQtTextClipboard : public ITextClipboard {
 public:
  TText Text() const override;
  void SetText(TTextView aText) override;
};

}  // namespace glyphtide
