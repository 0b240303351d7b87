// The project and undo stream readers of the variation data, one picked by
// the first byte: axes, masters, instances, variable-font subsets, design
// space locations and axis maps (the metrics come with the masters' undo
// stream). The second byte gives the count
// of axes (up to 3) the masters and instances are read against. A stream
// read is written back. Seeds are streams of our own writers.
#include <functional>

#include "fuzz/fuzz_support.h"
#include "variations/axis_value_maps.h"
#include "variations/ds_location.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/var_instance.h"
#include "variations/var_instances.h"
#include "variations/variation_axes.h"
#include "variations/variation_axis.h"
#include "variations/vf_subsets.h"

namespace glyphtide::fuzz {
namespace {

using TReader = std::function<void(TStream& aStream, TVariationAxes& aAxes)>;

// Sends the input, after two leading bytes, to one entry of a reader table and saves what was read
// to a stream that is then dropped. The first byte chooses the entry, the second the number of
// axes made here, taken modulo 4. The entries that need axes share that one list, which must be
// filled before the reader runs. The seeds go through the matching save methods, so a seed's
// number has to equal the position of its reader in the table.
void FillAxes(TVariationAxes& aAxes, uint8_t aCount) {
  static const char* const kTags[] = {"wght", "wdth", "opsz"};
  for (uint8_t k = 0; k < aCount % 4; ++k) {
    TVariationAxis& axis = aAxes.AddVariationAxis();
    axis.InitByTag(kTags[k]);
    axis.minValue = 100;
    axis.defaultValue = 400;
    axis.maxValue = 900;
  }
}

// A throw in the load skips the save, so the writer sees only values whose load returned.
template <class T>
void ReadWrite(TStream& aStream, T& aValue) {
  aValue.LoadFromStream(aStream);
  TMemoryStream saved;
  aValue.SaveToStream(saved);
}

// The same round trip through the project form, for types that name their methods that way.
template <class T>
void ReadWriteProject(TStream& aStream, T& aValue) {
  aValue.LoadFromProjectStream(aStream);
  TMemoryStream saved;
  aValue.SaveToProjectStream(saved);
}

// Selector order as below; the seeds use the same numbers.
const std::vector<TReader>& Readers() {
  // The position in this list is the selector, so a new reader belongs at the end, or the seed
  // numbers and existing inputs shift. With ten entries a first byte of 13 picks entry 3.
  static const std::vector<TReader> readers = {
      [](TStream& s, TVariationAxes&) {
        // The axes are themselves the value read here, so a fresh list is used instead of the
        // prepared one.
        TVariationAxes axes;
        ReadWriteProject(s, axes);
      },
      [](TStream& s, TVariationAxes& a) {
        TFontMasters masters(a);
        ReadWriteProject(s, masters);
      },
      [](TStream& s, TVariationAxes& a) {
        TFontMasters masters(a);
        masters.LoadFromUndoStreamAxis(s);
        TMemoryStream saved;
        masters.SaveToUndoStreamAxis(saved);
      },
      [](TStream& s, TVariationAxes& a) {
        TFontMasters masters(a);
        // The undo stream is read into a master that already exists, so one is added first.
        TFontMaster& master = masters.AddMaster();
        master.LoadFromUndoStream(s);
        TMemoryStream saved;
        master.SaveToUndoStream(saved);
      },
      [](TStream& s, TVariationAxes& a) {
        TVarInstances instances(a);
        ReadWriteProject(s, instances);
      },
      [](TStream& s, TVariationAxes& a) {
        TVarInstances instances(a);
        // One instance stands ready here, while the seed for this entry was saved from two.
        instances.AddInstance();
        instances.LoadFromUndoStreamAxis(s);
        TMemoryStream saved;
        instances.SaveToUndoStreamAxis(saved);
      },
      [](TStream& s, TVariationAxes&) {
        TVFVariableFonts fonts;
        ReadWrite(s, fonts);
      },
      [](TStream& s, TVariationAxes&) {
        TDSLocation location;
        ReadWrite(s, location);
      },
      [](TStream& s, TVariationAxes&) {
        TAxisValueMaps maps;
        ReadWriteProject(s, maps);
      },
      [](TStream& s, TVariationAxes& a) {
        // A count byte such as 0 or 4 gives no axes, and then there is no a[0] to read into.
        if (a.Count() == 0) return;
        a[0].LoadValueMapsFromStream(s);
        TMemoryStream saved;
        a[0].SaveValueMapsToStream(saved);
      },
  };
  return readers;
}

void AddSeed(TSeedWriter& aSeeds, uint8_t aSelector, const std::function<void(TStream&)>& aWrite) {
  TMemoryStream stream;
  // This byte lands where the entry point expects the axis count. It equals the count given to
  // FillAxes for the seeds, so masters and instances are read back against as many axes as they
  // were saved with.
  const uint8_t axes = 2;
  stream.WriteBuffer(&axes, 1);
  aWrite(stream);
  aSeeds.Add(aSelector, stream.Bytes());
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TVariationAxes axes;
  FillAxes(axes, 2);
  axes[0].AddMap(100, 100);
  axes[0].AddMap(400, 380);
  axes[0].AddMap(900, 900);
  TFontMasters masters(axes);
  masters.AddDefault();
  // Seed 3 saves masters[1], so a second master has to follow the default one.
  masters.AddMaster().SetName(u"Bold");
  TVarInstances instances(axes);
  instances.AddInstance();
  instances.AddInstance();
  TVFVariableFonts fonts;
  TVFSubset& subset = fonts.Add().AddSubset();
  subset.SetName(u"Weight");
  subset.SetUserMinimum(300);
  subset.SetUserMaximum(700);
  TDSLocation location;
  location.AddAxisValue("wght", 700);
  location.AddAxisValue("wdth", 75);

  AddSeed(aSeeds, 0, [&](TStream& s) { axes.SaveToProjectStream(s); });
  AddSeed(aSeeds, 1, [&](TStream& s) { masters.SaveToProjectStream(s); });
  AddSeed(aSeeds, 2, [&](TStream& s) { masters.SaveToUndoStreamAxis(s); });
  AddSeed(aSeeds, 3, [&](TStream& s) { masters[1].SaveToUndoStream(s); });
  AddSeed(aSeeds, 4, [&](TStream& s) { instances.SaveToProjectStream(s); });
  AddSeed(aSeeds, 5, [&](TStream& s) { instances.SaveToUndoStreamAxis(s); });
  AddSeed(aSeeds, 6, [&](TStream& s) { fonts.SaveToStream(s); });
  AddSeed(aSeeds, 7, [&](TStream& s) { location.SaveToStream(s); });
  AddSeed(aSeeds, 8, [&](TStream& s) { axes[0].AxisValueMaps.SaveToProjectStream(s); });
  AddSeed(aSeeds, 9, [&](TStream& s) { axes[0].SaveValueMapsToStream(s); });
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  // Both the selector and the axis count are needed; an input of exactly two bytes gives the
  // reader an empty stream.
  if (aSize < 2) return 0;
  const auto& readers = fuzz::Readers();
  const fuzz::TReader& read = readers[aData[0] % readers.size()];
  fuzz::Refusable([&] {
    TVariationAxes axes;
    fuzz::FillAxes(axes, aData[1]);
    TMemoryStream stream = fuzz::StreamOf(aData + 2, aSize - 2);
    read(stream, axes);
  });
  return 0;
}
