// The subtables of the GSUB lookup types 1 to 4 as font data, and their
// project and undo records, one kind picked by the first byte, read into a
// font of 600 glyphs; what font data gave must prepare and write. Seeds are
// subtables our writers make.
#include <memory>

#include "container/font_container.h"
#include "fuzz/fuzz_support.h"
#include "layout/lookups/gsub_simple_lookup_sub.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/table_optimizer.h"
#include "variations/font_masters.h"

namespace glyphtide::fuzz {
namespace {

// Makes a font with one lookup of the chosen type and loads the input into that lookup's first
// subtable. Font data then passes through both prepare steps and Written, whose bytes are dropped,
// while project and undo records are loaded and nothing more. Seed writer and target share
// TSubstFont and the same selector arithmetic, so a seed is read into the lookup type that made
// it. The array index is the GSUB lookup type less one.
constexpr const char16_t* kLookupClasses[] = {u"TGSUBSingleLookup", u"TGSUBMultipleLookup",
                                              u"TGSUBAlternateLookup", u"TGSUBLigatureLookup"};
// A selector is type * 3 + kind: 7 gives type 2 (alternate) and kind 1 (project). The closing
// count is the divisor, so a new kind goes before it and shifts the selectors of the later types.
enum TSubstStream : uint8_t { kFontData, kProject, kUndo, kSubstStreamCount };

struct TSubstFont {
  TFontContainer font;
  TAbstractFeatureSetLookup* lookup = nullptr;
  explicit TSubstFont(int aType) {
    // Comes before AddLookup, which asks for the class by name. It runs again for each font made,
    // so it must bear repeated calls.
    RegisterLookupClasses();
    font.SetGlyphCount(600);
    font.FontMasters().AddDefault();
    lookup = font.FeatureSet().AddLookup(kLookupClasses[aType]);
    lookup->AddSubTable();
  }
  // The cast to a reference throws std::bad_cast on a subtable of another class, and Refusable
  // does not catch that.
  TAbstractGSUBSimpleLookupSub& Sub() { return dynamic_cast<TAbstractGSUBSimpleLookupSub&>(*lookup->SubTables()[0]); }
};

std::vector<uint8_t> Written(TSubstFont& aFont) {
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(stream, 0);
  for (int32_t i = 0; i < aFont.lookup->SubTables().Count(); ++i)
    aFont.lookup->SubTables()[i]->SaveToFontStream(stream, &optimizer);
  // Has to follow the last subtable, as it is given the position where their data ends.
  optimizer.ProcessAll(stream, stream.Position());
  return stream.Bytes();
}

void Read(TSubstStream aKind, TSubstFont& aFont, const uint8_t* aData, size_t aSize) {
  TMemoryStream stream = StreamOf(aData, aSize);
  TAbstractGSUBSimpleLookupSub& sub = aFont.Sub();
  switch (aKind) {
    case kFontData: {
      TOpenTypeFeatureFontStream data;
      data.WriteBuffer(aData, int64_t(aSize));
      // Writing left the position at the end; the load starts from the beginning.
      data.Seek(0, soBeginning);
      sub.LoadFromFontStream(data);
      aFont.lookup->PrepareForFontSave();
      aFont.lookup->PrepareForSave();
      Written(aFont);
      break;
    }
    case kProject: sub.LoadFromProjectStreamTL13(stream); break;
    case kUndo: sub.LoadFromUndoStream(stream); break;
    case kSubstStreamCount: break;
  }
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  for (int type = 0; type < 4; ++type) {
    TSubstFont f(type);
    TOpenTypeFeatureSet& set = f.font.FeatureSet();
    TGlyphClassList& list = set.GlyphClasses();
    // Gives 13 items, for glyphs 1, 4 and so on to 37. The highest output is 37 + 200 = 237, well
    // under the 600 glyphs. Ligatures take a second input; multiple and alternate take a second
    // output.
    for (int32_t i = 1; i < 40; i += 3) {
      auto item = std::make_unique<TGSUBSimpleItem>(&set);
      item->Input().AddRef(list.ForceByGlyphId(i));
      if (type == 3) item->Input().AddRef(list.ForceByGlyphId(i + 1));
      item->Output().AddRef(list.ForceByGlyphId(i + 100));
      if (type == 1 || type == 2) item->Output().AddRef(list.ForceByGlyphId(i + 200));
      f.Sub().Items().Add(std::move(item));
    }
    f.lookup->PrepareForFontSave();
    aSeeds.Add(uint8_t(type * kSubstStreamCount + kFontData), Written(f));
    set.RebuildIds();
    TMemoryStream project;
    f.Sub().SaveToProjectStreamTL14(project);
    aSeeds.Add(uint8_t(type * kSubstStreamCount + kProject), project.Bytes());
  }
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  const int type = (aData[0] / fuzz::kSubstStreamCount) % 4;
  const auto kind = static_cast<fuzz::TSubstStream>(aData[0] % fuzz::kSubstStreamCount);
  // Built outside Refusable, so an exception while making the font is not taken for a refused
  // input.
  fuzz::TSubstFont font(type);
  fuzz::Refusable([&] { fuzz::Read(kind, font, aData + 1, aSize - 1); });
  return 0;
}
