/*
 * Checks a packed form made of a 4-byte little-endian size and a zlib stream, written and undone
 * in place in a TMemoryStream. Python's zlib is the second opinion in both directions: it inflates
 * what is compressed here and compresses what is inflated here, so two of the tests need a Python
 * to run. The others feed damaged, short or overstated input and expect the matching exception,
 * with the stream's bytes unchanged.
 */
#include "foundation/stream_compression.h"

#include <fstream>
#include <limits>
#include <random>

#include "foundation/file_streams.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The largest number the 4-byte size field can hold, so no stored size lies above this limit.
constexpr int64_t kNoLimit = std::numeric_limits<uint32_t>::max();

// The text repeats every 11 bytes and packs well, the random bytes hardly at all. The fixed seed
// gives the same bytes on each run.
std::vector<uint8_t> SampleBytes(size_t aSize, bool aRandom) {
  std::vector<uint8_t> bytes(aSize);
  std::mt19937 random(42);
  for (size_t i = 0; i < aSize; ++i) bytes[i] = aRandom ? static_cast<uint8_t>(random()) : "glyph tide "[i % 11];
  return bytes;
}

std::string Hex(const std::vector<uint8_t>& aBytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const uint8_t b : aBytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Python's zlib inflates what we wrote: prints the stored size and the hex of
// the inflated bytes.
std::string InflateWithPython(const std::vector<uint8_t>& aCompressed) {
  testing::TempDir dir;
  const auto file = dir.path() / "packed.bin";
  WriteFileBytes(file, aCompressed);
  std::string output;
  // The argument 15 makes Python expect a zlib header and checksum, not gzip or bare deflate data.
  // The two header bytes are printed last, so the caller can check the compression level too.
  const int rc = testing::RunPython(
      "import struct, zlib\n"
      "data = open('" +
          file.string() +
          "', 'rb').read()\n"
          "size = struct.unpack('<I', data[:4])[0]\n"
          "print(size, zlib.decompress(data[4:], 15).hex(), data[4:6].hex())\n",
      output);
  EXPECT_EQ(rc, 0) << output;
  return output;
}

TEST(StreamCompression, PlainZlibInflatesWhatWeCompress) {
  const size_t sizes[] = {0, 1, 100, 70000, (1 << 20) + 17};
  for (const size_t size : sizes) {
    for (const bool random : {false, true}) {
      // With no bytes at all, text and random are the same input.
      if (size == 0 && random) continue;
      SCOPED_TRACE(std::to_string(size) + (random ? " random" : " text"));
      const std::vector<uint8_t> original = SampleBytes(size, random);
      TMemoryStream stream{std::vector<uint8_t>(original)};
      CompressStreamInPlace(stream);
      // Compressing leaves the position at the end and decompressing leaves it at the start, so
      // packed bytes can be read only after seeking back.
      EXPECT_EQ(stream.Position(), stream.Size());
      // Level 1 gives the zlib header 78 01.
      EXPECT_EQ(InflateWithPython(stream.Bytes()), std::to_string(size) + " " + Hex(original) + " 7801\n");
      DecompressStreamInPlace(stream, kNoLimit);
      EXPECT_EQ(stream.Position(), 0);
      EXPECT_TRUE(stream.Bytes() == original);
    }
  }
}

TEST(StreamCompression, EmptyStreamGivesZeroSizeAndAnEmptyZlibStream) {
  TMemoryStream stream;
  CompressStreamInPlace(stream);
  // 4 zero bytes, then zlib's empty stream at level 1: header, empty final
  // block, Adler-32 of nothing.
  EXPECT_EQ(Hex(stream.Bytes()),
            "00000000"
            "7801"
            "0300"
            "00000001");
  DecompressStreamInPlace(stream, kNoLimit);
  EXPECT_EQ(stream.Size(), 0);
}

TEST(StreamCompression, DecompressesWhatPythonCompressed) {
  std::string output;
  ASSERT_EQ(testing::RunPython("import struct, zlib\n"
                               "data = b'Quorvane ' * 50\n"
                               "print((struct.pack('<I', len(data)) + zlib.compress(data, 1)).hex())\n",
                               output),
            0);
  std::vector<uint8_t> packed;
  // Python's output ends with a line break after an even number of digits; testing i + 1 stops the
  // loop before that last character.
  for (size_t i = 0; i + 1 < output.size(); i += 2) packed.push_back(std::stoi(output.substr(i, 2), nullptr, 16));
  TMemoryStream stream{packed};
  DecompressStreamInPlace(stream, kNoLimit);
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += "Quorvane ";
  EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), expected);
}

