/*
 * Turns the cubic contours of one glyph layer into Type 2 charstring bytes. Each move, line or
 * curve passes through a begin, operands, end bracket. Operands are written at once, but the
 * operator byte follows its operands, so it is held in fCurrentOperator until the next bracket
 * either joins the run or flushes it. The advance width goes out once, ahead of the first
 * stack-clearing operator's own operands.
 */
#include "tables/cff/cff_char_string.h"

#include <algorithm>

#include "container/glyph_layer.h"
#include "fontdata/font_exception.h"
#include "foundation/rounding.h"
#include "geometry/contour.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "tables/cff/cff_font_entry.h"

namespace glyphtide {

TCFFCharString::TCFFCharString(TCFFFont* aParent, TCFFFontEntry* aEntry, const TBaseGlyphLayer& aLayer,
                               TTextView aGlyphName)
    : TCFFObject(aParent, aEntry), fLayer(aLayer), fGlyphName(aGlyphName) {}

void TCFFCharString::SaveToStream(TCFFBytes& aOut) {
  fOut = &aOut;
  fNumberOfProcessedOperators = 0;
  fNeedToStoreWidth = true;
  int32_t previousX = 0, previousY = 0;
  const TOutlineElements& elements = fLayer.Outline().Elements();
  for (int32_t e = 0; e < elements.Count(); ++e) {
    const TOutlinePath* path = elements[e]->AsPath();
    if (path == nullptr || path->Contour().Count() == 0) continue;
    TContour contour(bcCubicCFF);
    contour.Assign(path->Contour());
    contour.StartWithON();
    const int32_t n = contour.Count();
    // Points are rounded before they are subtracted, so rounding errors do not add up: 0, 10.4,
    // 20.8 gives steps of 10 and 11 and ends at 21. The modulo lets the last curve end on point 0.
    auto at = [&](int32_t aIndex) {
      const TCoordinatePoint& c = contour.Items(aIndex % n)->Coordinate;
      return std::pair{RoundToInt(c.X), RoundToInt(c.Y)};
    };
    for (int32_t i = 0; i < n; ++i) {
      if (contour.Items(i)->OnCurve) {
        const auto [x, y] = at(i);
        MoveOrLine(x - previousX, y - previousY, i == 0);
        previousX = x;
        previousY = y;
        continue;
      }
      const auto [ax, ay] = at(i);
      const auto [bx, by] = at(i + 1);
      const auto [cx, cy] = at(i + 2);
      BeginSaveOperator(tt2rrcurveto, 6);
      for (const int32_t v : {ax - previousX, ay - previousY, bx - ax, by - ay, cx - bx, cy - by}) SaveOperand(v);
      EndSaveOperator();
      previousX = cx;
      previousY = cy;
      i += 2;
    }
  }
  // A glyph without contours still gets its width here, as endchar clears the stack.
  BeginSaveOperator(tt2endchar, 0);
  EndSaveOperator();
  Flush();
  fOut = nullptr;
}

// Picks the form with the fewest operands. A line of no length is dropped, but such a move is
// kept, as vmoveto 0, because each contour must open with one.
void TCFFCharString::MoveOrLine(int32_t aDx, int32_t aDy, bool aMove) {
  if (!aMove && aDx == 0 && aDy == 0) return;
  if (aDx == 0) {
    BeginSaveOperator(aMove ? tt2vmoveto : tt2vlineto, 1);
    SaveOperand(aDy);
  } else if (aDy != 0) {
    BeginSaveOperator(aMove ? tt2rmoveto : tt2rlineto, 2);
    SaveOperand(aDx);
    SaveOperand(aDy);
  } else {
    BeginSaveOperator(aMove ? tt2hmoveto : tt2hlineto, 1);
    SaveOperand(aDx);
  }
  EndSaveOperator();
}

// Line runs alternate direction, so the parity of the operands waiting tells which direction comes
// next: steps of 10 across, 5 up and 3 back share one hlineto with 10 5 -3. Eight curves fill the
// 48 operands; a ninth starts a new operator.
bool TCFFCharString::CanMerge(TType2Operator aOperator, int32_t aCount) const {
  if (fArgumentCount + aCount > kCFFMaxOperandsWritten) return false;
  const TType2Operator waiting = fCurrentOperator;
  const bool even = fArgumentCount % 2 == 0;
  if (waiting == aOperator && (aOperator == tt2rlineto || aOperator == tt2rrcurveto)) return true;
  if (waiting == tt2hlineto) return (aOperator == tt2hlineto && even) || (aOperator == tt2vlineto && !even);
  if (waiting == tt2vlineto) return (aOperator == tt2vlineto && even) || (aOperator == tt2hlineto && !even);
  return false;
}

void TCFFCharString::BeginSaveOperator(TType2Operator aOperator, int32_t aCount) {
  if (fSaveCount != 0) RaiseError(u"BeginSaveOperator not expected!");
  fSaveCount = 1;
  if (fNumberOfProcessedOperators == 0 || !CanMerge(aOperator, aCount)) {
    if (fNumberOfProcessedOperators > 0) Flush();
    fCurrentOperator = aOperator;
    fArgumentCount = 0;
  }
  fActualArgumentCount = 0;
  fAnnouncedCount = aCount;
  // Must follow the flush, or the width would land among the previous operator's operands.
  if (fNeedToStoreWidth && IsStackClearingOperator(aOperator)) StoreWidth();
}

// Written as the difference from the nominal width, or left out if it equals the default: 620 with
// a nominal 500 stores 120. It is not counted in fActualArgumentCount, so the bracket's check
// still holds.
void TCFFCharString::StoreWidth() {
  fNeedToStoreWidth = false;
  const int32_t width = std::clamp(RoundToInt(fLayer.Metrics().ValueAW()), -32768, 32767);
  if (width == fEntry->fDefaultWidthX) return;
  Store(width - fEntry->fNominalWidthX);
  ++fArgumentCount;
}

void TCFFCharString::SaveOperand(int32_t aValue) {
  Store(aValue);
  ++fActualArgumentCount;
  ++fArgumentCount;
}

// A step can be too large although both its points fit: from -20000 to 20000 is 40000, which
// raises.
void TCFFCharString::Store(int32_t aValue) {
  if (aValue < -32768 || aValue > 32767)
    RaiseError(u"Can't store this value %d (glyph %s)", {aValue, fGlyphName});
  WriteCFFType2Integer(*fOut, aValue);
}

void TCFFCharString::EndSaveOperator() {
  if (fSaveCount != 1) RaiseError(u"EndSaveOperator not expected!");
  if (fActualArgumentCount != fAnnouncedCount) RaiseError(u"ArgumentCount out of sync!");
  fSaveCount = 0;
  ++fNumberOfProcessedOperators;
}

void TCFFCharString::Flush() {
  if (fCurrentOperator == tt2NoOperator) return;
  WriteType2Operator(*fOut, fCurrentOperator);
  fCurrentOperator = tt2NoOperator;
  fArgumentCount = 0;
}

}  // namespace glyphtide
