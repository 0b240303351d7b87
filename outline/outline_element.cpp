/*
 * Implements the two kinds of outline element: a path that owns a contour, and a component that
 * refers to another glyph through a matrix. Both can be saved, exported, transformed, compared and
 * drawn through the same interface. A path works on its own points, while a component fetches the
 * member glyph's outline from the font and passes the request on to it, which can lead to further
 * components. A TMemberWalk accompanies this descent and decides whether a glyph may be entered.
 * Path edits end in Changed, which informs the parent list.
 */
#include "outline/outline_element.h"

#include <charconv>

#include "fontdata/font_stream.h"
#include "fontdata/name_text_helpers.h"
#include "fontdata/project_stream_values.h"
#include "foundation/format.h"
#include "foundation/rounding.h"
#include "foundation/slot_pool.h"
#include "foundation/streams.h"
#include "geometry/geometry_types.h"
#include "geometry/outline_contours.h"
#include "outline/member_walk.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_font.h"
#include "outline/outline_path_sink.h"

namespace glyphtide {

namespace {

// A path's LoadFromStream is given no version by its caller, so this fixed one is passed to the
// contour's project reader. It has to match the layout that SaveToProjectStream writes.
constexpr uint32_t kContourRecordVersion = 10;

// The member glyph's outline at the list's layer, or nothing.
std::shared_ptr<const TOutlineBase> MemberOutline(const TOutlineElements& aList, const TCompositeMember& aMember) {
  // Without a font or a bound glyph there is nothing to look up. The callers have to test for
  // null. The shared pointer keeps the outline alive while they work on it.
  IOutlineFont* font = aList.Font();
  if (!font || !aMember.fGlyph) return nullptr;
  return font->OutlineAt(aMember.fGlyph, aList.OwnerBaseLayer());
}

TCoordinatePoint Midpoint(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

// "%g" with at most 15 significant digits and "." whatever the locale.
std::string GeneralNumber(double aValue) { return DoubleToAscii(aValue, std::chars_format::general, 15); }

// An on-curve point is typed by the segment that ends in it, so the point before it decides. In a
// closed contour of on, off, on, the first point follows the last one and is a line, the second
// has no type, and the third is a curve or qcurve.
TText GlifPointType(const TContour& aContour, int32_t aIndex) {
  const TTrueTypePoint& point = *aContour[aIndex];
  // This test has to come first: the start of an open contour has no segment leading to it, and
  // looking back would wrongly reach the last point.
  if (aIndex == 0 && !aContour.Closed() && point.OnCurve) return u" type=\"move\"";
  if (!point.OnCurve) return TText();
  const int32_t previous = aIndex == 0 ? aContour.Count() - 1 : aIndex - 1;
  if (aContour[previous]->OnCurve) return u" type=\"line\"";
  return aContour.BezierCurve() == bcCubicCFF ? u" type=\"curve\"" : u" type=\"qcurve\"";
}

}  // namespace

namespace {

// Paths and components come from two separate slot pools. Each operator delete has to hand its
// memory back to the pool that its operator new took it from.
constexpr std::size_t kElementsPerBlock = 1024;
using TPathSlots = TClassSlots<TOutlinePath, kElementsPerBlock>;
using TComponentSlots = TClassSlots<TOutlineComponent, kElementsPerBlock>;

}  // namespace

void* TOutlinePath::operator new(std::size_t aSize) { return TPathSlots::Allocate(aSize); }
void TOutlinePath::operator delete(void* aPath, std::size_t aSize) noexcept { TPathSlots::Free(aPath, aSize); }
void* TOutlineComponent::operator new(std::size_t aSize) { return TComponentSlots::Allocate(aSize); }
void TOutlineComponent::operator delete(void* aComponent, std::size_t aSize) noexcept {
  TComponentSlots::Free(aComponent, aSize);
}

// Moving is expressed as a pure translation, so each kind of element needs just its own
// TransMatrix. For a path the change notice comes from there.
void TOutlineElement::MoveElement(double aX, double aY) {
  TCM matrix;
  MatrixTranslate(matrix, aX, aY);
  TransMatrix(matrix);
}

void TOutlineElement::Changed() {
  // An element without a parent list has nobody to inform.
  if (fParent) fParent->DoChange();
}

// Paths.

void TOutlinePath::LoadFromStream(TStream& aStream) {
  fContour.LoadFromProjectStream(aStream, kContourRecordVersion);
  Changed();
}

void TOutlinePath::SaveToStream(TStream& aStream) const { fContour.SaveToProjectStream(aStream); }

void TOutlinePath::SaveToStreamUniversal(TStream& aStream) const {
  // The type byte goes in front so that paths and components can be told apart in a mixed list.
  // SaveToStream on its own does not write it.
  WriteByte(aStream, static_cast<int32_t>(etPath));
  SaveToStream(aStream);
}

void TOutlinePath::ExportToUFO(TStringList& aOutput) const {
  aOutput.Add(u"    <contour>");
  for (int32_t i = 0; i < fContour.Count(); ++i) {
    const TCoordinatePoint& c = fContour[i]->Coordinate;
    // Coordinates are written as whole numbers, so 10.4 is exported as 10.
    aOutput.Add(Format(u"      <point x=\"%d\" y=\"%d\"%s/>", {RoundToInt(c.X), RoundToInt(c.Y), GlifPointType(fContour, i)}));
  }
  aOutput.Add(u"    </contour>");
}

// The walk stays unnamed because a path refers to no other glyph.
void TOutlinePath::CopyDecomposed(TOutlineElements& aDest, TMemberWalk&) const {
  aDest.AddPath(bcQuadraticTTF)->Contour().Assign(fContour);
}

void TOutlinePath::CopyDecomposed(TOutlineContours& aDest, TMemberWalk&) const { aDest.AddDuplicateFrom(fContour); }

void TOutlinePath::AddFlattened(TOutlineElements& aDest, const TCM& aMatrix, TMemberWalk&) const {
  TContour& copy = aDest.AddPath(bcQuadraticTTF)->Contour();
  // The matrix is applied to the copy, so this path keeps its coordinates and no change is
  // reported for it.
  copy.Assign(fContour);
  copy.TransMatrixComplete(aMatrix);
}

void TOutlinePath::TransMatrix(const TCM& aMatrix) {
  fContour.TransMatrixComplete(aMatrix);
  Changed();
}

void TOutlinePath::SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance) {
  fContour.SetBezierCurve(aBezierCurve, aTolerance);
  Changed();
}

void TOutlinePath::OptimizeContour(double aTolerance) {
  fContour.OptimizeContour(aTolerance, true);
  Changed();
}

void TOutlinePath::ChangeContourDirection() {
  fContour.ChangeDirection();
  Changed();
}

void TOutlinePath::RoundCoordinates() {
  fContour.RoundCoordinates();
  Changed();
}

// Sends no change notice, in contrast to RoundCoordinates. A caller that needs one has to send it.
void TOutlinePath::RoundCoordinatesEx(int32_t aDecimals) { fContour.RoundCoordinatesEx(aDecimals); }

// The matrix is applied in double precision, and only the result is narrowed to float.
TPointF TOutlinePath::MapPoint(const TCM& aMatrix, const TCoordinatePoint& aPoint) {
  const TCoordinatePoint p = MatrixTransformCoordinate(aMatrix, aPoint);
  return {static_cast<float>(p.X), static_cast<float>(p.Y)};
}

void TOutlinePath::AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                             const TOutlineDrawOptions& aOptions, const TCM& aMatrix, TMemberWalk&) const {
  if (fContour.Count() == 0) return;
  // Under ocmClose an open contour goes to the closed sink and gets a ClosePath like the others.
  const bool closed = fContour.Closed() || aOptions.OpenContourMode == ocmClose;
  IOutlinePathSink& sink = closed ? aPathDataClosed : aPathDataOpen;
  // One point makes no segment, so a line of zero length is drawn to it. This also keeps single
  // points away from the two contour walks below.
  if (fContour.Count() == 1) {
    const TPointF p = MapPoint(aMatrix, fContour.First()->Coordinate);
    sink.MoveTo(p);
    sink.LineTo(p);
  } else if (fContour.BezierCurve() == bcQuadraticTTF) {
    AddQuadraticContour(sink, aMatrix);
  } else {
    AddCubicContour(sink, aMatrix);
  }
  if (closed) sink.ClosePath();
}

