// The byte stream of the platform layer: a seekable stream with virtual
// read, write and seek, whose size and position derive from seeking, and
// its memory form (the file form is in foundation/file_streams.h).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EStreamError, Exception);
GLYPHTIDE_DECLARE_EXCEPTION(EReadError, EStreamError);
GLYPHTIDE_DECLARE_EXCEPTION(EWriteError, EStreamError);
GLYPHTIDE_DECLARE_EXCEPTION(EFOpenError, EStreamError);

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

class TStream : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EStreamError)

  // Reads up to aCount bytes; returns how many were read.
  virtual int64_t Read(void* aBuffer, int64_t aCount) = 0;
  // Writes up to aCount bytes; returns how many were written.
  virtual int64_t Write(const void* aBuffer, int64_t aCount) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t aPosition) { Seek(aPosition, soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t aSize);
  // Bytes between the position and the end (0 when the position is past it).
  int64_t Remaining();

  // Reads or writes exactly aCount bytes or raises EReadError / EWriteError.
  void ReadBuffer(void* aBuffer, int64_t aCount);
  void WriteBuffer(const void* aBuffer, int64_t aCount);

  // Copies aCount bytes from aSource's position; aCount 0 copies all of
  // aSource from its start. Returns the bytes copied.
  int64_t CopyFrom(TStream& aSource, int64_t aCount);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> aBytes) : fData(std::move(aBytes)) {}

  int64_t Read(void* aBuffer, int64_t aCount) override;
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t Size() override { return static_cast<int64_t>(fData.size()); }
  void SetSize(int64_t aSize) override;

  void Clear();
  uint8_t* Memory() { return fData.data(); }
  const uint8_t* Memory() const { return fData.data(); }
  const std::vector<uint8_t>& Bytes() const { return fData; }
  std::vector<uint8_t> TakeBytes();

  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

 private:
  std::vector<uint8_t> fData;
  int64_t fPosition = 0;
};

}  // namespace glyphtide
