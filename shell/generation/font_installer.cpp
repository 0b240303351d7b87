/*
 * Puts a font file into the user's fonts folder, either as a new font or in place of an installed
 * one. The source is read whole, written to a temporary file in the target folder and then moved
 * to its final name, after which fc-cache runs and the installed fonts are scanned again. When
 * fc-cache fails, the change to the folder is undone before the error goes on. Inside, failures
 * travel as exceptions; InstallFontFile and ReplaceInstalledFontFile turn them into false and a
 * reason.
 */
#include "shell/generation/font_installer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fontio/installed_font_files.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "foundation/wait_handles.h"
#include "shell/generation/font_names.h"

namespace glyphtide {

namespace {

using TPath = std::filesystem::path;

// The caller passes the error code because errno may change with any later call, including those
// that build the message.
[[noreturn]] void Fail(TTextView aWhat, const TPath& aPath, int aError) {
  throw Exception(SafeFormat(u"%s \"%s\": %s", {aWhat, FromPath(aPath), SystemErrorMessage(aError)}));
}

// Loads the whole file before the fonts folder is touched, so an unreadable or empty source
// changes nothing there.
std::string ReadFontFile(const TPath& aFileName) {
  std::ifstream input(aFileName, std::ios::binary);
  // The stream need not set errno when opening fails; EIO then stands for the cause.
  if (!input) Fail(u"Cannot read the font file", aFileName, errno ? errno : EIO);
  std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  if (input.bad()) Fail(u"Cannot read the font file", aFileName, EIO);
  if (bytes.empty()) throw Exception(SafeFormat(u"The font file \"%s\" is empty", {FromPath(aFileName)}));
  return bytes;
}

// A file of ours in the target's folder, removed unless moved in place.
class TInstallTempFile {
 public:
  // The file is made in the target's own folder because a rename works only within one file
  // system.
  explicit TInstallTempFile(const TPath& aFolder) {
    std::string pattern = (aFolder / ".glyphtide-install-XXXXXX").string();
    // mkstemp writes the name it chose over the X characters, so it needs a buffer it may change.
    fFd = ::mkstemp(pattern.data());
    if (fFd < 0) Fail(u"Cannot write into the fonts folder", aFolder, errno);
    fPath = pattern;
  }
  // Runs on success and on exceptions alike: a closed descriptor is -1 and a moved file has an
  // empty path, so only what is left over gets cleaned up.
  ~TInstallTempFile() {
    if (fFd >= 0) ::close(fFd);
    if (!fPath.empty()) ::unlink(fPath.c_str());
  }
  // A copy would close the same descriptor and remove the same file a second time.
  TInstallTempFile(const TInstallTempFile&) = delete;
  TInstallTempFile& operator=(const TInstallTempFile&) = delete;

  void WriteAndClose(const std::string& aBytes) {
    size_t done = 0;
    while (done < aBytes.size()) {
      const ssize_t written = ::write(fFd, aBytes.data() + done, aBytes.size() - done);
      // An interrupted call is repeated. A short write goes on where it stopped: after 4096 of
      // 10000 bytes the next call starts at byte 4096.
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) Fail(u"Cannot write", fPath, written < 0 ? errno : EIO);
      done += size_t(written);
    }
    // mkstemp gives access to the owner only; 0644 lets other users read the font. The sync comes
    // before the move, so the final name does not point to data still waiting to be written.
    if (::fchmod(fFd, 0644) != 0 || ::fsync(fFd) != 0) Fail(u"Cannot write", fPath, errno);
    const int fd = fFd;
    // Cleared before the close, so the destructor does not close the descriptor again when the
    // close reports an error.
    fFd = -1;
    if (::close(fd) != 0) Fail(u"Cannot write", fPath, errno);
  }

  // Moves the file to aTarget, in place of the file there.
  void ReplaceTo(const TPath& aTarget) {
    // The rename swaps the files in one step: a program opening aTarget finds the old file or the
    // new one, never a partial one.
    if (::rename(fPath.c_str(), aTarget.c_str()) != 0) Fail(u"Cannot install", aTarget, errno);
    fPath.clear();
  }

