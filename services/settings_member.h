// One key of the settings file and the member it reads and writes.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/text.h"

namespace glyphtide {

// A date-time member: a JSON string yyyy-mm-ddThh:mm:ss.zzz in local time.
struct TDateTimeMember {
  TDateTime* Value;
};

struct TSettingsMember {
  std::string_view Key;  // the member's name, exactly as in the file
  std::variant<bool*, int32_t*, double*, TText*, TDateTimeMember> Target;
};

using TSettingsMembers = std::vector<TSettingsMember>;

}  // namespace glyphtide
