/*
 * Turns shaped records into positioned lines. The run's CalcPositions fixes scale, origin and
 * alignment, then hands a pen rectangle from segment to segment through NextPos, along with a flag
 * that says whether a new line has just begun. Each segment first places its records on one
 * endless line, then breaks that line, aligns what remains and finally derives tops and bottoms
 * from the finished baselines. That order matters, because every step reads the positions the one
 * before it stored in the records.
 */
#include "layout/shaping/line_layout.h"

#include <algorithm>
#include <cmath>

#include "container/font_container.h"
#include "fontdata/double_rect.h"
#include "fontdata/tag.h"
#include "foundation/rounding.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/glyph_record_buffer.h"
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

// Rounds each metric by itself after scaling, so baselines step by whole pixels: a line height of
// 1170 at scale 0.02 is 23.4 and becomes 23.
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

// Unscaled advance including the positioning adjustment; callers multiply by the scale.
double Advance(const TGlyphPositioning& aRecord) { return aRecord.AdvanceWidth() + aRecord.XAdvance(); }

using TRecords = TGlyphRecordBuffer;

bool IsNumber(TBidiClass aClass) { return aClass == bcEuropeanNumber || aClass == bcArabicNumber; }

bool IsMarkOnNumber(const TGlyphPositioning& aRecord) {
  return aRecord.BidiClass() == bcNonspacingMark || aRecord.ActsAsMark();
}

// Where the number group that starts at aFirst ends (exclusive); aFirst
// itself when no number starts there. A group holds numbers, the marks on
// them, a single separator between two numbers and European terminators
// beside European numbers.
size_t NumberGroupEnd(const TRecords& aRecords, size_t aFirst) {
  // Reading past the end gives bcUnknown, so the look-ahead to end + 1 needs no bounds check of
  // its own.
  const auto classOf = [&](size_t k) { return k < aRecords.size() ? aRecords[k]->BidiClass() : bcUnknown; };
  size_t end = aFirst;
  while (classOf(end) == bcEuropeanTerminator) ++end;
  // Leading terminators belong to a group only when a European number follows them; otherwise
  // nothing is grouped and the caller places aFirst as ordinary right-to-left text.
  if (!IsNumber(classOf(end)) || (end > aFirst && classOf(end) != bcEuropeanNumber)) return aFirst;
  TBidiClass last = classOf(end);
  // For the characters 1,234% the comma is kept because a number of the same class follows, and
  // the percent sign because the last number was European, so the end is 6. In a lone 1 followed
  // by a comma and a letter, the comma stops the group at 1.
  for (++end; end < aRecords.size(); ++end) {
    const TBidiClass bidi = classOf(end);
    if (IsNumber(bidi)) {
      last = bidi;
    } else if (IsMarkOnNumber(*aRecords[end])) {
      // A mark does not change last, so a separator after a marked digit is still compared with
      // the digit's class.
      continue;
    } else if (bidi == bcCommonSeparator && classOf(end + 1) == last) {
      continue;
    } else if (bidi == bcEuropeanSeparator && last == bcEuropeanNumber && classOf(end + 1) == bcEuropeanNumber) {
      continue;
    } else if (bidi != bcEuropeanTerminator || last != bcEuropeanNumber) {
      break;
    }
  }
  return end;
}

// How far records [aFirst, aEnd) placed left to right move the pen, in
// font units.
double PenWidth(const TRecords& aRecords, size_t aFirst, size_t aEnd) {
  // The test for which records count must match the one that moves the pen in PlaceLeftToRight, or
  // the group would not fill the width reserved for it.
  double width = 0;
  for (size_t k = aFirst; k < aEnd; ++k) {
    const TGlyphPositioning& record = *aRecords[k];
    if ((record.AdvanceWidth() != 0 || record.XAdvance() != 0) && record.OriginalGeneralCategory() != gcNonspacingMark)
      width += Advance(record);
  }
  return width;
}

