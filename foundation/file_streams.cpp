/*
 * Implements a byte stream over a C stdio handle and, on top of it, reads and writes of whole
 * files. The constructor opens the handle or throws, so the other methods use it unchecked, and
 * the destructor closes it. The whole-file helpers each open a stream locally, so the file is
 * closed on return or on an exception, and the memory stream helpers go through them.
 */
#include "foundation/file_streams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/text_paths.h"

namespace glyphtide {

TFileStream::TFileStream(const std::filesystem::path& aFileName, TFileMode aMode) : fFileName(aFileName) {
  // "w+b" empties an existing file, while "r+b" and "rb" need one that is already there.
  const char* mode = aMode == fmCreate ? "w+b" : aMode == fmOpenRead ? "rb" : "r+b";
  fFile = std::fopen(aFileName.c_str(), mode);
  if (!fFile) {
    // errno is turned into text first, before later calls can overwrite it.
    const TText reason = FromUtf8(std::strerror(errno));
    if (aMode == fmCreate) throw EFOpenError(u"Cannot create file \"" + FromPath(aFileName) + u"\". " + reason);
    throw EFOpenError(u"Cannot open file \"" + FromPath(aFileName) + u"\". " + reason);
  }
}

TFileStream::~TFileStream() {
  if (fFile) std::fclose(fFile);
}

int64_t TFileStream::Read(void* aBuffer, int64_t aCount) {
  if (aCount <= 0) return 0;
  return static_cast<int64_t>(std::fread(aBuffer, 1, static_cast<size_t>(aCount), fFile));
}

int64_t TFileStream::Write(const void* aBuffer, int64_t aCount) {
  if (aCount <= 0) return 0;
  return static_cast<int64_t>(std::fwrite(aBuffer, 1, static_cast<size_t>(aCount), fFile));
}

int64_t TFileStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  const int whence = aOrigin == soBeginning ? SEEK_SET : aOrigin == soCurrent ? SEEK_CUR : SEEK_END;
  // A failed seek leaves the position as it was, and the caller gets that position back.
  if (fseeko(fFile, aOffset, whence) != 0) return ftello(fFile);
  return ftello(fFile);
}

void TFileStream::SetSize(int64_t aSize) {
  // Buffered writes must reach the descriptor before the cut, or a later flush could write them
  // past the new end.
  std::fflush(fFile);
  if (ftruncate(fileno(fFile), aSize) != 0) throw EWriteError(u"Stream write error");
  if (Position() > aSize) Seek(aSize, soBeginning);
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& aFileName) {
  TFileStream file(aFileName, fmOpenRead);
  const int64_t size = file.Size();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(0, size)));
  file.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& aFileName, const std::vector<uint8_t>& aBytes) {
  TFileStream file(aFileName, fmCreate);
  file.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
}

void LoadMemoryStreamFromFile(TMemoryStream& aStream, const std::filesystem::path& aFileName) {
  aStream = TMemoryStream(ReadFileBytes(aFileName));
}

void SaveMemoryStreamToFile(const TMemoryStream& aStream, const std::filesystem::path& aFileName) {
  WriteFileBytes(aFileName, aStream.Bytes());
}

}  // namespace glyphtide