  // Moves the file to aTarget unless a file is there already.
  void MoveTo(const TPath& aTarget) {
    // The test for an existing file and the move are one operation, so a file that appears after
    // the caller's own check is still not overwritten.
    if (::renameat2(AT_FDCWD, fPath.c_str(), AT_FDCWD, aTarget.c_str(), RENAME_NOREPLACE) != 0) {
      const int error = errno;
      if (error == EEXIST) AlreadyThere(aTarget);
      // These two codes mean that the exclusive rename is not supported here; others are real
      // failures.
      if (error != EINVAL && error != ENOSYS) Fail(u"Cannot install", aTarget, error);
      // A file system without the exclusive rename: a link fails on an existing file too.
      if (::link(fPath.c_str(), aTarget.c_str()) != 0) {
        if (errno == EEXIST) AlreadyThere(aTarget);
        Fail(u"Cannot install", aTarget, errno);
      }
      ::unlink(fPath.c_str());
    }
    fPath.clear();
  }

  [[noreturn]] static void AlreadyThere(const TPath& aTarget) {
    throw Exception(SafeFormat(u"The fonts folder already holds a file \"%s\"", {FromPath(aTarget)}));
  }

 private:
  int fFd = -1;
  TPath fPath;
};

void MakeFontsFolder(const TPath& aFolder) {
  std::error_code error;
  std::filesystem::create_directories(aFolder, error);
  // Having no error is not enough: the path has to be a folder and not some other kind of file.
  if (!error && !std::filesystem::is_directory(aFolder, error))
    error = std::make_error_code(std::errc::not_a_directory);
  if (error) Fail(u"Cannot make the fonts folder", aFolder, error.value());
}

// aBytes written to aTarget through a file of ours beside it.
void WriteInPlace(const TPath& aFolder, const TPath& aTarget, const std::string& aBytes) {
  // If writing or moving throws, the temporary file is removed and the old target is untouched.
  TInstallTempFile temporary(aFolder);
  temporary.WriteAndClose(aBytes);
  temporary.ReplaceTo(aTarget);
}

// Waits at most kCacheTimeoutMs, 60 seconds. An exit code other than 0 raises an exception, on
// which both callers undo their change.
void UpdateFontCache(const TPath& aFolder) {
  const int code =
      TSystemUtils::ExecuteAndWait("fc-cache", {FromPath(aFolder)}, CoMyFontInstallerObject::kCacheTimeoutMs);
  if (code != 0) throw Exception(SafeFormat(u"fc-cache ended with exit code %d", {code}));
}

class TUserFontInstaller : public IMyFontInstallerObject {
 public:
  int32_t InstallFont(const TPath& aFileName, TTextView /*aSecondName*/, TTextView aFontName, int32_t /*aFlag1*/,
                      int32_t /*aFlag2*/) override {
    const std::string bytes = ReadFontFile(aFileName);
    const TPath folder = TSystemUtils::FontsFolderEx();
    MakeFontsFolder(folder);
    // The name "Ink: Draft Bold" becomes "Ink Draft Bold.ttf".
    const TPath target = folder / ToPath(FileSafeName(aFontName) + u".ttf");
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone counts as an existing
    // file too. This early test spares the writing; MoveTo decides for good.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) TInstallTempFile::AlreadyThere(target);
    {
      TInstallTempFile temporary(folder);
      temporary.WriteAndClose(bytes);
      temporary.MoveTo(target);
    }
    try {
      UpdateFontCache(folder);
    } catch (...) {
      // Not listed, not installed: the next attempt starts afresh.
      ::unlink(target.c_str());
      throw;
    }
    // Reached only when the font is in the folder and the cache is up to date.
    RescanInstalledFonts();
    return 0;
  }

