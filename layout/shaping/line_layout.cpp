#include "layout/shaping/line_layout.h"

#include <algorithm>

#include "container/font_container.h"
#include "fontdata/double_rect.h"
#include "fontdata/tag.h"
#include "foundation/rounding.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/glyph_run_segment.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

// The line's metric values in pixels, rounded after scaling.
struct TLinePixels {
  int32_t LineHeight = 0;
  int32_t Ascent = 0;
  int32_t Descent = 0;
};

TLinePixels LinePixelsOf(const TFontContainer& aFont, const TVariationMetrics& aMetrics, double aScale) {
  TLinePixels line;
  line.LineHeight = RoundToInt(aFont.GetSafeLineHeight(aMetrics) * aScale);
  line.Ascent = RoundToInt(aMetrics.Value(TTag("hcla")) * aScale);
  line.Descent = RoundToInt(aMetrics.Value(TTag("hcld")) * aScale);
  return line;
}

bool IsStrong(TBidiClass aClass) { return aClass == bcLeftToRight || aClass == bcRightToLeft || aClass == bcArabicLetter; }

// The record a record is placed from: its cursive predecessor, else the
// record its mark attaches to.
const TGlyphPositioning* AnchorOf(const TGlyphPositioning& aRecord) {
  if (aRecord.ConnectGlyphCursPrev() != nullptr) return aRecord.ConnectGlyphCursPrev();
  return aRecord.PlacementGlyphMarkPos();
}

double Advance(const TGlyphPositioning& aRecord) { return aRecord.AdvanceWidth() + aRecord.XAdvance(); }

}  // namespace

// --- the run

void TGlyphRun::CalcPositions(const TDoubleRect& aRect, double aScale, TPointF aOrigin, bool aSingleLine,
                              bool aAutoWrap, const TVariationMetrics& aActiveMetrics, bool aFixBaseLine,
                              bool aForceLeftJustify, TGlyphDrawMode aGlyphDrawMode) {
  bool empty = true;
  for (const auto& segment : fSegments) empty = empty && segment->Count() == 0;
  if (empty) return;
  if (fAllInstances) RaiseError(u"The layout of all instances is not supported yet");
  const TLinePixels line = LinePixelsOf(fFontContainer, aActiveMetrics, aScale);
  fScale = aScale;
  if (aFixBaseLine) aOrigin.Y += float(line.Ascent);
  fOrigin = aOrigin;
  TDoubleRect pen{aOrigin.X, aOrigin.Y, aRect.Right, aRect.Bottom};
  const TAlignment align = aForceLeftJustify ? taLeftJustify : fSegments.front()->Alignment();
  bool isNewLine = true;
  for (size_t i = 0; i < fSegments.size(); ++i) {
    TGlyphRunSegment& segment = *fSegments[i];
    segment.CalcPositions(aRect, aScale, aOrigin, pen, i == 0, aSingleLine, aAutoWrap, align, aActiveMetrics,
                          aGlyphDrawMode, isNewLine);
    pen = segment.NextPos();
  }
  fBottom = RoundToInt(pen.Top) - line.Ascent;
  fLineCount = line.LineHeight <= 0 ? 1 : RoundToInt(pen.Top) / line.LineHeight + 1;
}

void TGlyphRun::ResetPositions() {
  for (const auto& segment : fSegments) segment->ResetPositions();
}

void TGlyphRun::Scroll(double aX, double aY) {
  for (const auto& segment : fSegments) segment->Scroll(aX, aY);
}

void TGlyphRun::Adjust(double aDX) {
  for (const auto& segment : fSegments) segment->Adjust(aDX);
}

// --- a segment

TAlignment TGlyphRunSegment::Alignment() const {
  for (const auto& record : fRecords) {
    const TBidiClass bidi = record->BidiClass();
    if (!IsStrong(bidi)) continue;
    return bidi == bcLeftToRight ? taLeftJustify : taRightJustify;
  }
  return LTR() ? taLeftJustify : taRightJustify;
}

