// Loading the character data at program start, and the heaviest lookups
// that follow it.
#include <benchmark/benchmark.h>

#include "fontdata/code_pages.h"
#include "fontdata/embedded_resources.h"
#include "fontdata/font_data_module.h"

namespace {

using namespace glyphtide;

// All of it: the packed resources read, then the mirroring pairs, joining
// types, scripts, character database and blocks parsed, block sizes counted
// and planes built.
void BM_InitFontData(benchmark::State& state) {
  for (auto _ : state) {
    FreeFontData();
    InitFontData();
    benchmark::DoNotOptimize(UnicodeNames());
  }
  state.counters["entries"] = UnicodeNames()->Count();
}
BENCHMARK(BM_InitFontData)->Unit(benchmark::kMillisecond);

// The stored forms alone, the code-page archive inflated.
void BM_ReadPackedResources(benchmark::State& state) {
  for (auto _ : state) {
    TqvcResourceGroupInline codePages;
    LoadEmbeddedResource(codePages, u"qvcrgiCodepages");
    TqvcResourceInline unicode;
    LoadEmbeddedResource(unicode, u"riUnicode");
    benchmark::DoNotOptimize(unicode.Resource().MemoryStream().Size());
  }
}
BENCHMARK(BM_ReadPackedResources)->Unit(benchmark::kMillisecond);

void BM_LoadUnicodeNames(benchmark::State& state) {
  TqvcResourceInline unicode;
  LoadEmbeddedResource(unicode, u"riUnicode");
  for (auto _ : state) {
    TUnicodeNames names;
    unicode.Resource().MemoryStream().SetPosition(0);
    names.LoadFromStream(unicode.Resource().MemoryStream());
    benchmark::DoNotOptimize(names.Count());
  }
}
BENCHMARK(BM_LoadUnicodeNames)->Unit(benchmark::kMillisecond);

class TAllMappedFont : public ICodePageFont {
 public:
  int32_t GlyphIndexByCodepoint(int32_t aCodepoint) const override { return aCodepoint % 7; }
  bool SupportsCharacterRange(int32_t, int32_t) const override { return false; }
  bool IsSymbolFont() const override { return false; }
  uint32_t CodePageRange1() const override { return 0; }
};

// One coverage test of the largest repertoire, loaded and parsed anew.
void BM_CoversCodePage936(benchmark::State& state) {
  InitFontData();
  const TAllMappedFont font;
  for (auto _ : state) benchmark::DoNotOptimize(TCodePages::CoversCodePage(u"MSWC936", font));
}
BENCHMARK(BM_CoversCodePage936)->Unit(benchmark::kMillisecond);

// Every bit of both ranges.
void BM_CalculatedCodePageRanges(benchmark::State& state) {
  InitFontData();
  const TAllMappedFont font;
  for (auto _ : state) benchmark::DoNotOptimize(TCodePages::CalculatedCodePageRanges(font));
}
BENCHMARK(BM_CalculatedCodePageRanges)->Unit(benchmark::kMillisecond);

}  // namespace
