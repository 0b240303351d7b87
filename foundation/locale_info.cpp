#include "foundation/locale_info.h"

#include <cstdlib>

namespace glyphtide {

namespace {

// The longest locale name the system hands out, its terminator included.
constexpr size_t kLocaleNameMaxLength = 85;

}  // namespace

TText LanguageCodeFromLocaleName(TTextView aLocaleName) {
  if (aLocaleName.size() >= kLocaleNameMaxLength) return {};
  const TTextView code = aLocaleName.substr(0, aLocaleName.find_first_of(u"-_.@"));
  if (code == u"C" || code == u"POSIX") return {};
  return TText(code);
}

TText GetUserLanguageCode() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return LanguageCodeFromLocaleName(FromUtf8(value));
  }
  return {};
}

}  // namespace glyphtide
