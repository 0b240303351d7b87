#include "foundation/streams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace glyphtide {

int64_t TStream::Size() {
  const int64_t position = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { RaiseError(u"Stream size cannot be changed"); }

int64_t TStream::Remaining() { return std::max<int64_t>(0, Size() - Position()); }

void TStream::ReadBuffer(void* aBuffer, int64_t aCount) {
  if (aCount < 0 || (aCount > 0 && Read(aBuffer, aCount) != aCount)) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* aBuffer, int64_t aCount) {
  if (aCount < 0 || (aCount > 0 && Write(aBuffer, aCount) != aCount)) throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream& aSource, int64_t aCount) {
  if (aCount == 0) {
    aSource.SetPosition(0);
    aCount = aSource.Size();
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(aCount, 1 << 20)));
  int64_t left = aCount;
  while (left > 0) {
    const int64_t chunk = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
    aSource.ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    left -= chunk;
  }
  return aCount;
}

int64_t TMemoryStream::Read(void* aBuffer, int64_t aCount) {
  if (aCount <= 0 || fPosition >= Size()) return 0;
  const int64_t n = std::min(aCount, Size() - fPosition);
  std::memcpy(aBuffer, fData.data() + fPosition, static_cast<size_t>(n));
  fPosition += n;
  return n;
}

// What lands inside the data overwrites it, the rest is appended: no byte
// is zeroed first only to be overwritten.
int64_t TMemoryStream::Write(const void* aBuffer, int64_t aCount) {
  if (aCount <= 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(aBuffer);
  const size_t position = static_cast<size_t>(fPosition);
  const size_t count = static_cast<size_t>(aCount);
  if (position > fData.size()) fData.resize(position);  // the gap reads as zeros
  const size_t inside = std::min(count, fData.size() - position);
  if (inside > 0) std::memcpy(fData.data() + position, bytes, inside);
  fData.insert(fData.end(), bytes + inside, bytes + count);
  fPosition += aCount;
  return aCount;
}

int64_t TMemoryStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  int64_t position = aOffset;
  if (aOrigin == soCurrent) position = fPosition + aOffset;
  if (aOrigin == soEnd) position = Size() + aOffset;
  fPosition = std::max<int64_t>(0, position);
  return fPosition;
}

void TMemoryStream::SetSize(int64_t aSize) {
  fData.resize(static_cast<size_t>(std::max<int64_t>(0, aSize)));
  fPosition = std::min(fPosition, Size());
}

void TMemoryStream::Clear() {
  fData.clear();
  fPosition = 0;
}

std::vector<uint8_t> TMemoryStream::TakeBytes() {
  fPosition = 0;
  return std::exchange(fData, {});
}

void TMemoryStream::LoadFromStream(TStream& aStream) {
  aStream.SetPosition(0);
  const int64_t size = aStream.Size();
  fData.resize(static_cast<size_t>(size));
  aStream.ReadBuffer(fData.data(), size);
  fPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& aStream) const {
  aStream.WriteBuffer(fData.data(), static_cast<int64_t>(fData.size()));
}

void TMemoryStream::LoadFromFile(const std::filesystem::path& aFileName) {
  fData = ReadFileBytes(aFileName);
  fPosition = 0;
}

void TMemoryStream::SaveToFile(const std::filesystem::path& aFileName) const { WriteFileBytes(aFileName, fData); }

TFileStream::TFileStream(const std::filesystem::path& aFileName, TFileMode aMode) : fFileName(aFileName) {
  const char* mode = aMode == fmCreate ? "w+b" : aMode == fmOpenRead ? "rb" : "r+b";
  fFile = std::fopen(aFileName.c_str(), mode);
  if (!fFile) {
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
  if (fseeko(fFile, aOffset, whence) != 0) return ftello(fFile);
  return ftello(fFile);
}

void TFileStream::SetSize(int64_t aSize) {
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

}  // namespace glyphtide