// Walks the points from the last to the first. Two neighbouring off-curve points have an implied
// on-curve point halfway between them. For the off-curve points (0,0), (10,0), (10,10), (0,10) the
// start is (0,5), and the first curve has the control point (0,10) and ends at (5,10). The last
// curve ends at (0,5) again.
void TOutlinePath::AddQuadraticContour(IOutlinePathSink& aSink, const TCM& aMatrix) const {
  const TContour& c = fContour;
  const int32_t n = c.Count();
  // Adding n keeps the index valid below zero: with 4 points, -1 becomes 3. The walk needs this
  // when point 0 is off-curve and its curve ends at the last point or halfway to it.
  auto at = [&](int32_t i) -> const TTrueTypePoint& { return *c[(i % n + n) % n]; };
  TCoordinatePoint start;
  int32_t index;
  if (at(n - 1).OnCurve) {
    start = at(n - 1).Coordinate;
    // The last point is already the start, so the walk begins one before it. In the other two
    // cases the last point is off-curve and still has to be drawn.
    index = n - 2;
  } else if (at(0).OnCurve) {
    start = at(0).Coordinate;
    index = n - 1;
  } else {
    start = Midpoint(at(0).Coordinate, at(n - 1).Coordinate);
    index = n - 1;
  }
  aSink.MoveTo(MapPoint(aMatrix, start));
  while (index >= 0) {
    const TTrueTypePoint& p = at(index--);
    if (p.OnCurve) {
      aSink.LineTo(MapPoint(aMatrix, p.Coordinate));
      continue;
    }
    const TTrueTypePoint& q = at(index);
    if (q.OnCurve) {
      aSink.QuadCurveTo(MapPoint(aMatrix, p.Coordinate), MapPoint(aMatrix, q.Coordinate));
      // The on-curve point has been used as the end of this curve and is skipped. In the other
      // branch q stays in place, since it is the control point of the next curve.
      --index;
    } else {
      aSink.QuadCurveTo(MapPoint(aMatrix, p.Coordinate), MapPoint(aMatrix, Midpoint(p.Coordinate, q.Coordinate)));
    }
  }
}

