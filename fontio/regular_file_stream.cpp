/*
 * Gives stream access to one regular file through a POSIX descriptor that the object owns from
 * construction to destruction. The constructor checks the opened file and takes its size once.
 * Read and Seek share fPosition, which is the stream's only notion of where it is.
 */
#include "fontio/regular_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

[[noreturn]] void RaiseOpenError(const std::filesystem::path& aFileName, TTextView aReason) {
  throw EFOpenError(u"Cannot open file \"" + FromPath(aFileName) + u"\". " + TText(aReason));
}

}  // namespace

TRegularFileStream::TRegularFileStream(const std::filesystem::path& aFileName) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  fFile = ::open(aFileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fFile < 0) RaiseOpenError(aFileName, FromUtf8(std::strerror(errno)));
  struct stat status {};
  // The test is made on the open descriptor, so the file checked is the file later read. A
  // constructor that throws runs no destructor, hence the explicit close.
  if (::fstat(fFile, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fFile);
    fFile = -1;
    RaiseOpenError(aFileName, u"It is not a regular file.");
  }
  fSize = status.st_size;
}

TRegularFileStream::~TRegularFileStream() {
  if (fFile >= 0) ::close(fFile);
}

int64_t TRegularFileStream::Read(void* aBuffer, int64_t aCount) {
  auto* target = static_cast<uint8_t*>(aBuffer);
  int64_t done = 0;
  while (done < aCount) {
    // pread takes the offset as an argument, so the descriptor's own position is neither used nor
    // moved.
    const ssize_t n = ::pread(fFile, target + done, static_cast<size_t>(aCount - done), fPosition);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both end the loop, and the caller sees a count smaller than
    // aCount.
    if (n <= 0) break;
    done += n;
    fPosition += n;
  }
  return done;
}

int64_t TRegularFileStream::Write(const void* /*aBuffer*/, int64_t /*aCount*/) {
  throw EWriteError(u"Stream write error");
}

int64_t TRegularFileStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  const int64_t base = aOrigin == soBeginning ? 0 : aOrigin == soCurrent ? fPosition : fSize;
  const int64_t position = base + aOffset;
  // A target before the start leaves the position unchanged; one past the end is accepted, and
  // Read then returns 0. With 100 bytes, an offset of -30 from the end gives 70.
  if (position >= 0) fPosition = position;
  return fPosition;
}

bool TRegularFileStream::IsRegularFile(const std::filesystem::path& aFileName) {
  std::error_code error;
  return std::filesystem::is_regular_file(aFileName, error) && !error;
}

}  // namespace glyphtide
