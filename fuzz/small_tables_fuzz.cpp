// The readers of the small tables, one picked by the first byte: gasp,
// meta, DSIG, TSIV and the avar segment maps. For avar the second byte
// gives the count of used axes (up to 7) the maps go to. A table read is
// written back. Seeds are tables of our writers and of the Debian fonts.
#include <functional>

#include "fontdata/tag.h"
#include "fuzz/fuzz_support.h"
#include "tables/dsig_table.h"
#include "tables/gasp_table.h"
#include "tables/meta_table.h"
#include "tables/tsiv_table.h"
#include "variations/avar_segment_maps.h"
#include "variations/variation_axes.h"
#include "variations/variation_axis.h"

namespace glyphtide::fuzz {
namespace {

using TReader = std::function<void(std::span<const uint8_t> aBytes, uint8_t aParameter)>;

template <class T>
void ReadTable(std::span<const uint8_t> aBytes, uint8_t) {
  TMemoryStream stream = StreamOf(aBytes.data(), aBytes.size());
  T table;
  table.LoadFromStream(stream);
  TMemoryStream saved;
  table.SaveToStream(saved);
}

void FillAxes(TVariationAxes& aAxes, uint8_t aCount) {
  static const char* const kTags[] = {"wght", "wdth", "opsz", "slnt", "ital", "GRAD", "XOPQ"};
  for (uint8_t k = 0; k < aCount % 8; ++k) {
    TVariationAxis& axis = aAxes.AddVariationAxis();
    axis.InitByTag(kTags[k % 7]);
    axis.minValue = 100;
    axis.defaultValue = 400;
    axis.maxValue = 900;
  }
}

void ReadAvar(std::span<const uint8_t> aBytes, uint8_t aParameter) {
  TVariationAxes axes;
  FillAxes(axes, aParameter);
  if (ReadAvarSegmentMaps(aBytes, axes)) WriteAvarSegmentMaps(axes);
}

// Selector order: gasp, meta, DSIG, TSIV, avar.
const std::vector<TReader>& Readers() {
  static const std::vector<TReader> readers = {ReadTable<TTableGasp>, ReadTable<TTableMeta>, ReadTable<TTableDSIG>,
                                               ReadTable<TTableTSIV>, ReadAvar};
  return readers;
}

void AddSeed(TSeedWriter& aSeeds, uint8_t aSelector, uint8_t aParameter, std::span<const uint8_t> aBytes) {
  std::vector<uint8_t> seed{aParameter};
  seed.insert(seed.end(), aBytes.begin(), aBytes.end());
  aSeeds.Add(aSelector, seed);
}

void AddTableSeed(TSeedWriter& aSeeds, uint8_t aSelector, const TFontTable& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  AddSeed(aSeeds, aSelector, 0, stream.Bytes());
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TTableGasp gasp;
  gasp.AddRange(8, 2);
  gasp.AddRange(65535, 15);
  AddTableSeed(aSeeds, 0, gasp);
  AddTableSeed(aSeeds, 1, TTableMeta());
  AddTableSeed(aSeeds, 2, TTableDSIG());
  AddSeed(aSeeds, 3, 0, std::vector<uint8_t>{0, 1, 0, 0});
  TVariationAxes axes;
  FillAxes(axes, 2);
  axes[0].AddMap(100, 100);
  axes[0].AddMap(400, 380);
  axes[0].AddMap(900, 900);
  AddSeed(aSeeds, 4, 2, WriteAvarSegmentMaps(axes));
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 2) return 0;
  const auto& readers = fuzz::Readers();
  const fuzz::TReader& read = readers[aData[0] % readers.size()];
  fuzz::Refusable([&] { read(std::span(aData + 2, aSize - 2), aData[1]); });
  return 0;
}
