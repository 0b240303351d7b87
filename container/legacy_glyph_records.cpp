/*
 * Reads one glyph's older properties and outline records into the glyph and its default master
 * layer. A properties record is first collected into a plain struct and its class and tag are
 * checked, then the values go to the glyph through its setters. An outline record is loaded
 * straight into the default layer. Fields were added version by version, so the version number
 * alone decides where a record stops, and reading a field too many or too few would shift whatever
 * follows it in the stream.
 */
#include "container/glyph_layer_kinds.h"
#include "container/legacy_glyph_streams.h"
#include "container/project_stream_header.h"
#include "fontdata/font_stream_helper.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

// Keeps the low nine bits, 0 to 511. A stored 0xFFFF becomes 0x1FF, and bits 9 to 15 are dropped
// without an error.
constexpr uint16_t kExportOptionBits = 0x1FF;

[[noreturn]] void RaiseLegacyError(TTextView aWhat, int64_t aValue) {
  throw EReadError(SafeFormat(u"Older glyph record with %s %d", {TText(aWhat), static_cast<long long>(aValue)}));
}

void CheckVersion(int32_t aVersion, int32_t aLowest) {
  if (aVersion < aLowest || aVersion > kLegacyGlyphVersionMax) RaiseLegacyError(u"version", aVersion);
}

// The default master layer, made when the glyph lacks it.
TGlyphLayerMaster& DefaultLayer(TGlyphContainer& aGlyph) {
  // Looks for an existing layer before forcing one, so repeated calls for one glyph work on the
  // same layer. A font without a default master raises, because the older records name no master
  // of their own.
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
  // The state has to be read before the setter runs, as afterwards the setter's own mark could not
  // be told from an earlier one. A glyph that was already changed keeps its mark.
  const bool changed = aGlyph.States().Contains(gsPropertyChanged);
  aSetter();
  if (!changed) aGlyph.DoStateChange({}, {gsPropertyChanged});
}

// The three horizontal expressions go to their fields as the expressions
// block would put them; the vertical ones stay.
void StoreHorizontalExpressions(TGlyphContainer& aGlyph, const TText& aLSB, const TText& aRSB, const TText& aAW) {
  // LoadExpressionsFromStream takes all six expressions, so the glyph's present vertical ones are
  // written back unchanged behind the three new ones. The order is LSB, RSB, AW, TSB, BSB, AH, and
  // the block is rewound because writing leaves the position at its end.
  TMemoryStream block;
  for (const TText* expression :
       {&aLSB, &aRSB, &aAW, &aGlyph.ExpressionTSB(), &aGlyph.ExpressionBSB(), &aGlyph.ExpressionAH()})
    WriteString(block, *expression);
  block.SetPosition(0);
  aGlyph.LoadExpressionsFromStream(block);
}

// Stored tags count from one, with 0 for no tag: 3 selects tag index 2. The caller has checked the
// range.
void ApplyLegacyTag(TGlyphContainer& aGlyph, int32_t aTag) {
  if (aTag == 0)
    aGlyph.TagObject().SetTagType(ttNone);
  else
    aGlyph.TagObject().SetTagIndex(aTag - 1);
}

}  // namespace

namespace {

// The fields of one properties record as read, before any is applied.
struct TLegacyProperties {
  TText Name;
  int32_t Tag = 0;
  // In this field, ExportOptions and AutoAttach, -1 means the version did not hold the value. It
  // cannot collide with a stored one, since what is read there is masked or reduced to 0 or 1.
  int32_t Type = -1;
  int32_t Components = 0;
  int32_t Metrics[4] = {};
  int32_t ExportOptions = -1;
  int32_t AutoAttach = -1;
  TText Expressions[3];
};

// Each version holds everything the earlier ones do, so the tests are cumulative and their order
// is the stream's order. Version 4, for instance, has name, tag, class, component count, four
// metrics and export options. Byte order is mixed: ReadInteger is little-endian, while the metrics
// and options are big-endian.
TLegacyProperties ReadProperties(TStream& aStream, int32_t aVersion) {
  TLegacyProperties p;
  p.Name = ReadSizedUnicodeBEStrict(aStream);
  RequireStreamBytes(aStream, 4);
  p.Tag = ReadInteger(aStream);
  if (aVersion >= 2) {
    RequireStreamBytes(aStream, 8);
    // Just the low byte is the class, so 0x0102 gives 2. The mask also rules out a negative value,
    // which leaves the upper bound as the one check needed before the later cast.
    p.Type = ReadInteger(aStream) & 0xFF;
    if (p.Type > static_cast<int32_t>(gotAuto)) RaiseLegacyError(u"OpenType glyph class", p.Type);
    p.Components = ReadInteger(aStream);
  }
  if (aVersion >= 3)
    for (int32_t& value : p.Metrics) value = ReadInt32BEChecked(aStream);
  if (aVersion >= 4) {
    RequireStreamBytes(aStream, 2);
    p.ExportOptions = ReadUInt16BE(aStream) & kExportOptionBits;
  }
  if (aVersion >= 5) {
    RequireStreamBytes(aStream, 1);
    p.AutoAttach = ReadBoolean(aStream) ? 1 : 0;
  }
  if (aVersion >= 6)
    for (TText& expression : p.Expressions) expression = ReadSizedUnicodeBEStrict(aStream);
  return p;
}

}  // namespace

