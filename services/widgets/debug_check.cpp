/*
 * Routes a failed check to the handler kept in one function-local static, or to the default while
 * that is empty.
 */
#include "services/widgets/debug_check.h"

#include <cstdio>
#include <cstdlib>

namespace glyphtide {

namespace {

void DefaultHandler([[maybe_unused]] const char* aMessage) {
#ifndef NDEBUG
  std::fprintf(stderr, "debug check failed: %s\n", aMessage);
  std::abort();
#endif
}

TDebugCheckHandler& Handler() {
  static TDebugCheckHandler handler;
  return handler;
}

}  // namespace

TDebugCheckHandler SetDebugCheckHandler(TDebugCheckHandler aHandler) {
  // Moved out before the new handler goes in, so the caller gets the old one and can put it back.
  TDebugCheckHandler previous = std::move(Handler());
  Handler() = std::move(aHandler);
  return previous;
}

void DebugCheck(bool aCondition, const char* aMessage) {
  if (aCondition) return;
  if (Handler()) {
    Handler()(aMessage);
  } else {
    DefaultHandler(aMessage);
  }
}

}  // namespace glyphtide
