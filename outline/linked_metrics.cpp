// Linked-metrics expressions of a layer's metrics: evaluating the six sides
// in order and resolving the names they use.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/expression.h"
#include "outline/linked_metrics_owner.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// How deep references from glyph to glyph are being evaluated on this thread.
thread_local int32_t tLinkedMetricsDepth = 0;

// Counts one level of reference for as long as it lives. The destructor lowers the counter only
// after a successful entry, so each way out of the resolver restores the depth.
class TLinkedMetricsDepth {
 public:
  TLinkedMetricsDepth() : fEntered(tLinkedMetricsDepth < kMaxLinkedMetricsDepth) {
    if (fEntered) ++tLinkedMetricsDepth;
  }
  ~TLinkedMetricsDepth() {
    if (fEntered) --tLinkedMetricsDepth;
  }
  TLinkedMetricsDepth(const TLinkedMetricsDepth&) = delete;
  TLinkedMetricsDepth& operator=(const TLinkedMetricsDepth&) = delete;
  bool Entered() const { return fEntered; }

 private:
  bool fEntered;
};

const char16_t* SideName(TExpressionDestination aSide) {
  switch (aSide) {
    case edLSB:
      return u"lsb";
    case edRSB:
      return u"rsb";
    case edAW:
      return u"aw";
    case edTSB:
      return u"tsb";
    case edBSB:
      return u"bsb";
    case edAH:
      return u"ah";
  }
  return u"";
}

// The value of a side function; nullopt for another name or the layer's own
// side in that side's expression.
std::optional<double> SideValue(const TText& aFunction, TExpressionDestination aDestination,
                                const TLinkedLayer& aLayer) {
  const TOutlineMetrics& m = *aLayer.Metrics;
  // Stops a side from being defined by itself while the layer's other sides stay readable: rsb may
  // use lsb, but lsb inside the lsb expression gives nullopt.
  const auto own = [&](TExpressionDestination aSide) { return aLayer.IsOwnLayer && aDestination == aSide; };
  if (aFunction == u"lsb") return own(edLSB) ? std::nullopt : std::optional(m.ValueLSBSlanted());
  if (aFunction == u"rsb") return own(edRSB) ? std::nullopt : std::optional(m.ValueRSBSlanted());
  if (aFunction == u"aw") return own(edAW) ? std::nullopt : std::optional(m.ValueAW());
  if (aFunction == u"tsb") return own(edTSB) ? std::nullopt : std::optional(m.ValueTSB());
  if (aFunction == u"bsb") return own(edBSB) ? std::nullopt : std::optional(m.ValueBSB());
  if (aFunction == u"ah") return own(edAH) ? std::nullopt : std::optional(m.ValueAH());
  // Top is the lower edge and Bottom the upper one: an ink box from -10 to 700 gives bt 700, bb
  // -10 and bh 710.
  const TDoubleRect ink = aLayer.Outline->BoundingBoxInk();
  if (aFunction == u"bl") return ink.Left;
  if (aFunction == u"br") return ink.Right;
  if (aFunction == u"bw") return ink.Right - ink.Left;
  if (aFunction == u"bt") return ink.Bottom;
  if (aFunction == u"bb") return ink.Top;
  if (aFunction == u"bh") return ink.Bottom - ink.Top;
  return std::nullopt;
}

std::optional<double> SnapMetric(const TText& aName, const TLinkedFontMetrics& aMetrics) {
  if (aName == u"typoascender") return aMetrics.TypoAscender;
  if (aName == u"typodescender") return aMetrics.TypoDescender;
  if (aName == u"xheight") return aMetrics.xHeight;
  if (aName == u"capheight") return aMetrics.CapHeight;
  if (aName == u"baseline" || aName == u"origin") return 0.0;
  return std::nullopt;
}

// The position of the member at element aElement among the outline's members.
int32_t MemberIndexOf(const TOutlineBase& aOutline, int32_t aElement) {
  // Element indexes count paths as well, member indexes do not: in path, member, path, member the
  // element 3 is member 1.
  int32_t members = 0;
  for (int32_t i = 0; i < aElement; ++i)
    if (aOutline.Elements()[i]->ElementType() == etComponent) ++members;
  return members;
}

}  // namespace

TText TOutlineMetrics::EffectiveExpression(TExpressionDestination aSide) const {
  switch (Target(aSide)) {
    case etGlyph:
      return fParent ? fParent->GlyphExpression(aSide) : TText();
    case etLayer:
      return Expression(aSide);
    default:
      return TText();
  }
}

bool TOutlineMetrics::HasEffectiveExpression(TExpressionDestination aSide) const {
  switch (Target(aSide)) {
    case etGlyph:
      return fParent && !fParent->GlyphExpression(aSide).empty();
    case etLayer:
      return !Expression(aSide).empty();
    default:
      return false;
  }
}

