// The Type 2 charstring interpreter.
#include "tables/cff/cff_char_strings.h"

#include <cmath>
#include <cstring>

#include "fontdata/font_exception.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"

namespace glyphtide {

namespace {

// Must match the length of fTransientArray, since the index check in Arithmetic relies on it.
constexpr size_t kTransientSlots = 33;

// The check comes before the conversion because turning a NaN or an oversized double into an
// integer is undefined.
int32_t RoundedIndex(double aValue) {
  if (!std::isfinite(aValue) || std::fabs(aValue) > 1e9) RaiseFontException(u"Invalid charstring operand");
  return RoundToInt(aValue);
}

}  // namespace

// --- operand stack

void TCFFOperandStack::Push(double aValue) {
  // The live items lie between fBottom and fCount, and only they count towards the limit. When the
  // array's end is reached but items were shifted out, the live ones move to the front: after 48
  // pushes and 6 shifts, 42 items move to slots 0 to 41 and the new one takes slot 42.
  if (fCount - fBottom >= kCFFMaxOperands) RaiseFontException(u"Stack overflow");
  if (fCount == kCFFMaxOperands) {
    std::memmove(fItems.data(), fItems.data() + fBottom, sizeof(double) * static_cast<size_t>(fCount - fBottom));
    fCount -= fBottom;
    fBottom = 0;
  }
  fItems[static_cast<size_t>(fCount++)] = aValue;
}

double TCFFOperandStack::Pop() {
  if (fCount == fBottom) RaiseFontException(u"Stack underflow");
  const double value = fItems[static_cast<size_t>(--fCount)];
  if (fCount == fBottom) fCount = fBottom = 0;
  return value;
}

double TCFFOperandStack::Shift() {
  if (fCount == fBottom) RaiseFontException(u"Stack underflow");
  const double value = fItems[static_cast<size_t>(fBottom++)];
  // An emptied stack starts again at slot 0, which regains the space that shifting used up.
  if (fCount == fBottom) fCount = fBottom = 0;
  return value;
}

// Without aRaise the leftovers are only traced; the caller has to clear them.
void TCFFOperandStack::CheckEmpty(bool aRaise) const {
  const int32_t left = fCount - fBottom;
  if (left == 0) return;
  if (aRaise) RaiseFontExceptionFmt(u"Expected empty stack but still %d items left", {left});
  FontTraceFmt(u"Expected empty stack but still %d items left", {left});
}

// --- glyph

void TCFFCharStrings::Clear() {
  TCFFStreamIndex::Clear();
  fTransientArray.fill(0);
  fDefaultWidthX = fNominalWidthX = 0;
  CurrentCoordinate = {};
  fCurrentContour = nullptr;
  fIsComposite = false;
}

// Resets the per-glyph state first, since one object draws many glyphs. The subroutine lists and
// the outline are borrowed for this call. New contours are added to the outline; if the program
// raises, those already drawn stay in it.
void TCFFCharStrings::LoadGlyphFromStream(int32_t aIndex, const TCFFSubroutines& aLocal,
                                          const TCFFSubroutines& aGlobal, const TCM& aMatrix,
                                          TOutlineBase& aOutline) {
  const TCFFBytes& program = GetItem(aIndex);
  fStack = {};
  fLayer = &aOutline;
  fCurrentContour = nullptr;
  CurrentCoordinate = fPreviousCoordinate = {};
  fMatrix = aMatrix;
  fLocal = &aLocal;
  fGlobal = &aGlobal;
  fOperators = 0;
  fPoints = 0;
  fWidthChecked = false;
  fEnded = false;
  fIsComposite = false;
  // Runs on an exception too, so no pointer into the caller's outline outlives the call.
  struct TDone {
    TCFFCharStrings& fOwner;
    ~TDone() {
      fOwner.fLayer = nullptr;
      fOwner.fCurrentContour = nullptr;
    }
  } done{*this};
  Interpret(program);
  // A contour left open by a charstring without endchar is closed too.
  CloseContour();
}

// Calls itself through CallSubroutine. A return leaves just this program, while endchar sets
// fEnded and so stops all the levels above as well. The operator count covers the whole glyph,
// which bounds subroutines that call others repeatedly.
void TCFFCharStrings::Interpret(const TCFFBytes& aProgram) {
  TFontReader reader(aProgram.data(), aProgram.size());
  while (!fEnded && !reader.AtEnd()) {
    const TType2Operator op = ReadOperator(reader);
    if (op == tt2NoOperator) break;
    if (++fOperators > kCFFMaxGlyphOperators) RaiseFontException(u"The charstring runs too many operators");
    fPreviousCoordinate = CurrentCoordinate;
    if (op == tt2return) return;
    Execute(op, reader);
  }
}

TType2Operator TCFFCharStrings::ReadOperator(TFontReader& aReader) {
  while (!aReader.AtEnd()) {
    const uint8_t b0 = aReader.ReadUInt8();
    // One byte covers -107 (byte 32) to 107 (byte 246).
    if (b0 >= 32 && b0 <= 246) {
      fStack.Push(b0 - 139);
    } else if (b0 >= 247 && b0 <= 254) {
      const uint8_t b1 = aReader.ReadUInt8();
      if (aReader.Failed()) RaiseFontException(u"The charstring ends inside a number");
      // Two bytes continue where one byte stops: 247 0 is 108 and 250 255 is 1131; 251 0 is -108
      // and 254 255 is -1131.
      fStack.Push(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
    } else if (b0 == 28) {
      const int16_t value = aReader.ReadInt16();
      if (aReader.Failed()) RaiseFontException(u"The charstring ends inside a number");
      fStack.Push(value);
    } else if (b0 == 255) {
      // This form can carry a fraction, which is why the stack holds doubles.
      const double value = ReadCFFFixed(aReader);
      if (aReader.Failed()) RaiseFontException(u"The charstring ends inside a number");
      fStack.Push(value);
    } else if (b0 == kCFFEscape) {
      const uint8_t b1 = aReader.ReadUInt8();
      if (aReader.Failed()) RaiseFontException(u"The charstring ends inside an operator");
      if (b1 >= 38) RaiseFontExceptionFmt(u"Wrong Type 2 Operator bytes %d %d", {int(b0), int(b1)});
      // Two-byte operators are numbered from 1200 by their second byte, so 35 becomes 1235.
      return Type2OperatorOf(1200 + b1);
    } else {
      return Type2OperatorOf(b0);
    }
  }
  return tt2NoOperator;
}

// The first stack-clearing operator may have the glyph's width below its own operands. A
// single-axis move takes one operand, so two mean a width; the others take an even number, so an
// odd count does: 500 10 20 before rmoveto leaves 10 20. The width is discarded here. Other
// operators leave the question open, so a width pushed before a subroutine call is still found
// inside it.
void TCFFCharStrings::TakeWidth(TType2Operator aOperator) {
  if (fWidthChecked || !IsStackClearingOperator(aOperator)) return;
  fWidthChecked = true;
  const int32_t count = fStack.fCount - fStack.fBottom;
  bool width = false;
  if (aOperator == tt2vmoveto || aOperator == tt2hmoveto) {
    if (count > 2) RaiseFontException(u"Problem!");
    width = count == 2;
  } else {
    width = count % 2 == 1;
  }
  if (width) fStack.Shift();
}

// The width is removed first so that the cases see only their own operands. Cases that break go on
// to the leftover check and the clearing at the end; calls and arithmetic return early because
// their operands and results must stay on the stack.
void TCFFCharStrings::Execute(TType2Operator aOperator, TFontReader& aReader) {
  TCFFOperandStack& s = fStack;
  auto count = [&] { return s.fCount - s.fBottom; };
  TakeWidth(aOperator);
  switch (aOperator) {
    case tt2hstem:
    case tt2vstem:
    case tt2hstemhm:
    case tt2vstemhm:
      s.fHintCount += (count() + 1) / 2;
      s.Clear();
      return;
    case tt2hintmask:
    case tt2cntrmask:
      // Operands still waiting are stems without an operator of their own. They must be counted
      // before the mask is stepped over, because its length depends on the number of stems.
      s.fHintCount += (count() + 1) / 2;
      StepOverMask(aReader);
      s.Clear();
      return;
    case tt2rmoveto: {
      // Taken in a separate statement because C++ does not fix the order in which arguments are
      // evaluated; two shifts in one call could swap x and y.
      const double dx = s.Shift();
      MoveTo(dx, s.Shift());
      break;
    }
    case tt2hmoveto:
      MoveTo(s.Shift(), 0);
      break;
    case tt2vmoveto:
      MoveTo(0, s.Shift());
      break;
    case tt2rlineto:
      while (count() >= 2) {
        const double dx = s.Shift();
        LineTo(dx, s.Shift());
      }
      break;
    case tt2hlineto:
    case tt2vlineto:
      HVLines(aOperator == tt2hlineto);
      break;
    case tt2rrcurveto:
    case tt2rcurveline:
      // A trailing line leaves two operands: 14 make two curves and a line.
      while (count() >= 6) {
        double d[6];
        for (double& v : d) v = s.Shift();
        CurveTo(d[0], d[1], d[2], d[3], d[4], d[5]);
      }
      if (aOperator == tt2rcurveline && count() >= 2) {
        const double dx = s.Shift();
        LineTo(dx, s.Shift());
      }
      break;
    case tt2rlinecurve:
      // Stops while six operands remain for the closing curve: 10 make two lines and a curve.
      while (count() >= 8) {
        const double dx = s.Shift();
        LineTo(dx, s.Shift());
      }
      if (count() >= 6) {
        double d[6];
        for (double& v : d) v = s.Shift();
        CurveTo(d[0], d[1], d[2], d[3], d[4], d[5]);
      }
      break;
    case tt2vvcurveto:
    case tt2hhcurveto:
      SameDirectionCurves(aOperator == tt2hhcurveto);
      break;
    case tt2vhcurveto:
    case tt2hvcurveto:
      HVCurves(aOperator == tt2hvcurveto);
      break;
    case tt2hflex:
    case tt2flex:
    case tt2hflex1:
    case tt2flex1:
      Flex(aOperator);
      break;
    case tt2endchar:
      // The four operands are recorded for the caller; the two component glyphs are not drawn
      // here.
      if (count() == 4) {
        fCompositeCharacterCodeAOffsetX = RoundedIndex(s.Shift());
        fCompositeCharacterCodeAOffsetY = RoundedIndex(s.Shift());
        fCompositeCharacterCodeB = RoundedIndex(s.Shift());
        fCompositeCharacterCodeA = RoundedIndex(s.Shift());
        fIsComposite = true;
      }
      s.CheckEmpty(true);
      CloseContour();
      fEnded = true;
      return;
    case tt2callsubr:
      CallSubroutine(*fLocal);
      return;
    case tt2callgsubr:
      CallSubroutine(*fGlobal);
      return;
    case tt2abs:
    case tt2put:
    case tt2get:
      Arithmetic(aOperator);
      return;
    case tt2and:
    case tt2or:
    case tt2not:
    case tt2eq:
    case tt2ifelse:
      RaiseFontException(u"Conditional Operators not implemented yet!");
    case tt2add:
    case tt2sub:
    case tt2div:
    case tt2neg:
    case tt2drop:
    case tt2random:
    case tt2mul:
    case tt2sqrt:
    case tt2dup:
    case tt2exch:
    case tt2index:
    case tt2roll:
      RaiseFontException(u"Arithmetic Operators not implemented yet!");
    case tt2return:
    case tt2dotsection:
    case tt2NoOperator:
    case tt2Reserved:
      s.Clear();
      return;
  }
  // Drawing operators: what they did not take is left over.
  s.CheckEmpty(false);
  s.Clear();
}

void TCFFCharStrings::StepOverMask(TFontReader& aReader) {
  // The length is fixed at the first mask and reused for later ones: nine stems need two bytes.
  // Unskipped mask bytes would be read as numbers or operators.
  if (fStack.fMaskLength == 0) fStack.fMaskLength = (fStack.fHintCount + 7) / 8;
  if (!aReader.Skip(static_cast<size_t>(fStack.fMaskLength)))
    RaiseFontException(u"The hint mask reaches past the end of the charstring");
}

// The number on top of the stack is stored less the bias: with a bias of 107, -107 calls
// subroutine 0. The items below it stay as the subroutine's operands. Ten nested calls are allowed
// and the eleventh raises.
void TCFFCharStrings::CallSubroutine(const TCFFSubroutines& aSubroutines) {
  const int32_t number = RoundedIndex(fStack.Pop()) + aSubroutines.Bias();
  if (number < 0 || number >= aSubroutines.GetCount())
    RaiseFontExceptionFmt(u"Subroutine %d out of range (0..%d)", {number, aSubroutines.GetCount() - 1});
  if (fStack.fCallDepth >= kCFFMaxCallDepth)
    RaiseFontExceptionFmt(u"Subroutine stack limit exceeded %d", {fStack.fCallDepth + 1});
  ++fStack.fCallDepth;
  Interpret(aSubroutines.GetItem(number));
  // Skipped when the subroutine raises; the next glyph starts with a fresh stack and depth 0.
  --fStack.fCallDepth;
}

void TCFFCharStrings::Arithmetic(TType2Operator aOperator) {
  if (aOperator == tt2abs) {
    fStack.Push(std::fabs(fStack.Pop()));
    return;
  }
  // The index lies above the value, so put pops it first. Put also rounds: 2.6 is kept as 3.
  const int32_t index = RoundedIndex(fStack.Pop());
  if (index < 0 || static_cast<size_t>(index) >= kTransientSlots)
    RaiseFontExceptionFmt(u"Transient array index %d out of range", {index});
  if (aOperator == tt2put)
    fTransientArray[static_cast<size_t>(index)] = RoundToInt(fStack.Pop());
  else
    fStack.Push(fTransientArray[static_cast<size_t>(index)]);
}

// --- drawing

void TCFFCharStrings::CountPoints(int32_t aCount) {
  // Counted before the points are added, so the outline does not grow past the limit.
  fPoints += aCount;
  if (fPoints > kCFFMaxGlyphPoints) RaiseFontException(u"The charstring draws too many points");
}

void TCFFCharStrings::MoveTo(double aDx, double aDy) {
  CloseContour();
  CountPoints(1);
  CurrentCoordinate.X += aDx;
  CurrentCoordinate.Y += aDy;
  fCurrentContour = &fLayer->Elements().AddPath(bcCubicCFF)->Contour();
  fCurrentContour->AddNewPointDouble(CurrentCoordinate.X, CurrentCoordinate.Y, true);
}

void TCFFCharStrings::LineTo(double aDx, double aDy) {
  // Drawing without a preceding move opens a contour at the current point.
  if (fCurrentContour == nullptr) MoveTo(0, 0);
  CountPoints(1);
  CurrentCoordinate.X += aDx;
  CurrentCoordinate.Y += aDy;
  fCurrentContour->AddNewPointDouble(CurrentCoordinate.X, CurrentCoordinate.Y, true);
}

// Each pair is relative to the point before it, not to the curve's start: from (100, 100), the
// steps 10 0, 10 20, 0 10 give controls (110, 100) and (120, 120) and the end (120, 130).
void TCFFCharStrings::CurveTo(double aDxa, double aDya, double aDxb, double aDyb, double aDxc, double aDyc) {
  if (fCurrentContour == nullptr) MoveTo(0, 0);
  CountPoints(3);
  fCoordinateA = {CurrentCoordinate.X + aDxa, CurrentCoordinate.Y + aDya};
  fCoordinateB = {fCoordinateA.X + aDxb, fCoordinateA.Y + aDyb};
  fCoordinateC = {fCoordinateB.X + aDxc, fCoordinateB.Y + aDyc};
  fCurrentContour->AddNewPointDouble(fCoordinateA.X, fCoordinateA.Y, false);
  fCurrentContour->AddNewPointDouble(fCoordinateB.X, fCoordinateB.Y, false);
  fCurrentContour->AddNewPointDouble(fCoordinateC.X, fCoordinateC.Y, true);
  CurrentCoordinate = fCoordinateC;
}

void TCFFCharStrings::HVLines(bool aHorizontal) {
  bool horizontal = aHorizontal;
  while (fStack.fCount - fStack.fBottom > 0) {
    const double d = fStack.Shift();
    if (horizontal)
      LineTo(d, 0);
    else
      LineTo(0, d);
    horizontal = !horizontal;
  }
}

// Each curve leaves along one axis and arrives along the other, and the next one swaps them. A
// single operand left after four bends the last curve's end off its axis: 10 20 30 5 3 starting
// horizontally gives the steps 10 0, 20 30, 3 5.
void TCFFCharStrings::HVCurves(bool aHorizontal) {
  TCFFOperandStack& s = fStack;
  auto count = [&] { return s.fCount - s.fBottom; };
  bool horizontal = aHorizontal;
  while (count() >= 4) {
    const double a = s.Shift(), b = s.Shift(), c = s.Shift(), d = s.Shift();
    const double last = count() == 1 ? s.Shift() : 0;
    if (horizontal)
      CurveTo(a, 0, b, c, last, d);
    else
      CurveTo(0, a, b, c, d, last);
    horizontal = !horizontal;
  }
}

void TCFFCharStrings::SameDirectionCurves(bool aHorizontal) {
  TCFFOperandStack& s = fStack;
  auto count = [&] { return s.fCount - s.fBottom; };
  // One operand beyond a multiple of four shifts the start of the first curve sideways: 7 10 20 30
  // 40 for hhcurveto gives 10 7, 20 30, 40 0. It is zeroed after that curve.
  double across = count() % 4 == 1 ? s.Shift() : 0;
  while (count() >= 4) {
    const double a = s.Shift(), b = s.Shift(), c = s.Shift(), d = s.Shift();
    if (aHorizontal)
      CurveTo(a, across, b, c, d, 0);
    else
      CurveTo(across, a, b, c, 0, d);
    across = 0;
  }
}

// Draws two joined curves. With too few operands nothing is drawn, and Execute traces and clears
// what is left.
void TCFFCharStrings::Flex(TType2Operator aOperator) {
  TCFFOperandStack& s = fStack;
  auto count = [&] { return s.fCount - s.fBottom; };
  auto take = [&](double* aValues, int aCount) {
    for (int i = 0; i < aCount; ++i) aValues[i] = s.Shift();
  };
  double d[13];
  switch (aOperator) {
    case tt2hflex:
      if (count() <= 6) break;
      take(d, 7);
      CurveTo(d[0], 0, d[1], d[2], d[3], 0);
      // The negated d[2] brings the second curve back to the starting height.
      CurveTo(d[4], 0, d[5], -d[2], d[6], 0);
      break;
    case tt2flex:
      if (count() <= 11) break;
      take(d, 12);
      CurveTo(d[0], d[1], d[2], d[3], d[4], d[5]);
      CurveTo(d[6], d[7], d[8], d[9], d[10], d[11]);
      if (count() > 0) s.Shift();  // flex depth
      break;
    case tt2hflex1:
      if (count() <= 8) break;
      take(d, 9);
      CurveTo(d[0], d[1], d[2], d[3], d[4], 0);
      CurveTo(d[5], 0, d[6], d[7], d[8], -(d[1] + d[3] + d[7]));
      break;
    default:
      while (count() > 10) {
        take(d, 11);
        const double dx = d[0] + d[2] + d[4] + d[6] + d[8];
        const double dy = d[1] + d[3] + d[5] + d[7] + d[9];
        // The last operand belongs to the axis with the larger total, and the other axis returns
        // to its start: with dx 50 and dy 3 the final step is d[10] across and -3 up. A tie counts
        // as vertical.
        const bool horizontal = std::fabs(dx) > std::fabs(dy);
        CurveTo(d[0], d[1], d[2], d[3], d[4], d[5]);
        CurveTo(d[6], d[7], d[8], d[9], horizontal ? d[10] : -dx, horizontal ? -dy : d[10]);
      }
      break;
  }
}

// The matrix is applied only now, because the steps are added up in untransformed coordinates.
// Contours close implicitly, so a last point equal to the first is dropped. Clearing the pointer
// makes a second call do nothing, as happens after endchar.
void TCFFCharStrings::CloseContour() {
  if (fCurrentContour == nullptr) return;
  fCurrentContour->DeleteLastPointIfEqualToFirst();
  if (!MatrixIsIdentity(fMatrix)) fCurrentContour->TransMatrix(fMatrix);
  fCurrentContour = nullptr;
}

}  // namespace glyphtide
