// The 'kern' table and the kerning pairs of project streams; seeds are the
// tables of the Debian fonts, one of our writer, and two tables of many
// subtables whose reading was once quadratic: overlapping subtables that
// each claim the rest of the table as their pairs, and subtables of one
// pair each.
#include <cstdint>
#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/kern_table.h"
#include "fontdata/selected_glyph_list.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {

namespace {

// aCount horizontal format 0 subtables that claim aClaimed pairs and hold
// aPairs each.
std::vector<uint8_t> ManySubtables(int32_t aCount, int32_t aClaimed, int32_t aPairs) {
  TMemoryStream stream;
  WriteUInt16BE(stream, 0);
  WriteUInt16BE(stream, aCount);
  for (int32_t i = 0; i < aCount; ++i) {
    for (const int32_t word : {0, 14 + 6 * aPairs, 1, aClaimed, 0, 0, 0}) WriteUInt16BE(stream, word);
    for (int32_t p = 0; p < aPairs; ++p)
      for (const int32_t word : {i / 256, i % 256, 40}) WriteUInt16BE(stream, word);
  }
  return stream.Bytes();
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TTableKern table;
  table.AddKerningPairNew(5, 2, -40);
  table.AddKerningPairNew(1, 9, 12);
  TMemoryStream stream;
  table.SaveToStream(stream);
  aSeeds.Add(stream.Bytes());
  aSeeds.Add(ManySubtables(300, 0xFFFF, 0));
  aSeeds.Add(ManySubtables(1000, 1, 1));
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
