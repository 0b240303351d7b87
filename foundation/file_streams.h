// The file form of the byte stream and whole-file reads and writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide {

enum class TFileMode { fmCreate, fmOpenRead, fmOpenReadWrite };
using enum TFileMode;

class TFileStream : public TStream {
 public:
  // Raises EFOpenError when the file cannot be opened or created.
  TFileStream(const std::filesystem::path& aFileName, TFileMode aMode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* aBuffer, int64_t aCount) override;
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  void SetSize(int64_t aSize) override;

  const std::filesystem::path& FileName() const { return fFileName; }

 private:
  std::filesystem::path fFileName;
  std::FILE* fFile = nullptr;
};

// Whole-file helpers; ReadFileBytes raises EFOpenError or EReadError.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& aFileName);
void WriteFileBytes(const std::filesystem::path& aFileName, const std::vector<uint8_t>& aBytes);

// A memory stream's bytes from or to a whole file, as ReadFileBytes and
// WriteFileBytes; loading leaves the position at 0.
void LoadMemoryStreamFromFile(TMemoryStream& aStream, const std::filesystem::path& aFileName);
void SaveMemoryStreamToFile(const TMemoryStream& aStream, const std::filesystem::path& aFileName);

}  // namespace glyphtide