// Walks the points forwards, and takes each off-curve point together with the two points after it
// as one curve. This relies on off-curve points coming in pairs, because the types of the
// following two are not looked at.
void TOutlinePath::AddCubicContour(IOutlinePathSink& aSink, const TCM& aMatrix) const {
  const TContour& c = fContour;
  const int32_t n = c.Count();
  // Wraps past the end. For on, off, off, on, off, off the second curve uses points 4, 5 and 6,
  // and 6 is point 0 again, which closes the shape.
  auto at = [&](int32_t i) -> const TTrueTypePoint& { return *c[i % n]; };
  int32_t index;
  TCoordinatePoint start;
  if (at(0).OnCurve) {
    start = at(0).Coordinate;
    index = 1;
  } else if (at(1).OnCurve) {
    // Point 0 is then the second control point of the curve that closes the contour. It is reached
    // by wrapping round at the end of the walk.
    start = at(1).Coordinate;
    index = 2;
  } else {
    // Points 0 and 1 are both control points here, so the curve they shape has to begin at the
    // last point.
    start = at(n - 1).Coordinate;
    index = 0;
  }
  aSink.MoveTo(MapPoint(aMatrix, start));
  while (index < n) {
    const TTrueTypePoint& p = at(index++);
    if (p.OnCurve) {
      aSink.LineTo(MapPoint(aMatrix, p.Coordinate));
      continue;
    }
    aSink.CurveTo(MapPoint(aMatrix, p.Coordinate), MapPoint(aMatrix, at(index).Coordinate),
                  MapPoint(aMatrix, at(index + 1).Coordinate));
    index += 2;
  }
}

