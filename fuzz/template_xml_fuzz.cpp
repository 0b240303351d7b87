// The XML form of one font template; seeds are the built-in templates.
#include "fuzz/fuzz_support.h"
#include "handwriting/font_templates.h"

namespace glyphtide::fuzz {
// Loads one template from the input and saves it again, so the writer runs on whatever state the
// reader leaves. Each built-in template makes a seed of its own.
GLYPHTIDE_FUZZ_USES_FONT_DATA;

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TFontTemplates templates;
  templates.AddBuiltInTemplates();
  for (int32_t i = 0; i < templates.Count(); ++i) {
    TMemoryStream stream;
    templates.Items(i)->SaveToStream(stream);
    aSeeds.Add(stream.Bytes());
  }
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    TFontTemplate font;
    font.LoadFromStream(stream);
    TMemoryStream saved;
    // Reached only when the load did not throw.
    font.SaveToStream(saved);
  });
  return 0;
}
