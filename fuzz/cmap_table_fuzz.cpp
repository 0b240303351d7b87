// The 'cmap' table and its subtable formats. Bit 0 of the first byte picks
// the whole table or one subtable (its format field first); bytes 1-2 give
// the glyph count the reader checks indices against. What was read is
// written back, each subtable cut at a few thousand mappings. Seeds are
// cmaps of our writer and of the Debian fonts.
#include "fontdata/font_reader.h"
#include "fuzz/fuzz_support.h"
#include "tables/cmap_subtable.h"
#include "tables/cmap_table.h"

namespace glyphtide::fuzz {
namespace {

constexpr size_t kHeaderSize = 3;
// Mappings a subtable takes: a format 12 or 13 group of a few bytes maps up
// to 1.1 M codes, whose reading and writing back would fill the run.
constexpr size_t kMaxMappings = 4096;

void AddSeed(TSeedWriter& aSeeds, bool aSubTable, uint16_t aGlyphs, std::span<const uint8_t> aBytes) {
  std::vector<uint8_t> seed{uint8_t(aGlyphs >> 8), uint8_t(aGlyphs)};
  seed.insert(seed.end(), aBytes.begin(), aBytes.end());
  aSeeds.Add(aSubTable ? 1 : 0, seed);
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  // One record per format, each with a run, a gap and a character above the BMP where it fits.
  TTableCmap table;
  const std::pair<uint16_t, int32_t> records[] = {{0, 4}, {1, 0}, {3, 12}, {0, 13}, {1, 6}, {3, 4}, {1, 2}};
  uint16_t encoding = 0;
  for (const auto& [platform, format] : records) {
    TCmapEncodingSubTable* sub = table.AddNewPlatform(platform, encoding++);
    if (!sub) continue;
    sub->SetSubTableFormat(static_cast<uint16_t>(format));
    for (int32_t c = 0x41; c < 0x48; ++c) sub->AddCharacterToGlyphIndexMappings(c - 0x40, c);
    sub->AddCharacterToGlyphIndexMappings(9, 0xE9);
    if (format >= 12) sub->AddCharacterToGlyphIndexMappings(10, 0x1F600);
    TMemoryStream one;
    TCmapEncodingSubTable copy;
    copy.Assign(*sub);
    copy.SaveToStream(one);
    AddSeed(aSeeds, true, 12, one.Bytes());
  }
  TMemoryStream stream;
  table.SaveToStream(stream);
  AddSeed(aSeeds, false, 12, stream.Bytes());
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < fuzz::kHeaderSize) return 0;
  const uint16_t glyphs = uint16_t(aData[1] << 8 | aData[2]);
  const uint8_t* bytes = aData + fuzz::kHeaderSize;
  const size_t size = aSize - fuzz::kHeaderSize;
  fuzz::Refusable([&] {
    TMemoryStream saved;
    if (aData[0] & 1) {
      TCmapEncodingSubTable sub;
      sub.LoadFromReader(TFontReader(bytes, size), glyphs, fuzz::kMaxMappings);
      sub.SaveToStream(saved);
    } else {
      TMemoryStream stream = fuzz::StreamOf(bytes, size);
      TTableCmap table;
      table.InitializeNumGlyphs(glyphs);
      table.SetMaxSubTableMappings(fuzz::kMaxMappings);
      table.LoadFromStream(stream);
      table.SaveToStream(saved);
    }
  });
  return 0;
}
