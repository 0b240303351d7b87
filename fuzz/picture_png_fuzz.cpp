// The PNG decoder; its seeds are the picture fixtures of the handwriting tests.
#include "fuzz/fuzz_support.h"
#include "handwriting/picture_decoders.h"

namespace glyphtide::fuzz {
void WriteFuzzSeeds(TSeedWriter&) {}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  glyphtide::TBitmap32 bitmap;
  glyphtide::fuzz::Refusable([&] { glyphtide::DecodePng(std::span(aData, aSize), bitmap); });
  return 0;
}
