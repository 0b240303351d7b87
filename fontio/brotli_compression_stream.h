// A write-only stream that compresses what is written to it with the
// Brotli encoder into a destination stream. Finish ends the Brotli stream;
// a stream destroyed unfinished only frees its encoder (its output is then
// not a complete Brotli stream).
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/exceptions.h"
#include "foundation/streams.h"

struct BrotliEncoderStateStruct;

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EBrotliError, Exception);
GLYPHTIDE_DECLARE_EXCEPTION(EBrotliCompressionError, EBrotliError);

// Brotli quality 0, 4, 8 and 11.
enum TBrotliCompressionLevel { bcMin, bcGood, bcBetter, bcMax };

class TCustomBrotliStream : public TStream {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EBrotliError)

  std::function<void(TCustomBrotliStream& aSender)> OnProgress;

 protected:
  explicit TCustomBrotliStream(TStream& aStream);
  // Writes aCount bytes of output at FStreamPos of the destination.
  void WriteOutput(const uint8_t* aData, size_t aCount);

  TStream& FStream;
  int64_t FStreamPos;
  int64_t FTotalOut = 0;
};

class TBrotliCompressionStream : public TCustomBrotliStream {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EBrotliCompressionError)

  // Quality bcGood, window 22.
  explicit TBrotliCompressionStream(TStream& aDest);
  // aWindowBits above the encoder's standard maximum (24) is lowered to it.
  TBrotliCompressionStream(TStream& aDest, TBrotliCompressionLevel aCompressionLevel, int32_t aWindowBits);
  ~TBrotliCompressionStream() override;
  TBrotliCompressionStream(const TBrotliCompressionStream&) = delete;
  TBrotliCompressionStream& operator=(const TBrotliCompressionStream&) = delete;

  // Encoder hints that leave the stream standard: the input is font data,
  // and about how many bytes will be written. Before the first Write.
  void SetFontMode();
  void SetSizeHint(uint32_t aBytes);

  int64_t Read(void* aBuffer, int64_t aCount) override;
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  // Only Seek(0, soCurrent), which gives the bytes written so far.
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t Size() override { return FTotalIn; }
  void SetSize(int64_t aSize) override;

  // Ends the Brotli stream and writes the rest of the output; Write after
  // it fails.
  void Finish();
  bool Finished() const { return fFinished; }
  int64_t TotalIn() const { return FTotalIn; }
  int64_t TotalOut() const { return FTotalOut; }
  // (1 - out / in) * 100; 0 while nothing was written.
  double CompressionRate() const;

 private:
  [[noreturn]] static void Fail();
  [[noreturn]] static void InvalidOperation();
  void SetParameter(int aParameter, uint32_t aValue);
  // Runs aOperation until the input is consumed (and, finishing, until the
  // encoder is done), writing every output.
  void Process(int aOperation, const uint8_t* aData, size_t aCount);

  BrotliEncoderStateStruct* FState = nullptr;
  int64_t FTotalIn = 0;
  bool fFinished = false;
};

}  // namespace glyphtide
