/*
 * Finds the manual in the program's data folders and hands it to OpenLocalPage, showing an error
 * message that names the path when either step fails.
 */
#include "services/user_manual.h"

#include <vector>

#include "foundation/error_message.h"
#include "foundation/format.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/web_links.h"

namespace glyphtide {

std::filesystem::path FindUserManual() {
  for (const std::filesystem::path& folder : TSystemUtils::GetProgramDataFolders()) {
    std::error_code error;
    const std::filesystem::path manual = folder / kUserManualFileName;
    // With the error_code overload an unreadable folder counts as not holding the manual instead
    // of throwing, and the search goes on.
    if (std::filesystem::is_regular_file(manual, error)) return manual;
  }
  return {};
}

bool OpenUserManual() {
  const std::filesystem::path manual = FindUserManual();
  if (manual.empty()) {
    // Named where an installed program keeps it.
    const std::vector<std::filesystem::path> folders = TSystemUtils::GetProgramDataFolders();
    // front() needs a non-empty list, so AppPath() stands in when there are no data folders.
    const std::filesystem::path expected =
        (folders.empty() ? TSystemUtils::AppPath() : folders.front()) / kUserManualFileName;
    ShowErrorMessage(Format(u"Can not open user manual. File not found. %s", {FromPath(expected)}));
    return false;
  }
  if (OpenLocalPage(manual)) return true;
  ShowErrorMessage(Format(u"Can not open user manual. %s", {FromPath(manual)}));
  return false;
}

}  // namespace glyphtide
