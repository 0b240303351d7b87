/*
 * Computes MD5 digests of data that arrives in pieces of varying size. Update collects bytes in a
 * 64-byte buffer, and Transform folds each full block into the four state words. Finish pads
 * through Update itself, so the padding takes the same path as the data, and the state is read out
 * afterwards. Of and OfFile wrap this for one block or a file, with a fresh object per digest.
 */
#include "foundation/md5.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace glyphtide {

namespace {

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Four rotation counts repeat within each round of sixteen steps. They lie between 4 and 23, which
// keeps both shifts in RotateLeft below 32.
constexpr int kShifts[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                             14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                             4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

uint32_t RotateLeft(uint32_t aValue, int aBits) { return (aValue << aBits) | (aValue >> (32 - aBits)); }

}  // namespace

TMD5::TMD5() : fState{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void TMD5::Transform(const uint8_t* aBlock) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) {
    // Bytes are joined low byte first whatever the machine's own order: 01 02 03 04 becomes
    // 0x04030201.
    m[i] = static_cast<uint32_t>(aBlock[4 * i]) | static_cast<uint32_t>(aBlock[4 * i + 1]) << 8 |
           static_cast<uint32_t>(aBlock[4 * i + 2]) << 16 | static_cast<uint32_t>(aBlock[4 * i + 3]) << 24;
  }
  uint32_t a = fState[0], b = fState[1], c = fState[2], d = fState[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d), g = i;
    } else if (i < 32) {
      // g picks the message word: step 17 takes word (5 * 17 + 1) % 16 = 6.
      f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d, g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d), g = (7 * i) % 16;
    }
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + f + kSines[i] + m[g], kShifts[i]);
    a = next;
  }
  fState[0] += a;
  fState[1] += b;
  fState[2] += c;
  fState[3] += d;
}

void TMD5::Update(const void* aData, size_t aSize) {
  const auto* bytes = static_cast<const uint8_t*>(aData);
  fLength += aSize;
  while (aSize > 0) {
    // Takes no more than the room left, so with 60 bytes buffered a 10-byte call copies 4,
    // transforms, then copies 6.
    const size_t take = std::min(aSize, sizeof fBuffer - fBuffered);
    std::memcpy(fBuffer + fBuffered, bytes, take);
    fBuffered += take;
    bytes += take;
    aSize -= take;
    if (fBuffered == sizeof fBuffer) {
      Transform(fBuffer);
      fBuffered = 0;
    }
  }
}

TMD5::TDigest TMD5::Finish() {
  // Taken before the padding, since the Update calls below also add to fLength.
  const uint64_t bits = fLength * 8;
  const uint8_t one = 0x80;
  Update(&one, 1);
  // Padding stops at 56 so that the 8 length bytes close a block. Three data bytes get 0x80 and 52
  // zeros; with 60 buffered, the zeros run on into a second block.
  const uint8_t zero = 0;
  while (fBuffered != 56) Update(&zero, 1);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
  Update(length, 8);
  TDigest digest;
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(fState[i / 4] >> (8 * (i % 4)));
  return digest;
}

TMD5::TDigest TMD5::Of(const void* aData, size_t aSize) {
  TMD5 md5;
  md5.Update(aData, aSize);
  return md5.Finish();
}

TText TMD5::ToHex(const TDigest& aDigest) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  TText out;
  for (const uint8_t b : aDigest) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool TMD5::OfFile(const std::filesystem::path& aFileName, TDigest& aDigest) {
  std::FILE* file = std::fopen(aFileName.c_str(), "rb");
  if (!file) return false;
  TMD5 md5;
  std::vector<uint8_t> buffer(1 << 16);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) md5.Update(buffer.data(), n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  // A read error part-way leaves aDigest untouched.
  if (ok) aDigest = md5.Finish();
  return ok;
}

}  // namespace glyphtide
