/*
 * Collects what an error report needs while the program runs and writes the report when something
 * fails. The shared data lies in one THandlerState: the store, lock and track methods fill it, and
 * WriteErrorReport copies it into a TErrorReportData under the lock, has the lines built and
 * writes the file. The methods that handle exceptions put a message together, report it and,
 * depending on thread and state, show it to the user. ReInit installs OnUncaughtException as the
 * terminate handler while the program loads, and CheckCorrectExceptionHandlers raises when another
 * handler has taken its place.
 */
#include "foundation/exception_handler.h"

#include <cxxabi.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "foundation/call_stack.h"
#include "foundation/error_message.h"
#include "foundation/exceptions.h"
#include "foundation/show_message_thread.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "foundation/thread_ids.h"

namespace glyphtide {

namespace {

struct THandlerState {
  // Recursive because the clock and the shell's functions run while a report holds the lock, and
  // they may call back into the handler on the same thread.
  std::recursive_mutex fLock;
  std::vector<TInfoObject> fInfo;
  std::vector<TDBLockItem> fLocks;
  TTrackList fTracks;
  int32_t fReportCount = 0;
  TDateTime fStartTime = 0;
  TDateTime fBuildTime = 0;
  TExceptionHandler::TClock fClock;
  TErrorReportShellInfo fShell;
  TText fModuleHash;
  bool fModuleHashKnown = false;
  std::filesystem::path fLastReport;
  std::terminate_handler fPreviousHook = nullptr;
  bool fPreviousHookKnown = false;
  // Atomic because it is read and written without fLock.
  std::atomic<bool> fSuppressed{false};

  // Called with fLock held, since SetClock may replace fClock from another thread. An empty clock
  // means the system time.
  TDateTime Now() const { return fClock ? fClock() : glyphtide::Now(); }
};

// Created when the program starts and never freed, so that late threads
// can still report.
THandlerState& State() {
  static THandlerState* state = [] {
    auto* created = new THandlerState;
    created->fStartTime = Now();
    // The link time in whole seconds, in local time.
    const TDateTime link = TSystemUtils::LinkerTimestamp();
    // A day has 86400 seconds, so the fraction is scaled, rounded and scaled back: 0.500003 gives
    // 43200.26, then 43200, then 0.5.
    created->fBuildTime = UTCToLocalDateTime(std::round(link * 86400.0) / 86400.0);
    return created;
  }();
  return *state;
}

TText ExceptionClassName(const std::exception& aException) { return ClassNameOf(typeid(aException)); }

TText ExceptionMessage(const std::exception& aException) {
  // The program's own exceptions carry their text directly; the text of others is read as UTF-8.
  if (const auto* own = dynamic_cast<const Exception*>(&aException)) return own->Message();
  return FromUtf8(aException.what());
}

// The standard description of the exception being handled, at most 1024
// characters: class, module and message.
TText DescribeCurrentException() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return {};
  TText className = u"unknown", message;
  // Asks the C++ runtime for the type because a catch of everything does not reveal it. A thrown
  // int therefore still gets its class name, with an empty message.
  if (const std::type_info* type = abi::__cxa_current_exception_type()) className = ClassNameOf(*type);
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    message = ExceptionMessage(e);
  } catch (...) {
  }
  TText text = u"Exception " + className + u" in module " + FromPath(TSystemUtils::AppFileName().filename()) +
               u" at 0000000000000000.\r\n" + message + u".";
  // A long message loses its end, the closing period included.
  if (text.size() > 1024) text.resize(1024);
  return text;
}

// Initialising this constant is what installs the handler; the comma expression only supplies a
// value.
[[maybe_unused]] const bool kHandlersInstalled = (TExceptionHandler::ReInit(), true);

}  // namespace

void TExceptionHandler::OnUncaughtException() {
  THandlerState& state = State();
  // The earlier handler goes back first, so a second termination during the report does not enter
  // this method again.
  std::set_terminate(state.fPreviousHook);
  try {
    // WriteErrorReport lets nothing escape, so the catch blocks deal with failures in putting the
    // description together. The description is empty when the program terminates without a current
    // exception.
    const TText description = DescribeCurrentException();
    WriteErrorReport(rsUncaught, description.empty() ? TText(u"Error without message.") : description);
  } catch (const std::exception& e) {
    WriteErrorReport(rsSevere, u"Severe error: " + FromUtf8(e.what()));
  } catch (...) {
    WriteErrorReport(rsSevere, u"Severe error: ");
  }
  // A terminate handler must not return. This ends the process without running destructors or exit
  // handlers, which could meet the state that caused the failure.
  std::_Exit(1);
}