// An anchored record starts from its anchor instead of the pen, so the anchor must have been
// placed already. With pen 100, scale 0.05, advance 600 and XPlacementVal 40, the pen moves to 130
// while the record itself spans 102 to 132.
void PlaceLeftToRight(TGlyphPositioning& aRecord, double aScale, double& aPenX, double aBaseline) {
  const TGlyphPositioning* anchor = AnchorOf(aRecord);
  TGlyphPositioning::TLayoutValues values;
  values.Left = anchor != nullptr ? anchor->Left() : aPenX;
  values.Base = anchor != nullptr ? anchor->Base() : aBaseline;
  // With this link set, the record starts where the anchor's advance ends rather than at the
  // anchor's left edge.
  if (anchor != nullptr && aRecord.PlacementGlyphAdjkPos() != nullptr) values.Left += Advance(*anchor) * aScale;
  values.Left += aRecord.XPlacementMrk() * aScale;
  // YPlacement counts upwards but pixels count downwards, hence the subtraction.
  values.Base -= aRecord.YPlacement() * aScale;
  // The pen is set before XPlacementVal is added, so that adjustment moves this record without
  // moving its followers. Nonspacing marks and records without an advance leave the pen alone.
  if ((aRecord.AdvanceWidth() != 0 || aRecord.XAdvance() != 0) && aRecord.OriginalGeneralCategory() != gcNonspacingMark)
    aPenX = values.Left + Advance(aRecord) * aScale;
  values.Left += aRecord.XPlacementVal() * aScale;
  values.Right = values.Left + Advance(aRecord) * aScale;
  values.Scale = aScale;
  aRecord.SetLayoutValues(values);
}

void PlaceRightToLeft(TGlyphPositioning& aRecord, double aScale, double& aPenX, double aBaseline) {
  const TGlyphPositioning* anchor = AnchorOf(aRecord);
  TGlyphPositioning::TLayoutValues values;
  // The pen marks the right edge here, so the advance is taken off first: from pen 200, an advance
  // of 600 at scale 0.05 gives a record from 170 to 200.
  aPenX -= Advance(aRecord) * aScale;
  values.Left = anchor != nullptr ? anchor->Left() : aPenX;
  values.Base = anchor != nullptr ? anchor->Base() : aBaseline;
  values.Base -= aRecord.YPlacement() * aScale;
  values.Left += aRecord.XPlacementMrk() * aScale;
  // A base or cursively joined record pulls the pen to where it really landed, so the next one
  // continues from there. A mark must not do this, or text after it would start from the mark's
  // attachment point.
  if (!aRecord.ActsAsMark()) aPenX = values.Left;
  values.Left += aRecord.XPlacementVal() * aScale;
  values.Right = values.Left + Advance(aRecord) * aScale;
  values.Scale = aScale;
  aRecord.SetLayoutValues(values);
}

}  // namespace

// --- the run

bool ValidLayoutScale(double aScale) { return std::isfinite(aScale) && aScale > 0; }

