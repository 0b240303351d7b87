#include "foundation/mount_points.h"

#include <fstream>
#include <iterator>
#include <string>

namespace glyphtide {

namespace {

// mountinfo writes a blank, tab, line feed and backslash in a path as
// three octal digits after a backslash.
std::string UnescapeMountPath(std::string_view aField) {
  std::string path;
  for (size_t i = 0; i < aField.size(); ++i) {
    const auto octal = [&](size_t k) { return aField[k] >= '0' && aField[k] <= '7'; };
    if (aField[i] == '\\' && i + 3 < aField.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      path += char((aField[i + 1] - '0') * 64 + (aField[i + 2] - '0') * 8 + (aField[i + 3] - '0'));
      i += 3;
    } else {
      path += aField[i];
    }
  }
  return path;
}

// The fifth blank-separated field of a mountinfo line; empty when it has fewer.
std::string_view MountField(std::string_view aLine) {
  size_t start = 0;
  for (int field = 0; field < 4; ++field) {
    start = aLine.find(' ', start);
    if (start == std::string_view::npos) return {};
    ++start;
  }
  const size_t end = aLine.find(' ', start);
  return aLine.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Whether aMount is aPath or one of its parents, compared by whole parts.
bool Holds(const std::filesystem::path& aMount, const std::filesystem::path& aPath) {
  auto mount = aMount.begin();
  auto part = aPath.begin();
  for (; mount != aMount.end(); ++mount, ++part) {
    if (mount->empty()) continue;  // the empty last part of a trailing slash
    if (part == aPath.end() || *mount != *part) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path MountPointIn(std::string_view aMountInfo, const std::filesystem::path& aPath) {
  std::filesystem::path best = "/";
  size_t bestLength = 0;
  size_t start = 0;
  while (start < aMountInfo.size()) {
    size_t end = aMountInfo.find('\n', start);
    if (end == std::string_view::npos) end = aMountInfo.size();
    const std::string_view field = MountField(aMountInfo.substr(start, end - start));
    start = end + 1;
    if (field.empty() || field.front() != '/') continue;
    const std::filesystem::path mount = std::filesystem::path(UnescapeMountPath(field)).lexically_normal();
    const size_t length = mount.native().size();
    if (length >= bestLength && Holds(mount, aPath)) {
      best = mount;
      bestLength = length;
    }
  }
  return best;
}

std::filesystem::path MountPointOf(const std::filesystem::path& aFolder) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::weakly_canonical(aFolder, error);
  if (error || !folder.is_absolute()) folder = "/";
  std::ifstream input("/proc/self/mountinfo");
  const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  return MountPointIn(text, folder);
}

}  // namespace glyphtide
