// File operations and file names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "foundation/system_utils.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

using TPath = std::filesystem::path;

TText SystemMessage(int aError) { return FromUtf8(std::strerror(aError)); }

// Takes the error number as an argument because cleanup calls made before raising may change
// errno.
[[noreturn]] void RaiseInOut(int aError, const TPath& aPath) {
  throw EInOutError(SystemMessage(aError) + u": \"" + FromPath(aPath) + u"\"", aPath);
}

// lstat does not follow links, so a symbolic link whose target is missing still counts as
// existing, and ForceUniqueFileName will not pick its name.
bool Exists(const TPath& aPath) {
  struct stat info {};
  return lstat(aPath.c_str(), &info) == 0;
}

bool IsForbiddenFileNameCharacter(char16_t c) {
  if (c < 32) return true;
  switch (c) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
    case u'~':
      return true;
    default:
      return false;
  }
}

// Writes all of aBytes to aFile; false with errno set on failure.
bool WriteAll(int aFile, const char* aBytes, size_t aSize) {
  while (aSize > 0) {
    const ssize_t n = ::write(aFile, aBytes, aSize);
    if (n < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again. Short
      // writes are handled by advancing past the n bytes taken.
      if (errno == EINTR) continue;
      return false;
    }
    aBytes += n;
    aSize -= static_cast<size_t>(n);
  }
  return true;
}

// A new file beside aTarget with a unique name, open for writing.
int CreateBeside(const TPath& aTarget, TPath& aTemporary) {
  // For "/a/b.txt" the pattern is "/a/.b.txt.XXXXXX". Staying in the target's folder keeps the
  // later rename on one file system, and mkstemp writes the chosen name into pattern itself.
  std::string pattern = (aTarget.parent_path() / ("." + aTarget.filename().string() + ".XXXXXX")).string();
  const int file = mkstemp(pattern.data());
  if (file >= 0) aTemporary = pattern;
  return file;
}

// Copies aFrom beside aTo, then renames the copy over aTo. On failure the
// copy is removed and aTo is untouched.
void CopyOver(const TPath& aFrom, const TPath& aTo) {
  const int source = ::open(aFrom.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) RaiseInOut(errno, aFrom);
  TPath temporary;
  const int target = CreateBeside(aTo, temporary);
  if (target < 0) {
    // Saved first, since closing the source may overwrite errno.
    const int error = errno;
    ::close(source);
    RaiseInOut(error, aTo);
  }
  struct stat info {};
  // mkstemp creates the file for its owner only, so the copy is given the source's mode; the mask
  // drops the file-type bits that st_mode also holds.
  bool ok = fstat(source, &info) == 0 && fchmod(target, info.st_mode & 07777) == 0;
  char buffer[1 << 16];
  while (ok) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the file and a success; a negative count is a read error.
      ok = n == 0;
      break;
    }
    ok = WriteAll(target, buffer, static_cast<size_t>(n));
  }
  // The data must reach the disk before the rename, or a crash could leave aTo naming an
  // incomplete file.
  ok = ok && fsync(target) == 0;
  const int error = errno;
  ::close(source);
  ok = (::close(target) == 0) && ok;
  if (ok && ::rename(temporary.c_str(), aTo.c_str()) == 0) return;
  // With ok still true only the rename can have failed, and errno is its own. It is read before
  // unlink can change it.
  const int failure = ok ? errno : error;
  ::unlink(temporary.c_str());
  RaiseInOut(failure, aTo);
}

// Renames, falling back to a copy and deleting the source across file systems.
void MoveFile(const TPath& aFrom, const TPath& aTo) {
  if (::rename(aFrom.c_str(), aTo.c_str()) == 0) return;
  // EXDEV means the two paths are on different file systems, the one failure that a copy can get
  // round.
  if (errno != EXDEV) RaiseInOut(errno, aTo);
  // CopyOver raises on failure, so the source is deleted only once the copy is in place.
  CopyOver(aFrom, aTo);
  ::unlink(aFrom.c_str());
}

}  // namespace

