/*
 * Chooses and prepares a private folder for update downloads, turns a URL into a plain file name,
 * and creates the file to write. The folder must be prepared first: IsInsideFolder refuses every
 * path while it is missing, and CreateDownloadFile makes no folders.
 */
#include "services/update_download_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/system_utils.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

constexpr char16_t kFallbackName[] = u"installer";
constexpr size_t kMaxNameLength = 128;

bool IsSafeNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' ||
         c == u'-';
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

TText PercentDecoded(TTextView aText) {
  TText text;
  for (size_t i = 0; i < aText.size(); ++i) {
    // "%41" becomes 4 * 16 + 1 = 65, the letter A. An incomplete or malformed escape such as "%4"
    // stays as it is.
    if (aText[i] == u'%' && i + 2 < aText.size() && HexValue(aText[i + 1]) >= 0 && HexValue(aText[i + 2]) >= 0) {
      text += static_cast<char16_t>(HexValue(aText[i + 1]) * 16 + HexValue(aText[i + 2]));
      i += 2;
    } else {
      text += aText[i];
    }
  }
  return text;
}

[[noreturn]] void RaiseFolderError(TTextView aWhat, const std::filesystem::path& aFolder) {
  throw EInOutError(TText(aWhat) + u": " + FromPath(aFolder), aFolder);
}

}  // namespace

// Relative values in either variable are ignored, so the result does not depend on the working
// directory. The temporary folder is the last resort.
std::filesystem::path DefaultUpdateDownloadFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::filesystem::path base;
  if (cache && cache[0] == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::filesystem::path(home) / ".cache";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / "Quorvane" / "Glyphtide";
}

void PrepareUpdateDownloadFolder(const std::filesystem::path& aFolder) {
  std::error_code error;
  std::filesystem::create_directories(aFolder.parent_path(), error);
  // An existing entry is accepted here and examined below. A failure to create the parents is not
  // tested separately, since mkdir then fails as well.
  if (mkdir(aFolder.c_str(), 0700) != 0 && errno != EEXIST) RaiseFolderError(u"Cannot create the folder", aFolder);
  struct stat info {};
  // Unlike stat, lstat does not follow a link, so a link in place of the folder is refused.
  if (lstat(aFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) RaiseFolderError(u"Not a folder", aFolder);
  if (info.st_uid != geteuid()) RaiseFolderError(u"The folder belongs to another user", aFolder);
  // A folder with mode 0755 has 055 left under the mask and is narrowed to 0700.
  if ((info.st_mode & 077) != 0 && chmod(aFolder.c_str(), 0700) != 0)
    RaiseFolderError(u"Cannot protect the folder", aFolder);
}

TText SanitizedInstallerName(TTextView aURL) {
  // npos is the largest value, so the minimum is the first of the two marks, or the whole text if
  // neither occurs.
  TTextView path = aURL.substr(0, std::min(aURL.find(u'?'), aURL.find(u'#')));
  const size_t slash = path.rfind(u'/');
  if (slash != TTextView::npos) path = path.substr(slash + 1);
  // Decoding comes after the split, so an encoded slash ends up in the name and is rejected below:
  // "a%2Fb" gives the fallback name.
  const TText name = PercentDecoded(path);
  if (name.empty() || name.size() > kMaxNameLength) return kFallbackName;
  bool onlyDots = true;
  for (const char16_t c : name) {
    if (!IsSafeNameChar(c)) return kFallbackName;
    onlyDots = onlyDots && c == u'.';
  }
  // "." and ".." pass the character test but name folders, so names made only of dots are
  // replaced.
  return onlyDots ? TText(kFallbackName) : name;
}

bool IsInsideFolder(const std::filesystem::path& aPath, const std::filesystem::path& aFolder) {
  if (!aPath.is_absolute() || aPath.lexically_normal() != aPath) return false;
  // Appending a name and taking the parent evens out a trailing slash in aFolder. Only direct
  // children match, not files in subfolders.
  if (aPath.parent_path() != (aFolder / "x").lexically_normal().parent_path()) return false;
  const TText name = FromPath(aPath.filename());
  if (name.empty() || name == u"." || name == u"..") return false;
  struct stat info {};
  if (lstat(aFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  // The file need not exist yet; if it does, it must be a regular file and not a link.
  return lstat(aPath.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

int CreateDownloadFile(const std::filesystem::path& aFileName) {
  // The old file has to go first, because O_EXCL refuses any existing entry, including one that
  // appears after this call. The caller owns the returned handle and must close it.
  if (unlink(aFileName.c_str()) != 0 && errno != ENOENT)
    throw EInOutError(u"Cannot replace " + FromPath(aFileName), aFileName);
  const int handle = open(aFileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (handle < 0)
    throw EInOutError(u"Cannot create " + FromPath(aFileName) + u": " + FromUtf8(std::strerror(errno)), aFileName);
  return handle;
}

}  // namespace glyphtide
