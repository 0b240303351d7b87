// The program's diagnostics centre: named context items that every later
// error report lists, and the error reports themselves, written for errors
// that reach the top of a thread or of the program. Class-level only.
//
// Reports are UTF-16LE text files with a byte-order mark, one line ended by
// CR LF, named "<program> yyyymmdd hhnnss zzz.dat", in the per-user folder
// ErrorReportFolder() (owner-only permissions). At most 10 are written per
// run, and none when the program started more than 100 days after its
// build. Writing a report never raises.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <vector>

#include "foundation/error_report.h"

namespace glyphtide {

class TExceptionHandler {
 public:
  // The "Source" numbers of the reports.
  enum TReportSource : int {
    rsStoreException = 1,  // StoreException and the handled-exception path
    rsUncaught = 3,        // an exception that nothing caught
    rsApplication = 4,     // the application's exception event
    rsSevere = 5,          // a failure inside the uncaught-exception hook
    rsFrozen = 6,          // StoreFrozenException
  };

  static constexpr int32_t kMaxReportsPerRun = 10;
  static constexpr int kMaxDaysAfterBuild = 100;

  // Records aValue under aName (case-sensitive): an existing item takes the
  // new value and counts the recording; StoreInfoAlways always appends.
  static void StoreInfo(TTextView aName, TTextView aValue);
  static void StoreInfoAlways(TTextView aName, TTextView aValue);
  static std::vector<TInfoObject> InfoItems();

  static void StoreException(TTextView aMessage);
  static void StoreFrozenException(TTextView aMessage);

  // The handled-exception path for exceptions that a worker, a timer or the
  // deferred freeing caught: a report, and on the main thread also a
  // message to the user. HandleCurrentException serves inside catch (...).
  static void HandleException(const std::exception& aException);
  static void HandleCurrentException();
  // The application's exception event: a report with source 4, then the
  // message to the user.
  static void ApplicationException(const std::exception& aException);

  // Shows aMessage (ShowErrorMessage) only when aThreadID is the main
  // thread and messages are not suppressed.
  static void ShowError(TTextView aMessage, uint32_t aThreadID);
  // A message from the handled-exception path, shown by a thread of its
  // own through the main thread (TShowMessageThread); one that arrives
  // while another is shown is dropped.
  static void ShowBackgroundMessage(TTextView aMessage);
  // What the desktop shell says about the application ending; false
  // without a shell.
  static bool ApplicationTerminating();

  // Installs the hook for exceptions that nothing caught (std::terminate):
  // it writes a source-3 report and ends the process with exit code 1.
  // Done when the program starts; ReInit installs it again.
  static void ReInit();
  // Raises "Application.OnException is not set correclty for our
  // ExceptionHandler!" when the installed hook is not ours.
  static void CheckCorrectExceptionHandlers();

  // Lock brackets, listed in the reports.
  static void BeginDBLock(TTextView aName, bool aWrite);
  static bool EndDBLock(TTextView aName);

  // Tracked objects, listed in the reports when there are any: a new item
  // for the calling thread, and changes to the items under the lock.
  static void BeginTrack(TTextView aName, bool aInLock);
  static void ChangeTrackItems(const std::function<void(TTrackList& aItems, TDateTime aNow)>& aChange);

  static std::filesystem::path ErrorReportFolder();  // GetPublicPath()/Quorvane/Errors
  static int32_t ReportCount();
  // The file the last report went to (empty when none was written).
  static std::filesystem::path LastReportFile();

  // For the program's start and for tests: the clock of all times, the start
  // and build times of the age rule, the report counter, suppression of
  // messages while the program ends, and what the desktop shell knows.
  using TClock = std::function<TDateTime()>;
  static void SetClock(TClock aClock);  // empty: the system's local time
  static void SetStartTime(TDateTime aStartTime);
  static TDateTime StartTime();
  static void SetBuildTime(TDateTime aBuildTime);
  static TDateTime BuildTime();
  static void ResetReportCount();
  static void SetMessagesSuppressed(bool aSuppressed);
  static void SetShellInfo(TErrorReportShellInfo aShell);

 private:
  [[noreturn]] static void OnUncaughtException();
  static void WriteErrorReport(int aSource, TTextView aMessage);
};

}  // namespace glyphtide
