// Throughput of the sfnt stream primitives on a memory stream: the 16-bit
// big-endian pair that every table reader and writer leans on, the checksum
// and the WOFF2 integers.
#include <benchmark/benchmark.h>

#include "fontdata/font_stream.h"
#include "fontdata/font_stream_blocks.h"
#include "fontdata/woff2_integers.h"

namespace glyphtide {
namespace {

// 65536, so the 16-bit loops pass through each possible value once and use 128 KiB of stream.
constexpr int cValues = 1 << 16;

void BM_WriteUInt16BE(benchmark::State& state) {
  TMemoryStream s;
  for (auto _ : state) {
    // Rewinding makes later passes overwrite the same bytes, so the stream grows only during the
    // first one.
    s.SetPosition(0);
    for (int i = 0; i < cValues; ++i) WriteUInt16BE(s, i);
  }
  state.SetItemsProcessed(state.iterations() * cValues);
}
BENCHMARK(BM_WriteUInt16BE);

void BM_ReadUInt16BE(benchmark::State& state) {
  TMemoryStream s;
  // Filled before the timed loop, so that only reading is measured.
  for (int i = 0; i < cValues; ++i) WriteUInt16BE(s, i);
  for (auto _ : state) {
    s.SetPosition(0);
    uint32_t sum = 0;
    for (int i = 0; i < cValues; ++i) sum += ReadUInt16BE(s);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * cValues);
}
BENCHMARK(BM_ReadUInt16BE);

void BM_CalcChecksum(benchmark::State& state) {
  // One MiB is a multiple of four, so the checksum has no partial last word.
  TMemoryStream s(std::vector<uint8_t>(1 << 20, 0x5A));
  for (auto _ : state) benchmark::DoNotOptimize(CalcChecksum(s, 0, s.Size()));
  state.SetBytesProcessed(state.iterations() * s.Size());
}
BENCHMARK(BM_CalcChecksum);

void BM_UIntBase128RoundTrip(benchmark::State& state) {
  TMemoryStream s;
  for (auto _ : state) {
    s.SetPosition(0);
    // The factor spreads the values over the encoded lengths: 0 takes one byte, 65537 three, 32 *
    // 65537 four and 4096 * 65537 five. The largest, 65535 * 65537, is exactly the uint32 maximum.
    for (uint32_t i = 0; i < cValues; ++i) WriteUIntBase128(s, i * 65537u);
    s.SetPosition(0);
    uint32_t value = 0, sum = 0;
    for (int i = 0; i < cValues; ++i) sum += ReadUIntBase128(s, value) ? value : 0;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * cValues);
}
BENCHMARK(BM_UIntBase128RoundTrip);

}  // namespace
}  // namespace glyphtide
