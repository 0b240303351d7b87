// The process-wide receiver of the warnings of font readers. Readers report
// every recoverable inconsistency of the data they read here and carry on.
// The collector keeps none of the texts: each is formatted and handed to the
// listeners that are attached at that moment, and is then dropped.
//
// Listeners: a process-wide warning event (OnWarning), and captures
// (TWarningCapture) that collect the warnings raised on their own thread
// while they live, which is how a caller or a test sees what one read
// reported.
#pragma once

#include <functional>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace glyphtide {

using TOnWarning = std::function<void(const TText& aWarning)>;

class TWarningCollector {
 public:
  // Formats aMsg with the program's format syntax and passes it to Add. A
  // format that does not fit its arguments raises EConvertError.
  static void AddFmt(TTextView aMsg, const TFormatArgs& aArgs);
  // Hands one warning to the listeners and drops it.
  static void Add(const TText& aMsg);
  // Empties the kept list (which stays empty).
  static void Clear();
  // The kept warnings: always empty.
  static std::vector<TText> Warnings();

  // The process-wide warning event; an empty function detaches it. Called on
  // the thread that reported the warning.
  static void SetOnWarning(TOnWarning aOnWarning);
};

// Collects the warnings reported on the creating thread while it lives.
// Captures nest: each one alive on the thread receives the warning.
class TWarningCapture {
 public:
  TWarningCapture();
  ~TWarningCapture();
  TWarningCapture(const TWarningCapture&) = delete;
  TWarningCapture& operator=(const TWarningCapture&) = delete;

  const std::vector<TText>& Warnings() const { return fWarnings; }
  size_t Count() const { return fWarnings.size(); }
  // Whether some warning contains aText.
  bool Contains(TTextView aText) const;
  void Clear() { fWarnings.clear(); }

 private:
  friend class TWarningCollector;
  std::vector<TText> fWarnings;
  TWarningCapture* fOuter;
};

}  // namespace glyphtide
