/*
 * Runs one download from request to finished file. DoExecute creates the partial file, Transfer
 * pulls the body through THttpsTransfer into its descriptor, and the verifier and a rename follow
 * once that descriptor is closed. ReceiveProgress both reports progress and notices an abort or
 * termination, with fRate turning byte counts into a speed. Failures reach DoExecute as
 * exceptions; it deletes the partial file and passes them on.
 */
#include "services/download_thread.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "foundation/format.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/update_download_folder.h"

namespace glyphtide {

namespace {

constexpr auto kRateInterval = std::chrono::milliseconds(1000);

class TDescriptor {
 public:
  explicit TDescriptor(int aHandle) : fHandle(aHandle) {}
  ~TDescriptor() { Close(); }
  int Get() const { return fHandle; }
  // An explicit call lets the caller see a failed close, which the destructor has to ignore. The
  // handle becomes -1 so the destructor does not close it a second time.
  bool Close() {
    if (fHandle < 0) return true;
    const bool ok = close(fHandle) == 0;
    fHandle = -1;
    return ok;
  }

 private:
  int fHandle;
};

// write may take only part of the bytes: when 60 of 100 are taken, the loop goes on with the other
// 40. An interrupted call is repeated; a result of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int aHandle, std::string_view aBytes) {
  while (!aBytes.empty()) {
    const ssize_t written = write(aHandle, aBytes.data(), aBytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    aBytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

TText DownloadProgressText(int64_t aReceived, int64_t aLength, int64_t aSpeed) {
  const double received = static_cast<double>(aReceived) / 1024;
  const double speed = static_cast<double>(aSpeed) / 1024;
  if (aLength <= 0) return Format(u"%.0n KB downloaded (%.0n KB/s)", {received, speed});
  return Format(u"%.0n of %.0n KB downloaded (%.0n KB/s)", {received, static_cast<double>(aLength) / 1024, speed});
}

int32_t DownloadProgressPercent(int64_t aReceived, int64_t aLength) {
  if (aLength <= 0) return 0;
  // Computed as double, so the product cannot overflow. Halves go to the even number in the
  // default rounding mode: 1 of 8 bytes is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
  const double percent = std::nearbyint(static_cast<double>(aReceived) * 100 / static_cast<double>(aLength));
  return static_cast<int32_t>(std::clamp(percent, 0.0, 100.0));
}

// fClock must stay declared before fIntervalStart, whose initialiser already calls it.
TDownloadRate::TDownloadRate(TClock aClock) : fClock(std::move(aClock)), fIntervalStart(fClock()) {}

void TDownloadRate::Start() {
  fIntervalStart = fClock();
  fDownSpeed = 0;
  fPrevReadCount = 0;
}

int64_t TDownloadRate::Update(int64_t aReceived) {
  const auto now = fClock();
  // Between interval ends the last speed is repeated: with 300000 bytes at 0.4 s the result is 0,
  // with 900000 at 1.0 s it is 900000, and it stays so until 2.0 s.
  if (now - fIntervalStart >= kRateInterval) {
    fDownSpeed = aReceived - fPrevReadCount;
    fPrevReadCount = aReceived;
    fIntervalStart = now;
  }
  return fDownSpeed;
}

TDownloadThreadEx::TDownloadThreadEx(TText aURL, std::filesystem::path aFileName, THttpsTransferOptions aOptions)
    : TProgressThreadEx(u"Download"),
      fURL(std::move(aURL)),
      fFileName(std::move(aFileName)),
      fOptions(std::move(aOptions)) {}

// The name a download is written under until it is verified: beside the
// target, with a character no sanitised installer name holds.
std::filesystem::path PartialDownloadName(const std::filesystem::path& aFileName) {
  std::filesystem::path partial = aFileName;
  partial += "~partial";
  return partial;
}

// The file is written under the partial name and takes the target's name
// only once verified: a failed or stopped download leaves an earlier file
// of that name as it was.
void TDownloadThreadEx::DoExecute() {
  // Restarted here because the constructor took its time when the thread object was made, not when
  // the download began.
  fRate.Start();
  const std::filesystem::path partial = PartialDownloadName(fFileName);
  try {
    TDescriptor file(CreateDownloadFile(partial));
    Transfer(file.Get());
    // Closed before the verifier reads the file by name, and checked because a write error may
    // show up only at close.
    if (!file.Close()) throw EInOutError(u"Cannot write " + FromPath(fFileName), fFileName);
    TText message;
    if (Verifier && !Verifier(partial, message)) {
      fVerificationFailed = true;
      throw Exception(message);
    }
    std::error_code error;
    std::filesystem::rename(partial, fFileName, error);
    if (error) throw EInOutError(u"Cannot replace " + FromPath(fFileName), fFileName);
  } catch (...) {
    TSystemUtils::TryDeleteFile(partial);
    throw;
  }
}

void TDownloadThreadEx::Transfer(int aHandle) {
  THttpsTransfer transfer(fOptions);
  bool writeFailed = false;
  try {
    transfer.Get(
        fURL,
        [aHandle, &writeFailed](std::string_view aBytes) {
          writeFailed = !WriteAll(aHandle, aBytes);
          return !writeFailed;
        },
        [this](int64_t aLength, int64_t aReceived) { return ReceiveProgress(aLength, aReceived); });
  } catch (const EHttpsTransferError&) {
    // An abort and a failed write both arrive as the transfer's "Aborted" error, so they are told
    // apart here; the user's abort goes first.
    if (Aborted()) RaiseAborted();
    if (writeFailed) throw EInOutError(u"Cannot write " + FromPath(fFileName), fFileName);
    throw;
  }
}

bool TDownloadThreadEx::ReceiveProgress(int64_t aLength, int64_t aReceived) {
  if (Aborted() || TThreadEx::Terminated()) return true;
  const int64_t speed = fRate.Update(aReceived);
  UpdateProgress(DownloadProgressText(aReceived, aLength, speed), DownloadProgressPercent(aReceived, aLength));
  return false;
}

}  // namespace glyphtide
