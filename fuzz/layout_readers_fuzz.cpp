// The GDEF, GSUB and GPOS readers, one picked by the first byte, reading
// into a font of 3,000 glyphs; what was read is then cleaned up as after a
// font import. Seeds are the three tables of Debian fonts. The fourth
// choice reads GDEF and then GPOS into a variable font of two axes (a
// uint32 GDEF length, GDEF, then GPOS; seeded with Inter's), so the
// variation store and the VariationIndex tables are read.
#include <algorithm>
#include <filesystem>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "fuzz/fuzz_support.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/variation_index_reads.h"
#include "layout/tables/gdef_reader.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "variations/font_masters.h"
#include "variations/variation_axes.h"

namespace glyphtide::fuzz {
namespace {

constexpr const char* kSeedFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
                                      "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"};
constexpr const char* kTags[] = {"GDEF", "GSUB", "GPOS"};
constexpr const char* kVariableSeed = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
constexpr uint8_t kVariableSelector = 3;

// The bytes of the table with that tag, empty when the font has none.
std::vector<uint8_t> TableOf(const std::vector<uint8_t>& aFont, const char* aTag) {
  TFontReader font(aFont);
  font.Skip(4);
  const uint16_t count = font.ReadUInt16();
  font.Skip(6);
  for (uint16_t i = 0; i < count && font.Ok(); ++i) {
    const TTag tag = font.ReadTag();
    font.Skip(4);
    const uint32_t offset = font.ReadUInt32();
    const uint32_t length = font.ReadUInt32();
    if (tag != TTag(aTag)) continue;
    const TFontReader table = font.SubReader(offset, length);
    return std::vector<uint8_t>(table.Bytes().begin(), table.Bytes().end());
  }
  return {};
}

template <class TReader>
void Read(TOpenTypeFeatureSet& aSet, const uint8_t* aData, size_t aSize) {
  TReader reader(&aSet);
  TMemoryStream stream = StreamOf(aData, aSize);
  reader.LoadFromStream(stream);
}

// A uint32 length, GDEF of that length (cut to the bytes there), then GPOS.
void ReadVariable(TFontContainer& aFont, const uint8_t* aData, size_t aSize) {
  struct TAxisRange {
    const char* Tag;
    double Min, Default, Max;
  };
  for (const TAxisRange& range : {TAxisRange{"wght", 100, 400, 900}, TAxisRange{"slnt", -10, 0, 0}}) {
    TVariationAxis& axis = aFont.AddVariationAxis(-1, false);
    axis.InitByTag(TTag(range.Tag));
    axis.minValue = range.Min;
    axis.defaultValue = range.Default;
    axis.maxValue = range.Max;
  }
  aFont.FontMasters().AddDefault();
  TFontReader header(aData, aSize);
  const size_t gdefSize = std::min<size_t>(header.ReadUInt32(), header.Remaining());
  if (header.Failed()) return;
  const variation_index_reads::TWarnOnceScope warnOnce;
  Read<TGDEFOpenTypeFeatureSetReader>(aFont.FeatureSet(), aData + 4, gdefSize);
  Read<TGPOSOpenTypeFeatureSetReader>(aFont.FeatureSet(), aData + 4 + gdefSize, aSize - 4 - gdefSize);
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  for (const char* path : kSeedFonts) {
    if (!std::filesystem::exists(path)) continue;
    const std::vector<uint8_t> font = ReadFileBytes(path);
    for (uint8_t selector = 0; selector < 3; ++selector) {
      const std::vector<uint8_t> table = TableOf(font, kTags[selector]);
      if (!table.empty() && table.size() < 200000) aSeeds.Add(selector, table);
    }
  }
  if (!std::filesystem::exists(kVariableSeed)) return;
  const std::vector<uint8_t> font = ReadFileBytes(kVariableSeed);
  const std::vector<uint8_t> gdef = TableOf(font, "GDEF"), gpos = TableOf(font, "GPOS");
  std::vector<uint8_t> seed = {uint8_t(gdef.size() >> 24), uint8_t(gdef.size() >> 16), uint8_t(gdef.size() >> 8),
                               uint8_t(gdef.size())};
  seed.insert(seed.end(), gdef.begin(), gdef.end());
  seed.insert(seed.end(), gpos.begin(), gpos.end());
  aSeeds.Add(kVariableSelector, seed);
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  RegisterLookupClasses();
  TFontContainer font;
  font.SetGlyphCount(3000);
  TOpenTypeFeatureSet& set = font.FeatureSet();
  fuzz::Refusable([&] {
    switch (aData[0] % 4) {
      case 0: fuzz::Read<TGDEFOpenTypeFeatureSetReader>(set, aData + 1, aSize - 1); break;
      case 1: fuzz::Read<TGSUBOpenTypeFeatureSetReader>(set, aData + 1, aSize - 1); break;
      case 2: fuzz::Read<TGPOSOpenTypeFeatureSetReader>(set, aData + 1, aSize - 1); break;
      default: fuzz::ReadVariable(font, aData + 1, aSize - 1); break;
    }
    set.PrepareAfterLoad();
    set.MarkGlyphFlags(true);
  });
  return 0;
}
