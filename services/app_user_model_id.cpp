/*
 * Keeps one id for the whole process behind a mutex, with the empty text standing for no id, so
 * threads may set and read it concurrently.
 */
#include "services/app_user_model_id.h"

#include <mutex>

namespace glyphtide {

namespace {
std::mutex gIdLock;
TText gId;
}  // namespace

bool SetAppUserModelID(TTextView aId) {
  if (aId.empty()) return false;
  std::lock_guard guard(gIdLock);
  gId = TText(aId);
  return true;
}

TText GetAppUserModelID() {
  std::lock_guard guard(gIdLock);
  return gId.empty() ? TText(u"<unknown>") : gId;
}

bool AppUserModelIDAvailable() {
  std::lock_guard guard(gIdLock);
  return !gId.empty();
}

}  // namespace glyphtide
