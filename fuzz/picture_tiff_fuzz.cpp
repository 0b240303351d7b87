// TIFF pictures through the multi-frame reader: the directory walk and the
// first frames; its seeds are the picture fixtures of the handwriting tests.
#include "fuzz/fuzz_support.h"
#include "handwriting/wic_image.h"

namespace glyphtide::fuzz {
void WriteFuzzSeeds(TSeedWriter&) {}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 4 || aData[0] != aData[1] || (aData[0] != 'I' && aData[0] != 'M')) return 0;  // TIFF only
  fuzz::Refusable([&] {
    TWICImageEx image;
    image.LoadFromBytes(std::vector<uint8_t>(aData, aData + aSize));
    TBitmap32 frame;
    for (uint32_t i = 0; i < std::min<uint32_t>(image.FrameCount(), 4); ++i) {
      fuzz::Refusable([&] { image.GetFrame(frame, i); });
    }
  });
  return 0;
}
