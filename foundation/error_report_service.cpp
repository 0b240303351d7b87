/*
 * Talks to the error-report service with a separate libcurl handle for each request. The
 * constructor judges the address once and keeps the verdict, and Ask and Upload send nothing when
 * it was negative. Both create a TRequest, which sets the limits common to all requests, and add
 * their own URL and method. Perform then runs the transfer, while CollectAnswer gathers the reply
 * in the same object for the caller to read.
 */
#include "foundation/error_report_service.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace glyphtide {

namespace {

// Answers longer than this are not the service's.
constexpr size_t kMaxAnswerBytes = 64 * 1024;
constexpr long kConnectTimeoutSeconds = 15;
// Covers the whole request including the connection, so a slow upload is ended after two minutes
// as well.
constexpr long kRequestTimeoutSeconds = 120;

// The once flag lets one constructor do the global set-up while others running at the same time
// wait for it.
void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlUrlDeleter {
  void operator()(CURLU* aUrl) const { curl_url_cleanup(aUrl); }
};
struct TCurlDeleter {
  void operator()(CURL* aCurl) const { curl_easy_cleanup(aCurl); }
};
// Strings handed out by libcurl have to go back through curl_free, not through delete.
struct TCurlTextDeleter {
  void operator()(char* aText) const { curl_free(aText); }
};
using TCurlText = std::unique_ptr<char, TCurlTextDeleter>;

// Null when the address lacks the part, which is how the address check finds out that a part is
// absent.
TCurlText UrlPart(CURLU* aUrl, CURLUPart aPart) {
  char* text = nullptr;
  if (curl_url_get(aUrl, aPart, &text, 0) != CURLUE_OK) return nullptr;
  return TCurlText(text);
}

// Called by libcurl for each piece of the answer. Returning fewer bytes than were offered aborts
// the transfer: with 65000 bytes held, a piece of 1000 would pass the limit of 65536 and is
// refused whole.
size_t CollectAnswer(char* aData, size_t aSize, size_t aCount, void* aAnswer) {
  auto* answer = static_cast<std::string*>(aAnswer);
  const size_t bytes = aSize * aCount;
  if (answer->size() + bytes > kMaxAnswerBytes) return 0;  // ends the transfer with an error
  answer->append(aData, bytes);
  return bytes;
}

std::string CurlEscape(CURL* aCurl, TTextView aValue) {
  const std::string utf8 = ToUtf8(aValue);
  // For a length of 0 libcurl measures the text itself, which for an empty value still gives an
  // empty result.
  TCurlText escaped(curl_easy_escape(aCurl, utf8.data(), static_cast<int>(utf8.size())));
  return escaped ? std::string(escaped.get()) : std::string();
}

class TRequest {
 public:
  TRequest(bool aLoopback) : fCurl(curl_easy_init()) {
    if (!fCurl) return;
    CURL* curl = fCurl.get();
    curl_easy_setopt(curl, CURLOPT_USERAGENT, TErrorReportService::kUserAgent);
    // The transfer is limited to the scheme the address check accepted, and redirects are not
    // followed, so an answer cannot send the report on to another address.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, aLoopback ? "http" : "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kRequestTimeoutSeconds);
    // Without this a proxy set in the environment would receive the loopback request.
    if (aLoopback) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectAnswer);
    // libcurl keeps this address until the transfer ends, so the object must stay where it is; the
    // deleted copy operations also rule out moving it.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fAnswer);
    // A header name without a value removes the header. Otherwise libcurl may announce a larger
    // post and wait for the server's consent before sending the body.
    fHeaders = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, fHeaders);
  }
  ~TRequest() { curl_slist_free_all(fHeaders); }
  TRequest(const TRequest&) = delete;
  TRequest& operator=(const TRequest&) = delete;

  CURL* Curl() const { return fCurl.get(); }

  // Performs the request; true for a transfer that ended with a status
  // below 400. aError receives the reason otherwise.
  bool Perform(TText& aError) {
    if (!fCurl) {
      aError = u"The HTTP client could not be created";
      return false;
    }
    const CURLcode result = curl_easy_perform(fCurl.get());
    if (result != CURLE_OK) {
      aError = FromUtf8(curl_easy_strerror(result));
      return false;
    }
    long status = 0;
    curl_easy_getinfo(fCurl.get(), CURLINFO_RESPONSE_CODE, &status);
    // libcurl reports success for any complete answer, error pages included, so the status needs
    // its own test.
    if (status >= 400) {
      aError = u"HTTP status " + IntToText(status);
      return false;
    }
    return true;
  }

  const std::string& Answer() const { return fAnswer; }

 private:
  std::unique_ptr<CURL, TCurlDeleter> fCurl;
  curl_slist* fHeaders = nullptr;
  std::string fAnswer;
};

}  // namespace

