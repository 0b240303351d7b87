// The web font converter over any file: the raw tables, the required head
// and loca, the import, then WOFF 1.0 and WOFF 2.0 (the glyf transform
// from the imported outlines). Seeds: the accent font the program carries
// and the same font cut after its directory; (make_seeds.py "hostile_fonts")
// a font of 1.1 M characters and one whose composites fan out to 2^30 members;
// ("kern_fonts") a 'kern' table beside GPOS kerning and one alone. The
// import runs with the smaller limits of BoundedImportLimits.
#include <algorithm>

#include "fontio/woff_exporter.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {

GLYPHTIDE_FUZZ_USES_FONT_DATA;

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  const std::vector<uint8_t> font = AccentFontBytes();
  aSeeds.Add(font);
  aSeeds.Add(std::span<const uint8_t>(font.data(), std::min<size_t>(font.size(), 300)));
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    TWOFFExporter converter;
    converter.SetImportLimits(fuzz::BoundedImportLimits());
    converter.LoadTTFFromStream(stream);
    TMemoryStream woff, woff2;
    converter.SaveWOFFToStreamWoff(woff);
    converter.SaveWOFFToStreamWoff2(woff2);
  });
  return 0;
}
