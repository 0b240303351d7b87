// TFontReader against the physical limit: every uint16, then every uint32,
// of a large font table (DejaVu Sans's glyf, repeated to a few megabytes)
// read through the reader one value at a time and in runs, and the same
// bytes read with a plain memcpy and byte swap. The three run interleaved,
// rotating which goes first, in one process; the figures are medians and
// minima of the rounds and their ratio to the peer. Goal: within 2x.
//
//   build-bench/bench/font_reader_bench [font file] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/bench_statistics.h"
#include "fontdata/font_reader.h"

namespace glyphtide {
namespace {

constexpr size_t kTargetBytes = 4 << 20;

// The glyf table's bytes, repeated up to kTargetBytes and cut to a multiple of 4.
std::vector<uint8_t> LoadTableBytes(const char* aFont) {
  std::ifstream in(aFont, std::ios::binary);
  const std::vector<uint8_t> font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  TFontReader file(font);
  file.Skip(4);
  const uint16_t numTables = file.ReadUInt16();
  file.Skip(6);
  std::span<const uint8_t> glyf;
  for (uint16_t i = 0; i < numTables && file.Ok(); ++i) {
    const TTag tag = file.ReadTag();
    file.Skip(4);
    const uint32_t offset = file.ReadUInt32(), length = file.ReadUInt32();
    if (tag == TTag("glyf")) glyf = file.SubReader(offset, length).Bytes();
  }
  if (glyf.empty()) return {};
  std::vector<uint8_t> bytes;
  while (bytes.size() < kTargetBytes) bytes.insert(bytes.end(), glyf.begin(), glyf.end());
  bytes.resize(bytes.size() / 4 * 4);
  return bytes;
}

uint64_t ReaderPass(std::span<const uint8_t> aBytes) {
  uint64_t sum = 0;
  TFontReader r16(aBytes);
  for (size_t i = 0, n = aBytes.size() / 2; i < n; ++i) sum += r16.ReadUInt16();
  TFontReader r32(aBytes);
  for (size_t i = 0, n = aBytes.size() / 4; i < n; ++i) sum += r32.ReadUInt32();
  return r16.Ok() && r32.Ok() ? sum : 0;
}

// The same values through the reader's run reads, a block at a time.
uint64_t ReaderRunPass(std::span<const uint8_t> aBytes) {
  constexpr size_t kBlock = 1024;
  uint16_t values16[kBlock];
  uint32_t values32[kBlock];
  uint64_t sum = 0;
  TFontReader r16(aBytes);
  for (size_t left = aBytes.size() / 2; left > 0;) {
    const size_t n = std::min(left, kBlock);
    r16.ReadUInt16Array(values16, n);
    for (size_t i = 0; i < n; ++i) sum += values16[i];
    left -= n;
  }
  TFontReader r32(aBytes);
  for (size_t left = aBytes.size() / 4; left > 0;) {
    const size_t n = std::min(left, kBlock);
    r32.ReadUInt32Array(values32, n);
    for (size_t i = 0; i < n; ++i) sum += values32[i];
    left -= n;
  }
  return r16.Ok() && r32.Ok() ? sum : 0;
}

uint64_t PeerPass(std::span<const uint8_t> aBytes) {
  uint64_t sum = 0;
  const uint8_t* p = aBytes.data();
  for (size_t i = 0, n = aBytes.size() / 2; i < n; ++i) {
    uint16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    sum += __builtin_bswap16(v);
  }
  for (size_t i = 0, n = aBytes.size() / 4; i < n; ++i) {
    uint32_t v;
    std::memcpy(&v, p + 4 * i, 4);
    sum += __builtin_bswap32(v);
  }
  return sum;
}

template <class F>
double TimeMs(F&& aPass, std::span<const uint8_t> aBytes, uint64_t& aSum) {
  const auto start = std::chrono::steady_clock::now();
  aSum = aPass(aBytes);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Noinline keeps each pass one measured call, not merged into the loop around it.
[[gnu::noinline]] uint64_t Reader(std::span<const uint8_t> aBytes) { return ReaderPass(aBytes); }
[[gnu::noinline]] uint64_t ReaderRuns(std::span<const uint8_t> aBytes) { return ReaderRunPass(aBytes); }
[[gnu::noinline]] uint64_t Peer(std::span<const uint8_t> aBytes) { return PeerPass(aBytes); }

int Run(const char* aFont, int aRounds) {
  const std::vector<uint8_t> bytes = LoadTableBytes(aFont);
  if (bytes.empty()) {
    std::fprintf(stderr, "%s: no glyf table\n", aFont);
    return 1;
  }
  struct TContender {
    const char* Name;
    uint64_t (*Pass)(std::span<const uint8_t>);
    std::vector<double> Ms;
    uint64_t Sum = 0;
  };
  TContender contenders[] = {
      {"TFontReader per value", Reader, {}}, {"TFontReader runs", ReaderRuns, {}}, {"memcpy + byte swap", Peer, {}}};
  constexpr size_t kCount = std::size(contenders);
  for (int round = 0; round < aRounds; ++round) {
    // Each round starts with the next contender, so none always runs first.
    for (size_t k = 0; k < kCount; ++k) {
      TContender& c = contenders[(size_t(round) + k) % kCount];
      c.Ms.push_back(TimeMs(c.Pass, bytes, c.Sum));
    }
    for (const TContender& c : contenders) {
      if (c.Sum == contenders[kCount - 1].Sum) continue;
      std::fprintf(stderr, "%s: sum %llu differs from the peer's\n", c.Name, (unsigned long long)c.Sum);
      return 1;
    }
  }
  const double values = double(bytes.size() / 2 + bytes.size() / 4);
  std::printf("%zu bytes of glyf (%s), %.0f values (uint16 + uint32) per pass, %d rounds interleaved\n", bytes.size(),
              aFont, values, aRounds);
  std::printf("%-22s %10s %10s %14s %14s %11s\n", "", "median ms", "min ms", "M values/s", "ratio median", "ratio min");
  const TContender& peer = contenders[kCount - 1];
  const double peerMedian = bench::Median(peer.Ms), peerMin = bench::Minimum(peer.Ms);
  for (const TContender& c : contenders) {
    const double median = bench::Median(c.Ms), min = bench::Minimum(c.Ms);
    std::printf("%-22s %10.3f %10.3f %14.0f %14.2f %11.2f\n", c.Name, median, min, values / median / 1e3,
                median / peerMedian, min / peerMin);
  }
  std::printf("ratio = time / time of memcpy + byte swap (goal: within 2)\n");
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  const char* font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 41;
  return glyphtide::Run(font, rounds);
}
