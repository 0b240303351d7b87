/*
 * Renders the calling thread's stack as text: the C library collects the frames and describes
 * them, then mangled C++ names are replaced by readable ones.
 */
#include "foundation/call_stack.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace glyphtide {

namespace {

// "module(mangled+0x1f) [0x...]" with the name demangled where possible.
std::string Demangled(const char* aFrame) {
  std::string frame = aFrame;
  const size_t open = frame.find('(');
  const size_t plus = frame.find('+', open == std::string::npos ? 0 : open);
  // A frame without a name, such as "module(+0x1f)", has the plus right after the bracket and
  // stays as it is.
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
  const std::string mangled = frame.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                              std::free);
  // Plain C names are not mangled, so demangling them fails and the frame is kept.
  if (status != 0 || !name) return frame;
  return frame.substr(0, open + 1) + name.get() + frame.substr(plus);
}

}  // namespace

TText GetCallStackText(int aSkip) {
  void* frames[64];
  const int count = backtrace(frames, 64);
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  if (!symbols) return {};
  std::string text;
  // Frame 0 is this function itself, hence the 1.
  for (int i = 1 + aSkip; i < count; ++i) {
    if (!text.empty()) text += "\r\n";
    text += Demangled(symbols.get()[i]);
  }
  return FromUtf8(text);
}

}  // namespace glyphtide
