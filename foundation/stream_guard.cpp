/*
 * Checks reads, writes and seeks against the wrapped stream's size before passing them on. The
 * guard keeps no position of its own, so both objects move together.
 */
#include "foundation/stream_guard.h"

namespace glyphtide {

int64_t TStreamGuard::Read(void* aBuffer, int64_t aCount) {
  if (fStream.Position() + aCount > fStream.Size()) RaiseError(u"Stream index out of bounds");
  return fStream.Read(aBuffer, aCount);
}

int64_t TStreamGuard::Write(const void* aBuffer, int64_t aCount) {
  if (fStream.Position() + aCount >= fStream.Size()) RaiseError(u"Stream index out of bounds");
  return fStream.Write(aBuffer, aCount);
}

int64_t TStreamGuard::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  if (aOrigin == soCurrent) {
    // An offset of 0 skips the check, so Position() also works at the very end.
    if (aOffset != 0 && fStream.Position() + aOffset >= fStream.Size()) {
      RaiseError(u"Stream index out of bounds \"%u\"", {static_cast<long long>(aOffset)});
    }
  } else if (aOffset > fStream.Size()) {
    RaiseError(u"Stream index out of bounds");
  }
  return fStream.Seek(aOffset, aOrigin);
}

}  // namespace glyphtide
