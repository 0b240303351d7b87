/*
 * Saves and restores a glyph's layers in four layouts: bare outlines, the whole list by master
 * index, the layers of masters marked for deletion with their list positions, and a universal
 * layout by axis location. The index-based layouts name the right masters only while the font's
 * master list has the same order as at saving; the universal one finds its masters by location
 * instead. Loads that replace or add layers drop the cached interpolator, which would otherwise
 * describe the old list.
 */
#include <vector>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "fontdata/project_stream_values.h"
#include "foundation/member_structure_epoch.h"
#include "foundation/streams.h"
#include "variations/ds_location.h"
#include "variations/font_master.h"
#include "variations/project_stream_checks.h"
#include "variations/var_instances.h"

namespace glyphtide {

namespace {

// The smallest generation-14 layer entry: master index and tag.
constexpr int64_t kMinLayerEntryBytes = 4 + 6;

const TFontMaster& MasterAt(TFontContainer& aFont, int32_t aIndex) {
  TFontMasters& masters = aFont.FontMasters();
  if (aIndex < 0 || aIndex >= masters.Count())
    throw EArgumentOutOfRangeException(u"Layer stream names master " + IntToText(aIndex) + u", which the font lacks");
  return masters.Items(aIndex);
}

}  // namespace

// --- outlines only

void TGlyphLayers::OutlinesSaveToStream(TStream& aStream) const {
  for (const auto& layer : fItems) layer->SaveOutlineToStream(aStream);
}

// The stream carries neither a count nor masters, so outlines meet their layers purely by order:
// the list must hold the same layers in the same order as when it was saved.
void TGlyphLayers::OutlinesLoadFromStream(TStream& aStream) {
  for (const auto& layer : fItems) layer->LoadOutlineFromStream(aStream, 10);
}

// --- generation 14

void TGlyphLayers::SaveToStreamTL14(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& layer : fItems) {
    WriteInteger(aStream, Font().FontMasters().IndexOf(layer->Master()));
    layer->SaveToStreamTL14(aStream);
  }
}

void TGlyphLayers::LoadGlyphFromStreamTL14(TStream& aStream, int32_t aVersion) {
  // The list is emptied before anything is read, so a read that raises leaves only the layers
  // added up to then, not the former ones.
  Clear();
  InvalidateInstance();
  const int32_t count = ReadCheckedCount(aStream, kMinLayerEntryBytes);
  for (int32_t i = 0; i < count; ++i) {
    const TFontMaster& master = MasterAt(Font(), ReadInteger(aStream));
    AddMaster(master).LoadFromStreamTL14(aStream, aVersion);
  }
  InvalidateCompatibility();
  InvalidateInstance();
}

// --- undo stream of the layers of masters about to go

void TGlyphLayers::SaveToUndoStreamMasters(TStream& aStream) const {
  const int64_t start = aStream.Position();
  // How many layers are marked is known only after the loop, so a zero holds the place of the
  // count until then.
  WriteInteger(aStream, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphLayerMaster& layer = *fItems[static_cast<size_t>(i)];
    if (!layer.Master().MarkedForDeletion()) continue;
    WriteInteger(aStream, i);
    WriteInteger(aStream, Font().FontMasters().IndexOf(layer.Master()));
    layer.SaveToStreamTL14(aStream);
    ++count;
  }
  aStream.SetPosition(start);
  WriteInteger(aStream, count);
  aStream.Seek(0, soEnd);
}

// Each layer is read whole before it joins the list; the cached
// interpolator and compatibility go with the change of masters.
void TGlyphLayers::LoadFromUndoStreamMasters(TStream& aStream) {
  const int32_t count = ReadCheckedCount(aStream, 4 + kMinLayerEntryBytes);
  InvalidateInstance();
  InvalidateCompatibility();
  for (int32_t i = 0; i < count; ++i) {
    RequireStreamBytes(aStream, 8);
    const int32_t index = ReadInteger(aStream);
    // Positions were saved in ascending order from the full list, so inserting in stream order
    // rebuilds it. With A B C D and B and D removed, the entries are 1 and 3: B goes into A C at
    // 1, then D at 3, which equals Count and appends. Hence Count itself is allowed.
    if (index < 0 || index > Count())
      throw EArgumentOutOfRangeException(u"Layer stream restores a layer at position " + IntToText(index) +
                                         u" of " + IntToText(Count()));
    const TFontMaster& master = MasterAt(Font(), ReadInteger(aStream));
    TOwnedLayer layer = MakeLayer(master);
    layer->LoadFromStreamTL14(aStream, 10);
    fItems.insert(fItems.begin() + index, std::move(layer));
    MemberStructureChanged();
  }
}

// --- universal stream

void TGlyphLayers::SaveToUniversalStream(TStream& aStream) const {
  const int64_t start = aStream.Position();
  std::vector<int32_t> offsets;
  // Reserves the count and one offset per layer. Two layers take 12 bytes, so the first offset,
  // measured from start, is 12.
  for (int32_t i = 0; i <= Count(); ++i) WriteInteger(aStream, 0);
  for (const auto& layer : fItems) {
    offsets.push_back(static_cast<int32_t>(aStream.Position() - start));
    TDSLocation location;
    Font().VariationAxes().SetLocation(location, *layer->BaseLayer());
    location.SaveToStream(aStream);
    layer->SaveToUniversalStream(aStream);
  }
  aStream.SetPosition(start);
  WriteInteger(aStream, Count());
  for (int32_t offset : offsets) WriteInteger(aStream, offset);
  aStream.Seek(0, soEnd);
}

// The marks of an earlier read are cleared first, so that only the layers
// of this stream are kept.
void TGlyphLayers::LoadFromUniversalStream(TStream& aStream, bool aSameFont, double aScale,
                                           TGlyphPropertyFlags aGlyphPropertyFlags,
                                           TMetricsPropertyFlags aMetricsPropertyFlags) {
  const int64_t start = aStream.Position();
  const int32_t count = ReadCheckedCount(aStream, 4);
  std::vector<int32_t> offsets(static_cast<size_t>(count));
  for (int32_t& offset : offsets) {
    offset = ReadInteger(aStream);
    // An offset may not point into the table itself: with two layers, 12 is the smallest accepted.
    if (offset < int64_t{count + 1} * 4 || start + offset >= aStream.Size())
      throw EReadError(u"Layer stream holds an offset outside the stream");
  }
  const bool outline = aGlyphPropertyFlags.Contains(gpOutline);
  for (const auto& layer : fItems) layer->DoStateChange({}, {lsCustom});
  for (int32_t offset : offsets) {
    aStream.SetPosition(start + offset);
    TDSLocation location;
    location.LoadFromStream(aStream);
    const TFontMaster& master = Font().FontMasters().ForceByLocation(location, true);
    // With the outline flag a missing layer is created empty and then filled; without it, data for
    // a master the glyph has no layer for is skipped.
    TGlyphLayerMaster* layer = outline ? &ForceMaster(master, false) : FindByMaster(master);
    if (layer == nullptr) continue;
    layer->DoStateChange({lsCustom}, {});
    layer->LoadFromUniversalStream(aStream, aSameFont, aScale, aGlyphPropertyFlags, aMetricsPropertyFlags);
  }
  if (!outline) return;
  // Layers without the mark were not in the stream. Going backwards keeps the indexes still to be
  // visited valid after each Delete.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!fItems[static_cast<size_t>(i)]->States().Contains(lsCustom)) Delete(i);
  InvalidateInstance();
}

}  // namespace glyphtide
