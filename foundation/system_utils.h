// The program's contact points with the operating system: who the program
// is, where its per-user and installed data live, how files and programs
// are started, registry values and file operations that must not leave a
// half-written file behind. Class-level operations only; no state.
//
// Folders on this platform: the per-user settings live under
// $XDG_CONFIG_HOME (default ~/.config), per-user data such as error reports
// and installed fonts under $XDG_DATA_HOME (default ~/.local/share), and
// the installed data files in the install prefix's "share/glyphtide" folder,
// in "glyphtide" under $XDG_DATA_DIRS, or beside the executable when it runs
// from the build tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/registry_store.h"
#include "foundation/shift_state.h"
#include "foundation/streams.h"

namespace glyphtide {

// An input/output error with the system's message and the path concerned.
class EInOutError : public Exception {
 public:
  EInOutError(TText aMessage, std::filesystem::path aPath);
  const std::filesystem::path& Path() const { return fPath; }

 private:
  std::filesystem::path fPath;
};

GLYPHTIDE_DECLARE_EXCEPTION(EFileNotFoundException, EInOutError);

class TSystemUtils {
 public:
  using TPath = std::filesystem::path;

  // Program identity.
  static TText AppName();  // "Glyphtide"
  static TPath AppFileName();
  static TPath AppPath();  // with a trailing separator
  static TPath ModuleFileName();
  // "%d.%d.%d.%d" of the build's version (GLYPHTIDE_VERSION, missing parts 0).
  static TText AppVersion();
  static void AppVersion(int& aMajor, int& aMinor, int& aBuild);
  // "Glyphtide 8", or "Glyphtide 8.1" when the minor number is not 0.
  static TText AppNameVersion();
  // The version parts of the running executable; false for any other file,
  // since executables carry no version resource on this platform.
  static bool GetFileVersionEx(const TPath& aFileName, int& aMajor, int& aMinor, int& aRelease, int& aBuild);
  // Lower-case MD5 of the module file; empty when it cannot be read.
  static TText ModuleHash();
  // When the executable was linked (its modification time), in UTC.
  static TDateTime LinkerTimestamp();
  // The command-line arguments after the program's own name.
  static std::vector<TText> CommandLineParameters();

  // Folders.
  static TPath GetUserAppDataFolder();  // $XDG_CONFIG_HOME
  static TPath GetUserDataFolder();     // $XDG_DATA_HOME
  static TPath GetProductDataFolder();  // ... + "Quorvane/Glyphtide/8.0"
  static TPath GetSettingsFolder() { return GetProductDataFolder(); }
  // The folder of data the program shares between its runs and its helper
  // threads (error reports): per-user here, so that no other user can read
  // them.
  static TPath GetPublicPath() { return GetUserDataFolder(); }
  // $XDG_CONFIG_DIRS, default /etc/xdg.
  static std::vector<TPath> GetSystemConfigFolders();
  static TPath PersonalFontsFolder();  // the user's documents folder + "Fonts"
  static TPath FontsFolderEx();        // the user's installed fonts: $XDG_DATA_HOME/fonts
  static TPath FontsFolderPath(const TPath& aFileName) { return FontsFolderEx() / aFileName; }
  // The folders that may hold the installed data files, best first.
  static std::vector<TPath> GetProgramDataFolders();
  // aPath = aFolder in the first program data folder that has it; false
  // (and aPath in the first candidate) when none has.
  static bool GetAppResourceFolder(const TPath& aFolder, TPath& aPath);

  // Data files: the per-user copy is preferred over the installed one.
  static bool GetDataPath(const TPath& aFolder, const TPath& aFileName, TPath& aPath, bool aCheck);
  static bool GetBestDataPath(const TPath& aFolder, const TPath& aFileName, TPath& aPath);
  static bool GetBestSourceDataPath(const TPath& aFolder, const TPath& aFileName, TPath& aPath);

  // The maker's other programs, from the "Path" values of the machine-wide
  // registry store; empty when not installed.
  static TPath GetTypeloomExeFileName();
  static TPath GetRackmereExeFileName();
  static void LaunchRackmere();

  // Starting files and programs. An executable file is started itself,
  // anything else (files, folders, addresses) with xdg-open; always with an
  // argument vector and no shell. True when the program could be started.
  static bool LaunchFile(const TPath& aFilePath);
  static bool ExecuteApplication(const TPath& aFilePath, const std::vector<TText>& aParams);
  // Runs aProgram (looked up in PATH when it has no folder) with aParams,
  // no shell, its output discarded, in a process group of its own, and
  // waits at most aTimeoutMs for its end. Answers its exit code; raises
  // Exception naming the program when it cannot start, does not end in time
  // (it is killed) or ends by a signal.
  static int ExecuteAndWait(const TPath& aProgram, const std::vector<TText>& aParams, uint32_t aTimeoutMs);
  // Reports failures through ShowErrorMessage: "Can not open %s. File not
  // found. %s" or "Can not open %s.".
  static void LaunchExternal(const TPath& aFileName, TTextView aTitle = {});
  static void LaunchCharMap();
  static void LaunchWindowsFontsFolder() { LaunchFile(FontsFolderEx()); }

  // Registry values: raw bytes in aRegValue. Local-machine values are read
  // only; SetRegValue does nothing when the store cannot be written.
  static bool GetRegValue(TRegistryRoot aRootKey, TTextView aBaseRegKey, TTextView aRegName, TMemoryStream& aRegValue);
  static void SetRegValue(TRegistryRoot aRootKey, TTextView aBaseRegKey, TTextView aRegName, TMemoryStream& aRegValue);

  // Files and names.
  static int64_t GetFileSize(const TPath& aFileName);  // -1 when unknown
  // Drops control characters and " * / : < > ? \ | ~, trims; "", "." and
  // ".." become "file".
  static TText GetValidFileName(TTextView aFileName);
  // The name, or "name(1).ext", "name(2).ext", ... whichever does not exist.
  static TPath ForceUniqueFileName(const TPath& aFileName);
  static bool TryGetTempFileName(TPath& aFileName);
  // Raise EInOutError with the system's message and the path.
  static void DeleteFile(const TPath& aPath);
  static bool TryDeleteFile(const TPath& aPath);
  // Up to 5 tries, sleeping 100 to 500 ms after each failure, then a last
  // raising one. aSleep waits the given milliseconds (tests pass their own).
  static void DeleteFileEx(const TPath& aPath, const std::function<void(int aMilliseconds)>& aSleep = {});
  // Deletes aTo when it exists, then moves aFrom to aTo.
  static void ReplaceFile(const TPath& aFrom, const TPath& aTo);
  // Replaces aTo by aFrom so that a failure leaves the old aTo whole and no
  // stray copy behind: a rename on one file system, else a copy written
  // beside aTo and renamed over it. A missing aFrom raises
  // EFileNotFoundException "The specified file was not found".
  static void ReplaceFileEx(const TPath& aFrom, const TPath& aTo);
  // Writes aBytes beside aFileName and renames them over it (owner-only
  // permissions), creating missing folders; raises EInOutError.
  static void WriteFileSafely(const TPath& aFileName, std::string_view aBytes);
  static TText ExtractFileNameFromURL(TTextView aURL);
  static bool IsFontsFolder(const TPath& aFolder);
  static TText IncludeFontsFolder(TTextView aValue);
  static TText ExcludeFontsFolder(TTextView aValue);
  // True when the Ctrl key is held.
  static bool IncludesCtrlCommand(TShiftState Shift) { return Shift.Contains(ssCtrl); }
};

}  // namespace glyphtide
