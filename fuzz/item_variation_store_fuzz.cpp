// The item variation store (GDEF, HVAR, MVAR) and the STAT axis values of
// project and undo streams. The first byte picks the reader; seeds are
// stores and streams of our writers.
#include "fontdata/font_reader.h"
#include "fuzz/fuzz_support.h"
#include "variations/item_variation_store.h"
#include "variations/style_attributes.h"
#include "variations/variation_axes.h"

namespace glyphtide::fuzz {

namespace {

// Sets up the two axes that seeds and inputs share, then runs one of three readers. A store that
// loads is asked for deltas and saved again; axis values are loaded from a project or undo stream,
// saved in the project form and turned to text. The axes must exist before the style attributes,
// which are given their address.
void FillAxes(TVariationAxes& aAxes) {
  for (const char* tag : {"wght", "wdth"}) aAxes.AddVariationAxis().InitByTag(tag);
  aAxes.RebuildIds();
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TVariationAxes axes;
  FillAxes(axes);
  TItemVariationStore store;
  store.ForceRegion(TVariationRegion(TVarTuple({0, 0}), TVarTuple({1, 0}), TVarTuple({1, 0}), nullptr));
  store.ForceRegion(TVariationRegion(TVarTuple({0, 0}), TVarTuple({0, 1}), TVarTuple({1, 1}), nullptr));
  TItemVariationDataSubtable row;
  // Indexes follow the order in which the regions were put in the store. Each delta set holds one
  // value per region: 5 for the first, and -300, which needs 16 bits, for the second.
  row.RegionIndexes.Add(0);
  row.RegionIndexes.Add(1);
  row.AddDeltaSet().Assign(TIntegerList({5, -300}));
  TVarValueRecord record;
  store.MergeVariation(row, record);
  TMemoryStream bytes;
  store.SaveToStream(bytes, axes, u"GDEF");
  aSeeds.Add(0, bytes.Bytes());

  TStyleAttributes attributes(&axes);
  TStatAxisValue& value = attributes.StatAxisValues.AddStatAxisValue();
  value.format = 4;
  value.AddAxisValue(&axes.Items(0), 700);
  value.AddAxisValue(&axes.Items(1), 75);
  value.ValueNames.SetDefaultName(u"Bold Condensed");
  TMemoryStream project;
  attributes.SaveToProjectStream(project);
  aSeeds.Add(1, project.Bytes());
  // Marked after the project stream is taken, so just the undo seed is written with a deleted
  // axis.
  axes.Items(1).MarkForDeletion();
  TMemoryStream undo;
  attributes.StatAxisValues.SaveToUndoStreamAxis(undo);
  aSeeds.Add(2, undo.Bytes());
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize == 0) return 0;
  const uint8_t selector = aData[0] % 3;
  TVariationAxes axes;
  fuzz::FillAxes(axes);
  fuzz::Refusable([&] {
    if (selector == 0) {
      TFontReader reader(aData + 1, aSize - 1);
      TItemVariationStore store;
      // The store can also refuse by returning false, which ends the input without an exception.
      if (!store.LoadFromStream(reader, 2, u"GDEF")) return;
      const TVarTuple tuple({0.5, -0.25});
      // At most 64 rows of each subtable are evaluated, so a subtable of 1000 rows costs no more
      // than one of 64.
      for (int32_t outer = 0; outer < store.ItemVariationDataSubtables().Count(); ++outer)
        for (int32_t inner = 0; inner < store.ItemVariationDataSubtables()[outer].DeltaSets.Count() && inner < 64; ++inner)
          store.GetDelta(tuple, outer, inner);
      TMemoryStream written;
      store.SaveToStream(written, axes, u"GDEF");
      return;
    }
    TMemoryStream stream = fuzz::StreamOf(aData + 1, aSize - 1);
    TStyleAttributes attributes(&axes);
    if (selector == 1)
      attributes.LoadFromProjectStream(stream);
    else
      attributes.StatAxisValues.LoadFromUndoStreamAxis(stream);
    TMemoryStream written;
    attributes.SaveToProjectStream(written);
    for (const auto& value : attributes.StatAxisValues) value->ValuesToString();
  });
  return 0;
}
