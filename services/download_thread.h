// The download worker: fetches one file over HTTPS into a new local file and
// reports progress text, percent and rate. The file is written beside the
// target (PartialDownloadName), checked once by a verifier set by the owner
// and only then renamed over the target: on any failure, and on an abort,
// the partial file is deleted and a file already at the target is kept.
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

// aFileName + "~partial".
std::filesystem::path PartialDownloadName(const std::filesystem::path& aFileName);

class TDownloadThreadEx : public TProgressThreadEx {
 public:
  // Checks the finished file (under its partial name); false with a
  // message fails the download.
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
