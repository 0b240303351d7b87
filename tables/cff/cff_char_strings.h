// The CharStrings INDEX of a font entry and the Type 2 charstring
// interpreter that draws one glyph into an outline: the operand stack,
// the transient array, hints stepped over, subroutine calls within a depth
// and an operator budget.
#pragma once

#include <array>
#include <cstdint>

#include "fontdata/coordinate_point.h"
#include "fontdata/matrix.h"
#include "tables/cff/cff_index.h"
#include "tables/cff/cff_operators.h"

namespace glyphtide {

class TContour;
class TOutlineBase;

inline constexpr int32_t kCFFMaxOperands = 48;
inline constexpr int32_t kCFFMaxCallDepth = 10;
// Operators one glyph may run, subroutines included: far above any real
// glyph, low enough to stop a fan-out of calls quickly.
inline constexpr int64_t kCFFMaxGlyphOperators = 2'000'000;
// Points one glyph may draw.
inline constexpr int64_t kCFFMaxGlyphPoints = 500'000;

struct TCFFOperandStack {
  std::array<double, kCFFMaxOperands> fItems{};
  int32_t fCount = 0;
  int32_t fHintCount = 0;
  int32_t fMaskLength = 0;
  int32_t fCallDepth = 0;

  // Full: "Stack overflow"; empty: "Stack underflow".
  void Push(double aValue);
  double Pop();
  // The bottom item (the first operand in file order).
  double Shift();
  void Clear() { fCount = fBottom = 0; }
  void Reset() { fCount = fBottom = fHintCount = fMaskLength = fCallDepth = 0; }
  // With aRaise, items left raise "Expected empty stack but still %d items left".
  void CheckEmpty(bool aRaise) const;

 private:
  int32_t fBottom = 0;  // items before it were shifted out
  friend class TCFFCharStrings;
};

class TCFFCharStrings : public TCFFStreamIndex {
 public:
  using TCFFStreamIndex::TCFFStreamIndex;

  // Draws charstring aIndex into aOutline: contours transformed by
  // aMatrix; aLocal and aGlobal the subroutines it may call.
  void LoadGlyphFromStream(int32_t aIndex, const TCFFSubroutines& aLocal, const TCFFSubroutines& aGlobal,
                           const TCM& aMatrix, TOutlineBase& aOutline);
  void Clear() override;

  // The accented composite the last glyph ended in (endchar with 4 operands).
  bool fIsComposite = false;
  int32_t fCompositeCharacterCodeA = 0;  // the accent's standard-encoding code
  int32_t fCompositeCharacterCodeB = 0;  // the base's code
  int32_t fCompositeCharacterCodeAOffsetX = 0;
  int32_t fCompositeCharacterCodeAOffsetY = 0;
  int32_t fDefaultWidthX = 0;
  int32_t fNominalWidthX = 0;

 private:
  // One program (the charstring or a subroutine).
  void Interpret(const TCFFBytes& aProgram);
  // Reads operands up to the next operator; tt2NoOperator at the end.
  TType2Operator ReadOperator(TFontReader& aReader);
  void Execute(TType2Operator aOperator, TFontReader& aReader);
  void TakeWidth(TType2Operator aOperator);
  void CallSubroutine(const TCFFSubroutines& aSubroutines);
  void StepOverMask(TFontReader& aReader);
  void Arithmetic(TType2Operator aOperator);

  void MoveTo(double aDx, double aDy);
  void LineTo(double aDx, double aDy);
  void CurveTo(double aDxa, double aDya, double aDxb, double aDyb, double aDxc, double aDyc);
  void HVLines(bool aHorizontal);
  void HVCurves(bool aHorizontal);
  void SameDirectionCurves(bool aHorizontal);
  void Flex(TType2Operator aOperator);
  void CloseContour();

  std::array<double, 33> fTransientArray{};
  TCFFOperandStack fStack;
  TOutlineBase* fLayer = nullptr;
  TContour* fCurrentContour = nullptr;
  TCoordinatePoint CurrentCoordinate;
  TCoordinatePoint fPreviousCoordinate;
  TCoordinatePoint fCoordinateA, fCoordinateB, fCoordinateC;
  TCM fMatrix;
  const TCFFSubroutines* fLocal = nullptr;
  const TCFFSubroutines* fGlobal = nullptr;
  int64_t fOperators = 0;
  int64_t fPoints = 0;
  void CountPoints(int32_t aCount);
  bool fWidthChecked = false;
  bool fEnded = false;
};

}  // namespace glyphtide
