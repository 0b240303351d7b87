// A bounds-checking wrapper around a stream: reads and seeks past the end
// raise, and writes never grow the stream.
#pragma once

#include "foundation/streams.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EStreamGuardException, Exception);

class TStreamGuard : public TStream {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EStreamGuardException)

  // aStream is not owned and must outlive the guard.
  explicit TStreamGuard(TStream& aStream) : fStream(aStream) {}

  // Raises "Stream index out of bounds" when position + count > size.
  int64_t Read(void* aBuffer, int64_t aCount) override;
  // Raises "Stream index out of bounds" when position + count >= size, so
  // the last byte is never written and the stream never grows.
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t Size() override { return fStream.Size(); }

 private:
  TStream& fStream;
};

}  // namespace glyphtide
