// The JSON side of the settings file: the bytes of the file to and from the
// keys of one flat object, and one member to and from its JSON value.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/settings_member.h"

namespace glyphtide {

// The top-level object of a settings file: every key with a scalar value
// (the last one of duplicate keys), and the keys whose value was an array or
// an object, which no member can take.
struct TSettingsObject {
  std::map<std::string, nlohmann::json> Values;
  std::set<std::string> Structured;
};

// The file's text as UTF-8: a byte-order mark selects UTF-8, UTF-16LE or
// UTF-16BE; without one the bytes are taken as UTF-8. False for UTF-16 of
// odd length or with an unpaired surrogate.
bool DecodeSettingsBytes(std::string_view aBytes, std::string& aUtf8);

// False when the text is not JSON or its top level is not an object. The
// parser keeps no nested values, so deep nesting costs no memory.
bool ParseSettingsObject(std::string_view aUtf8, TSettingsObject& aObject);

// Assigns the member from its value; false, leaving the member alone, when
// the value's type or range does not fit the member.
bool AssignSettingsMember(const TSettingsMember& aMember, const nlohmann::json& aValue);
nlohmann::json SettingsMemberToJson(const TSettingsMember& aMember);

// The file's bytes: the UTF-8 byte-order mark and the members' object,
// indented, in member order.
std::string BuildSettingsBytes(const TSettingsMembers& aMembers);

// yyyy-mm-ddThh:mm:ss.zzz, and back; false for any other form or a date or
// time that does not exist.
std::string DateTimeToSettingsText(TDateTime aValue);
bool SettingsTextToDateTime(std::string_view aText, TDateTime& aValue);

}  // namespace glyphtide