void TGlyphRun::CalcPositions(const TDoubleRect& aRect, double aScale, TPointF aOrigin, bool aSingleLine,
                              bool aAutoWrap, const TVariationMetrics& aActiveMetrics, bool aFixBaseLine,
                              bool aForceLeftJustify, TGlyphDrawMode aGlyphDrawMode) {
  // Raised before anything is changed, so a bad scale leaves the earlier layout as it was.
  if (!ValidLayoutScale(aScale)) RaiseError(u"The layout scale must be a positive finite number");
  for (const auto& segment : fSegments)
    for (int32_t i = 0; i < segment->Count(); ++i) segment->Record(i).MarkBoxStale();
  bool empty = true;
  for (const auto& segment : fSegments) empty = empty && segment->Count() == 0;
  // With no records at all, scale, origin, bottom and line count keep their earlier values.
  if (empty) return;
  const TLinePixels line = LinePixelsOf(fFontContainer, aActiveMetrics, aScale);
  fScale = aScale;
  // The given Y is the top of the line in this mode; adding the ascent turns it into the baseline
  // that the rest of the layout works with.
  if (aFixBaseLine) aOrigin.Y += float(line.Ascent);
  fOrigin = aOrigin;
  TDoubleRect pen{aOrigin.X, aOrigin.Y, aRect.Right, aRect.Bottom};
  // The first segment decides the alignment for the whole run, so segments of mixed direction
  // still share one edge.
  const TAlignment align = aForceLeftJustify ? taLeftJustify : fSegments.front()->Alignment();
  bool isNewLine = true;
  for (size_t i = 0; i < fSegments.size(); ++i) {
    TGlyphRunSegment& segment = *fSegments[i];
    segment.CalcPositions(aRect, aScale, aOrigin, pen, i == 0, aSingleLine, aAutoWrap, align, aActiveMetrics,
                          aGlyphDrawMode, isNewLine);
    pen = segment.NextPos();
  }
  fBottom = RoundToInt(pen.Top) - line.Ascent;
  // Lines below the first baseline, plus the first.
  fLineCount = line.LineHeight <= 0 ? 1 : (RoundToInt(pen.Top) - RoundToInt(aOrigin.Y)) / line.LineHeight + 1;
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

// Walks the records in logical order with a current direction that starts as the segment's and
// changes at strong records; the others inherit it. Numbers need grouping only in right-to-left
// text, since elsewhere they already run left to right.
void TGlyphRunSegment::PlaceRecords(double aScale, double& aPenX, double aBaseline) {
  TBidiClass direction = LTR() ? bcLeftToRight : bcRightToLeft;
  const size_t count = fRecords.size();
  for (size_t i = 0; i < count; ++i) {
    TGlyphPositioning& record = *fRecords[i];
    if (IsStrong(record.BidiClass())) direction = record.BidiClass();
    if (direction == bcLeftToRight) {
      PlaceLeftToRight(record, aScale, aPenX, aBaseline);
      continue;
    }
    const size_t end = NumberGroupEnd(fRecords, i);
    if (end == i) {
      PlaceRightToLeft(record, aScale, aPenX, aBaseline);
      continue;
    }
    // A number in right-to-left text reads left to right: the group takes
    // its width from the pen and is laid out left to right in it.
    aPenX -= PenWidth(fRecords, i, end) * aScale;
    // The group has its own pen running right, while aPenX stays at the group's left edge for the
    // next record. From pen 200, three digits of 500 at scale 0.05 take 75: they start at 125, 150
    // and 175, and the following record ends at 125.
    double groupPen = aPenX;
    for (; i < end; ++i) PlaceLeftToRight(*fRecords[i], aScale, groupPen, aBaseline);
    // The inner loop stops at end and the outer loop adds one more, so stepping back keeps the
    // record after the group from being skipped.
    --i;
  }
}

// Gives room to the first record alone; needs a segment that is not empty.
void TGlyphRunSegment::PlaceFirstInstance(double aScale, double& aPenX, double aBaseline) {
  TGlyphPositioning& first = *fRecords.front();
  const int32_t unitsPerEm = fRoot->FontContainer().GlobalMetrics().UnitsPerEm();
  const double margin = double(unitsPerEm / 8) * aScale;
  const TDoubleRect ink = first.Layer().BoundingBoxByMode(gdmMonochrome);
  TGlyphPositioning::TLayoutValues values;
  // Taking off ink.Left puts the left edge of the ink, not the glyph origin, one margin to the
  // right of the pen. At 1000 units per em the margin is 125 units.
  values.Left = aPenX + margin - ink.Left * aScale;
  values.Base = aBaseline;
  values.Right = values.Left + 2 * margin + (ink.Right - ink.Left) * aScale;
  values.Scale = aScale;
  first.SetLayoutValues(values);
  aPenX = values.Right;
  // The remaining records collapse to zero width at the end of the first, so they hold defined
  // positions without taking up space.
  for (size_t i = 1; i < fRecords.size(); ++i) {
    TGlyphPositioning::TLayoutValues rest;
    rest.Left = rest.Right = aPenX;
    rest.Base = aBaseline;
    rest.Scale = aScale;
    fRecords[i]->SetLayoutValues(rest);
  }
}

void TGlyphRunSegment::CalcPositions(const TDoubleRect& aRect, double aScale, TPointF aOrigin,
                                     TDoubleRect& aCurrentPos, bool aFirst, bool aSingleLine, bool aAutoWrap,
                                     TAlignment aAlign, const TVariationMetrics& aActiveMetrics,
                                     TGlyphDrawMode aGlyphDrawMode, bool& aIsNewLine) {
  if (fRecords.empty()) {
    // Passing the position through keeps the chain intact for the segment after an empty one.
    fNextPos = aCurrentPos;
    return;
  }
  const TLinePixels line = LinePixelsOf(fRoot->FontContainer(), aActiveMetrics, aScale);
  double penX = aCurrentPos.Left;
  if (fRoot->AllInstances())
    PlaceFirstInstance(aScale, penX, aCurrentPos.Top);
  else
    PlaceRecords(aScale, penX, aCurrentPos.Top);

  TLineWrap wrap{aCurrentPos.Top, aCurrentPos.Left, aCurrentPos.Right, 0};
  WrapLines(aRect, line.LineHeight, aSingleLine, aAutoWrap, aAlign, aIsNewLine, wrap);
  AlignLastLine(aRect, aFirst, aAlign, wrap);
  // Skipped when wrapping has just opened a line, which would otherwise count the break twice.
  // Setting the flag lets the next segment place its first record without an overflow test.
  if (EndsWithNewLine() && !aIsNewLine && !aSingleLine) {
    aIsNewLine = true;
    wrap.LineY += line.LineHeight;
    fNextPos.Left = aOrigin.X;
    fNextPos.Right = aRect.Right;
  }
  // Must come last, since Top and Bottom follow from a Base that wrapping may have moved. Left,
  // Right and Base are read back so that storing the full set does not lose them.
  for (const auto& record : fRecords) {
    TGlyphPositioning::TLayoutValues values;
    values.Left = record->Left();
    values.Right = record->Right();
    values.Base = record->Base();
    values.Top = record->Base() - line.Ascent;
    values.Bottom = record->Base() - line.Descent;
    values.LineHeight = line.LineHeight;
    values.Scale = aScale;
    values.GlyphDrawMode = aGlyphDrawMode;
    record->SetLayoutValues(values);
  }
  fNextPos.Top = wrap.LineY;
  fNextPos.Bottom = aRect.Bottom;
}

// Scans once for records that pass the line's limit and breaks before the current word if it can,
// else before the record itself. In the text ab cd, if d overflows, the break goes to record 3:
// the line keeps records 0 to 2 and is aligned by record 1, so its trailing space hangs over the
// edge.
void TGlyphRunSegment::WrapLines(const TDoubleRect& aRect, int32_t aLineHeight, bool aSingleLine, bool aAutoWrap,
                                 TAlignment aAlign, bool& aIsNewLine, TLineWrap& aWrap) {
  const int32_t count = Count();
  int32_t lastWordEnd = 0, lastWordStart = -1;
  // The offset of the records from the line start on, applied once a line
  // is finished (and at the end), so each record moves once per line break.
  double pendingX = 0, pendingY = 0;
  const auto left = [&](int32_t k) { return Record(k).Left() + (k >= aWrap.LineStart ? pendingX : 0); };
  const auto right = [&](int32_t k) { return Record(k).Right() + (k >= aWrap.LineStart ? pendingX : 0); };
  const auto applyPending = [&](int32_t aFirst, int32_t aLast) {
    if (pendingX != 0 || pendingY != 0) ShiftGlyphs(aFirst, aLast, pendingX, pendingY);
  };
  int32_t i = 0;
  while (i < count) {
    const TGlyphPositioning& record = Record(i);
    // Marks and spaces never cause a break: a mark stays with its base and a space may run past
    // the edge.
    const bool candidate = fRoot->AllInstances() || (!record.ActsAsMark() && !record.IsSpaceChar());
    if (!candidate) {
      if (!record.ActsAsMark() && record.IsSpaceChar() && i > 0 && !Record(i - 1).IsSpaceChar()) lastWordEnd = i - 1;
      ++i;
      continue;
    }
    const bool spans = aWrap.LineStartX == aRect.Left && aWrap.LineEndX == aRect.Right;
    bool overflow = false;
    // The first candidate of a new line is accepted untested. This guarantees progress, as a
    // record wider than the rectangle would otherwise break again and again at the same index.
    if (aSingleLine || aIsNewLine || !aAutoWrap) {
      aIsNewLine = false;
    } else {
      const double used = LTR() ? right(i) - left(aWrap.LineStart) : right(aWrap.LineStart) - left(i);
      // A line that spans the rectangle keeps at least its first record.
      overflow = used >= aWrap.LineEndX - aWrap.LineStartX && (i > aWrap.LineStart || !spans);
    }
    if (!overflow) {
      if (i > 0 && Record(i - 1).IsSpaceChar()) lastWordStart = i;
      ++i;
      continue;
    }
    aIsNewLine = true;
    aWrap.LineY += aLineHeight;
    // The segment began partway along a line and has offered no word start yet, so it moves down
    // whole. Nothing is left behind to align.
    if (lastWordStart < 0 && !spans) {
      i = aWrap.LineStart;
    } else {
      if (lastWordStart > lastWordEnd && lastWordStart > aWrap.LineStart) i = lastWordStart;
      // The finished line takes the offset that was valid for it, before the offset grows for the
      // next line.
      applyPending(aWrap.LineStart, i - 1);
      AlignFinishedLine(aAlign, aWrap, std::max(lastWordEnd, aWrap.LineStart), i - 1);
    }
    pendingY += aLineHeight;
    // left(i) already includes the offset so far, so the sum stays right over several breaks. With
    // the rectangle at 10, a break at 300 gives -290; a later one at 620 reads 330, adds -320 and
    // gives -610, which puts that record at 10. Right-to-left lines get their horizontal place
    // from the alignment steps.
    if (LTR()) pendingX += aRect.Left - left(i);
    aWrap.LineStartX = aRect.Left;
    aWrap.LineEndX = aRect.Right;
    aWrap.LineStart = lastWordEnd = i;
    aWrap.FirstLine = false;
  }
  applyPending(aWrap.LineStart, count - 1);
}

// Aligns by the last word instead of the last record, so trailing spaces do not push the text away
// from the edge. In right-to-left text the line's first record is the rightmost, so the roles of
// start and wordEnd swap. Centred lines are not moved.
void TGlyphRunSegment::AlignFinishedLine(TAlignment aAlign, const TLineWrap& aWrap, int32_t aLastWordEnd,
                                         int32_t aLast) {
  const int32_t start = aWrap.LineStart;
  if (aLast < start) return;
  const int32_t wordEnd = std::min(aLastWordEnd, aLast);
  double dx = 0;
  if (aAlign == taLeftJustify)
    dx = aWrap.LineStartX - Record(LTR() ? start : wordEnd).Left();
  else if (aAlign == taRightJustify)
    dx = aWrap.LineEndX - Record(LTR() ? wordEnd : start).Right();
  if (dx != 0) ShiftGlyphs(start, aLast, dx, 0);
}

// Aligns the line still open at the segment's end and sets where the next segment continues. It
// needs the offsets from WrapLines applied, as it reads final positions.
void TGlyphRunSegment::AlignLastLine(const TDoubleRect& aRect, bool aFirst, TAlignment aAlign, const TLineWrap& aWrap) {
  const int32_t last = Count() - 1;
  const int32_t start = aWrap.LineStart;
  TGlyphPositioning& startRecord = *fRecords[size_t(start)];
  fNextPos.Left = aRect.Left;
  fNextPos.Right = aRect.Right;
  if (aAlign == taRightJustify) {
    double left = 0, right = 0;
    LineExtent(start, last, left, right);
    ShiftGlyphs(start, last, aWrap.LineEndX - right, 0);
    // In a right-aligned line the next segment fills the space to the left, so this line's left
    // edge becomes its right limit.
    fNextPos.Right = LTR() ? startRecord.Left() : fRecords.back()->Left();
  } else if (aAlign == taLeftJustify) {
    if (LTR()) {
      // The first line of the first segment already starts at the requested origin, which may
      // differ from the rectangle's left edge.
      if (!(aFirst && aWrap.FirstLine)) ShiftGlyphs(start, last, aWrap.LineStartX - startRecord.Left(), 0);
      fNextPos.Left = fRecords.back()->Right();
    } else {
      double left = 0, right = 0;
      LineExtent(start, last, left, right);
      ShiftGlyphs(start, last, aWrap.LineStartX - left, 0);
      fNextPos.Left = startRecord.Right();
    }
  } else {
    // Centred lines are not shifted; the next segment follows the line's
    // right end in either direction.
    double left = 0, right = 0;
    LineExtent(start, last, left, right);
    fNextPos.Left = right;
  }
}

void TGlyphRunSegment::ShiftGlyphs(int32_t aFirst, int32_t aLast, double aDx, double aDy) {
  for (int32_t i = std::max(aFirst, 0); i <= aLast && i < Count(); ++i) fRecords[size_t(i)]->Offset(aDx, aDy);
}

// Takes the minimum and maximum over the range because logical order need not be visual order. An
// empty range leaves both outputs untouched, so callers set them beforehand.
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
