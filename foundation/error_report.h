// The parts of an error report: the data a report is made of, its layout,
// and the file it is written to. Used by the error handler only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
};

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
  TErrorReportShellInfo Shell;
};

// The lines of a report, in the order of its sections.
TStringList BuildErrorReport(const TErrorReportData& aData);

// The lines of the "- Computer and Operating System -" section without the
// heading and the closing empty line.
void AddComputerSection(TStringList& aLines, const TErrorReportShellInfo& aShell);
bool IsDebuggerAttached();

// Creates "<aFolder>/<aBaseName> yyyymmdd hhnnss zzz.dat" with owner-only
// permissions, taking the time from aClock again while the name is taken,
// and writes the lines as UTF-16LE with a byte-order mark, each ended by
// CR LF. False when no file could be written.
bool WriteErrorReportFile(const std::filesystem::path& aFolder, TTextView aBaseName,
                          const std::function<TDateTime()>& aClock, const TStringList& aLines,
                          std::filesystem::path& aFileName);

}  // namespace glyphtide
