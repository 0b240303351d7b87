// One HTTPS GET through libcurl, as the update service needs it: HTTPS only,
// also after redirects (at most 5), certificate and host checked, connect and
// low-speed time-outs, a cap on the body, a non-2xx status refused before
// any body byte is passed on, and a progress callback that runs about once
// a second even while no data arrives, so an abort ends a stalled transfer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EHttpsTransferError, Exception);

struct THttpsTransferOptions {
  // Certificate authorities: empty takes the system's.
  std::filesystem::path CAFile;
  int32_t ConnectTimeoutSeconds = 30;
  // The transfer fails when fewer than one byte a second arrive for this long.
  int32_t LowSpeedSeconds = 60;
  int64_t MaxBytes = int64_t{1} << 30;
};

class THttpsTransfer {
 public:
  // Body bytes as they arrive; false stops the transfer as aborted.
  using TOnData = std::function<bool(std::string_view aBytes)>;
  // Content length (-1 when unknown) and bytes so far; true stops the
  // transfer as aborted.
  using TOnProgress = std::function<bool(int64_t aContentLength, int64_t aReceived)>;

  explicit THttpsTransfer(THttpsTransferOptions aOptions) : fOptions(std::move(aOptions)) {}

  // Raises EHttpsTransferError with the reason ("HTTP status 404", the
  // library's message, "Aborted"); Aborted() tells an abort apart.
  void Get(TTextView aURL, const TOnData& aOnData, const TOnProgress& aOnProgress);
  bool Aborted() const { return fAborted; }

 private:
  THttpsTransferOptions fOptions;
  bool fAborted = false;
};

// The body of a GET into memory, at most aMaxBytes.
std::string HttpsGetToMemory(TTextView aURL, const THttpsTransferOptions& aOptions);

}  // namespace glyphtide