void TGlyphRunSegment::CalcPositions(const TDoubleRect& aRect, double aScale, TPointF aOrigin,
                                     TDoubleRect& aCurrentPos, bool aFirst, bool aSingleLine, bool aAutoWrap,
                                     TAlignment aAlign, const TVariationMetrics& aActiveMetrics,
                                     TGlyphDrawMode aGlyphDrawMode, bool& aIsNewLine) {
  if (fRecords.empty()) {
    fNextPos = aCurrentPos;
    return;
  }
  if (aAutoWrap && !aSingleLine) RaiseError(u"Word wrapping is not supported yet");
  const TLinePixels line = LinePixelsOf(fRoot->FontContainer(), aActiveMetrics, aScale);
  double penX = aCurrentPos.Left;
  const double baseline = aCurrentPos.Top;
  double lineY = aCurrentPos.Top;
  const double lineStartX = aCurrentPos.Left;
  const double lineEndX = aCurrentPos.Right;

  // Placement, then extents.
  TBidiClass direction = LTR() ? bcLeftToRight : bcRightToLeft;
  for (const auto& pointer : fRecords) {
    TGlyphPositioning& record = *pointer;
    if (IsStrong(record.BidiClass())) direction = record.BidiClass();
    const TGlyphPositioning* anchor = AnchorOf(record);
    TGlyphPositioning::TLayoutValues values;
    const bool leftToRight = direction == bcLeftToRight || record.BidiClass() == bcEuropeanNumber ||
                             record.BidiClass() == bcArabicNumber;
    if (leftToRight) {
      values.Left = anchor != nullptr ? anchor->Left() : penX;
      values.Base = anchor != nullptr ? anchor->Base() : baseline;
      if (anchor != nullptr && record.PlacementGlyphAdjkPos() != nullptr) values.Left += Advance(*anchor) * aScale;
      values.Left += record.XPlacementMrk() * aScale;
      values.Base -= record.YPlacement() * aScale;
      if ((record.AdvanceWidth() != 0 || record.XAdvance() != 0) &&
          record.OriginalGeneralCategory() != gcNonspacingMark)
        penX = values.Left + Advance(record) * aScale;
      values.Left += record.XPlacementVal() * aScale;
    } else {
      penX -= Advance(record) * aScale;
      values.Left = anchor != nullptr ? anchor->Left() : penX;
      values.Base = anchor != nullptr ? anchor->Base() : baseline;
      values.Base -= record.YPlacement() * aScale;
      values.Left += record.XPlacementMrk() * aScale;
      if (!record.ActsAsMark()) penX = values.Left;
      values.Left += record.XPlacementVal() * aScale;
    }
    values.Right = values.Left + Advance(record) * aScale;
    values.LineHeight = line.LineHeight;
    values.Scale = aScale;
    values.GlyphDrawMode = aGlyphDrawMode;
    values.Top = values.Base - line.Ascent;
    values.Bottom = values.Base - line.Descent;
    record.SetLayoutValues(values);
  }

  // Without wrapping the first break candidate only ends a pending new line.
  for (const auto& record : fRecords)
    if (!record->ActsAsMark() && !record->IsSpaceChar()) {
      aIsNewLine = false;
      break;
    }

  // The line aligned and the pen handed on.
  const int32_t last = Count() - 1;
  fNextPos = aCurrentPos;
  if (aAlign == taRightJustify) {
    double left = 0, right = 0;
    LineExtent(0, last, left, right);
    ShiftGlyphs(0, last, lineEndX - right, 0);
    fNextPos.Left = aRect.Left;
    fNextPos.Right = LTR() ? fRecords.front()->Left() : fRecords.back()->Left();
  } else if (LTR()) {
    if (!aFirst) ShiftGlyphs(0, last, lineStartX - fRecords.front()->Left(), 0);
    fNextPos.Left = fRecords.back()->Right();
    fNextPos.Right = aRect.Right;
  } else {
    double left = 0, right = 0;
    LineExtent(0, last, left, right);
    ShiftGlyphs(0, last, lineStartX - left, 0);
    fNextPos.Left = fRecords.front()->Right();
    fNextPos.Right = aRect.Right;
  }
  if (EndsWithNewLine() && !aIsNewLine && !aSingleLine) {
    aIsNewLine = true;
    lineY += line.LineHeight;
    fNextPos.Left = aOrigin.X;
    fNextPos.Right = aRect.Right;
  }
  fNextPos.Top = lineY;
  fNextPos.Bottom = aRect.Bottom;
}

void TGlyphRunSegment::ShiftGlyphs(int32_t aFirst, int32_t aLast, double aDx, double aDy) {
  for (int32_t i = std::max(aFirst, 0); i <= aLast && i < Count(); ++i) fRecords[size_t(i)]->Offset(aDx, aDy);
}

void TGlyphRunSegment::LineExtent(int32_t aFirst, int32_t aLast, double& aLeft, double& aRight) const {
  bool any = false;
  for (int32_t i = std::max(aFirst, 0); i <= aLast && i < Count(); ++i) {
    const TGlyphPositioning& record = *fRecords[size_t(i)];
    aLeft = any ? std::min(aLeft, record.Left()) : record.Left();
    aRight = any ? std::max(aRight, record.Right()) : record.Right();
    any = true;
  }
}

void TGlyphRunSegment::ResetPositions() {
  for (const auto& record : fRecords) record->ResetPosition();
}

void TGlyphRunSegment::Scroll(double aX, double aY) {
  for (const auto& record : fRecords) record->Scroll(aX, aY);
}

void TGlyphRunSegment::Adjust(double aDX) {
  for (const auto& record : fRecords) record->Offset(aDX, 0);
}

}  // namespace glyphtide
