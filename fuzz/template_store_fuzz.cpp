// The template store: records of template XML forms; seeds are stores of
// the built-in templates.
#include "fuzz/fuzz_support.h"
#include "handwriting/font_templates.h"

namespace glyphtide::fuzz {
GLYPHTIDE_FUZZ_USES_FONT_DATA;

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TFontTemplates templates;
  templates.AddBuiltInTemplates();
  TMemoryStream all;
  templates.SaveToStream(all);
  aSeeds.Add(all.Bytes());
  while (templates.Count() > 1) templates.Remove(templates.Items(templates.Count() - 1));
  TMemoryStream one;
  templates.SaveToStream(one);
  aSeeds.Add(one.Bytes());
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    TFontTemplates templates;
    templates.LoadFromStream(stream);
  });
  return 0;
}