// Keeps one item per name: storing "File" three times leaves the last value, the time of the first
// call in Created and a Counter of 3.
void TExceptionHandler::StoreInfo(TTextView aName, TTextView aValue) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  const TDateTime now = state.Now();
  for (TInfoObject& item : state.fInfo) {
    if (item.Name == aName) {
      item.Value = TText(aValue);
      item.Modified = now;
      ++item.Counter;
      return;
    }
  }
  state.fInfo.push_back({TText(aName), TText(aValue), now, now, 1});
}

// Adds an item even when the name is already there. A later StoreInfo with that name updates the
// first such item only.
void TExceptionHandler::StoreInfoAlways(TTextView aName, TTextView aValue) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  const TDateTime now = state.Now();
  state.fInfo.push_back({TText(aName), TText(aValue), now, now, 1});
}

std::vector<TInfoObject> TExceptionHandler::InfoItems() {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  return state.fInfo;
}

void TExceptionHandler::StoreException(TTextView aMessage) { WriteErrorReport(rsStoreException, aMessage); }

void TExceptionHandler::StoreFrozenException(TTextView aMessage) { WriteErrorReport(rsFrozen, aMessage); }

bool TExceptionHandler::ApplicationTerminating() {
  std::function<bool()> terminating;
  {
    THandlerState& state = State();
    std::lock_guard guard(state.fLock);
    // The function is copied and then called outside this lock, so the shell's answer does not
    // hold up other threads here.
    terminating = state.fShell.IsTerminating;
  }
  return terminating && terminating();
}

void TExceptionHandler::HandleException(const std::exception& aException) {
  // While the program shuts down, the exception is neither reported nor shown.
  if (ApplicationTerminating()) return;
  StoreException(ExceptionClassName(aException) + u": " + ExceptionMessage(aException));
  // Exceptions on other threads leave only the report.
  if (IsMainThread()) ShowBackgroundMessage(ExceptionMessage(aException));
}

void TExceptionHandler::HandleCurrentException() {
  try {
    // Rethrows the exception being handled to learn its type, so the method may only be called
    // from within a catch block; elsewhere this ends the program.
    throw;
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    StoreException(u"Error without message.");
  }
}

void TExceptionHandler::ApplicationException(const std::exception& aException) {
  WriteErrorReport(rsApplication, u"Exception " + ExceptionClassName(aException) + u"\r\n" +
                                      ExceptionMessage(aException) + u" at address 00000000");
  // Shown after the report is written, so the file does not have to wait for the user to close the
  // message.
  ShowErrorMessage(ExceptionMessage(aException));
}

void TExceptionHandler::ShowError(TTextView aMessage, uint32_t aThreadID) {
  if (State().fSuppressed || aThreadID != MainThreadId()) return;
  ShowErrorMessage(aMessage);
}

void TExceptionHandler::ShowBackgroundMessage(TTextView aMessage) {
  if (State().fSuppressed) return;
  // Without a thread to show it the message stays in the report: the
  // handler runs inside other handlers and raises nothing of its own.
  try {
    TShowMessageThread::Show(aMessage);
  } catch (const std::exception&) {
  }
}

void TExceptionHandler::ReInit() {
  THandlerState& state = State();
  const std::terminate_handler previous = std::set_terminate(&OnUncaughtException);
  // From the second call on, the handler found may be OnUncaughtException itself. Remembering only
  // the first keeps it from being restored as its own predecessor.
  if (!state.fPreviousHookKnown) {
    state.fPreviousHook = previous;
    state.fPreviousHookKnown = true;
  }
}

void TExceptionHandler::CheckCorrectExceptionHandlers() {
  if (std::get_terminate() != &OnUncaughtException) {
    throw Exception(u"Application.OnException is not set correclty for our ExceptionHandler!");
  }
}

void TExceptionHandler::BeginDBLock(TTextView aName, bool aWrite) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  TDBLockItem item;
  item.Name = TText(aName);
  item.ThreadId = GetCurrentThreadId();
  item.fCreated = state.Now();
  item.FullAccess = aWrite;
  state.fLocks.push_back(std::move(item));
}

bool TExceptionHandler::EndDBLock(TTextView aName) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  const TDateTime now = state.Now();
  const uint32_t thread = GetCurrentThreadId();
  bool closed = false;
  // Going backwards meets the newest bracket first, and erasing an entry does not shift those
  // still to be visited.
  for (size_t i = state.fLocks.size(); i-- > 0;) {
    TDBLockItem& item = state.fLocks[i];
    // Only the newest open bracket of this thread can be closed, so brackets must end in the
    // reverse order of their opening: after "A" and "B", "B" comes first. Other entries, those of
    // other threads included, are merely removed once their second has passed.
    if (item.ThreadId != thread || item.MarkedForDeletion || closed) {
      if (item.CanBeDeleted(now)) state.fLocks.erase(state.fLocks.begin() + static_cast<ptrdiff_t>(i));
    } else {
      if (item.Name == aName) item.MarkForDeletion(now);
      closed = true;
    }
  }
  return closed;
}

