// The SVG path data of a contour: "M" with the start point, then relative
// "l", "q" and "c" commands per segment (a repeated command letter is left
// out) and " z" for a closed contour.
#include "foundation/format.h"
#include "geometry/contour.h"
#include "geometry/contour_visitors.h"

namespace glyphtide {

namespace {

TText Absolute(double aValue, bool aRound) {
  if (aRound) return IntToText(RoundToInt(aValue));
  const std::string text = DoubleToAscii(aValue, std::chars_format::fixed, 2);
  return FromUtf8(text == "-0.00" ? "0.00" : text);
}

TText Offset(double aValue, double aStart, bool aRound) {
  if (aRound) return IntToText(int64_t{RoundToInt(aValue)} - RoundToInt(aStart));
  return Absolute(aValue - aStart, false);
}

// Appends a number: nothing before it right after a letter, else a blank
// unless the number begins with "-".
void AppendNumber(TText& aPath, const TText& aNumber, bool& aAfterLetter) {
  if (!aAfterLetter && !aNumber.starts_with(u'-')) aPath += u' ';
  aPath += aNumber;
  aAfterLetter = false;
}

void AddSegmentToPath(const TContourSegment& aSegment, TContourIterationPath& aPath) {
  const bool round = aPath.RoundFloats;
  bool afterLetter = false;
  if (aSegment.fIsFirst) {
    aPath.Path.assign(1, u'M');
    afterLetter = true;
    AppendNumber(aPath.Path, Absolute(aSegment.fPoint1.X, round), afterLetter);
    AppendNumber(aPath.Path, Absolute(aSegment.fPoint1.Y, round), afterLetter);
  }
  const TCoordinatePoint start = aSegment.fPoint1;
  const TCoordinatePoint* points[3] = {};
  int count = 0;
  char16_t letter = 0;
  switch (aSegment.SegmentType) {
    case stLine:
      points[count++] = &aSegment.fPoint2;
      letter = u'l';
      break;
    case stQuadratic:
      points[count++] = &aSegment.fPoint2;
      points[count++] = &aSegment.fPoint3;
      letter = u'q';
      break;
    case stCubic:
      points[count++] = &aSegment.fPoint2;
      points[count++] = &aSegment.fPoint3;
      points[count++] = &aSegment.fPoint4;
      letter = u'c';
      break;
    default:
      break;
  }
  if (count > 0 && aSegment.SegmentType != aPath.PreviousSegmentType) {
    aPath.Path += letter;
    afterLetter = true;
  }
  for (int i = 0; i < count; ++i) {
    AppendNumber(aPath.Path, Offset(points[i]->X, start.X, round), afterLetter);
    AppendNumber(aPath.Path, Offset(points[i]->Y, start.Y, round), afterLetter);
  }
  if (aSegment.fIsLast && aSegment.Source && aSegment.Source->Closed()) aPath.Path += u" z";
  aPath.PreviousSegmentType = aSegment.SegmentType;
}

}  // namespace

TText TContour::ToPath(bool aSingleLine) const {
  TContourIterationPath path;
  path.RoundFloats = true;
  path.Closed = !aSingleLine || fClosed;
  IterateSegments([](TContourSegment& aSegment, void* aData,
                     bool&) { AddSegmentToPath(aSegment, *static_cast<TContourIterationPath*>(aData)); },
                  &path);
  return path.Path;
}

}  // namespace glyphtide
