// The update request: the server's address with the asking program's
// platform, version, language and machine, every value percent-encoded.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "services/update_service_config.h"

namespace glyphtide {

struct TUserLocaleInfo {
  TText LanguageCode;  // two letters, "en" when unknown
  TText LanguageName;
  TText CountryCode;
  TText CountryName;
};

TUserLocaleInfo GetUserLocaleInfo();
// The machine id as libsystemd derives it for this application (never the
// raw id), 32 hexadecimal digits; empty when there is none.
TText ReadMachineGuid();
// "x86", "x64", "arm32" or "arm64" of the running system.
TText SystemArchitecture();

// RFC 3986: everything but unreserved characters as %XX of its UTF-8 bytes.
TText PercentEncode(TTextView aText);

// aMode: 1 background, 0 interactive.
TText BuildUpdateRequestURL(const TUpdateServiceConfig& aConfig, int32_t aMode, TTextView aLanguage);

}  // namespace glyphtide
