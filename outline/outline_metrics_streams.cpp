/*
 * Saves and loads glyph metrics in two binary layouts: the TL14 one with four singles and the
 * universal one with six doubles, both followed by the expression texts and one target byte per
 * side. Each loader reads everything into locals first and assigns members only afterwards, so a
 * record that fails while being read leaves the object as it was. The read order must mirror the
 * save order, as the data carries no field tags.
 */
#include "fontdata/font_stream.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/project_stream_values.h"
#include "foundation/rounding.h"
#include "foundation/streams.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

namespace {

void RequireMetricsBytes(TStream& aStream, int64_t aCount) {
  if (!HasRemaining(aStream, aCount)) throw EReadError(u"Metrics record ends early");
}

}  // namespace

void TOutlineMetrics::SaveExpressionsToStream(TStream& aStream) const {
  for (const TText& expression : fExpressions) WriteString(aStream, expression);
  for (TExpressionTarget target : fTargets) WriteByte(aStream, static_cast<int32_t>(target));
}

// The texts vary in length, so only the target bytes can be checked as a block, once the texts are
// read. A throw can leave both output arrays half filled, which is why callers pass locals.
void TOutlineMetrics::LoadExpressionsFromStream(TStream& aStream, TExpressions& aExpressions, TTargets& aTargets) {
  for (TText& expression : aExpressions) expression = ReadString(aStream);
  RequireMetricsBytes(aStream, kMetricSideCount);
  for (TExpressionTarget& target : aTargets) {
    const uint8_t value = ReadByte(aStream);
    // The range is checked before the cast, so no value above etReset becomes a target.
    if (value > static_cast<uint8_t>(etReset)) throw EReadError(u"Metrics record holds an unknown expression target");
    target = static_cast<TExpressionTarget>(value);
  }
}

void TOutlineMetrics::SaveToStreamTL14(TStream& aStream) const {
  WriteSingle(aStream, static_cast<float>(fHorizontalOffset));
  WriteSingle(aStream, static_cast<float>(fAdvanceWidth));
  WriteSingle(aStream, static_cast<float>(fVerticalOffset));
  WriteSingle(aStream, static_cast<float>(fAdvanceHeight));
  SaveExpressionsToStream(aStream);
}

void TOutlineMetrics::LoadFromStreamTL14(TStream& aStream, int32_t aVersion) {
  // Four singles of 4 bytes each.
  RequireMetricsBytes(aStream, 16);
  const double horizontalOffset = ReadSingle(aStream);
  const double advanceWidth = ReadSingle(aStream);
  const double verticalOffset = ReadSingle(aStream);
  const double advanceHeight = ReadSingle(aStream);
  // Up to version 5 the record has no expressions. Starting from the current members makes the
  // final assignments keep them.
  TExpressions expressions = fExpressions;
  TTargets targets = fTargets;
  if (aVersion > 5) LoadExpressionsFromStream(aStream, expressions, targets);
  SetHorizontalOffset(horizontalOffset);
  fAdvanceWidth = advanceWidth;
  fVerticalOffset = verticalOffset;
  fAdvanceHeight = advanceHeight;
  fExpressions = std::move(expressions);
  fTargets = targets;
}

void TOutlineMetrics::SaveToUniversalStream(TStream& aStream) const {
  for (double value : {ValueLSB(), ValueRSB(), fAdvanceWidth, ValueTSB(), ValueBSB(), fAdvanceHeight})
    WriteDouble(aStream, value);
  SaveExpressionsToStream(aStream);
}

void TOutlineMetrics::LoadFromUniversalStream(TStream& aStream, double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                                              TMetricsPropertyFlags aMetricsPropertyFlags) {
  RequireMetricsBytes(aStream, 6 * 8);
  std::array<int32_t, kMetricSideCount> values{};
  // Scaling comes before rounding: 100.3 at scale 2 gives 200.6 and then 201, not 200.
  for (int32_t& value : values) value = RoundToInt(ReadDouble(aStream) * aScale);
  TExpressions expressions;
  TTargets targets{};
  LoadExpressionsFromStream(aStream, expressions, targets);
  const auto [lsb, rsb, aw, tsb, bsb, ah] = values;
  const TMetricsPropertyFlags& flags = aMetricsPropertyFlags;
  if (aGlyphPropertyFlags.Contains(gpMetrics)) {
    // Width and left bearing go in together when both are wanted. The right bearing follows them,
    // and the height precedes the top and bottom bearings, so a later call works on what the
    // earlier ones set.
    if (flags.Contains(mpAW)) {
      if (flags.Contains(mpLSB))
        InitMetrics(lsb, aw, false);
      else
        InitAW(aw);
    } else if (flags.Contains(mpLSB)) {
      SetLSBValueTL14(lsb);
    }
    if (flags.Contains(mpRSB)) SetRSBValueTL14(rsb);
    if (flags.Contains(mpAH)) InitAH(ah);
    if (flags.Contains(mpTSB)) SetTSBValueTL14(tsb);
    if (flags.Contains(mpBSB)) SetBSBValueTL14(bsb);
    // Must stay in the order of the target array, since the index i serves both.
    const TMetricsPropertyFlag sides[] = {mpLSB, mpRSB, mpAW, mpTSB, mpBSB, mpAH};
    for (size_t i = 0; i < kMetricSideCount; ++i)
      if (flags.Contains(sides[i])) fTargets[i] = etValue;
  }
  // Comes after the metrics so that the stored targets replace the etValue entries set above.
  if (aGlyphPropertyFlags.Contains(gpExpressions)) {
    fExpressions = std::move(expressions);
    fTargets = targets;
  }
}

}  // namespace glyphtide