// Only the kind and the number of points count here. Positions and on-curve states may differ.
bool TOutlinePath::CompatibleBasic(const TOutlineElement& aElement) const {
  const TOutlinePath* other = aElement.AsPath();
  return other && other->fContour.Count() == fContour.Count();
}

bool TOutlinePath::IsEqual(const TOutlineElement& aElement) const {
  const TOutlinePath* other = aElement.AsPath();
  return other && fContour.Equals(other->fContour);
}

// Components.

TText TOutlineComponent::MemberGlyphName() const {
  IOutlineFont* font = fParent ? fParent->Font() : nullptr;
  return font && fCompositeMember.fGlyph ? font->GlyphNameOf(fCompositeMember.fGlyph) : TText();
}

int32_t TOutlineComponent::MemberGlyphIndex() const {
  IOutlineFont* font = fParent ? fParent->Font() : nullptr;
  // Without a font or a bound glyph, the index stored in the member is all that is left to return.
  return font && fCompositeMember.fGlyph ? font->GlyphIndexOf(fCompositeMember.fGlyph)
                                         : fCompositeMember.GlyphIndexOrg;
}

void TOutlineComponent::LoadFromStream(TStream& aStream) {
  const int32_t index = fCompositeMember.LoadFromStreamEx(aStream);
  // Unbound before the check, so an index that the font does not know raises the error with no old
  // glyph left in the member.
  fCompositeMember.fGlyph = nullptr;
  IOutlineFont* font = fParent ? fParent->Font() : nullptr;
  if (!font || !font->ValidGlyphId(index)) RaiseIndexOutOfRange(index);
  fCompositeMember.BindGlyph(font->GlyphAt(index), index);
}

void TOutlineComponent::SaveToStream(TStream& aStream) const {
  // The index is looked up at the time of saving, so it is the glyph's present place in the font.
  // The universal form stores the glyph's name instead.
  fCompositeMember.SaveToStreamEx(aStream, MemberGlyphIndex());
}

void TOutlineComponent::SaveToStreamUniversal(TStream& aStream) const {
  WriteByte(aStream, static_cast<int32_t>(etComponent));
  fCompositeMember.SaveToStreamUniversal(aStream, MemberGlyphName());
}

void TOutlineComponent::ExportToUFO(TStringList& aOutput) const {
  const TCompositeMember& m = fCompositeMember;
  std::string attributes;
  auto number = [&](const char* aName, double aValue) {
    attributes += std::string(" ") + aName + "=\"" + GeneralNumber(aValue) + "\"";
  };
  if (std::abs(m.xScale - 1) > 1e-7) number("xScale", m.xScale);
  if (std::abs(m.scale01) > 1e-7) number("xyScale", m.scale01);
  if (std::abs(m.scale10) > 1e-7) number("yxScale", m.scale10);
  if (std::abs(m.yScale - 1) > 1e-7) number("yScale", m.yScale);
  if (RoundToInt(m.offsetX) != 0) attributes += " xOffset=\"" + std::to_string(RoundToInt(m.offsetX)) + "\"";
  if (RoundToInt(m.offsetY) != 0) attributes += " yOffset=\"" + std::to_string(RoundToInt(m.offsetY)) + "\"";
  // Only the glyph name can contain characters that are special in XML. The attributes consist of
  // fixed names and numbers.
  aOutput.Add(u"  <component base=\"" + EscapeXmlEntities(MemberGlyphName()) + u"\"" + FromUtf8(attributes) + u"/>");
}

void TOutlineComponent::CopyDecomposed(TOutlineElements& aDest, TMemberWalk& aWalk) const {
  // The contours are gathered by the other overload first and then become paths, so the descent
  // through members is written once.
  TOutlineContours contours;
  CopyDecomposed(contours, aWalk);
  for (int32_t i = 0; i < contours.Count(); ++i) aDest.AddPath(bcQuadraticTTF)->Contour().Assign(*contours[i]);
}