  // aFileName in place of aInstalled, a font of the user's fonts folder,
  // under the font's file-safe full name; the old file comes back when the
  // new one cannot be listed.
  void ReplaceFont(const TPath& aFileName, const TPath& aInstalled, TTextView aFontName) {
    const std::string bytes = ReadFontFile(aFileName);
    if (!IsInUserFontsFolder(aInstalled))
      throw Exception(SafeFormat(u"\"%s\" is not in your fonts folder", {FromPath(aInstalled)}));
    // The old font is kept in memory, as the way back once its file has been replaced or removed.
    const std::string oldBytes = ReadFontFile(aInstalled);
    const TPath folder = TSystemUtils::FontsFolderEx();
    const TPath target = folder / ToPath(FileSafeName(aFontName) + u".ttf");
    // Compares the path texts after normalising, so "a/../ink.ttf" equals "ink.ttf"; links are not
    // resolved.
    const bool sameFile = target.lexically_normal() == aInstalled.lexically_normal();
    if (sameFile) {
      WriteInPlace(folder, target, bytes);
    } else {
      std::error_code error;
      if (std::filesystem::exists(std::filesystem::symlink_status(target, error)))
        TInstallTempFile::AlreadyThere(target);
      TInstallTempFile temporary(folder);
      temporary.WriteAndClose(bytes);
      // The new file is in place before the old one is removed, so a failure up to here leaves the
      // old font installed.
      temporary.MoveTo(target);
      if (::unlink(aInstalled.c_str()) != 0) {
        // Saved first, as the unlink that follows may overwrite errno.
        const int error = errno;
        ::unlink(target.c_str());
        Fail(u"Cannot remove the old version", aInstalled, error);
      }
    }
    try {
      UpdateFontCache(folder);
    } catch (...) {
      // Under another name the new file has to go; under the same name writing the old bytes back
      // replaces it.
      if (!sameFile) ::unlink(target.c_str());
      WriteInPlace(aInstalled.parent_path(), aInstalled, oldBytes);
      throw;
    }
    RescanInstalledFonts();
  }
};

// The installed file as given, without "." or ".." parts.
TPath AbsoluteLexical(const TPath& aPath) {
  // If the absolute path cannot be formed, the path is normalised as given and no error is raised.
  std::error_code error;
  const TPath absolute = std::filesystem::absolute(aPath, error);
  return (error ? aPath : absolute).lexically_normal();
}

}  // namespace

std::unique_ptr<IMyFontInstallerObject> CoMyFontInstallerObject::Create() {
  return std::make_unique<TUserFontInstaller>();
}

std::unique_ptr<IMyFontInstallerObject> CoMyFontInstallerObject::CreateRemote(TTextView aMachineName) {
  throw Exception(SafeFormat(u"Installing fonts on another machine (%s) is not supported", {aMachineName}));
}

// Judges by the path texts alone and does not ask whether the file exists. With the folder /f,
// /f/ink.ttf gives "ink.ttf" and counts as inside; /g/ink.ttf gives "../g/ink.ttf" and does not,
// nor does the folder itself, which gives ".".
bool IsInUserFontsFolder(const std::filesystem::path& aFile) {
  const TPath folder = AbsoluteLexical(TSystemUtils::FontsFolderEx());
  const TPath file = AbsoluteLexical(aFile);
  const TPath relative = file.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

bool ReplaceInstalledFontFile(const std::filesystem::path& aFileName, const std::filesystem::path& aInstalled,
                              TTextView aFontName, TText& aReason) {
  aReason.clear();
  try {
    TUserFontInstaller().ReplaceFont(aFileName, aInstalled, aFontName);
    return true;
  } catch (const Exception& e) {
    aReason = e.Message();
  } catch (const std::exception& e) {
    aReason = FromUtf8(e.what());
  }
  return false;
}

bool IsProcessElevated() { return ::geteuid() == 0; }

std::unique_ptr<IMyFontInstallerObject> CreateElevatedComObject() { return CoMyFontInstallerObject::Create(); }

// Success is a return of 0. aReason is emptied first, so text in it comes from this call. The flag
// is reduced to 0 or 1, and the installer made here ignores it.
bool InstallFontFile(const std::filesystem::path& aFileName, TTextView aSecondName, TTextView aFontName, int32_t aFlag,
                     TText& aReason) {
  aReason.clear();
  try {
    const std::unique_ptr<IMyFontInstallerObject> installer = CreateElevatedComObject();
    return installer->InstallFont(aFileName, aSecondName, aFontName, 1, aFlag != 0 ? 1 : 0) == 0;
  } catch (const Exception& e) {
    aReason = e.Message();
  } catch (const std::exception& e) {
    aReason = FromUtf8(e.what());
  }
  return false;
}

}  // namespace glyphtide