// Each result is applied before the next side is evaluated, so an expression sees the new values
// of the sides ahead of it. The advances come after their bearings because evaluateAdvance has to
// know which of those have expressions.
void TOutlineMetrics::UpdateLinkedMetrics() {
  // Done before the early return, or a failure from an earlier evaluation would remain after the
  // expressions are gone.
  fExpressionValid.fill(true);
  // With no side to evaluate nothing below changes.
  if (std::all_of(fTargets.begin(), fTargets.end(), [](TExpressionTarget aTarget) {
        return aTarget != etGlyph && aTarget != etLayer;
      }))
    return;
  std::array<bool, kMetricSideCount> has{};
  // The side's value, or nullopt when it has no expression or it failed.
  const auto evaluate = [&](TExpressionDestination aSide) -> std::optional<int32_t> {
    const TText text = EffectiveExpression(aSide);
    if (text.empty()) return std::nullopt;
    // Set before the expression runs, so a bearing whose expression fails still counts when the
    // advance is checked.
    has[Side(aSide)] = true;
    TBasicExpression expression(
        [this](TBasicExpression&, TExpressionDestination aDestination, const TText& aFunction,
               const std::vector<TText>& aParams, bool& aValid, double& aValue) {
          LinkedMetricsResolver(aDestination, aFunction, aParams, aValid, aValue);
        },
        aSide);
    const bool valid = expression.Process(text);
    // A value that left the 32-bit range was clamped: not a result.
    const int32_t value = expression.Value();
    if (!valid || value == std::numeric_limits<int32_t>::min() || value == std::numeric_limits<int32_t>::max()) {
      fExpressionValid[Side(aSide)] = false;
      return std::nullopt;
    }
    return value;
  };
  // An advance whose two side bearings both have expressions is over-determined.
  const auto evaluateAdvance = [&](TExpressionDestination aSide, TExpressionDestination aFirst,
                                   TExpressionDestination aSecond) -> std::optional<int32_t> {
    if (EffectiveExpression(aSide).empty()) return std::nullopt;
    if (has[Side(aFirst)] && has[Side(aSecond)]) {
      has[Side(aSide)] = true;
      fExpressionValid[Side(aSide)] = false;
      return std::nullopt;
    }
    return evaluate(aSide);
  };

  // A side that already rounds to its result stands: the results are whole
  // units, and setting a fractional side (a slanted one) to one would move
  // the outline and its members by the fraction on every evaluation.
  // The current side is measured only for a result: measuring a slanted
  // side computes the outline's bounding box.
  const auto changes = [](const std::optional<int32_t>& aValue, auto aCurrent) {
    return aValue && *aValue != aCurrent();
  };
  std::optional<int32_t> rsb, bsb;
  if (const auto lsb = evaluate(edLSB); changes(lsb, [this] { return IntValueLSBSlanted(); })) SetLSBValueTL14(*lsb);
  if (rsb = evaluate(edRSB); changes(rsb, [this] { return IntValueRSBSlanted(); })) SetRSBValueTL14(*rsb);
  if (const auto aw = evaluateAdvance(edAW, edLSB, edRSB); changes(aw, [this] { return IntValueAW(); })) {
    InitAW(*aw);
    // With only the right bearing given, the outline is placed against the new advance: aw 600,
    // right edge 520 and rsb 50 give an offset of 600 - 520 - 50 = 30. A failed rsb has no value
    // and skips this.
    if (has[Side(edRSB)] && !has[Side(edLSB)] && rsb)
      SetHorizontalOffset(*aw - Outline().BoundingBoxRevSlanted().Right - *rsb);
  }
  if (const auto tsb = evaluate(edTSB); changes(tsb, [this] { return IntValueTSB(); })) SetTSBValueTL14(*tsb);
  if (bsb = evaluate(edBSB); changes(bsb, [this] { return IntValueBSB(); })) SetBSBValueTL14(*bsb);
  if (const auto ah = evaluateAdvance(edAH, edTSB, edBSB); changes(ah, [this] { return IntValueAH(); })) {
    InitAH(*ah);
    // Worked out from the lower edge, Top, hence the plus sign: ah 1000, Top -200 and bsb 100 give
    // 1000 - 200 - 100 = 700.
    if (has[Side(edBSB)] && !has[Side(edTSB)] && bsb)
      SetVerticalOffset(*ah + Outline().BoundingBoxRevSlanted().Top - *bsb);
  }
}

// Evaluates afresh, then switches each failed side to etValue; the expression text itself is not
// erased here.
void TOutlineMetrics::ClearInvalidExpressions() {
  UpdateLinkedMetrics();
  for (size_t side = 0; side < kMetricSideCount; ++side)
    if (!fExpressionValid[side]) fTargets[side] = etValue;
}

