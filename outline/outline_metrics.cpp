/*
 * Turns the stored offsets and advances, together with the outline's boxes, into side bearings,
 * and works back from a wanted bearing to a move or a new advance. Derived values fetch their box
 * from the owner's outline at each call, so they follow every edit without a refresh. The side
 * setters and initialisers measure first, then go through SetHorizontalOffset, SetVerticalOffset,
 * InitAW and InitAH, which skip tiny changes and notify through Changed. Assign and the clearing
 * methods write the fields directly.
 */
#include "outline/outline_metrics.h"

#include <cmath>

#include "fontdata/comparisons.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"

namespace glyphtide {

TOutlineBase& TOutlineMetrics::Outline() const {
  // Everything measured on a box needs an owner and raises without one. The stored values and the
  // Pos methods work without it.
  if (fParent == nullptr) RaiseError(u"Outline metrics without a layer");
  return fParent->MetricsOutline();
}

TDoubleRect TOutlineMetrics::Ink() const { return Outline().BoundingBoxInk(); }
TDoubleRect TOutlineMetrics::Point() const { return Outline().BoundingBox(); }
TDoubleRect TOutlineMetrics::Slant() const { return Outline().BoundingBoxRevSlanted(); }

void TOutlineMetrics::MoveCompositeMembers(double aDiffX) {
  if (fParent != nullptr) fParent->MoveCompositeMembers(aDiffX);
}

void TOutlineMetrics::Changed() {
  if (OnChange) OnChange(*this);
}

// The validity flags, fHorDiff, fLegacyTL13LSB, the owner and OnChange are not taken over.
void TOutlineMetrics::Assign(const TOutlineMetrics& aSource) {
  if (&aSource == this) return;
  fHorizontalOffset = aSource.fHorizontalOffset;
  fAdvanceWidth = aSource.fAdvanceWidth;
  fVerticalOffset = aSource.fVerticalOffset;
  fAdvanceHeight = aSource.fAdvanceHeight;
  fTargets = aSource.fTargets;
  fExpressions = aSource.fExpressions;
}

void TOutlineMetrics::Clear() { fHorizontalOffset = fAdvanceWidth = fVerticalOffset = fAdvanceHeight = 0; }

void TOutlineMetrics::ClearExpressions() {
  for (TText& expression : fExpressions) expression.clear();
}

bool TOutlineMetrics::EqualHorizontal(const TOutlineMetrics& aOther) const {
  // Rounded values are compared, so advances of 499.9 and 500.2 count as equal. The right bearing
  // is not compared and may differ when the ink widths do.
  return IntValueLSB() == aOther.IntValueLSB() && IntValueAW() == aOther.IntValueAW();
}

bool TOutlineMetrics::EqualHorizontalSlanted(const TOutlineMetrics& aOther) const {
  return IntValueLSBSlanted() == aOther.IntValueLSBSlanted() && IntValueAW() == aOther.IntValueAW();
}

// --- derived values

double TOutlineMetrics::ValueLSB() const { return Ink().Left - fHorizontalOffset; }
// With offset 0, advance 600 and ink from 50 to 540, LSB is 50 and RSB is 60.
double TOutlineMetrics::ValueRSB() const { return fHorizontalOffset + fAdvanceWidth - Ink().Right; }
// The box's Bottom is used as its upper edge and Top as its lower one. With vertical offset 800,
// advance 1000, Bottom 700 and Top -150, TSB is 100 and BSB is 50.
double TOutlineMetrics::ValueTSB() const { return fVerticalOffset - Ink().Bottom; }
double TOutlineMetrics::ValueBSB() const { return fAdvanceHeight - fVerticalOffset + Ink().Top; }
double TOutlineMetrics::ValueLSBSlanted() const { return Slant().Left - fHorizontalOffset; }
double TOutlineMetrics::ValueRSBSlanted() const { return fHorizontalOffset + fAdvanceWidth - Slant().Right; }

int32_t TOutlineMetrics::IntValueLSB() const { return RoundToInt(ValueLSB()); }
int32_t TOutlineMetrics::IntValueRSB() const { return RoundToInt(ValueRSB()); }
int32_t TOutlineMetrics::IntValueTSB() const { return RoundToInt(ValueTSB()); }
int32_t TOutlineMetrics::IntValueBSB() const { return RoundToInt(ValueBSB()); }
int32_t TOutlineMetrics::IntValueAW() const { return RoundToInt(fAdvanceWidth); }
int32_t TOutlineMetrics::IntValueAH() const { return RoundToInt(fAdvanceHeight); }
int32_t TOutlineMetrics::IntValueLSBSlanted() const { return RoundToInt(ValueLSBSlanted()); }
int32_t TOutlineMetrics::IntValueRSBSlanted() const { return RoundToInt(ValueRSBSlanted()); }

int32_t TOutlineMetrics::IntValueHmxtLSB() const { return RoundToInt(Point().Left - fHorizontalOffset); }
int32_t TOutlineMetrics::IntValueHmxtRSB() const {
  return RoundToInt(fHorizontalOffset + fAdvanceWidth - Point().Right);
}
int32_t TOutlineMetrics::IntValueHmxtTSB() const { return RoundToInt(fVerticalOffset - Point().Bottom); }
int32_t TOutlineMetrics::IntValueHmxtBSB() const {
  return RoundToInt(fAdvanceHeight - fVerticalOffset + Point().Top);
}

int32_t TOutlineMetrics::PosLSB() const { return RoundToInt(fHorizontalOffset); }
// The sum is rounded, not its parts: 0.4 + 500.4 gives 501, where PosLSB plus IntValueAW would
// give 500.
int32_t TOutlineMetrics::PosRSB() const { return RoundToInt(fHorizontalOffset + fAdvanceWidth); }
int32_t TOutlineMetrics::PosTSB() const { return RoundToInt(fVerticalOffset); }
int32_t TOutlineMetrics::PosBSB() const { return RoundToInt(fVerticalOffset - fAdvanceHeight); }

// --- stored values

void TOutlineMetrics::SetHorizontalOffset(double x) {
  if (RoughlyEqual(x, fHorizontalOffset)) return;
  // With a stored offset of 0, x = 20 takes an ink left of 50 to 70. As the field is not updated,
  // the same call again moves the outline another 20; x acts as a step, not as a position to
  // reach.
  Outline().MoveOutline(x - fHorizontalOffset, 0);
  Changed();
}

void TOutlineMetrics::SetVerticalOffset(double aValue) {
  if (RoughlyEqual(aValue, fVerticalOffset)) return;
  // Unlike the horizontal setter, this stores the value and leaves the outline where it is.
  fVerticalOffset = aValue;
  Changed();
}

void TOutlineMetrics::InitAW(double aAW) {
  // Clamped before the comparison, so -5 on a stored advance of 0 changes nothing and sends no
  // notice.
  if (aAW < 0) aAW = 0;
  if (RoughlyEqual(aAW, fAdvanceWidth)) return;
  fAdvanceWidth = aAW;
  Changed();
}

void TOutlineMetrics::InitAH(double aAH) {
  if (aAH < 0) aAH = 0;
  if (RoughlyEqual(aAH, fAdvanceHeight)) return;
  fAdvanceHeight = aAH;
  Changed();
}

// --- sides

void TOutlineMetrics::SetLSBValueTL14(double aLSB) {
  // Measured before the move, which changes the box. With offset 0, going from 50 to 70 gives d =
  // 20: the outline moves by 20 and the advance grows from 600 to 620, so the right bearing is
  // kept. One call can notify up to three times.
  const double d = aLSB - ValueLSBSlanted();
  SetHorizontalOffset(d);
  InitAW(fAdvanceWidth + d);
  Changed();
}

void TOutlineMetrics::SetRSBValueTL14(int32_t aRSB) {
  const TDoubleRect slant = Slant();
  // Only the advance changes: left bearing 50, slanted width 490 and aRSB 60 give 600.
  InitAW(ValueLSBSlanted() + slant.Width() + aRSB);
}

void TOutlineMetrics::SetTSBValueTL14(int32_t aTSB) {
  // Offset and advance grow by the same d, which keeps the bottom bearing: raising TSB from 100 to
  // 130 takes 800 to 830 and 1000 to 1030. The advance starts from its rounded value, so a
  // fraction in it is lost.
  const double d = aTSB - ValueTSB();
  SetVerticalOffset(fVerticalOffset + d);
  InitAH(IntValueAH() + d);
}

void TOutlineMetrics::SetBSBValueTL14(int32_t aBSB) {
  const double d = aBSB - ValueBSB();
  InitAH(IntValueAH() + d);
}

// --- initialisers

void TOutlineMetrics::InitMetrics(double aLSB, double aAW, bool aPropagate) {
  const double d = aLSB - Ink().Left;
  if (!RoughlyEqual(d, 0)) {
    SetHorizontalOffset(d);
    // Members that use this glyph move the opposite way, so composites still show it in its old
    // place: ink left 30 and aLSB 50 move the outline by 20 and the members by -20.
    if (aPropagate) MoveCompositeMembers(-d);
  }
  InitAW(aAW);
}

void TOutlineMetrics::InitSB(int32_t aLSB, int32_t aRSB) {
  // This also shifts the advance, so InitAW has to come second to set it outright, for example 50
  // + 490 + 60 = 600.
  SetLSBValueTL14(aLSB);
  InitAW(aLSB + Ink().Width() + aRSB);
}

void TOutlineMetrics::InitHmtxMetrics(double aLSB, double aAW) {
  // The outline stays put and only the difference is kept: aLSB 50 with a point box starting at 48
  // stores 2.
  fHorDiff = aLSB - Point().Left;
  InitAW(aAW);
}

void TOutlineMetrics::InitMetricsTL13(double aLSB, double aAW) {
  fLegacyTL13LSB = aLSB;
  InitAW(aAW);
}

void TOutlineMetrics::FixLSB() {
  // Uses the bearing that InitMetricsTL13 stored, so that call must come first; otherwise the
  // target is the initial 0. A gap of up to 0.5 is left alone, while ink at 49 with a stored 50
  // moves by 1 and the members by -1.
  const double d = fLegacyTL13LSB - Ink().Left;
  if (std::fabs(d) <= 0.5) return;
  SetHorizontalOffset(d);
  MoveCompositeMembers(-d);
}

void TOutlineMetrics::InitVerticalMetrics(double aTSB, double aAH) {
  // The top bearing does not depend on the advance, so setting aAH afterwards leaves it as
  // requested.
  const double d = aTSB - ValueTSB();
  SetVerticalOffset(fVerticalOffset + d);
  InitAH(aAH);
}

void TOutlineMetrics::InitVerticalMetricsOffset(double aOffset, double aAH) {
  // aOffset is the lower end of the advance: -200 with a height of 1000 stores 800, and PosBSB
  // then gives -200.
  SetVerticalOffset(aOffset + aAH);
  InitAH(aAH);
}

void TOutlineMetrics::VFInc(double aDeltaHorOffset, double aDeltaHorAdvWth, double aDeltaVerOffset,
                            double aDeltaVerAdvHgt) {
  // Adding the stored offset makes the move exactly the delta. Only this step can notify, and it
  // does so before the other three values are added.
  SetHorizontalOffset(fHorizontalOffset + aDeltaHorOffset);
  fAdvanceWidth += aDeltaHorAdvWth;
  fVerticalOffset += aDeltaVerOffset;
  fAdvanceHeight += aDeltaVerAdvHgt;
}

// --- expressions and targets

void TOutlineMetrics::SetExpression(TExpressionDestination aSide, TTextView aValue) {
  // Trimmed before comparing, so added outer spaces are no change. UsesBase relies on it too,
  // since it matches the stored text exactly.
  TText value = Trim(aValue);
  TText& stored = fExpressions[Side(aSide)];
  if (value == stored) return;
  stored = std::move(value);
  Changed();
}

void TOutlineMetrics::SetTarget(TExpressionDestination aSide, TExpressionTarget aValue) {
  TExpressionTarget& stored = fTargets[Side(aSide)];
  // Compared before etReset is mapped, so etReset on a side that already holds etValue still
  // notifies.
  if (aValue == stored) return;
  stored = aValue == etReset ? etValue : aValue;
  Changed();
}

bool TOutlineMetrics::UsesBase(TExpressionDestination aSide) const {
  static const TText kBase = u"base()";
  // The text counts only where the target selects it: a layer expression of base() is ignored
  // while the target is etGlyph or etValue.
  switch (Target(aSide)) {
    case etGlyph:
      return fParent != nullptr && fParent->GlyphExpression(aSide) == kBase;
    case etLayer:
      return Expression(aSide) == kBase;
    default:
      return false;
  }
}

}  // namespace glyphtide
