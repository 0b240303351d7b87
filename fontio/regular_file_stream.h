// A read-only stream of a regular file. The file is opened without
// blocking and refused when it is anything else (a FIFO, a device, a
// folder), so a scan of font files never waits on a file that is not one.
#pragma once

#include <filesystem>

#include "foundation/streams.h"

namespace glyphtide {

class TRegularFileStream : public TStream {
 public:
  // Raises EFOpenError when the file cannot be opened or is not a regular file.
  explicit TRegularFileStream(const std::filesystem::path& aFileName);
  ~TRegularFileStream() override;
  TRegularFileStream(const TRegularFileStream&) = delete;
  TRegularFileStream& operator=(const TRegularFileStream&) = delete;

  int64_t Read(void* aBuffer, int64_t aCount) override;
  // Raises EWriteError: the stream is read-only.
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t Size() override { return fSize; }

  // Whether the file is a regular file (symbolic links followed).
  static bool IsRegularFile(const std::filesystem::path& aFileName);

 private:
  int fFile = -1;
  int64_t fSize = 0;
  int64_t fPosition = 0;
};

}  // namespace glyphtide
