/*
 * Offers the program's error reports to the service from a background thread and records each
 * outcome in a result file. InitializerProc creates the instance, whose constructor starts
 * Execute. Execute builds a TErrorReportUploadState on its own stack and calls RunPass until the
 * state is finished or the thread is told to end. A pass lists the reports and hands them to
 * Handle, which skips those with a result file, so the folder itself remembers between runs what
 * is done. The upload count and the last decision carry over from pass to pass.
 */
#include "foundation/exception_uploader.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "foundation/exception_handler.h"
#include "foundation/streams.h"
#include "foundation/string_list.h"
#include "foundation/string_list_files.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

// Guards gServiceAddress, which the setter's thread and the uploader's thread both use. The
// loopback flag is atomic instead, so it can be read without this lock.
std::mutex gSettingsLock;
TText gServiceAddress;
std::atomic<bool> gLoopbackHttp{false};

// "yyyymmdd hhnnss zzz"
bool IsReportTime(TTextView aText) {
  // Eight digits, a blank, six digits, a blank and three digits make 19 characters, with the
  // blanks at 8 and 15. The form is tested, not the calendar.
  if (aText.size() != 19) return false;
  for (size_t i = 0; i < aText.size(); ++i) {
    const bool blank = i == 8 || i == 15;
    if (blank ? aText[i] != u' ' : (aText[i] < u'0' || aText[i] > u'9')) return false;
  }
  return true;
}

std::filesystem::path ResultFile(const std::filesystem::path& aReport) {
  std::filesystem::path result = aReport;
  return result.replace_extension(".prd");
}

}  // namespace

void WriteUploadResult(const std::filesystem::path& aReport, TTextView aResult) {
  try {
    // Written beside and renamed over, so a reader never sees a half-written result.
    TSystemUtils::WriteFileSafely(ResultFile(aReport), ToUtf8(TText(aResult) + u"\r\n"));
  } catch (...) {
    // The report is handled again in a later pass.
  }
}

TErrorReportUploadState::TErrorReportUploadState(std::filesystem::path aFolder, TText aBaseName, TText aApp,
                                                 TText aVersion, std::unique_ptr<TErrorReportService> aService)
    : fFolder(std::move(aFolder)),
      fBaseName(std::move(aBaseName)),
      fApp(std::move(aApp)),
      fVersion(std::move(aVersion)),
      fService(std::move(aService)) {}

// A missing or unreadable folder yields an empty or shorter list through the error code instead of
// an exception.
std::vector<std::filesystem::path> TErrorReportUploadState::ListReports() const {
  std::vector<std::filesystem::path> reports;
  std::error_code error;
  if (!std::filesystem::is_directory(fFolder, error)) return reports;
  const TText prefix = fBaseName + u" ";
  for (std::filesystem::directory_iterator it(fFolder, error), end; !error && it != end; it.increment(error)) {
    // is_regular_file follows links, so a link to a plain file needs the second test to be left
    // out.
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    const TText name = FromPath(it->path().filename());
    if (!StartsWith(name, prefix) || !EndsWith(name, u".dat")) continue;
    // For the base name "App", "App 20240131 235959 123.dat" has 27 characters: 27 - 4 - 4 leaves
    // the 19 of the time. The subtraction cannot wrap, because the prefix ends in a blank and
    // ".dat" contains none, so the two cannot overlap.
    if (!IsReportTime(TTextView(name).substr(prefix.size(), name.size() - prefix.size() - 4))) continue;
    reports.push_back(it->path());
  }
  // Directory order is unspecified. The prefix is the same and the time has a fixed width, so name
  // order puts the oldest report first.
  std::sort(reports.begin(), reports.end());
  return reports;
}

void TErrorReportUploadState::RunPass(const std::function<bool()>& aTerminated) {
  // The list is taken once, so a report written during the pass waits for the next one.
  for (const std::filesystem::path& report : ListReports()) {
    if (aTerminated() || fUploads >= kMaxUploads) return;
    if (!Handle(report)) return;
  }
}

