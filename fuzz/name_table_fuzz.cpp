// The 'name' table, read in full and light; seeds are the tables of the
// Debian fonts and one of our writer.
#include "fontdata/name_table.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
GLYPHTIDE_FUZZ_USES_FONT_DATA;

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TTableName table;
  table.SetNameString(3, 1, 1033, 1, u"Family");
  table.SetNameString(3, 1, 1031, 2, u"Fett");
  table.SetNameString(1, 0, 0, 4, u"Mac Roman \u00E9");
  table.SetNameString(3, 10, 1033, 6, u"PostScript\U0001F600");
  TMemoryStream stream;
  table.SaveToStream(stream);
  aSeeds.Add(stream.Bytes());
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData, aSize);
    TTableName table;
    table.LoadFromStream(stream);
    TMemoryStream saved;
    fuzz::Refusable([&] { table.SaveToStream(saved); });
    TMemoryStream again = fuzz::StreamOf(aData, aSize);
    TTableName light;
    light.LoadFromStreamLight(again);
  });
  return 0;
}