void TExceptionHandler::BeginTrack(TTextView aName, bool aInLock) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  auto item = std::make_unique<TTrackItem>();
  item->Name = TText(aName);
  item->ThreadId = GetCurrentThreadId();
  item->fCreated = item->fTouched = state.Now();
  if (aInLock) item->InLock();
  state.fTracks.push_back(std::move(item));
}

// aChange runs under the lock and works on the owning list itself, so it must not keep pointers to
// items that a later change may remove.
void TExceptionHandler::ChangeTrackItems(const std::function<void(TTrackList& aItems, TDateTime aNow)>& aChange) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  aChange(state.fTracks, state.Now());
}

std::filesystem::path TExceptionHandler::ErrorReportFolder() {
  return TSystemUtils::GetPublicPath() / "Quorvane" / "Errors";
}

int32_t TExceptionHandler::ReportCount() {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  return state.fReportCount;
}

std::filesystem::path TExceptionHandler::LastReportFile() {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  return state.fLastReport;
}

void TExceptionHandler::SetClock(TClock aClock) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  state.fClock = std::move(aClock);
}

void TExceptionHandler::SetStartTime(TDateTime aStartTime) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  state.fStartTime = aStartTime;
}

TDateTime TExceptionHandler::StartTime() {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  return state.fStartTime;
}

void TExceptionHandler::SetBuildTime(TDateTime aBuildTime) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  state.fBuildTime = aBuildTime;
}

TDateTime TExceptionHandler::BuildTime() {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  return state.fBuildTime;
}

void TExceptionHandler::ResetReportCount() {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  state.fReportCount = 0;
  state.fLastReport.clear();
}

void TExceptionHandler::SetMessagesSuppressed(bool aSuppressed) { State().fSuppressed = aSuppressed; }

void TExceptionHandler::SetShellInfo(TErrorReportShellInfo aShell) {
  THandlerState& state = State();
  std::lock_guard guard(state.fLock);
  state.fShell = std::move(aShell);
}

void TExceptionHandler::WriteErrorReport(int aSource, TTextView aMessage) {
  try {
    THandlerState& state = State();
    // Held until the file is written, so reports of several threads follow one another, and calls
    // that store information wait meanwhile.
    std::lock_guard guard(state.fLock);
    // The difference is in days. A program started too long after its build writes no reports and
    // does not count them either.
    if (state.fStartTime - state.fBuildTime > kMaxDaysAfterBuild) return;
    // The count rises before the test, so it also includes reports refused by the limit and those
    // whose file could not be written.
    if (++state.fReportCount > kMaxReportsPerRun) return;
    TErrorReportData data;
    // A failure to read the stack costs only that part of the report.
    try {
      data.CallStack = u"GetCallStackMadExcept:\r\n" + GetCallStackText(2);
    } catch (...) {
      data.CallStack = u"GetCallStackMadExcept:\r\n*Failed*";
    }
    // The hash is worked out for the first report and kept. The separate flag means that an empty
    // result is not computed again.
    if (!state.fModuleHashKnown) {
      state.fModuleHash = TSystemUtils::ModuleHash();
      state.fModuleHashKnown = true;
    }
    data.Source = aSource;
    data.Message = TText(aMessage);
    data.ReportCount = state.fReportCount;
    data.Now = state.Now();
    data.StartTime = state.fStartTime;
    data.BuildTime = state.fBuildTime;
    data.ModuleHash = state.fModuleHash;
    data.Info = state.fInfo;
    data.Locks = state.fLocks;
    // The list owns its items through pointers, so each is copied by value to give the report a
    // snapshot.
    for (const auto& item : state.fTracks) data.Tracks.push_back(*item);
    data.Shell = state.fShell;
    const TStringList lines = BuildErrorReport(data);
    TText baseName = TSystemUtils::GetValidFileName(TSystemUtils::AppName());
    if (baseName.empty()) baseName = u"Report";
    // The name's time is the last reading of the clock in a report.
    std::filesystem::path written;
    if (WriteErrorReportFile(
            ErrorReportFolder(), baseName, [&] { return state.Now(); }, lines, written)) {
      // Set only after success, so a failed attempt leaves the path of the previous report in
      // place.
      state.fLastReport = written;
    }
  } catch (...) {
    // Writing a report never raises.
  }
}

}  // namespace glyphtide
