/*
 * Takes the newest text off the stack, moving it out before its slot goes.
 */
#include "services/widgets/string_stack.h"

namespace glyphtide {

TText TStringStack::Pop() {
  if (fItems.empty()) return {};
  TText last = std::move(fItems.back());
  fItems.pop_back();
  return last;
}

}  // namespace glyphtide