int64_t TSystemUtils::GetFileSize(const TPath& aFileName) {
  struct stat info {};
  if (stat(aFileName.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

TText TSystemUtils::GetValidFileName(TTextView aFileName) {
  TText name;
  for (const char16_t c : Trim(aFileName)) {
    if (!IsForbiddenFileNameCharacter(c)) name += c;
  }
  // Trimmed again because dropping characters can expose blanks: "* a" becomes " a" and then "a".
  name = Trim(name);
  if (name.empty() || name == u"." || name == u"..") return u"file";
  return name;
}

TPath TSystemUtils::ForceUniqueFileName(const TPath& aFileName) {
  const TPath folder = aFileName.parent_path();
  const std::string stem = aFileName.stem().string();
  const std::string extension = aFileName.extension().string();
  TPath name = aFileName;
  // If "font.ttf" and "font(1).ttf" exist, the answer is "font(2).ttf". Each number is added to
  // the original stem, so suffixes do not pile up.
  for (int n = 1; Exists(name); ++n) name = folder / (stem + "(" + std::to_string(n) + ")" + extension);
  return name;
}

bool TSystemUtils::TryGetTempFileName(TPath& aFileName) {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "glyphtide-XXXXXX").string();
  // On success the file already exists, empty, which reserves the name; deleting it is left to the
  // caller.
  const int file = error ? -1 : mkstemp(pattern.data());
  if (file < 0) {
    aFileName.clear();
    return false;
  }
  ::close(file);
  aFileName = pattern;
  return true;
}

void TSystemUtils::DeleteFile(const TPath& aPath) {
  if (::unlink(aPath.c_str()) != 0) RaiseInOut(errno, aPath);
}

bool TSystemUtils::TryDeleteFile(const TPath& aPath) {
  try {
    DeleteFile(aPath);
    return true;
  } catch (const EInOutError&) {
    return false;
  }
}

void TSystemUtils::DeleteFileEx(const TPath& aPath, const std::function<void(int aMilliseconds)>& aSleep) {
  for (int attempt = 1; attempt <= 5; ++attempt) {
    if (TryDeleteFile(aPath)) return;
    if (aSleep) {
      // The waits are 100, 200, 300, 400 and 500 ms, 1.5 seconds in total, before the sixth and
      // raising attempt.
      aSleep(100 * attempt);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
    }
  }
  DeleteFile(aPath);
}

void TSystemUtils::ReplaceFile(const TPath& aFrom, const TPath& aTo) {
  // The old aTo is gone before the move starts, whereas ReplaceFileEx keeps it until the rename.
  if (Exists(aTo)) DeleteFile(aTo);
  MoveFile(aFrom, aTo);
}

void TSystemUtils::ReplaceFileEx(const TPath& aFrom, const TPath& aTo) {
  if (!Exists(aFrom)) throw EFileNotFoundException(u"The specified file was not found", aFrom);
  // A rename replaces the target in one step; the old file stays whole
  // until then.
  MoveFile(aFrom, aTo);
}

void TSystemUtils::WriteFileSafely(const TPath& aFileName, std::string_view aBytes) {
  std::error_code error;
  // The error is not examined here: if the folder is still missing, CreateBeside fails and its
  // errno is raised.
  std::filesystem::create_directories(aFileName.parent_path(), error);
  TPath temporary;
  const int file = CreateBeside(aFileName, temporary);
  if (file < 0) RaiseInOut(errno, aFileName);
  bool ok = WriteAll(file, aBytes.data(), aBytes.size()) && fsync(file) == 0;
  int failure = errno;
  ok = (::close(file) == 0) && ok;
  if (ok && ::rename(temporary.c_str(), aFileName.c_str()) == 0) return;
  // The number saved above belongs to the write or sync; a failed rename sets a newer one.
  if (ok) failure = errno;
  ::unlink(temporary.c_str());
  RaiseInOut(failure, aFileName);
}

TText TSystemUtils::ExtractFileNameFromURL(TTextView aURL) {
  // "a/b.ttf" gives "b.ttf", text without a slash is returned whole, and a trailing slash gives an
  // empty name.
  const size_t slash = aURL.rfind(u'/');
  return TText(slash == TTextView::npos ? aURL : aURL.substr(slash + 1));
}

bool TSystemUtils::IsFontsFolder(const TPath& aFolder) {
  if (aFolder.empty()) return false;
  // Appending "" gives both sides a trailing separator, so "/x/fonts" and "/x/fonts/" are equal.
  // The comparison is on text only and does not resolve links.
  return (aFolder / "").lexically_normal() == (FontsFolderEx() / "").lexically_normal();
}

TText TSystemUtils::IncludeFontsFolder(TTextView aValue) {
  const TText trimmed = Trim(aValue);
  // A relative value is placed below the user's fonts folder; absolute and blank values only lose
  // trailing blanks.
  if (!trimmed.empty() && trimmed[0] != u'/') return TrimRight(FromPath(FontsFolderEx() / ToPath(aValue)));
  return TrimRight(aValue);
}

TText TSystemUtils::ExcludeFontsFolder(TTextView aValue) {
  const TPath path = ToPath(aValue);
  // Only files directly in the fonts folder are shortened; one in a subfolder keeps its full path.
  if (path.has_parent_path() && IsFontsFolder(path.parent_path())) return FromPath(path.filename());
  return TText(aValue);
}

}  // namespace glyphtide
