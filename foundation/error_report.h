// The parts of an error report: the data a report is made of, its layout,
// and the file it is written to. Used by the error handler only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/string_list.h"

namespace glyphtide {

// One context item of the error reports.
struct TInfoObject {
  TText Name;
  TText Value;
  TDateTime Created = 0;
  TDateTime Modified = 0;
  uint32_t Counter = 1;
};

// One lock bracket.
struct TDBLockItem {
  TText Name;
  uint32_t ThreadId = 0;
  TDateTime fCreated = 0;
  TDateTime fDeleted = 0;
  bool MarkedForDeletion = false;
  TDateTime fDeleteAfter = 0;
  bool FullAccess = false;

  void MarkForDeletion(TDateTime aNow);
  bool CanBeDeleted(TDateTime aNow) const { return MarkedForDeletion && aNow > fDeleteAfter; }
  TText CreatedToString() const;  // "yyyy-mm-dd hh:nn:ss:zzz"
  TText DeletedToString() const;
};

// One tracked object. Nothing in the program tracks objects yet; the
// reports list the items when there are any.
struct TTrackItem {
  TText Name;
  uint32_t ThreadId = 0;
  TDateTime fCreated = 0;
  TDateTime fTouched = 0;
  bool MarkedForDeletion = false;
  bool MarkedForFailed = false;
  bool IsInLock = false;
  TDateTime fDeleteAfter = 0;

  void InLock() { IsInLock = true; }
  void MarkFailed(TDateTime aNow);
  // Deletable 50 ms later inside a lock, 200 ms later outside one.
  void MarkForDeletion(TDateTime aNow);
  // aInfo + " --<> " + the name so far.
  void AddLockInfo(TTextView aInfo);
  bool CanBeDeleted(TDateTime aNow) const { return MarkedForDeletion && aNow > fDeleteAfter; }
  TText CreatedToString() const;  // "yyyy-mm-dd hh:nn:ss:zzz"
  TText TouchedToString() const;
};

// The owning list of tracked objects, in order of tracking.
using TTrackList = std::vector<std::unique_ptr<TTrackItem>>;

// What the desktop shell knows and the engine does not. Empty functions
// give: state "-", no monitors, no active form or control, not terminating.
struct TErrorReportShellInfo {
  std::function<TText()> ApplicationState;           // "Running" or "Terminated"
  std::function<std::vector<TText>()> MonitorLines;  // "Monitor 1 [Primary]", "- PixelsPerInch 96", ...
  std::function<int()> MonitorCount;
  std::function<std::vector<TText>()> FocusLines;  // "Form         : ...", "Control      : ..."
  std::function<bool()> IsTerminating;
};

struct TErrorReportData {
  int Source = 1;
  TText Message;
  int32_t ReportCount = 0;
  TDateTime Now = 0;
  TDateTime StartTime = 0;
  TDateTime BuildTime = 0;
  TText CallStack;  // with its prefix
  TText ModuleHash;
  std::vector<TInfoObject> Info;
  std::vector<TDBLockItem> Locks;
  std::vector<TTrackItem> Tracks;
  TErrorReportShellInfo Shell;
};

// The lines of a report, in the order of its sections.
TStringList BuildErrorReport(const TErrorReportData& aData);

// The lines of the "- Computer and Operating System -" section without the
// heading and the closing empty line.
void AddComputerSection(TStringList& aLines, const TErrorReportShellInfo& aShell);
// The disk lines of that section: for each file system holding the
// temporary files or the home folder, its mount point with what lies
// there, its size and the space free to this user.
void AddDiskLines(TStringList& aLines);
bool IsDebuggerAttached();

// Creates "<aFolder>/<aBaseName> yyyymmdd hhnnss zzz.dat" with owner-only
// permissions, taking the time from aClock again while the name is taken,
// and writes the lines as UTF-16LE with a byte-order mark, each ended by
// CR LF. False when no file could be written.
bool WriteErrorReportFile(const std::filesystem::path& aFolder, TTextView aBaseName,
                          const std::function<TDateTime()>& aClock, const TStringList& aLines,
                          std::filesystem::path& aFileName);

}  // namespace glyphtide