void TOutlineComponent::CopyDecomposed(TOutlineContours& aDest, TMemberWalk& aWalk) const {
  // The step has to live until the nested conversion is done, as that one continues the same walk.
  // A glyph that is not entered adds no contours.
  TMemberWalkStep step(aWalk, fCompositeMember.fGlyph);
  if (!step.Entered()) return;
  // Reads the parent list without a test, so a component has to belong to a list before it is
  // decomposed.
  const auto outline = MemberOutline(*fParent, fCompositeMember);
  if (outline)
    outline->ConvertToSimple(aDest, fCompositeMember.GetMatrix(), fCompositeMember.OppositeDirection, aWalk);
}

// Resolves nesting but keeps references: a member with components of its own is replaced by its
// elements, and one without stays a component. Scales of 0.5 on both levels thus end as one
// component with scale 0.25.
void TOutlineComponent::AddFlattened(TOutlineElements& aDest, const TCM& aMatrix, TMemberWalk& aWalk) const {
  TMemberWalkStep step(aWalk, fCompositeMember.fGlyph);
  if (!step.Entered()) return;
  // The combined matrix is passed down, so the element at the end of the chain carries the
  // transformations of all levels above it.
  const TCM matrix = MatrixMultiply(aMatrix, fCompositeMember.GetMatrix());
  const auto outline = MemberOutline(*fParent, fCompositeMember);
  if (outline && outline->HasComposites()) {
    outline->Elements().AddFlattened(aDest, matrix, aWalk);
    return;
  }
  // Also reached when the font has no outline for the glyph, so the reference is kept and not
  // dropped.
  TCompositeMember& member = aDest.AddComponent()->Component();
  member.BindGlyph(fCompositeMember.fGlyph, MemberGlyphIndex());
  member.SetMatrix(matrix);
}

void TOutlineComponent::ChangeContourDirection() {
  // The contours belong to the member glyph and may be used elsewhere, so just the flag is turned.
  // A second call restores the first state.
  fCompositeMember.OppositeDirection = !fCompositeMember.OppositeDirection;
  Changed();
}

void TOutlineComponent::AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                                  const TOutlineDrawOptions& aOptions, const TCM& aMatrix, TMemberWalk& aWalk) const {
  TMemberWalkStep step(aWalk, fCompositeMember.fGlyph);
  if (!step.Entered()) return;
  const auto outline = MemberOutline(*fParent, fCompositeMember);
  if (!outline) return;
  // The member is decomposed into a temporary list, which leaves the glyph's own outline as it is.
  // The member's matrix and direction are applied there, and the caller's aMatrix comes last,
  // while drawing.
  TOutlineElements decomposed(fParent->Parent());
  outline->Elements().Decompose(decomposed, aWalk);
  decomposed.TransMatrix(fCompositeMember.GetMatrix());
  if (fCompositeMember.OppositeDirection) decomposed.ChangeContourDirections();
  decomposed.AddToPath(aPathDataClosed, aPathDataOpen, aOptions, aMatrix, aWalk);
}

bool TOutlineComponent::CompatibleBasic(const TOutlineElement& aElement) const {
  const TOutlineComponent* other = aElement.AsComponent();
  // Scale, offset and direction are not compared: two references to the same glyph are compatible
  // wherever they stand. IsEqual compares the whole member.
  return other && other->fCompositeMember.fGlyph == fCompositeMember.fGlyph;
}

bool TOutlineComponent::IsEmpty() const {
  IOutlineFont* font = fParent ? fParent->Font() : nullptr;
  // Asks for the glyph's main outline and not for the one at the list's layer. Without a font,
  // glyph or outline the answer is false, so an unresolved reference does not count as empty.
  const TOutlineBase* main = font && fCompositeMember.fGlyph ? font->MainOutline(fCompositeMember.fGlyph) : nullptr;
  return main && main->GlyphType() == gtEmpty;
}

TDoubleRect TOutlineComponent::VisualBoundingBox() const {
  TOutlineContours contours;
  // A walk of its own, since the box is measured independently of any conversion under way.
  TMemberWalk walk;
  CopyDecomposed(contours, walk);
  return contours.CalculateContourVisualBoundings();
}

bool TOutlineComponent::IsEqual(const TOutlineElement& aElement) const {
  const TOutlineComponent* other = aElement.AsComponent();
  return other && fCompositeMember.Equals(other->fCompositeMember);
}

}  // namespace glyphtide
