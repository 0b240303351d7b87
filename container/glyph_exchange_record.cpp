/*
 * Writes one glyph instance, its layer and its anchors, as a self-contained record and reads such
 * a record back into a glyph. Two offsets at the front, both counted from the start of the record,
 * say where the layer block and the anchors block begin. The loader checks them before it touches
 * the glyph.
 */
#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/glyph_data_record.h"
#include "container/glyph_layer_kinds.h"
#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

constexpr int32_t kExchangeHeaderBytes = 8;

[[noreturn]] void RaiseExchangeError(TTextView aWhat, int64_t aValue) {
  throw EReadError(SafeFormat(u"Glyph exchange record with %s %d", {TText(aWhat), static_cast<long long>(aValue)}));
}

}  // namespace

void SaveInstanceToUniversalStream(TGlyphContainer& aGlyph, TStream& aStream, const TBaseLayer& aBaseLayer) {
  const int64_t start = aStream.Position();
  // Two placeholders reserve the header, since the offsets are known only once the blocks are
  // written; the same eight bytes are overwritten below.
  WriteInteger(aStream, 0);
  WriteInteger(aStream, 0);
  const int64_t layer = aStream.Position() - start;
  {
    const std::unique_ptr<TLayerInstance> instance = aGlyph.Layers()->InstanceNeededEx(aBaseLayer);
    instance->Layer().SaveToUniversalStream(aStream);
  }
  const int64_t anchors = aStream.Position() - start;
  aGlyph.FontContainer()->Layout().SaveAnchorsToUniversalStream(aStream, aGlyph, aBaseLayer);
  aStream.SetPosition(start);
  WriteInteger(aStream, static_cast<int32_t>(layer));
  WriteInteger(aStream, static_cast<int32_t>(anchors));
  // Back behind the anchors, so that whatever is written next does not overwrite the layer block.
  aStream.Seek(0, soEnd);
}

// The layer block is read from a copy of its bytes alone (the offsets
// must ascend), so it cannot run into the anchors.
void LoadInstanceFromUniversalStream(TGlyphContainer& aGlyph, TStream& aStream, TFontMaster& aBaseLayer, bool aSameFont,
                                     double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                                     TMetricsPropertyFlags aMetricsPropertyFlags) {
  const int64_t start = aStream.Position();
  RequireStreamBytes(aStream, kExchangeHeaderBytes);
  const int32_t layerOffset = ReadInteger(aStream);
  const int32_t anchorsOffset = ReadInteger(aStream);
  const int64_t available = aStream.Size() - start;
  if (layerOffset < kExchangeHeaderBytes || layerOffset >= available) RaiseExchangeError(u"layer at", layerOffset);
  // The layer block needs at least one byte, while the anchors may start right at the end of the
  // stream. With offsets 8 and 120, 112 bytes are copied for the layer.
  if (anchorsOffset <= layerOffset || anchorsOffset > available) RaiseExchangeError(u"anchors at", anchorsOffset);
  aStream.SetPosition(start + layerOffset);
  TMemoryStream layerBytes;
  layerBytes.CopyFrom(aStream, anchorsOffset - layerOffset);
  layerBytes.SetPosition(0);
  TGlyphLayerMaster* layer = aGlyph.Layers()->FindByMaster(aBaseLayer);
  if (layer == nullptr) layer = &aGlyph.Layers()->ForceMaster(aBaseLayer, false);
  layer->LoadFromUniversalStream(layerBytes, aSameFont, aScale, aGlyphPropertyFlags, aMetricsPropertyFlags);
  // The copy's position tells how much the layer really read. Without gpAnchors the stream stays
  // at that point, before the anchors block.
  aStream.SetPosition(start + layerOffset + layerBytes.Position());
  if (!aGlyphPropertyFlags.Contains(gpAnchors)) return;
  aStream.SetPosition(start + anchorsOffset);
  aGlyph.FontContainer()->Layout().LoadAnchorsFromUniversalStream(aStream, aGlyph, aScale, aBaseLayer);
}

}  // namespace glyphtide