void TOutlineMetrics::LinkedMetricsResolver(TExpressionDestination aDestination, const TText& aFunction,
                                            const std::vector<TText>& aParams, bool& aValid,
                                            double& aValue) const {
  // False from the start, so each early return below reports a failure.
  aValid = false;
  ILinkedMetricsOwner* owner = fParent ? fParent->LinkedMetricsOwner() : nullptr;
  TText function = aFunction == u"umm" ? TText(u"comp") : aFunction;
  // Reads the layer's own side even while that side is being evaluated, which SideValue refuses.
  // Until the members have been positioned automatically it gives no result.
  if (function == u"self" && aParams.empty()) {
    if (!owner || !owner->GlyphAutoAttachProcessed()) return;
    switch (aDestination) {
      case edLSB: aValue = IntValueLSBSlanted(); break;
      case edRSB: aValue = IntValueRSBSlanted(); break;
      case edAW: aValue = ValueAW(); break;
      case edTSB: aValue = IntValueTSB(); break;
      case edBSB: aValue = IntValueBSB(); break;
      case edAH: aValue = IntValueAH(); break;
    }
    aValid = true;
    return;
  }
  // A reference without a function means the side being evaluated: one to glyph n in the rsb
  // expression reads the rsb of n.
  if (function.empty()) function = SideName(aDestination);
  if (!owner || aParams.size() > 2) return;
  const TText name = aParams.empty() ? TText() : aParams[0];
  const TText master = aParams.size() < 2 ? TText() : aParams[1];
  const TBaseLayer* layer = master.empty() ? owner->LinkedBaseLayer() : owner->LinkedMasterByName(master);
  if (layer == nullptr) return;

  if (function == u"snap") {
    TLinkedFontMetrics metrics;
    const std::optional<double> value = owner->LinkedFontMetrics(*layer, metrics) ? SnapMetric(name, metrics) : std::nullopt;
    if (!value) return;
    // The bearing is the distance from the ink to the metric: xheight 500 and an upper edge at 512
    // give a tsb of -12, baseline 0 and a lower edge at -12 a bsb of -12. Other sides give no
    // result.
    const TDoubleRect ink = Outline().BoundingBoxInk();
    if (aDestination == edTSB) aValue = *value - ink.Bottom;
    else if (aDestination == edBSB) aValue = ink.Top - *value;
    else return;
    aValid = true;
    return;
  }

  const TOutlineBase& outline = Outline();
  const TObjectEx* referenced = nullptr;
  double scale = 1;
  int32_t member = -1;
  // Refers to the outline's first element, which has to be a member; a name parameter is ignored.
  // Only this case takes over a scale, comp keeps 1.
  if (function == u"base") {
    const TOutlineComponent* first = outline.Elements().Count() > 0 ? outline.Elements()[0]->AsComponent() : nullptr;
    if (!first) return;
    member = 0;
    referenced = first->Component().fGlyph;
    scale = first->Component().xScale;
  } else {
    referenced = name.empty() ? owner->LinkedGlyph() : owner->LinkedGlyphByName(name);
  }
  if (referenced == nullptr) return;

  // Lives to the end of the function, so it covers the update below, which may evaluate the
  // glyph's own expressions and come back here. A chain of references that reaches the depth limit
  // ends with no result.
  TLinkedMetricsDepth depth;
  if (!depth.Entered()) return;
  owner->UpdateGlyphLinkedMetrics(referenced);
  // Kept as a local because m below refers into it, and Holder may be what keeps that layer alive.
  const TLinkedLayer instance = owner->LinkedGlyphLayer(referenced, *layer);
  if (!instance.Metrics || !instance.Outline) return;

  if (function == u"comp") {
    if (name.empty()) return;
    // When the name occurs more than once, the right and bottom sides measure from the last such
    // member, the others from the first.
    const bool last = aDestination == edRSB || aDestination == edBSB;
    member = last ? outline.Elements().FindLast(name) : outline.Elements().FindFirst(name);
    if (member < 0) return;
  } else if (function != u"base") {
    if (const std::optional<double> value = SideValue(function, aDestination, instance)) {
      aValue = *value;
      aValid = true;
    }
    return;
  }

  const TOutlineMetrics& m = *instance.Metrics;
  const double angle = owner->LinkedItalicAngle(*owner->LinkedBaseLayer()) * kDegreesToRadians;
  const TDoubleRect k = outline.GetSkewedBoundingBox(MemberIndexOf(outline, member), angle);
  const TDoubleRect slant = outline.BoundingBoxRevSlanted();
  const TDoubleRect ink = outline.BoundingBoxInk();
  switch (aDestination) {
    case edLSB:
      // The outline's reach beyond the member is taken off the glyph's bearing: lsb 60, outline
      // edge 10 and member edge 40 give 60 + 10 - 40 = 30. A negative scale mirrors the member, so
      // its left side takes the glyph's right bearing: scale -1 and rsb 50 count as 50.
      aValue = (scale >= 0 ? scale * m.ValueLSBSlanted() : -scale * m.ValueRSBSlanted()) + slant.Left - k.Left;
      break;
    case edRSB:
      aValue = (scale >= 0 ? scale * m.ValueRSBSlanted() : -scale * m.ValueLSBSlanted()) - slant.Right + k.Right;
      break;
    case edAW: aValue = m.ValueAW(); break;
    // The vertical bearings are not scaled: tsb 100, outline top 750 and member top 520 give 100 -
    // 750 + 520 = -130.
    case edTSB: aValue = m.ValueTSB() - ink.Bottom + k.Bottom; break;
    case edBSB: aValue = m.ValueBSB() + ink.Top - k.Top; break;
    case edAH: aValue = m.ValueAH(); break;
  }
  aValid = std::isfinite(aValue);
}

}  // namespace glyphtide
