/*
 * Hands each warning to the captures open on the calling thread, from the innermost outward, and
 * then to one handler shared by all threads. Captures form a per-thread stack linked through
 * fOuter, pushed by the constructor and popped by the destructor. The collector itself stores
 * nothing, so Clear has no work and Warnings returns an empty list.
 */
#include "fontdata/warning_collector.h"

#include <memory>
#include <mutex>

namespace glyphtide {

namespace {

thread_local TWarningCapture* gInnermostCapture = nullptr;

std::mutex gEventLock;
std::shared_ptr<const TOnWarning> gOnWarning;

std::shared_ptr<const TOnWarning> CurrentEvent() {
  std::lock_guard guard(gEventLock);
  // The returned copy keeps the handler alive once the lock is released, so it runs unlocked and
  // may itself call SetOnWarning.
  return gOnWarning;
}

}  // namespace

void TWarningCollector::AddFmt(TTextView aMsg, const TFormatArgs& aArgs) { Add(Format(aMsg, aArgs)); }

void TWarningCollector::Add(const TText& aMsg) {
  for (TWarningCapture* capture = gInnermostCapture; capture; capture = capture->fOuter) {
    capture->fWarnings.push_back(aMsg);
  }
  if (const auto event = CurrentEvent()) (*event)(aMsg);
}

void TWarningCollector::Clear() {}

std::vector<TText> TWarningCollector::Warnings() { return {}; }

void TWarningCollector::SetOnWarning(TOnWarning aOnWarning) {
  std::shared_ptr<const TOnWarning> event;
  // An empty function leaves the pointer null, which turns the handler off.
  if (aOnWarning) event = std::make_shared<const TOnWarning>(std::move(aOnWarning));
  std::lock_guard guard(gEventLock);
  gOnWarning = std::move(event);
}

TWarningCapture::TWarningCapture() : fOuter(gInnermostCapture) { gInnermostCapture = this; }

TWarningCapture::~TWarningCapture() {
  // Captures end in the reverse order of their creation on one thread.
  gInnermostCapture = fOuter;
}

bool TWarningCapture::Contains(TTextView aText) const {
  for (const TText& warning : fWarnings) {
    if (warning.find(aText) != TText::npos) return true;
  }
  return false;
}

}  // namespace glyphtide
