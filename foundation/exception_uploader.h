// The uploader of error reports: a background thread that offers the
// reports this program wrote to the maker's error-report service, uploads
// the wanted ones and leaves a ".prd" result file beside each handled
// report. One pass every 10 minutes, at most 10 uploads per run; after a
// failed question the thread waits once more and ends.
//
// Nothing is sent unless the service address is set (it is empty by
// default) to an https address.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "foundation/error_report_service.h"
#include "foundation/initializer.h"
#include "foundation/singleton.h"
#include "foundation/thread_ex.h"

namespace glyphtide {

// The state of the uploads of one run and one pass over the report folder.
class TErrorReportUploadState : public TObjectEx {
 public:
  static constexpr int kMaxUploads = 10;
  static constexpr size_t kMaxLines = 4096;
  // Reports larger than this are not read.
  static constexpr uintmax_t kMaxReportBytes = 4 << 20;

  // aBaseName is the start of this program's report names.
  TErrorReportUploadState(std::filesystem::path aFolder, TText aBaseName, TText aApp, TText aVersion,
                          std::unique_ptr<TErrorReportService> aService);

  // One pass over the folder; aTerminated is asked before each report.
  void RunPass(const std::function<bool()>& aTerminated);
  // No further pass: 10 uploads made, or the question failed.
  bool Finished() const { return fUploads >= kMaxUploads || fDecision == udFailed; }
  int Uploads() const { return fUploads; }
  TUploadDecision Decision() const { return fDecision; }

  // The reports this program wrote: "<base name> yyyymmdd hhnnss zzz.dat",
  // plain files only, in name order.
  std::vector<std::filesystem::path> ListReports() const;

 private:
  // False when the pass must stop.
  bool Handle(const std::filesystem::path& aReport);

  std::filesystem::path fFolder;
  TText fBaseName;
  TText fApp;
  TText fVersion;
  std::unique_ptr<TErrorReportService> fService;
  int fUploads = 0;
  TUploadDecision fDecision = udNone;
};

// Writes the one line of a result file; errors are swallowed.
void WriteUploadResult(const std::filesystem::path& aReport, TTextView aResult);

class TExceptionUploaderInstance : public TThreadEx {
 public:
  static constexpr uint32_t kPassIntervalMs = 600000;

  TExceptionUploaderInstance();
  ~TExceptionUploaderInstance() override;

 protected:
  void Execute() override;
  // Wakes the wait and waits until the body has ended.
  void DoTerminate() override;

 private:
  std::unique_ptr<TEvent> fWaitSignal;
};

class TExceptionUploader : public TSingleton<TExceptionUploaderInstance> {
 public:
  static constexpr int32_t kInitializerPriority = 9;

  // The base address of the service; "error.php" is appended. Empty sends
  // nothing. Raises Exception for an address that IsAllowedServiceAddress
  // refuses. Read when the uploader's thread starts.
  static void SetServiceAddress(TTextView aAddress);
  static TText ServiceAddress();
  // For tests only: lets plain http reach 127.0.0.1, and nothing else.
  static void AllowLoopbackHttpForTesting(bool aAllow);
  static bool LoopbackHttpAllowed();

  static void InitializerProc(TInitializerEvent aEvent);
};

}  // namespace glyphtide