// Read whole and checked before the glyph changes.
void LoadPropertiesFromStreamTL13(TGlyphContainer& aGlyph, TStream& aStream, int32_t aVersion) {
  CheckVersion(aVersion, 1);
  const TLegacyProperties p = ReadProperties(aStream, aVersion);
  // The count itself is a valid tag because tags are one-based: with 12 tags, 12 means index 11
  // and 13 raises.
  if (p.Tag < 0 || p.Tag > aGlyph.FontContainer()->Tags().Count()) RaiseLegacyError(u"tag", p.Tag);
  aGlyph.SetName(p.Name);
  ApplyLegacyTag(aGlyph, p.Tag);
  // Tested by version, since a version 1 record leaves Type at -1, which must not be cast to a
  // class.
  if (aVersion >= 2) {
    aGlyph.SetOTType(static_cast<TGlyphOpenTypeType>(p.Type));
    StoreDirectly(aGlyph, [&] { aGlyph.SetLigaCompCount(p.Components); });
  }
  if (aVersion >= 3) {
    TOutlineMetrics& metrics = DefaultLayer(aGlyph).Metrics();
    metrics.InitMetricsTL13(p.Metrics[0], p.Metrics[1]);
    metrics.InitVerticalMetrics(p.Metrics[2], p.Metrics[3]);
  }
  if (p.ExportOptions >= 0) {
    const auto options = static_cast<uint32_t>(p.ExportOptions);
    StoreDirectly(aGlyph, [&] { aGlyph.SetExportOptions(TGlyphExportOptions::FromBits(options)); });
  }
  if (p.AutoAttach >= 0) StoreDirectly(aGlyph, [&] { aGlyph.SetAutoAttach(p.AutoAttach == 1); });
  if (aVersion >= 6) {
    StoreHorizontalExpressions(aGlyph, p.Expressions[0], p.Expressions[1], p.Expressions[2]);
    TOutlineMetrics& metrics = DefaultLayer(aGlyph).Metrics();
    // A target moves to etGlyph just for an expression that has text; an empty one leaves that
    // target as it was.
    if (!p.Expressions[0].empty()) metrics.SetTargetLSB(etGlyph);
    if (!p.Expressions[1].empty()) metrics.SetTargetRSB(etGlyph);
    if (!p.Expressions[2].empty()) metrics.SetTargetAW(etGlyph);
  }
}

void LoadGlyphOutlineFromProjectStreamTL13(TGlyphContainer& aGlyph, TStream& aStream, int32_t aVersion) {
  CheckVersion(aVersion, 1);
  TGlyphLayerMaster& layer = DefaultLayer(aGlyph);
  layer.Outline().LoadFromProjectStream(aStream, static_cast<uint32_t>(aVersion));
  // The layer may have no selection object. One that exists is emptied, as it was made for the
  // outline just replaced.
  if (TGlyphLayerSelection* selection = layer.Selection()) selection->Clear();
  if (aVersion > 1) return;
  // Side bearing first, then advance; both follow the outline directly, so they can be read once
  // the outline load has stopped at its end.
  const int32_t lsb = ReadInt32BEChecked(aStream);
  const int32_t aw = ReadInt32BEChecked(aStream);
  layer.Metrics().InitMetrics(lsb, aw, true);
}

}  // namespace glyphtide
