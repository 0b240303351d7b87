// The GDEF, GSUB and GPOS readers, one picked by the first byte, reading
// into a font of 500 glyphs; what was read is then cleaned up as after a
// font import. The fourth choice reads GDEF and then GPOS into a variable
// font of two axes (a uint32 GDEF length, GDEF, then GPOS), so the
// variation store and the VariationIndex tables are read. Seeds
// (make_seeds.py "layout_tables") are the three tables of subsets of
// Debian fonts, a few hundred glyphs each, a whole GSUB of many features,
// and GSUB and GDEF with GPOS of a subset of Inter's variable font.
#include <algorithm>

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

constexpr int32_t kGlyphCount = 500;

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

void WriteFuzzSeeds(TSeedWriter&) {}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  [[maybe_unused]] static const bool registered = (RegisterLookupClasses(), true);
  TFontContainer font;
  font.SetGlyphCount(fuzz::kGlyphCount);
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
