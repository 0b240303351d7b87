// The maker's error-report service over HTTPS (libcurl): the question
// whether a report is wanted and the upload of a wanted one. Both requests
// go to "error.php" under the service address.
#pragma once

#include <string>

#include "foundation/exceptions.h"

namespace glyphtide {

enum class TUploadDecision { udNone, udAccept, udFailed, udDiscard };
using enum TUploadDecision;

// An address the reports may go to: an https address, or, only while
// aAllowLoopbackHttp is set, a plain http address of the host 127.0.0.1,
// which never leaves the machine. Addresses with user names, queries or
// fragments are refused.
bool IsAllowedServiceAddress(TTextView aAddress, bool aAllowLoopbackHttp);

// The form values' encoding: UTF-8, every byte but ASCII letters, digits,
// "-", "." and "_" written as "%" and two upper-case hexadecimal digits.
std::string PercentEncodeFormValue(TTextView aValue);

class TErrorReportService : public TObjectEx {
 public:
  static constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Quorvane)";

  // aAddress is the base address; a missing final "/" is added.
  TErrorReportService(TTextView aAddress, bool aAllowLoopbackHttp);

  // GET "error.php?app=&ver=&size=": "Accept" or "Discard" as the whole
  // answer; anything else, an error status or no answer is udFailed.
  TUploadDecision Ask(TTextView aApp, TTextView aVersion, int64_t aSize) const;

  // Multipart POST of the fields "app", "ver" and "data". True with the
  // service's answer; false with the error's text.
  bool Upload(TTextView aApp, TTextView aVersion, TTextView aData, TText& aAnswer) const;

 private:
  bool fAllowed;
  bool fLoopback;
  std::string fBase;
};

}  // namespace glyphtide
