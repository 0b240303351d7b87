// The download worker: fetches one file over HTTPS into a new local file and
// reports progress text, percent and rate. On any failure, and on an abort,
// the partial file is deleted; a verifier set by the owner checks the
// finished file once before completion is reported.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "foundation/progress_thread.h"
#include "services/https_transfer.h"

namespace glyphtide {

// The progress text and percent of aReceived of aLength bytes (aLength <= 0:
// unknown) at aSpeed bytes per measuring interval.
TText DownloadProgressText(int64_t aReceived, int64_t aLength, int64_t aSpeed);
int32_t DownloadProgressPercent(int64_t aReceived, int64_t aLength);

// Measures the bytes of each whole second; 0 until the first second ends.
class TDownloadRate {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  explicit TDownloadRate(TClock aClock = [] { return std::chrono::steady_clock::now(); });
  void Start();
  // The rate after aReceived bytes.
  int64_t Update(int64_t aReceived);

 private:
  TClock fClock;
  std::chrono::steady_clock::time_point fIntervalStart;
  int64_t fDownSpeed = 0;
  int64_t fPrevReadCount = 0;
};

class TDownloadThreadEx : public TProgressThreadEx {
 public:
  // Checks the finished file; false with a message fails the download.
  using TVerifier = std::function<bool(const std::filesystem::path& aFileName, TText& aMessage)>;

  TDownloadThreadEx(TText aURL, std::filesystem::path aFileName, THttpsTransferOptions aOptions = {});

  TVerifier Verifier;
  const std::filesystem::path& FileName() const { return fFileName; }
  // True when the download ended because the verifier refused the file.
  bool VerificationFailed() const { return fVerificationFailed.load(); }

 protected:
  void DoExecute() override;

 private:
  void Transfer(int aHandle);
  bool ReceiveProgress(int64_t aLength, int64_t aReceived);

  TText fURL;
  std::filesystem::path fFileName;
  THttpsTransferOptions fOptions;
  TDownloadRate fRate;
  std::atomic<bool> fVerificationFailed{false};
};

}  // namespace glyphtide
