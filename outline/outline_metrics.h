// The metrics of one outline of a glyph layer: the horizontal and vertical
// origin and advance, and per side a linked-metrics expression with the
// choice of where the side's value comes from. Side bearings are never
// stored: they derive from the outline's boxes, so setting one moves the
// outline or changes an advance.
//
// Sections: outline_metrics.cpp (values, setters, initialisers),
// outline_metrics_streams.cpp (generation-14 and universal records).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "fontdata/double_rect.h"
#include "fontdata/font_enums.h"
#include "foundation/exceptions.h"
#include "foundation/expression.h"
#include "foundation/text.h"

namespace glyphtide {

class ILinkedMetricsOwner;
class TOutlineBase;
class TStream;

// What the metrics ask of the layer they belong to.
class IOutlineMetricsOwner {
 public:
  virtual ~IOutlineMetricsOwner() = default;
  // The outline the side bearings are measured on (the layer's main outline).
  virtual TOutlineBase& MetricsOutline() const = 0;
  // Moves, in every glyph of the font, the default-layer members that use
  // this layer's glyph by (aDiffX, 0).
  virtual void MoveCompositeMembers(double aDiffX) = 0;
  // The glyph's own linked-metrics expression of a side.
  virtual TText GlyphExpression(TExpressionDestination aSide) const = 0;
  // What expressions look up; without it every name is invalid.
  virtual ILinkedMetricsOwner* LinkedMetricsOwner() const { return nullptr; }
};

// References from one glyph's expressions to another's evaluate that glyph
// first; a chain deeper than this is invalid.
inline constexpr int32_t kMaxLinkedMetricsDepth = 64;

inline constexpr int32_t kMetricSideCount = 6;

class TOutlineMetrics : public TObjectEx {
 public:
  explicit TOutlineMetrics(IOutlineMetricsOwner* aParent) : fParent(aParent) {}
  ~TOutlineMetrics() override { OnChange = nullptr; }
  TOutlineMetrics(const TOutlineMetrics&) = delete;
  TOutlineMetrics& operator=(const TOutlineMetrics&) = delete;

  std::function<void(TOutlineMetrics& aSender)> OnChange;
  IOutlineMetricsOwner* Parent() const { return fParent; }

  // Plain access.
  void Changed();
  // Offsets, advances, targets and expressions; no notice.
  void Assign(const TOutlineMetrics& aSource);
  // Offsets and advances to 0, no notice.
  void Clear();
  void ClearExpressions();
  bool EqualHorizontal(const TOutlineMetrics& aOther) const;
  bool EqualHorizontalSlanted(const TOutlineMetrics& aOther) const;

  double HorizontalOffset() const { return fHorizontalOffset; }
  double VerticalOffset() const { return fVerticalOffset; }
  double ValueAW() const { return fAdvanceWidth; }
  double ValueAH() const { return fAdvanceHeight; }
  double HorDiff() const { return fHorDiff; }

  // Derived values.
  double ValueLSB() const;
  double ValueRSB() const;
  double ValueTSB() const;
  double ValueBSB() const;
  double ValueLSBSlanted() const;
  double ValueRSBSlanted() const;
  int32_t IntValueLSB() const;
  int32_t IntValueRSB() const;
  int32_t IntValueTSB() const;
  int32_t IntValueBSB() const;
  int32_t IntValueAW() const;
  int32_t IntValueAH() const;
  int32_t IntValueLSBSlanted() const;
  int32_t IntValueRSBSlanted() const;
  // The hmtx / vmtx side bearings, on the point box.
  int32_t IntValueHmxtLSB() const;
  int32_t IntValueHmxtRSB() const;
  int32_t IntValueHmxtTSB() const;
  int32_t IntValueHmxtBSB() const;
  int32_t PosLSB() const;
  int32_t PosRSB() const;
  int32_t PosTSB() const;
  int32_t PosBSB() const;

  // Stored values; each does nothing for a value within 1e-4 of the stored one.
  // Moves the outline by (x - HorizontalOffset, 0); the field keeps its value.
  void SetHorizontalOffset(double x);
  void SetVerticalOffset(double aValue);
  // A negative advance becomes 0.
  void InitAW(double aAW);
  void InitAH(double aAH);

  // Sides.
  void SetLSBValueTL14(double aLSB);
  void SetRSBValueTL14(int32_t aRSB);
  void SetTSBValueTL14(int32_t aTSB);
  void SetBSBValueTL14(int32_t aBSB);

  // Initialisers of readers and generators.
  void InitMetrics(double aLSB, double aAW, bool aPropagate);
  void InitSB(int32_t aLSB, int32_t aRSB);
  void InitHmtxMetrics(double aLSB, double aAW);
  void InitMetricsTL13(double aLSB, double aAW);
  void FixLSB();
  void InitVerticalMetrics(double aTSB, double aAH);
  void InitVerticalMetricsOffset(double aOffset, double aAH);
  void InitVerticalMetricsOrigin(double aVertOrigin, double aVertWidth) {
    InitVerticalMetricsOffset(aVertOrigin, aVertWidth);
  }
  // Variation deltas: the offset through SetHorizontalOffset, the rest added
  // as they are, without clamping or notice.
  void VFInc(double aDeltaHorOffset, double aDeltaHorAdvWth, double aDeltaVerOffset, double aDeltaVerAdvHgt);

