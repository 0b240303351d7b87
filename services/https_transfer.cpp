/*
 * Wraps one libcurl easy handle per GET. SetOptions ties the handle to a TTransferState on Get's
 * stack, through which the C callbacks reach the caller's functions and leave the reason for a
 * stop. PerformStoppably drives the handle with a multi handle so that a stop request is noticed
 * quickly. Get then turns curl's result and the state into a normal return or an
 * EHttpsTransferError.
 */
#include "services/https_transfer.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

namespace glyphtide {

namespace {

constexpr long kMaxRedirects = 5;

struct TCurlFree {
  void operator()(CURL* aHandle) const { curl_easy_cleanup(aHandle); }
};

// Transfers may start on several threads at once; call_once makes the later ones wait until curl's
// global set-up is done.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Failure and Aborted exist because curl reports a callback's stop only as a general error code;
// Get reads the real reason here.
struct TTransferState {
  CURL* Handle = nullptr;
  const THttpsTransfer::TOnData* OnData = nullptr;
  const THttpsTransfer::TOnProgress* OnProgress = nullptr;
  int64_t MaxBytes = 0;
  int64_t Received = 0;
  long Status = 0;
  bool StatusChecked = false;
  bool Aborted = false;
  TText Failure;
  // The last figures curl gave the progress callback.
  int64_t LastTotal = -1;
  int64_t LastNow = 0;
};

// Checks the status once, at the first body byte; a refused status or size
// stops the transfer with the reason in Failure.
bool AcceptResponse(TTransferState& aState) {
  // A refusal ends the transfer, so a later call can only follow an accepted status.
  if (aState.StatusChecked) return true;
  aState.StatusChecked = true;
  curl_easy_getinfo(aState.Handle, CURLINFO_RESPONSE_CODE, &aState.Status);
  if (aState.Status < 200 || aState.Status > 299) {
    aState.Failure = Format(u"HTTP status %d", {static_cast<long long>(aState.Status)});
    return false;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(aState.Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // An unknown length is -1 and passes; WriteBody's running count then enforces the limit.
  if (length > aState.MaxBytes) {
    aState.Failure = Format(u"The answer is larger than %d bytes", {static_cast<long long>(aState.MaxBytes)});
    return false;
  }
  return true;
}

// Returning fewer bytes than were offered makes curl fail the transfer. With MaxBytes 1000 and 900
// received, a block of 200 is refused whole and none of it reaches OnData.
size_t WriteBody(char* aData, size_t aSize, size_t aCount, void* aState) {
  auto& state = *static_cast<TTransferState*>(aState);
  const size_t bytes = aSize * aCount;
  if (!AcceptResponse(state)) return 0;
  if (state.Received + static_cast<int64_t>(bytes) > state.MaxBytes) {
    state.Failure = Format(u"The answer is larger than %d bytes", {static_cast<long long>(state.MaxBytes)});
    return 0;
  }
  state.Received += static_cast<int64_t>(bytes);
  if (!(*state.OnData)(std::string_view(aData, bytes))) {
    state.Aborted = true;
    return 0;
  }
  return bytes;
}

int TransferInfo(void* aState, curl_off_t aTotal, curl_off_t aNow, curl_off_t, curl_off_t) {
  auto& state = *static_cast<TTransferState*>(aState);
  // curl gives 0 for an unknown total, which the callers' contract expresses as -1.
  state.LastTotal = aTotal > 0 ? aTotal : -1;
  state.LastNow = aNow;
  if (state.OnProgress && *state.OnProgress && (*state.OnProgress)(state.LastTotal, state.LastNow)) {
    state.Aborted = true;
    return 1;
  }
  return 0;
}

void SetOptions(CURL* aHandle, const std::string& aURL, const THttpsTransferOptions& aOptions, TTransferState& aState,
                char* aErrorBuffer) {
  curl_easy_setopt(aHandle, CURLOPT_URL, aURL.c_str());
  curl_easy_setopt(aHandle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(aHandle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(aHandle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(aHandle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(aHandle, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate matches the host name.
  curl_easy_setopt(aHandle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!aOptions.CAFile.empty()) curl_easy_setopt(aHandle, CURLOPT_CAINFO, aOptions.CAFile.c_str());
  curl_easy_setopt(aHandle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(aOptions.ConnectTimeoutSeconds));
  curl_easy_setopt(aHandle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(aHandle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(aOptions.LowSpeedSeconds));
  // Keeps curl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(aHandle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(aHandle, CURLOPT_USERAGENT, "Glyphtide/" GLYPHTIDE_VERSION);
  curl_easy_setopt(aHandle, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(aHandle, CURLOPT_WRITEDATA, &aState);
  curl_easy_setopt(aHandle, CURLOPT_XFERINFOFUNCTION, TransferInfo);
  curl_easy_setopt(aHandle, CURLOPT_XFERINFODATA, &aState);
  // curl leaves the progress callback off by default; without this TransferInfo would not be
  // called.
  curl_easy_setopt(aHandle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(aHandle, CURLOPT_ERRORBUFFER, aErrorBuffer);
#if LIBCURL_VERSION_NUM >= 0x075700
  // An aborted transfer does not wait for a name lookup still running.
  curl_easy_setopt(aHandle, CURLOPT_QUICK_EXIT, 1L);
#endif
}

struct TMultiFree {
  void operator()(CURLM* aMulti) const { curl_multi_cleanup(aMulti); }
};

// How often a transfer that waits for the server asks whether to stop:
// curl itself asks the progress callback only about once a second then.
constexpr int kStopPollMs = 50;

// curl_easy_perform, but asking the progress callback to stop at least
// every kStopPollMs.
CURLcode PerformStoppably(CURL* aHandle, TTransferState& aState) {
  std::unique_ptr<CURLM, TMultiFree> multi(curl_multi_init());
  // Without a multi handle the transfer still runs, but stop requests are then noticed only at
  // curl's own pace.
  if (!multi || curl_multi_add_handle(multi.get(), aHandle) != CURLM_OK) return curl_easy_perform(aHandle);
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      // A failure of the multi handle brings no result for the transfer itself, so an error code
      // is set to keep Get from taking it for success.
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      // The transfer's own result, success or error, comes only through this message queue.
      while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == aHandle) result = message->data.result;
      break;
    }
    // Repeats the last known figures, so the callback must accept the same numbers many times, and
    // -1 and 0 before any arrive.
    if (aState.OnProgress && *aState.OnProgress && (*aState.OnProgress)(aState.LastTotal, aState.LastNow)) {
      aState.Aborted = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Returns early when the connection has activity, so the wait does not slow down a running
    // download.
    curl_multi_poll(multi.get(), nullptr, 0, kStopPollMs, nullptr);
  }
  // The easy handle belongs to Get and outlives the multi handle, so it is detached before the
  // latter is cleaned up.
  curl_multi_remove_handle(multi.get(), aHandle);
  return result;
}

}  // namespace

void THttpsTransfer::Get(TTextView aURL, const TOnData& aOnData, const TOnProgress& aOnProgress) {
  InitCurlOnce();
  fAborted = false;
  std::unique_ptr<CURL, TCurlFree> handle(curl_easy_init());
  if (!handle) throw EHttpsTransferError(u"Cannot start a transfer");
  TTransferState state;
  state.Handle = handle.get();
  state.OnData = &aOnData;
  state.OnProgress = &aOnProgress;
  state.MaxBytes = fOptions.MaxBytes;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const std::string url = ToUtf8(aURL);
  SetOptions(handle.get(), url, fOptions, state, errorBuffer);
  const CURLcode result = PerformStoppably(handle.get(), state);
  // An answer without a body never reaches WriteBody, so an empty 404 would pass as success
  // without this check.
  if (result == CURLE_OK && !AcceptResponse(state)) throw EHttpsTransferError(state.Failure);
  if (result == CURLE_OK) return;
  fAborted = state.Aborted;
  // Abort and Failure are tested before curl's own text, which would only say that a callback
  // stopped the transfer.
  if (state.Aborted) throw EHttpsTransferError(u"Aborted");
  if (!state.Failure.empty()) throw EHttpsTransferError(state.Failure);
  throw EHttpsTransferError(FromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result)));
}

// With an empty progress callback nothing can abort this call; it ends by completion, time-out,
// the size limit or another error. A body cut short is not returned, since Get raises.
std::string HttpsGetToMemory(TTextView aURL, const THttpsTransferOptions& aOptions) {
  std::string body;
  THttpsTransfer transfer(aOptions);
  transfer.Get(aURL,
               [&body](std::string_view aBytes) {
                 body.append(aBytes);
                 return true;
               },
               {});
  return body;
}

}  // namespace glyphtide
