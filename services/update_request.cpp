/*
 * Composes the address of an update check from the service configuration and facts about the
 * running system. BuildUpdateRequestURL gathers language, architecture, machine id and module hash
 * through the helpers here and TSystemUtils, then appends them in a fixed order. A parameter whose
 * value is empty is still sent with its key.
 */
#include "services/update_request.h"

#include <sys/utsname.h>
#include <systemd/sd-id128.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/locale_info.h"
#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

// The application id under which libsystemd derives the machine id we send.
constexpr sd_id128_t kUpdateAppId = SD_ID128_MAKE(5b, 9e, 1c, 47, a2, 3d, 4f, 0e, 9a, 61, c8, 2f, 7d, 04, b3, 9e);

bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// The country part of a locale name ("de_AT.UTF-8" gives "AT").
TText CountryFromLocaleName(TTextView aName) {
  const size_t underscore = aName.find(u'_');
  if (underscore == TTextView::npos) return {};
  TTextView rest = aName.substr(underscore + 1);
  // find gives npos, the largest size_t, for an absent mark, so the minimum picks whichever mark
  // comes first: "sr_RS@latin" gives "RS". A region of another length, as in "es_419", gives empty
  // text.
  rest = rest.substr(0, std::min(rest.find(u'.'), rest.find(u'@')));
  return rest.size() == 2 ? TText(rest) : TText();
}

TText UserLocaleName() {
  // The order follows POSIX, where LC_ALL overrides the category and LANG is the last resort; an
  // empty variable counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return FromUtf8(value);
  }
  return {};
}

}  // namespace

TUserLocaleInfo GetUserLocaleInfo() {
  TUserLocaleInfo info;
  const TText code = GetUserLanguageCode();
  info.LanguageCode = code.size() >= 2 ? code.substr(0, 2) : TText(u"en");
  info.LanguageName = code;
  info.CountryCode = CountryFromLocaleName(UserLocaleName());
  info.CountryName = info.CountryCode;
  return info;
}

// The id depends on kUpdateAppId, so changing that constant gives each machine a new one.
TText ReadMachineGuid() {
  sd_id128_t id;
  if (sd_id128_get_machine_app_specific(kUpdateAppId, &id) < 0) return {};
  char text[SD_ID128_STRING_MAX];
  return FromUtf8(sd_id128_to_string(id, text));
}

TText SystemArchitecture() {
  utsname name{};
  if (uname(&name) != 0) return u"x64";
  const std::string machine = name.machine;
  if (machine == "x86_64") return u"x64";
  // Must come before the "arm" prefix test, which would take "arm64" for 32-bit.
  if (machine == "aarch64" || machine == "arm64") return u"arm64";
  if (machine.starts_with("arm")) return u"arm32";
  if (machine.size() == 4 && machine[0] == 'i' && machine.ends_with("86")) return u"x86";
  return FromUtf8(machine);
}

TText PercentEncode(TTextView aText) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  TText text;
  for (const char c : ToUtf8(aText)) {
    // Where char is signed, bytes above 0x7F would otherwise give a negative digit index. 0xC3
    // splits into 12 and 3 and becomes "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      text += static_cast<char16_t>(byte);
    } else {
      text += u'%';
      text += kDigits[byte >> 4];
      text += kDigits[byte & 15];
    }
  }
  return text;
}

TText BuildUpdateRequestURL(const TUpdateServiceConfig& aConfig, int32_t aMode, TTextView aLanguage) {
  const std::vector<std::pair<const char16_t*, TText>> parameters = {
      {u"plt", u"other"},
      {u"pltver", u""},
      {u"pltverbld", u"0"},
      {u"pltversp", u"0.0"},
      {u"pltlng", GetUserLocaleInfo().LanguageCode},
      {u"app", aConfig.Application},
      {u"ver", aConfig.RunningVersion},
      {u"tar", aConfig.Edition},
      {u"arc", SystemArchitecture()},
      {u"lng", TText(aLanguage)},
      {u"sid", ReadMachineGuid()},
      {u"mod", IntToText(aMode)},
      {u"hash", TSystemUtils::ModuleHash()},
  };
  // ServerURL must carry no query of its own, since the first parameter brings the "?". Keys are
  // appended unencoded, so new ones must use unreserved characters.
  TText url = aConfig.ServerURL;
  char16_t separator = u'?';
  for (const auto& [key, value] : parameters) {
    url += separator;
    url += key;
    url += u'=';
    url += PercentEncode(value);
    separator = u'&';
  }
  return url;
}

}  // namespace glyphtide
