// PairPos subtables of font data (formats 1 and 2) and the pair subtable's
// project and undo records, one picked by the first byte, read into a font
// of 600 glyphs. Seeds are subtables our writer makes.
#include <memory>

#include "container/font_container.h"
#include "fuzz/fuzz_support.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/table_optimizer.h"
#include "variations/font_masters.h"

namespace glyphtide::fuzz {
namespace {

// Reads a pair subtable from one of four stream forms, and prepares the lookup for saving again
// after the font data form. TPairFont gives each input and each seed pass a new font holding one
// pair lookup with one empty subtable, which Sub returns. WriteFuzzSeeds fills such a subtable
// with pairs and saves it as font data and as a project record; the two undo kinds get no seed of
// their own.
enum TPairStream : uint8_t { kFontData, kProject, kUndo, kUndoMasters, kPairStreamCount };

struct TPairFont {
  TFontContainer font;
  TGPOSPairLookup* lookup = nullptr;
  // The order matters: the lookup classes are registered before AddLookup asks for one by name,
  // and the subtable is added last so that Sub can return index 0.
  TPairFont() {
    RegisterLookupClasses();
    font.SetGlyphCount(600);
    font.FontMasters().AddDefault();
    lookup = dynamic_cast<TGPOSPairLookup*>(font.FeatureSet().AddLookup(u"TGPOSPairLookup"));
    lookup->AddSubTable();
  }
  TGPOSPairLookupSub& Sub() { return *lookup->SubTable(0); }
};

void Read(TPairStream aKind, TPairFont& aFont, const uint8_t* aData, size_t aSize) {
  TMemoryStream stream = StreamOf(aData, aSize);
  TGPOSPairLookupSub& sub = aFont.Sub();
  switch (aKind) {
    case kFontData: {
      TOpenTypeFeatureFontStream data;
      data.WriteBuffer(aData, int64_t(aSize));
      // Writing leaves the position at the end of the data, so the stream is rewound before the
      // subtable reads it.
      data.Seek(0, soBeginning);
      sub.LoadFromFontStream(data);
      // What was read must also write.
      aFont.lookup->PrepareForFontSave();
      aFont.lookup->PrepareForSave();
      break;
    }
    case kProject: sub.LoadFromProjectStreamTL13(stream); break;
    case kUndo: sub.LoadFromUndoStream(stream); break;
    case kUndoMasters: sub.LoadFromUndoStreamMasters(stream); break;
    case kPairStreamCount: break;
  }
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  for (const bool classes : {false, true}) {
    TPairFont f;
    TGlyphClassList& list = f.font.FeatureSet().GlyphClasses();
    TFontMaster& master = *f.font.FontMasters().DefaultMaster();
    // Makes 13 pairs, with i running 1, 4, up to 37. The step of 3 keeps the two-glyph classes
    // apart: 1 and 2, then 4 and 5. The second glyphs run from 101 to 137, within the 600 of the
    // font.
    for (int32_t i = 1; i < 40; i += 3) {
      TGlyphClass* first = list.ForceByGlyphId(i);
      TGlyphClass* second = list.ForceByGlyphId(i + 100);
      if (classes) {
        auto made = std::make_unique<TGlyphClass>(&f.font.FeatureSet(), gcsUser);
        made->AddGlyphByID(i);
        made->AddGlyphByID(i + 1);
        // The plain pointer is taken before the move, since made is null once the list has the
        // class.
        first = made.get();
        list.Add(std::move(made));
      }
      auto pair = std::make_unique<TGPOSPair>(&f.font.FeatureSet(), first, second);
      // Each side of the pair changes a different field: for i = 4 the first glyph's advance is -4
      // and the second's X placement is 4.
      pair->LayersFirst().AddMaster(master).Value().SetXAdvance(int16_t(-i));
      pair->LayersSecond().AddMaster(master).Value().SetXPlacement(int16_t(i));
      f.Sub().Items().Add(std::move(pair));
    }
    f.lookup->PrepareForFontSave();
    TOpenTypeFeatureFontStream stream;
    TTableOptimizer optimizer(stream, 0);
    f.Sub().SaveToFontStream(stream, &optimizer);
    // The optimizer was handed to the save and works on the same stream here, so the seed's bytes
    // are taken only afterwards.
    optimizer.ProcessAll(stream, stream.Position());
    aSeeds.Add(kFontData, stream.Bytes());
    f.font.FeatureSet().RebuildIds();
    TMemoryStream project;
    f.Sub().SaveToProjectStreamTL14(project);
    aSeeds.Add(kProject, project.Bytes());
  }
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  const auto kind = static_cast<fuzz::TPairStream>(aData[0] % fuzz::kPairStreamCount);
  fuzz::TPairFont font;
  fuzz::Refusable([&] { fuzz::Read(kind, font, aData + 1, aSize - 1); });
  return 0;
}
