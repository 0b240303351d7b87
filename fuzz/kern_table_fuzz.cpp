// The 'kern' table and the kerning pairs of project streams; seeds are the
// tables of the Debian fonts and one of our writer.
#include "fontdata/kern_table.h"
#include "fontdata/selected_glyph_list.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TTableKern table;
  table.AddKerningPairNew(5, 2, -40);
  table.AddKerningPairNew(1, 9, 12);
  TMemoryStream stream;
  table.SaveToStream(stream);
  aSeeds.Add(stream.Bytes());
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    TTableKern table;
    table.LoadFromStream(stream);
    table.RemoveDuplicates();
  });
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    TTableKern pairs;
    pairs.LoadKerningPairsFromStream(stream);
  });
  return 0;
}