TEST(StreamCompression, BadInputRaisesAndKeepsTheStream) {
  TMemoryStream packed{SampleBytes(1000, false)};
  CompressStreamInPlace(packed);
  const std::vector<uint8_t> good = packed.Bytes();

  std::vector<uint8_t> damaged = good;
  // Bytes 0 to 3 are the size and 4 and 5 the zlib header, so 6 and 7 are the first of the deflate
  // data.
  damaged[6] ^= 0xFF;
  damaged[7] ^= 0x55;
  std::vector<uint8_t> tooLarge = good;
  // 1000 is 0x03E8, stored as E8 03 00 00; E9 in front promises one byte more than the data gives.
  tooLarge[0] = 0xE9;  // stored size 1001
  std::vector<uint8_t> hugeSize = good;
  hugeSize[3] = 0xFF;  // about 4 GiB promised by 30-odd bytes
  // The last 4 bytes are zlib's checksum, so cutting 8 also takes the end of the compressed data.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 8);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool readError;  // EReadError rather than the decompressor's error
  };
  const Case cases[] = {{"damaged", damaged, false},
                        {"size larger than the data", tooLarge, true},
                        {"huge size", hugeSize, true},
                        {"truncated", truncated, true},
                        {"shorter than the size field", {1, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream{c.bytes};
    // Input that ends before the promised size, or within the size field itself, is a read error;
    // the decompressor's own error is for data it can't make sense of.
    if (c.readError) {
      EXPECT_THROW(DecompressStreamInPlace(stream, kNoLimit), EReadError);
    } else {
      EXPECT_THROW(DecompressStreamInPlace(stream, kNoLimit), EZDecompressionError);
    }
    // Whatever was inflated before the error must not show in the stream.
    EXPECT_TRUE(stream.Bytes() == c.bytes);
  }
}

// A stored size above the caller's limit is refused before inflating: a
// megabyte of zeros packed into a few kilobytes claims 4 GiB.
TEST(StreamCompression, StoredSizeAboveTheLimitIsRefusedUnread) {
  TMemoryStream stream{std::vector<uint8_t>(1 << 20, 0)};
  CompressStreamInPlace(stream);
  std::vector<uint8_t> hostile = stream.Bytes();
  // Makes sure that the input really is small next to the size it is about to claim.
  ASSERT_LT(hostile.size(), 8000u);
  for (int i = 0; i < 4; ++i) hostile[size_t(i)] = 0xFF;
  struct Case {
    int64_t limit;
    bool refused;
  };
  // The claimed size is 4294967295. The limits 1048576 and 4294967294 lie below it, the second by
  // just one, so both refuse; kNoLimit equals it and lets the inflating begin.
  for (const Case c : {Case{int64_t(1) << 20, true}, Case{0xFFFFFFFEll, true}, Case{kNoLimit, false}}) {
    SCOPED_TRACE(c.limit);
    TMemoryStream packed{hostile};
    // All three limits end in EReadError, so only the message tells a refusal from data that ran
    // out.
    try {
      DecompressStreamInPlace(packed, c.limit);
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      // Refused unread, or inflated to its real megabyte, which ends short.
      EXPECT_EQ(testing::Show(e.Message()).find("more than the limit") != std::string::npos, c.refused);
    }
    EXPECT_TRUE(packed.Bytes() == hostile);
  }
  // The limit itself is allowed.
  TMemoryStream exact{std::vector<uint8_t>(1000, 7)};
  CompressStreamInPlace(exact);
  DecompressStreamInPlace(exact, 1000);
  EXPECT_EQ(exact.Size(), 1000);
}

}  // namespace
}  // namespace glyphtide
