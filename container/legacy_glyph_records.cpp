#include "container/glyph_layer_kinds.h"
#include "container/legacy_glyph_streams.h"
#include "container/project_stream_header.h"
#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

constexpr uint16_t kExportOptionBits = 0x1FF;

[[noreturn]] void RaiseLegacyError(TTextView aWhat, int64_t aValue) {
  throw EReadError(SafeFormat(u"Older glyph record with %s %d", {TText(aWhat), static_cast<long long>(aValue)}));
}

void CheckVersion(int32_t aVersion, int32_t aLowest) {
  if (aVersion < aLowest || aVersion > kLegacyGlyphVersionMax) RaiseLegacyError(u"version", aVersion);
}

// The default master layer, made when the glyph lacks it.
TGlyphLayerMaster& DefaultLayer(TGlyphContainer& aGlyph) {
  TFontMaster* master = aGlyph.FontContainer()->FontMasters().DefaultMaster();
  if (master == nullptr) throw EReadError(u"Older glyph records need a default master");
  if (TGlyphLayerMaster* layer = aGlyph.Layers()->FindByMaster(*master)) return *layer;
  return aGlyph.Layers()->ForceMaster(*master, false);
}

int32_t ReadInt32BEChecked(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  return static_cast<int32_t>(ReadUInt32BE(aStream));
}

// A field the record stores without a change state: the setter's state is
// taken back when it was not there before.
template <typename Setter>
void StoreDirectly(TGlyphContainer& aGlyph, Setter aSetter) {
  const bool changed = aGlyph.States().Contains(gsPropertyChanged);
  aSetter();
  if (!changed) aGlyph.DoStateChange({}, {gsPropertyChanged});
}

// The three horizontal expressions go to their fields as the expressions
// block would put them; the vertical ones stay.
void StoreHorizontalExpressions(TGlyphContainer& aGlyph, const TText& aLSB, const TText& aRSB, const TText& aAW) {
  TMemoryStream block;
  for (const TText* expression : {&aLSB, &aRSB, &aAW, &aGlyph.ExpressionTSB(), &aGlyph.ExpressionBSB(),
                                  &aGlyph.ExpressionAH()})
    WriteString(block, *expression);
  block.SetPosition(0);
  aGlyph.LoadExpressionsFromStream(block);
}

void ApplyLegacyTag(TGlyphContainer& aGlyph, int32_t aTag) {
  const int32_t tags = aGlyph.FontContainer()->Tags().Count();
  if (aTag < 0 || aTag > tags) RaiseLegacyError(u"tag", aTag);
  if (aTag == 0) aGlyph.TagObject().SetTagType(ttNone);
  else aGlyph.TagObject().SetTagIndex(aTag - 1);
}

}  // namespace

void LoadPropertiesFromStreamTL13(TGlyphContainer& aGlyph, TStream& aStream, int32_t aVersion) {
  CheckVersion(aVersion, 1);
  const TText name = ReadSizedUnicodeBEStrict(aStream);
  RequireStreamBytes(aStream, 4);
  const int32_t tag = ReadInteger(aStream);
  ApplyLegacyTag(aGlyph, tag);
  aGlyph.SetName(name);
  if (aVersion >= 2) {
    RequireStreamBytes(aStream, 8);
    const int32_t type = ReadInteger(aStream) & 0xFF;
    if (type > static_cast<int32_t>(gotAuto)) RaiseLegacyError(u"OpenType glyph class", type);
    aGlyph.SetOTType(static_cast<TGlyphOpenTypeType>(type));
    const int32_t components = ReadInteger(aStream);
    StoreDirectly(aGlyph, [&] { aGlyph.SetLigaCompCount(components); });
  }
  if (aVersion >= 3) {
    RequireStreamBytes(aStream, 16);
    TOutlineMetrics& metrics = DefaultLayer(aGlyph).Metrics();
    const int32_t lsb = ReadInt32BEChecked(aStream);
    const int32_t aw = ReadInt32BEChecked(aStream);
    metrics.InitMetricsTL13(lsb, aw);
    const int32_t tsb = ReadInt32BEChecked(aStream);
    const int32_t ah = ReadInt32BEChecked(aStream);
    metrics.InitVerticalMetrics(tsb, ah);
  }
  if (aVersion >= 4) {
    RequireStreamBytes(aStream, 2);
    const uint16_t options = ReadUInt16BE(aStream) & kExportOptionBits;
    StoreDirectly(aGlyph, [&] { aGlyph.SetExportOptions(TGlyphExportOptions::FromBits(options)); });
  }
  if (aVersion >= 5) {
    RequireStreamBytes(aStream, 1);
    const bool autoAttach = ReadBoolean(aStream);
    StoreDirectly(aGlyph, [&] { aGlyph.SetAutoAttach(autoAttach); });
  }
  if (aVersion >= 6) {
    const TText lsb = ReadSizedUnicodeBEStrict(aStream);
    const TText rsb = ReadSizedUnicodeBEStrict(aStream);
    const TText aw = ReadSizedUnicodeBEStrict(aStream);
    StoreHorizontalExpressions(aGlyph, lsb, rsb, aw);
    TOutlineMetrics& metrics = DefaultLayer(aGlyph).Metrics();
    if (!lsb.empty()) metrics.SetTargetLSB(etGlyph);
    if (!rsb.empty()) metrics.SetTargetRSB(etGlyph);
    if (!aw.empty()) metrics.SetTargetAW(etGlyph);
  }
}

void LoadGlyphOutlineFromProjectStreamTL13(TGlyphContainer& aGlyph, TStream& aStream, int32_t aVersion) {
  CheckVersion(aVersion, 1);
  TGlyphLayerMaster& layer = DefaultLayer(aGlyph);
  layer.Outline().LoadFromProjectStream(aStream, static_cast<uint32_t>(aVersion));
  if (TGlyphLayerSelection* selection = layer.Selection()) selection->Clear();
  if (aVersion > 1) return;
  const int32_t lsb = ReadInt32BEChecked(aStream);
  const int32_t aw = ReadInt32BEChecked(aStream);
  layer.Metrics().InitMetrics(lsb, aw, true);
}

}  // namespace glyphtide
