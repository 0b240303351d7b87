// HVAR (advance widths only) and MVAR: the deltas of glyph advances and of
// the masters' font-wide metrics, each in an item variation store.
#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "container/glyph_variation_layers.h"
#include "fontdata/font_stream.h"
#include "fontio/var_exporter.h"
#include "variations/delta_sets.h"
#include "variations/font_masters.h"
#include "variations/font_metrics_headers.h"
#include "variations/glyph_layer_outline_interpolator.h"
#include "variations/item_variation_store.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

// Two 16-bit version fields and four 32-bit offsets.
constexpr uint32_t kHvarHeaderSize = 20;
// Six 16-bit fields, the last being the offset of the variation store.
constexpr uint16_t kMvarHeaderSize = 12;
// A 4-byte tag and the outer and inner delta-set indexes, 2 bytes each.
constexpr uint16_t kMvarValueRecordSize = 8;

// The glyph's advance-width deltas, one column per region that moves it.
std::unique_ptr<TItemVariationOptimizeEntry> AdvanceWidthEntry(TVariationAxes& aAxes, TGlyphLayers& aLayers,
                                                               TItemVariationStore& aStore) {
  auto entry = std::make_unique<TItemVariationOptimizeEntry>();
  TGlyphVariationLayers view(aLayers);
  // A glyph without a default outline yields an empty entry rather than none, so it still gets its
  // place in the HVAR map.
  if (view.DefaultOutline() == nullptr) return entry;
  TGlyphLayerInterpolatorAdvanceWidth interpolator(&aAxes, view);
  interpolator.Prepare();
  for (const auto& header : interpolator.TupleVariationHeaders()) {
    // Skipping a zero delta drops its region as well, which keeps region indexes and deltas paired
    // by position.
    if (header->fDeltaAdvanceWidth == 0) continue;
    entry->fRegionIndexes.Add(aStore.ForceRegion(*header));
    entry->fDeltaSet.Add(header->fDeltaAdvanceWidth);
  }
  return entry;
}

}  // namespace

void TVarExporter::SaveToStreamHVAR(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  axes.RebuildIds();
  TItemVariationStore& store = *fItemVariationStore;
  // The store is a member shared with the MVAR save, so regions and deltas of an earlier table
  // have to go first.
  store.Clear();
  TDeltaSetIndexMap map;
  for (int32_t i = 0; i < fFontContainer.Count(); ++i) {
    TItemVariationOptimizeEntry& entry =
        store.CollectVariation(AdvanceWidthEntry(axes, *fFontContainer.Glyph(i)->Layers(), store));
    // Added in glyph order, one per glyph. The map receives the address of the record and is saved
    // only after ProcessCollectedEntries has run on the collected entries.
    map.Add(&entry.fValueRecord);
  }
  store.ProcessCollectedEntries();
  // The header holds the map's offset, which depends on the store's size, so the store is written
  // to a scratch stream first. A store of 100 bytes puts the map at 120.
  TMemoryStream storeBytes;
  store.SaveToStream(storeBytes, axes, u"HVAR");
  WriteUInt16BE(aStream, 1);
  WriteUInt16BE(aStream, 0);
  WriteUInt32BE(aStream, kHvarHeaderSize);
  WriteUInt32BE(aStream, kHvarHeaderSize + static_cast<uint32_t>(storeBytes.Size()));
  // The two zero offsets say that there are no side-bearing maps.
  WriteUInt32BE(aStream, 0);
  WriteUInt32BE(aStream, 0);
  // Rewinds the scratch stream, which stands at its end after writing, so that the copy takes the
  // store from its first byte.
  storeBytes.SetPosition(0);
  aStream.CopyFrom(storeBytes, storeBytes.Size());
  map.SaveToStream(aStream);
}

void TVarExporter::SaveToStreamMVAR(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  axes.RebuildIds();
  TItemVariationStore& store = *fItemVariationStore;
  store.Clear();
  fValueRecords = std::make_unique<TMVValueRecords>();
  TFontMetricsInterpolator interpolator(&axes, fFontContainer.FontMasters());
  interpolator.Prepare();
  const auto tags = VariationMetricsTags();
  for (int32_t k = 0; k < kVariationMetricsCount; ++k) {
    // One row per metric, with a column for each region where that metric changes.
    TItemVariationDataSubtable deltas;
    TDeltaSet& row = deltas.AddDeltaSet();
    for (const auto& header : interpolator.FontMetricsHeaders()) {
      const int32_t delta = header->Delta(k);
      if (delta == 0) continue;
      deltas.RegionIndexes.Add(store.ForceRegion(*header));
      row.Add(delta);
    }
    // A metric that varies nowhere gets no value record.
    if (deltas.RegionIndexes.Count() == 0) continue;
    TMVValueRecord& record = fValueRecords->Add();
    record.valueTag = tags[static_cast<size_t>(k)];
    // The record is passed along because its outer and inner indexes, written below, are not set
    // anywhere else in this method.
    store.MergeVariation(deltas, record);
  }
  fValueRecords->SortByTag();
  const int32_t count = fValueRecords->Count();
  WriteUInt16BE(aStream, 1);
  WriteUInt16BE(aStream, 0);
  WriteUInt16BE(aStream, 0);
  WriteUInt16BE(aStream, kMvarValueRecordSize);
  WriteUInt16BE(aStream, count);
  // The store follows the records directly: three records put it at 12 + 8 * 3 = 36. No scratch
  // stream is needed, since this offset does not depend on the store's size.
  WriteUInt16BE(aStream, kMvarHeaderSize + kMvarValueRecordSize * count);
  for (int32_t i = 0; i < count; ++i) {
    const TMVValueRecord& record = fValueRecords->Items(i);
    WriteTag(aStream, record.valueTag);
    WriteUInt16BE(aStream, record.deltaSetOuterIndex);
    WriteUInt16BE(aStream, record.deltaSetInnerIndex);
  }
  store.SaveToStream(aStream, axes, u"MVAR");
}

}  // namespace glyphtide
