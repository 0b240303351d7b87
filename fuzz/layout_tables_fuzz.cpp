// The Coverage and ClassDef readers of the layout tables, one picked by the
// first byte; a table read is written back and read again. Seeds are tables
// of our writers in both formats.
#include "fontdata/font_reader.h"
#include "fuzz/fuzz_support.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"

namespace glyphtide::fuzz {

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TOpenTypeCoverageTable sparse(nullptr);
  for (TGlyphID glyph : {3, 9, 40, 41}) sparse.Add(glyph);
  TOpenTypeCoverageTable dense(nullptr);
  for (TGlyphID glyph = 10; glyph < 200; ++glyph) dense.Add(glyph);
  for (const TOpenTypeCoverageTable* table : {&sparse, &dense}) {
    TMemoryStream stream;
    table->SaveToStream(stream);
    aSeeds.Add(0, stream.Bytes());
  }
  TOTClassDef classes;
  classes.AddSingle(1, 5);
  classes.AddSingle(2, 7);
  classes.AddRange(3, 20, 90);
  TMemoryStream stream;
  classes.SaveToStream(stream);
  aSeeds.Add(1, stream.Bytes());
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  const TFontReader bytes(aData + 1, aSize - 1);
  if (aData[0] % 2 == 0) {
    fuzz::Refusable([&] {
      TFontReader reader = bytes;
      TOpenTypeCoverageTable table(nullptr);
      table.LoadFromStream(reader);
      TMemoryStream written;
      table.SaveToStream(written);
      TFontReader back(written.Bytes());
      TOpenTypeCoverageTable again(nullptr);
      again.LoadFromStream(back);
    });
  } else {
    fuzz::Refusable([&] {
      TFontReader reader = bytes;
      TOTClassDef table;
      table.LoadFromStream(reader);
      TMemoryStream written;
      table.SaveToStream(written);
      TFontReader back(written.Bytes());
      TOTClassDef again;
      again.LoadFromStream(back);
    });
  }
  return 0;
}