bool IsAllowedServiceAddress(TTextView aAddress, bool aAllowLoopbackHttp) {
  std::unique_ptr<CURLU, TCurlUrlDeleter> url(curl_url());
  if (!url || aAddress.empty()) return false;
  // Without flags libcurl refuses an address that has no scheme instead of guessing one.
  if (curl_url_set(url.get(), CURLUPART_URL, ToUtf8(aAddress).c_str(), 0) != CURLUE_OK) return false;
  const TCurlText scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  const TCurlText host = UrlPart(url.get(), CURLUPART_HOST);
  if (!scheme || !host) return false;
  for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_QUERY, CURLUPART_FRAGMENT}) {
    if (UrlPart(url.get(), part)) return false;
  }
  const std::string schemeText = scheme.get();
  if (schemeText == "https") return true;
  // The host is compared as text, so "localhost" is refused even when loopback is allowed.
  return aAllowLoopbackHttp && schemeText == "http" && std::string(host.get()) == "127.0.0.1";
}

std::string PercentEncodeFormValue(TTextView aValue) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // The bytes must be unsigned for the shift to give a table index from 0 to 15. "é" is C3 A9 in
  // UTF-8 and becomes "%C3%A9"; a space becomes "%20".
  for (unsigned char byte : ToUtf8(aValue)) {
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_';
    if (plain) {
      encoded += static_cast<char>(byte);
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

TErrorReportService::TErrorReportService(TTextView aAddress, bool aAllowLoopbackHttp)
    : fAllowed(IsAllowedServiceAddress(aAddress, aAllowLoopbackHttp)), fBase(ToUtf8(aAddress)) {
  // Searching from position 0 backwards is a test of the beginning; "https:" does not match
  // because its fifth character is "s".
  fLoopback = fAllowed && fBase.rfind("http:", 0) == 0;
  if (!fBase.empty() && fBase.back() != '/') fBase += '/';
  InitCurl();
}

TUploadDecision TErrorReportService::Ask(TTextView aApp, TTextView aVersion, int64_t aSize) const {
  if (!fAllowed) return udFailed;
  TRequest request(fLoopback);
  if (!request.Curl()) return udFailed;
  const std::string url = fBase + "error.php?app=" + CurlEscape(request.Curl(), aApp) +
                          "&ver=" + CurlEscape(request.Curl(), aVersion) + "&size=" + std::to_string(aSize);
  curl_easy_setopt(request.Curl(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(request.Curl(), CURLOPT_HTTPGET, 1L);
  TText error;
  if (!request.Perform(error)) return udFailed;
  // The comparison is exact, so an answer with a trailing line break counts as udFailed.
  if (request.Answer() == "Accept") return udAccept;
  if (request.Answer() == "Discard") return udDiscard;
  return udFailed;
}

bool TErrorReportService::Upload(TTextView aApp, TTextView aVersion, TTextView aData, TText& aAnswer) const {
  if (!fAllowed) {
    aAnswer = u"The service address is not allowed";
    return false;
  }
  TRequest request(fLoopback);
  if (!request.Curl()) {
    aAnswer = u"The HTTP client could not be created";
    return false;
  }
  curl_mime* form = curl_mime_init(request.Curl());
  for (auto [name, value] : {std::pair{"app", aApp}, {"ver", aVersion}, {"data", aData}}) {
    // The receiver gets the percent-encoded text, as multipart fields are not decoded on the way.
    // libcurl copies the data, so the string may end with each round.
    const std::string encoded = PercentEncodeFormValue(value);
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, name);
    curl_mime_data(part, encoded.data(), encoded.size());
  }
  const std::string url = fBase + "error.php";
  curl_easy_setopt(request.Curl(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(request.Curl(), CURLOPT_MIMEPOST, form);
  const bool done = request.Perform(aAnswer);
  // The handle refers to the form during the transfer, so it is freed only after Perform, whether
  // that succeeded or not.
  curl_mime_free(form);
  if (done) aAnswer = FromUtf8(request.Answer());
  return done;
}

}  // namespace glyphtide
