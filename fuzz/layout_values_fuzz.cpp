// The per-master GPOS values and anchors: the value layers' project forms,
// a ValueRecord of font data (the first byte after the selector is its
// ValueFormat), the anchor's Anchor table, the anchor list forms and the
// anchor layers, one picked by the first byte, read into a font of two
// masters on one axis. Seeds are what our writers make.
#include <memory>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fuzz/fuzz_support.h"
#include "layout/model/anchor_layers.h"
#include "layout/model/feature_set.h"
#include "layout/model/gpos_value_layers.h"
#include "variations/font_masters.h"

namespace glyphtide::fuzz {
namespace {

// Drives eight readers of per-master GPOS data, one for each enumerator before the count. An
// input's first byte is reduced to an enumerator, a new font is made, and Read hands the remaining
// bytes to the matching reader. WriteFuzzSeeds runs the other way: for each enumerator Write saves
// sample data for the Read case of the same name. The enumerator value ties the two together, so a
// new kind needs a case in both switches and a place before the count.
enum TValuesStream : uint8_t {
  kValueLayersTL14,
  kValueLayersTL13,
  kValueRecord,
  kAnchorTable,
  kAnchorListTL14,
  kAnchorListProject,
  kAnchorListV2,
  kAnchorLayers,
  kValuesStreamCount
};

std::unique_ptr<TFontContainer> MakeFont() {
  auto font = std::make_unique<TFontContainer>();
  font->VariationAxes().AddVariationAxis(-1);
  font->FontMasters().AddDefault();
  // The tuple has one coordinate because the font has one axis. Write reaches this master as
  // FontMasters()[1], so it has to stay the second one added.
  font->FontMasters().AddMaster(TVarTuple{1.0});
  return font;
}

void Read(TValuesStream aKind, TFontContainer& aFont, const uint8_t* aData, size_t aSize) {
  TOpenTypeFeatureSet* set = &aFont.FeatureSet();
  TMemoryStream stream = StreamOf(aData, aSize);
  switch (aKind) {
    case kValueLayersTL14: TGPOSValueLayers(set).LoadFromStreamTL14(stream); break;
    case kValueLayersTL13: TGPOSValueLayers(set).LoadFromStreamTL13(stream); break;
    case kValueRecord: {
      // The format byte is taken from the payload itself. With an empty payload there is no
      // aData[0], and aSize - 1 would wrap round to a huge size.
      if (aSize < 1) return;
      TFontReader reader(aData + 1, aSize - 1);
      TGPOSValueLayers(set).ReadValueRecord(reader, ValueFormatsFromWord(aData[0]));
      break;
    }
    case kAnchorTable: {
      TFontReader reader(aData, aSize);
      TOTGPOSAnchor().ReadAnchorTable(reader);
      break;
    }
    case kAnchorListTL14: TOTGPOSAnchorList().LoadFromStreamTL14(stream); break;
    case kAnchorListProject: TOTGPOSAnchorList().LoadFromStream(stream); break;
    case kAnchorListV2: TOTGPOSAnchorList().LoadFromStreamLegacyV2(stream); break;
    case kAnchorLayers: TVarAnchorLayers(set).LoadFromStreamTL14(stream); break;
    case kValuesStreamCount: break;
  }
}

void Write(TValuesStream aKind, TFontContainer& aFont, TStream& aStream) {
  TOpenTypeFeatureSet* set = &aFont.FeatureSet();
  TGPOSValueLayers values(set);
  values.ForceMaster(*aFont.FontMasters().DefaultMaster(), false).Value().SetXAdvance(-40);
  values.ForceMaster(aFont.FontMasters()[1], false).Value().SetXPlacement(12);
  TOTGPOSAnchorList anchors;
  anchors.ForceAnchor(2).SetXCoord(300);
  TVarAnchorLayers layers(set);
  layers.ForceMaster(aFont.FontMasters()[1], false).Anchors().Assign(anchors);
  switch (aKind) {
    case kValueLayersTL14: values.SaveToStreamTL14(aStream); break;
    // Saves the bare value of the first layer, while the case above saves the whole set of layers.
    case kValueLayersTL13: values.First()->Value().SaveToStreamTL14(aStream); break;
    case kValueRecord: {
      // Bits 0, 2, 4 and 6 of 0x55 select X placement, X advance and a device offset for each, so
      // the record opens with four big-endian words: 12, 6, 8 and 0. Offset 8 lies just past these
      // words, where 0, 0 and 0x8000 stand; the offset 0 gives the advance no device.
      const uint8_t format = 0x55;  // placements and their device offsets
      aStream.WriteBuffer(&format, 1);
      const uint8_t record[] = {0, 12, 0, 6, 0, 8, 0, 0, 0, 0, 0, 0, 0x80, 0};  // a VariationIndex at 8
      aStream.WriteBuffer(record, sizeof record);
      break;
    }
    case kAnchorTable: anchors.Items(2)->SaveToStream(aStream); break;
    case kAnchorListTL14: anchors.SaveToStreamTL14(aStream); break;
    case kAnchorListProject: anchors.SaveToStream(aStream); break;
    case kAnchorListV2: {
      // The list is put together by hand: a four-byte little-endian count of 1, then that one
      // anchor.
      const uint8_t count[] = {1, 0, 0, 0};
      aStream.WriteBuffer(count, sizeof count);
      anchors.Items(2)->SaveToStream(aStream);
      break;
    }
    case kAnchorLayers: layers.SaveToProjectStream(aStream); break;
    case kValuesStreamCount: break;
  }
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  for (uint8_t kind = 0; kind < kValuesStreamCount; ++kind) {
    std::unique_ptr<TFontContainer> font = MakeFont();
    TMemoryStream stream;
    Write(static_cast<TValuesStream>(kind), *font, stream);
    aSeeds.Add(kind, stream.Bytes());
  }
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  // The remainder is at most 7, so the count itself is not picked; a first byte of 10 gives 10 % 8
  // = 2, the value record.
  const auto kind = static_cast<fuzz::TValuesStream>(aData[0] % fuzz::kValuesStreamCount);
  std::unique_ptr<TFontContainer> font = fuzz::MakeFont();
  fuzz::Refusable([&] { fuzz::Read(kind, *font, aData + 1, aSize - 1); });
  return 0;
}
