// The mount point of a folder, read from the kernel's list of this
// process's mounts (/proc/self/mountinfo).
#pragma once

#include <filesystem>
#include <string_view>

namespace glyphtide {

// The mount point in aMountInfo (mountinfo's text) that holds aPath, an
// absolute path without "." or ".." parts: the longest one that is aPath or
// one of its parents, the later of equal ones (mounted over the earlier).
// "/" when no line names one.
std::filesystem::path MountPointIn(std::string_view aMountInfo, const std::filesystem::path& aPath);

// The mount point of aFolder on this system; aFolder's links resolved.
std::filesystem::path MountPointOf(const std::filesystem::path& aFolder);

}  // namespace glyphtide
