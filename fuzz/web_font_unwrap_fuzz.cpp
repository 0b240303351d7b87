// The web font unwrapping over any file: a WOFF 1.0 or 2.0 file back to an
// sfnt font (anything else passes through). Seeds: the accent font the
// program carries as WOFF and WOFF2, made by the converter, and the WOFF
// file cut after its directory.
#include <algorithm>

#include "fontio/web_font_unwrap.h"
#include "fontio/woff_exporter.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {

GLYPHTIDE_FUZZ_USES_FONT_DATA;

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  const std::vector<uint8_t> font = AccentFontBytes();
  TMemoryStream source(font);
  TWOFFExporter converter;
  converter.LoadTTFFromStream(source);
  TMemoryStream woff, woff2;
  converter.SaveWOFFToStreamWoff(woff);
  converter.SaveWOFFToStreamWoff2(woff2);
  const std::vector<uint8_t> woffBytes = woff.TakeBytes();
  aSeeds.Add(woffBytes);
  aSeeds.Add(std::span<const uint8_t>(woffBytes.data(), std::min<size_t>(woffBytes.size(), 120)));
  aSeeds.Add(woff2.TakeBytes());
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] { UnwrapWebFont(std::vector<uint8_t>(aData, aData + aSize)); });
  return 0;
}
