// Where downloaded installers lie: an owner-only folder of the user's cache,
// $XDG_CACHE_HOME/Quorvane/Glyphtide, with names reduced to safe characters
// and files created exclusively without following links.
#pragma once

#include <filesystem>

#include "foundation/text.h"

namespace glyphtide {

// $XDG_CACHE_HOME (else ~/.cache) + "Quorvane/Glyphtide".
std::filesystem::path DefaultUpdateDownloadFolder();

// Creates the folder (mode 0700) when missing and checks that it is a real
// folder of the user that nobody else may enter; raises EInOutError.
void PrepareUpdateDownloadFolder(const std::filesystem::path& aFolder);

// The last path segment of the address (without query and fragment), its
// percent escapes undone, when it consists of [A-Za-z0-9._-] and is neither
// empty nor made of dots only; "installer" otherwise.
TText SanitizedInstallerName(TTextView aURL);

// True when aPath names a file directly inside aFolder (no "..", no link on
// the way).
bool IsInsideFolder(const std::filesystem::path& aPath, const std::filesystem::path& aFolder);

// Opens aFileName for writing as a new file (mode 0600), after removing any
// entry of that name, without following links; returns the descriptor or
// raises EInOutError.
int CreateDownloadFile(const std::filesystem::path& aFileName);

}  // namespace glyphtide