// Returns true for a report that is finished with or merely postponed. Postponed ones get no
// result file, which is what brings them back in a later pass.
bool TErrorReportUploadState::Handle(const std::filesystem::path& aReport) {
  std::error_code error;
  if (std::filesystem::exists(ResultFile(aReport), error)) return true;
  const uintmax_t bytes = std::filesystem::file_size(aReport, error);
  if (error) return true;
  TStringList lines;
  // The size is tested before loading, so an oversized file is not brought into memory; it skips
  // to the test below with an empty list.
  if (bytes <= kMaxReportBytes) {
    try {
      LoadStringListFromFile(lines, aReport);
    } catch (const Exception&) {
      return true;  // unreadable now: tried again in a later pass
    }
  }
  if (bytes > kMaxReportBytes || lines.Count() > kMaxLines) {
    WriteUploadResult(aReport, u"Ignored - Too Large");
    return true;
  }
  // The text is rebuilt from its lines, so what is sent has CR LF after the last line too.
  lines.LineBreak = u"\r\n";
  lines.TrailingLineBreak = true;
  const TText text = lines.Text();
  // After udAccept the service is asked again for the next report. udDiscard sticks: the remaining
  // reports are marked as ignored without another question.
  if (fDecision == udNone || fDecision == udAccept) {
    fDecision = fService->Ask(fApp, fVersion, static_cast<int64_t>(text.size()));
  }
  switch (fDecision) {
    case udAccept: {
      // Counted before the attempt, so failed uploads use up the limit as well. They also get a
      // result file and are not repeated.
      ++fUploads;
      TText answer;
      const bool uploaded = fService->Upload(fApp, fVersion, text, answer);
      WriteUploadResult(aReport, uploaded ? answer : u"Error: " + answer);
      return true;
    }
    case udDiscard:
      WriteUploadResult(aReport, u"Ignored");
      return true;
    // No result is written, so the report can be offered again in a later run.
    default:
      return false;
  }
}

TExceptionUploaderInstance::TExceptionUploaderInstance() : TThreadEx(u"TExceptionUploaderInstance", false, false) {
  // The event must exist before Start, because Execute waits on it and DoTerminate sets it.
  fWaitSignal = CreateObjectEvent(*this, u"fWaitSignal");
  Start();
}

TExceptionUploaderInstance::~TExceptionUploaderInstance() {
  Terminate();
  // The wait belongs here: Execute uses fWaitSignal, which is destroyed as soon as this
  // destructor's body has ended.
  WaitFor(INFINITE);
}

void TExceptionUploaderInstance::DoTerminate() {
  fWaitSignal->SetEvent();
  // A thread that waited for its own end would hang, so the wait is left out when the uploader's
  // thread itself gets here.
  if (TThreadEx::Current() != this) WaitFor(INFINITE);
}

void TExceptionUploaderInstance::Execute() {
  const TText address = TExceptionUploader::ServiceAddress();
  if (address.empty()) return;  // nothing is sent anywhere
  TText baseName = TSystemUtils::GetValidFileName(TSystemUtils::AppName());
  if (baseName.empty()) baseName = u"Report";
  TErrorReportUploadState state(
      TExceptionHandler::ErrorReportFolder(), baseName, TSystemUtils::AppName(), TSystemUtils::AppVersion(),
      std::make_unique<TErrorReportService>(address, TExceptionUploader::LoopbackHttpAllowed()));
  while (!CheckTerminated() && !state.Finished()) {
    state.RunPass([this] { return CheckTerminated(); });
    // Leaves at once after the last permitted upload instead of sleeping through another interval.
    if (state.Uploads() >= TErrorReportUploadState::kMaxUploads) break;
    fWaitSignal->WaitFor(kPassIntervalMs);
  }
}

void TExceptionUploader::SetServiceAddress(TTextView aAddress) {
  // The address is judged by the loopback flag as it stands now, so the flag has to be set first.
  // A refused address leaves the former one in place.
  if (!aAddress.empty() && !IsAllowedServiceAddress(aAddress, LoopbackHttpAllowed())) {
    RaiseError(u"The error-report address \"%s\" is not an https address", {aAddress});
  }
  std::lock_guard guard(gSettingsLock);
  gServiceAddress = TText(aAddress);
}

TText TExceptionUploader::ServiceAddress() {
  std::lock_guard guard(gSettingsLock);
  return gServiceAddress;
}

void TExceptionUploader::AllowLoopbackHttpForTesting(bool aAllow) { gLoopbackHttp = aAllow; }

bool TExceptionUploader::LoopbackHttpAllowed() { return gLoopbackHttp.load(); }

void TExceptionUploader::InitializerProc(TInitializerEvent aEvent) {
  switch (aEvent) {
    case ieRegister:
      TUnitInitializer::Process().Register(&InitializerProc, kInitializerPriority);
      break;
    case ieInitialize:
      // The new thread reads the service address as it starts, so the address must be set before
      // this event.
      Instance();
      break;
    case ieFinalize:
      FreeInstance();
      break;
  }
}

}  // namespace glyphtide
