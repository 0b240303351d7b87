// The text clipboard the engine copies to and pastes from: an interface the
// desktop shell fills with the system clipboard. Without one, copying does
// nothing and pasting finds no text.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

class ITextClipboard {
 public:
  virtual ~ITextClipboard() = default;
  virtual TText Text() const = 0;
  virtual void SetText(TTextView aText) = 0;
};

// The process-wide clipboard; none until the shell sets one. Not owned.
ITextClipboard* TextClipboard();
void SetTextClipboard(ITextClipboard* aClipboard);

}  // namespace glyphtide
