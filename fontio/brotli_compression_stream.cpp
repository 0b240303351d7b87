/*
 * Passes written bytes through a Brotli encoder and appends what it emits to the destination.
 * Write and Finish both go through Process, which drains the encoder into WriteOutput and keeps
 * the byte totals. Output may lag behind input, because the encoder holds data back until it has
 * enough, so TotalOut is final only after Finish. Settings have to be made before the first Write,
 * as the encoder refuses parameters once it has started.
 */
#include "fontio/brotli_compression_stream.h"

#include <brotli/encode.h>

#include <algorithm>

namespace glyphtide {

namespace {

constexpr uint32_t kQualities[] = {0, 4, 8, 11};
constexpr char16_t kInvalidOperation[] = u"Invalid Brotli stream operation";

}  // namespace

TCustomBrotliStream::TCustomBrotliStream(TStream& aStream) : FStream(aStream), FStreamPos(aStream.Position()) {}

void TCustomBrotliStream::WriteOutput(const uint8_t* aData, size_t aCount) {
  if (aCount == 0) return;
  // The destination may have been moved between two writes; the output continues where the last
  // piece ended, beginning at the position the destination had on construction.
  if (FStream.Position() != FStreamPos) FStream.SetPosition(FStreamPos);
  FStream.WriteBuffer(aData, static_cast<int64_t>(aCount));
  FStreamPos = FStream.Position();
  FTotalOut += static_cast<int64_t>(aCount);
}

TBrotliCompressionStream::TBrotliCompressionStream(TStream& aDest)
    : TBrotliCompressionStream(aDest, bcGood, BROTLI_DEFAULT_WINDOW) {}

TBrotliCompressionStream::TBrotliCompressionStream(TStream& aDest, TBrotliCompressionLevel aCompressionLevel,
                                                   int32_t aWindowBits)
    : TCustomBrotliStream(aDest) {
  FState = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
  if (FState == nullptr) Fail();
  // The level is used directly as an index, so kQualities must keep the order and length of the
  // enum.
  SetParameter(BROTLI_PARAM_QUALITY, kQualities[aCompressionLevel]);
  // Without the large-window mode the encoder keeps the window within the
  // standard's 24 bits.
  SetParameter(BROTLI_PARAM_LGWIN, static_cast<uint32_t>(std::clamp(aWindowBits, BROTLI_MIN_WINDOW_BITS,
                                                                    BROTLI_MAX_WINDOW_BITS)));
}

TBrotliCompressionStream::~TBrotliCompressionStream() { BrotliEncoderDestroyInstance(FState); }

void TBrotliCompressionStream::Fail() { throw EBrotliCompressionError(u"Brotli compression error"); }

void TBrotliCompressionStream::InvalidOperation() { throw EBrotliCompressionError(kInvalidOperation); }

void TBrotliCompressionStream::SetParameter(int aParameter, uint32_t aValue) {
  if (!BrotliEncoderSetParameter(FState, static_cast<BrotliEncoderParameter>(aParameter), aValue)) Fail();
}

void TBrotliCompressionStream::SetFontMode() { SetParameter(BROTLI_PARAM_MODE, BROTLI_MODE_FONT); }

void TBrotliCompressionStream::SetSizeHint(uint32_t aBytes) { SetParameter(BROTLI_PARAM_SIZE_HINT, aBytes); }

int64_t TBrotliCompressionStream::Read(void*, int64_t) { InvalidOperation(); }

void TBrotliCompressionStream::SetSize(int64_t) { InvalidOperation(); }

int64_t TBrotliCompressionStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  // The one call let through moves nothing and serves to ask for the position, which here is the
  // count of uncompressed bytes consumed.
  if (aOffset != 0 || aOrigin != soCurrent) InvalidOperation();
  return FTotalIn;
}

int64_t TBrotliCompressionStream::Write(const void* aBuffer, int64_t aCount) {
  if (fFinished) InvalidOperation();
  if (aCount <= 0) return 0;
  Process(BROTLI_OPERATION_PROCESS, static_cast<const uint8_t*>(aBuffer), static_cast<size_t>(aCount));
  return aCount;
}

void TBrotliCompressionStream::Finish() {
  if (fFinished) return;
  Process(BROTLI_OPERATION_FINISH, nullptr, 0);
  // Set only after Process returns, so a Finish that threw does not count as finished. A second
  // call after success does nothing.
  fFinished = true;
}

void TBrotliCompressionStream::Process(int aOperation, const uint8_t* aData, size_t aCount) {
  const auto operation = static_cast<BrotliEncoderOperation>(aOperation);
  size_t availableIn = aCount;
  const uint8_t* nextIn = aData;
  while (true) {
    // With no output buffer offered, the encoder keeps its output inside, and the loop below takes
    // it out.
    size_t availableOut = 0;
    if (!BrotliEncoderCompressStream(FState, operation, &availableIn, &nextIn, &availableOut, nullptr, nullptr))
      Fail();
    bool wrote = false;
    while (BrotliEncoderHasMoreOutput(FState)) {
      // A size of 0 asks for all the output at hand. The returned pointer belongs to the encoder
      // and holds only until the next encoder call, so it is written out at once.
      size_t size = 0;
      const uint8_t* output = BrotliEncoderTakeOutput(FState, &size);
      WriteOutput(output, size);
      wrote = true;
    }
    const int64_t consumed = static_cast<int64_t>(aCount - availableIn);
    FTotalIn += consumed;
    // Makes the next round count only its own input. If 1000 bytes come in and 400 remain after
    // the first round, that round adds 600 to FTotalIn and the next at most 400.
    aCount = availableIn;
    if (wrote && OnProgress) OnProgress(*this);
    // Finishing has no input left to wait for, so it must ask the encoder itself; ending on
    // availableIn == 0 could cut off the end of the stream.
    const bool done = aOperation == BROTLI_OPERATION_FINISH ? BrotliEncoderIsFinished(FState) : availableIn == 0;
    if (done) return;
  }
}

double TBrotliCompressionStream::CompressionRate() const {
  // Avoids a division by zero. Otherwise 1000 bytes in and 250 out give 75, and output larger than
  // the input gives a negative rate.
  if (FTotalIn == 0) return 0;
  return (1.0 - static_cast<double>(FTotalOut) / static_cast<double>(FTotalIn)) * 100.0;
}

}  // namespace glyphtide
