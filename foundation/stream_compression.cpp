/*
 * Packs a memory stream into a size field plus zlib data and unpacks it again. Each direction
 * builds its whole result in a separate vector and clears the stream only after zlib has finished,
 * so an error from zlib leaves the content untouched. The zlib state lives in an owning object,
 * which ends it when an exception leaves the loop too.
 */
#include "foundation/stream_compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace glyphtide {

namespace {

constexpr size_t kChunk = 1 << 20;

// zlib sets msg only for some errors; otherwise the general text for the result code is used.
TText ZlibMessage(const z_stream& aStream, int aResult) {
  if (aStream.msg) return FromUtf8(aStream.msg);
  return FromUtf8(zError(aResult));
}

// Lowest byte first whatever the machine's own byte order: 0x00012345 is stored as 45 23 01 00.
void PutUInt32LE(uint8_t* aOut, uint32_t aValue) {
  for (int i = 0; i < 4; ++i) aOut[i] = static_cast<uint8_t>(aValue >> (8 * i));
}

uint32_t GetUInt32LE(const uint8_t* aIn) {
  return static_cast<uint32_t>(aIn[0]) | static_cast<uint32_t>(aIn[1]) << 8 | static_cast<uint32_t>(aIn[2]) << 16 |
         static_cast<uint32_t>(aIn[3]) << 24;
}

// Owns a z_stream set up for deflate or inflate.
class TZStream {
 public:
  explicit TZStream(bool aDeflate) : fDeflate(aDeflate) {
    // The zeroed allocator fields make zlib use its own default allocation functions.
    std::memset(&fStream, 0, sizeof fStream);
    const int result = aDeflate ? deflateInit2(&fStream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY)
                                : inflateInit2(&fStream, 15);
    // Throwing here skips the destructor, so the End functions run only on a stream that was set
    // up.
    if (result != Z_OK) {
      if (aDeflate) throw EZCompressionError(ZlibMessage(fStream, result));
      throw EZDecompressionError(ZlibMessage(fStream, result));
    }
  }
  ~TZStream() { fDeflate ? deflateEnd(&fStream) : inflateEnd(&fStream); }
  // A copy would share zlib's internal state, and both destructors would then end it.
  TZStream(const TZStream&) = delete;
  TZStream& operator=(const TZStream&) = delete;
  z_stream& operator*() { return fStream; }

 private:
  bool fDeflate;
  z_stream fStream;
};

std::vector<uint8_t> Deflate(const uint8_t* aData, size_t aSize) {
  TZStream zs(true);
  z_stream& z = *zs;
  // The first four bytes are kept free for the uncompressed size, which CompressStreamInPlace
  // fills in.
  std::vector<uint8_t> out(4);
  std::vector<uint8_t> chunk(kChunk);
  size_t done = 0;
  int result;
  do {
    const size_t in = std::min(kChunk, aSize - done);
    z.next_in = const_cast<Bytef*>(aData + done);
    z.avail_in = static_cast<uInt>(in);
    done += in;
    // Z_FINISH goes with the last piece: 2.5 MiB is fed as 1, 1 and 0.5 MiB, and only the third
    // finishes. Empty input finishes in the first round and still yields a complete zlib stream.
    const int flush = done == aSize ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      result = deflate(&z, flush);
      // Z_BUF_ERROR is no failure here: it only says that the previous call happened to fill the
      // chunk exactly and nothing more was pending.
      if (result == Z_STREAM_ERROR) throw EZCompressionError(ZlibMessage(z, result));
      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    } while (z.avail_out == 0);
  } while (result != Z_STREAM_END);
  return out;
}

// Inflates exactly aExpected bytes; the output grows with what the data
// really deliver, never with the stored size alone.
std::vector<uint8_t> Inflate(const uint8_t* aData, size_t aSize, size_t aExpected) {
  // The input is handed over in one go, so its size must fit zlib's avail_in.
  if (aSize > std::numeric_limits<uInt>::max()) throw EZDecompressionError(u"Compressed data too large");
  TZStream zs(false);
  z_stream& z = *zs;
  std::vector<uint8_t> out;
  std::vector<uint8_t> chunk(std::min(kChunk, std::max<size_t>(aExpected, 1)));
  z.next_in = const_cast<Bytef*>(aData);
  z.avail_in = static_cast<uInt>(aSize);
  while (out.size() < aExpected) {
    // The last round asks only for what is missing: for 1.5 MiB expected, at most 1 MiB and then
    // the rest. The output can therefore never exceed aExpected.
    const size_t want = std::min(chunk.size(), aExpected - out.size());
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(want);
    const int result = inflate(&z, Z_NO_FLUSH);
    const size_t got = want - z.avail_out;
    // Stored before the result is examined, since the call that reports Z_STREAM_END can deliver
    // bytes as well.
    out.insert(out.end(), chunk.data(), chunk.data() + got);
    if (result == Z_STREAM_END) break;
    // Without this exit truncated data would loop forever, as no call could make progress any
    // more.
    if (result == Z_BUF_ERROR && got == 0) break;  // input exhausted
    if (result != Z_OK && result != Z_BUF_ERROR) throw EZDecompressionError(ZlibMessage(z, result));
  }
  if (out.size() < aExpected) throw EReadError(u"Stream read error");
  return out;
}

}  // namespace

void CompressStreamInPlace(TMemoryStream& aStream) {
  const int64_t size = aStream.Size();
  if (size > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
    throw EZCompressionError(u"Stream too large to compress");
  }
  // Memory() points into the stream's own buffer, so packing must be complete before Clear.
  std::vector<uint8_t> packed = Deflate(aStream.Memory(), static_cast<size_t>(size));
  PutUInt32LE(packed.data(), static_cast<uint32_t>(size));
  aStream.Clear();
  aStream.WriteBuffer(packed.data(), static_cast<int64_t>(packed.size()));
}

void DecompressStreamInPlace(TMemoryStream& aStream, int64_t aMaxSize) {
  if (aStream.Size() < 4) throw EReadError(u"Stream read error");
  const uint8_t* data = aStream.Memory();
  const uint32_t expected = GetUInt32LE(data);
  if (int64_t(expected) > aMaxSize) {
    throw EReadError(SafeFormat(u"The packed data claim %d bytes, more than the limit of %d.",
                                {int64_t(expected), aMaxSize}));
  }
  std::vector<uint8_t> plain = Inflate(data + 4, static_cast<size_t>(aStream.Size() - 4), expected);
  aStream.Clear();
  aStream.WriteBuffer(plain.data(), static_cast<int64_t>(plain.size()));
  aStream.SetPosition(0);
}

}  // namespace glyphtide