  // Expressions and targets, by side.
  const TText& Expression(TExpressionDestination aSide) const { return fExpressions[Side(aSide)]; }
  // Stores the trimmed text when it differs, then notifies.
  void SetExpression(TExpressionDestination aSide, TTextView aValue);
  TExpressionTarget Target(TExpressionDestination aSide) const { return fTargets[Side(aSide)]; }
  // etReset is stored as etValue.
  void SetTarget(TExpressionDestination aSide, TExpressionTarget aValue);
  bool ExpressionValid(TExpressionDestination aSide) const { return fExpressionValid[Side(aSide)]; }
  void SetExpressionValid(TExpressionDestination aSide, bool aValue) { fExpressionValid[Side(aSide)] = aValue; }

#define GLYPHTIDE_METRICS_SIDE(Name)                                                              \
  const TText& Expression##Name() const { return Expression(ed##Name); }                         \
  void SetExpression##Name(TTextView aValue) { SetExpression(ed##Name, aValue); }                \
  TExpressionTarget Target##Name() const { return Target(ed##Name); }                            \
  void SetTarget##Name(TExpressionTarget aValue) { SetTarget(ed##Name, aValue); }                \
  bool ExpressionValid##Name() const { return ExpressionValid(ed##Name); }
  GLYPHTIDE_METRICS_SIDE(LSB)
  GLYPHTIDE_METRICS_SIDE(RSB)
  GLYPHTIDE_METRICS_SIDE(AW)
  GLYPHTIDE_METRICS_SIDE(TSB)
  GLYPHTIDE_METRICS_SIDE(BSB)
  GLYPHTIDE_METRICS_SIDE(AH)
#undef GLYPHTIDE_METRICS_SIDE

  // Linked metrics (linked_metrics.cpp). Every validity flag is set, then
  // the effective expressions are evaluated side by side (LSB, RSB, AW, TSB,
  // BSB, AH) and applied; a side that fails keeps its value, its flag false.
  void UpdateLinkedMetrics();
  // UpdateLinkedMetrics, then every invalid side's target becomes etValue.
  void ClearInvalidExpressions();
  // The expression of a side that its target chooses; empty for none.
  TText EffectiveExpression(TExpressionDestination aSide) const;
  // Whether EffectiveExpression is not empty, without copying it.
  bool HasEffectiveExpression(TExpressionDestination aSide) const;
  // Resolves one name or function of an expression of side aDestination.
  void LinkedMetricsResolver(TExpressionDestination aDestination, const TText& aFunction,
                             const std::vector<TText>& aParams, bool& aValid, double& aValue) const;

  bool UseBaseLeft() const { return UsesBase(edLSB); }
  bool UseBaseWidth() const { return UsesBase(edAW); }
  bool UseBaseRight() const { return UsesBase(edRSB) || (UseBaseLeft() && UseBaseWidth()); }

  // Streams (outline_metrics_streams.cpp). A damaged record raises
  // EReadError before anything is changed.
  void SaveToStreamTL14(TStream& aStream) const;
  void LoadFromStreamTL14(TStream& aStream, int32_t aVersion);
  void SaveToUniversalStream(TStream& aStream) const;
  void LoadFromUniversalStream(TStream& aStream, double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                               TMetricsPropertyFlags aMetricsPropertyFlags);

 private:
  using TExpressions = std::array<TText, kMetricSideCount>;
  using TTargets = std::array<TExpressionTarget, kMetricSideCount>;

  static size_t Side(TExpressionDestination aSide) { return static_cast<size_t>(aSide); }
  TOutlineBase& Outline() const;
  TDoubleRect Ink() const;
  TDoubleRect Point() const;
  TDoubleRect Slant() const;
  void MoveCompositeMembers(double aDiffX);
  bool UsesBase(TExpressionDestination aSide) const;
  void SaveExpressionsToStream(TStream& aStream) const;
  static void LoadExpressionsFromStream(TStream& aStream, TExpressions& aExpressions, TTargets& aTargets);

  IOutlineMetricsOwner* fParent;  // not owned
  double fHorizontalOffset = 0;
  double fAdvanceWidth = 0;
  double fVerticalOffset = 0;
  double fAdvanceHeight = 0;
  TTargets fTargets{etValue, etValue, etValue, etValue, etValue, etValue};
  TExpressions fExpressions;
  std::array<bool, kMetricSideCount> fExpressionValid{true, true, true, true, true, true};
  double fLegacyTL13LSB = 0;
  double fHorDiff = 0;
};

}  // namespace glyphtide
