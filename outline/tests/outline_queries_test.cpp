// Queries over decomposed views, the intersection check, the shape passes
// and probes of an outline, and the views' life around each query.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "geometry/coordinate_list.h"
#include "outline/element_selection.h"
#include "outline/outline_base.h"
#include "outline/tests/outline_test_font.h"
#include "outline/tests/selection_lists.h"

namespace glyphtide {
namespace {

using testing::Indexes;
using testing::TTestFont;
using testing::TTestGlyph;

// Clockwise with y up (a TrueType outer contour); counter-clockwise with aReverse.
TContour& AddQueryRect(TOutlineElements& aElements, double aLeft, double aBottom, double aRight, double aTop,
                  bool aReverse = false, TBezierCurve aCurve = bcQuadraticTTF) {
  // The points go straight into the contour of the path just added, so the reference returned at
  // the end still edits the path held by aElements. Tests use this to insert a point or open the
  // contour afterwards.
  TContour& contour = aElements.AddPath(aCurve)->Contour();
  contour.AddNewPointDouble(aLeft, aBottom, true);
  // Both branches start at the lower left corner, and the second point settles the winding: going
  // right along the bottom first runs counter-clockwise, going up the left side first runs
  // clockwise.
  if (aReverse) {
    contour.AddNewPointDouble(aRight, aBottom, true);
    contour.AddNewPointDouble(aRight, aTop, true);
    contour.AddNewPointDouble(aLeft, aTop, true);
  } else {
    contour.AddNewPointDouble(aLeft, aTop, true);
    contour.AddNewPointDouble(aRight, aTop, true);
    contour.AddNewPointDouble(aRight, aBottom, true);
  }
  return contour;
}

// Binds by address and by the index looked up in the glyph's own font, so aGlyph must already have
// been added to that font. The offsets move the member's outline: a square at 0..10 with aX = 40
// is hit at 40..50.
TOutlineComponent& AddQueryMember(TOutlineBase& aOutline, const TTestGlyph& aGlyph, double aX = 0, double aY = 0) {
  TOutlineComponent& component = *aOutline.Elements().AddComponent();
  component.Component().BindGlyph(&aGlyph, aGlyph.fFont.GlyphIndexOf(&aGlyph));
  component.Component().offsetX = aX;
  component.Component().offsetY = aY;
  return component;
}

// Looks at the direct components of the list, not at members inside members. A list without
// components passes, so the check means something only where a query had a component to decompose.
bool ViewsFreed(const TOutlineElements& aElements) {
  for (int32_t i = 0; i < aElements.Count(); ++i)
    if (const TOutlineComponent* c = aElements[i]->AsComponent(); c && c->Decomposed()) return false;
  return true;
}

// Both squares contain (50, 50), and the outer one is reported although the point lies in the
// hole: each contour is asked by itself, not the filled shape. The inner path 1 comes before path
// 0.
TEST(OutlineQueries, ElementsAtPosPutsTheInnermostAndTheShorterFirst) {
  TOutlineElements elements(nullptr);
  AddQueryRect(elements, 0, 0, 100, 100);
  AddQueryRect(elements, 20, 20, 80, 80, true);  // the hole
  TElementSelection hits;
  ASSERT_TRUE(elements.ElementsAtPos({50, 50}, 0, hits, {etPath, etComponent}));
  EXPECT_EQ(Indexes(hits), (std::vector<int32_t>{1, 0}));
  ASSERT_TRUE(elements.ElementsAtPos({10, 50}, 0, hits, {etPath, etComponent}));
  EXPECT_EQ(Indexes(hits), (std::vector<int32_t>{0}));
  // The list still holds index 0 from the query before, so finding it empty afterwards shows that
  // a miss clears the caller's selection too.
  EXPECT_FALSE(elements.ElementsAtPos({150, 50}, 0, hits, {etPath, etComponent}));
  EXPECT_TRUE(hits.Empty());

  // Crossing contours: the shorter first, whatever the order.
  for (const bool longFirst : {true, false}) {
    // The squares share only the corner 250..300, so (275, 275) lies in both and neither contains
    // the other. With outlines of 1200 and 400 units the small one must lead, whether its index is
    // 1 or 0.
    TOutlineElements crossing(nullptr);
    if (longFirst) AddQueryRect(crossing, 0, 0, 300, 300);
    AddQueryRect(crossing, 250, 250, 350, 350);
    if (!longFirst) AddQueryRect(crossing, 0, 0, 300, 300);
    ASSERT_TRUE(crossing.ElementsAtPos({275, 275}, 0, hits, {etPath}));
    EXPECT_EQ(Indexes(hits), (std::vector<int32_t>{longFirst ? 1 : 0, longFirst ? 0 : 1})) << longFirst;
  }
}

// The dot is drawn at 0..10 and placed at 40..50. The point (45, 45) hits it only if the offset is
// applied, and (5, 5), inside the dot's own unshifted square, must miss for the same reason.
TEST(OutlineQueries, ComponentsAreHitThroughTheirViewsOnly) {
  TTestFont font;
  TTestGlyph& dot = font.AddGlyph(u"dot");
  AddQueryRect(dot.fOutline.Elements(), 0, 0, 10, 10);
  TTestGlyph& glyph = font.AddGlyph(u"i");
  AddQueryRect(glyph.fOutline.Elements(), 0, 0, 100, 100);
  AddQueryMember(glyph.fOutline, dot, 40, 40);
  TOutlineElements& elements = glyph.fOutline.Elements();
  TElementSelection hits;
  ASSERT_TRUE(elements.ElementsAtPos({45, 45}, 0, hits, {etComponent}));
  EXPECT_EQ(Indexes(hits), (std::vector<int32_t>{1}));
  EXPECT_FALSE(elements.ElementsAtPos({5, 5}, 0, hits, {etComponent}));  // on the path only
  ASSERT_TRUE(elements.ElementsAtPos({45, 45}, 0, hits, {etPath, etComponent}));
  EXPECT_EQ(Indexes(hits), (std::vector<int32_t>{1, 0}));  // the dot lies inside the square
  // Hit testing a component needs its decomposed view, and the query has to drop that view again
  // before it returns.
  EXPECT_TRUE(ViewsFreed(elements));
}

// The frame spans -5..60 on both axes. The square at 0..20 and the dot at 40..50 fit; the last
// dot, at 100..110, does not and turns the answer for the whole glyph.
TEST(OutlineQueries, ElementsInsideAContour) {
  TTestFont font;
  TTestGlyph& dot = font.AddGlyph(u"dot");
  AddQueryRect(dot.fOutline.Elements(), 0, 0, 10, 10);
  TTestGlyph& empty = font.AddGlyph(u"space");
  TTestGlyph& glyph = font.AddGlyph(u"g");
  TOutlineElements frame(nullptr);
  TContour& box = AddQueryRect(frame, -5, -5, 60, 60);

  EXPECT_TRUE(glyph.fOutline.GlyphInContour(box));  // no elements
  AddQueryRect(glyph.fOutline.Elements(), 0, 0, 20, 20);
  AddQueryMember(glyph.fOutline, dot, 40, 40);
  AddQueryMember(glyph.fOutline, empty);  // decomposes to nothing: inside
  EXPECT_TRUE(glyph.fOutline.GlyphInContour(box));
  AddQueryMember(glyph.fOutline, dot, 100, 0);
  EXPECT_FALSE(glyph.fOutline.GlyphInContour(box));
  TElementSelection inside;
  // Unlike GlyphInContour, this succeeds although element 3 lies outside: it collects what fits.
  // Element 2, the member without contours, counts as inside here as well.
  EXPECT_TRUE(glyph.fOutline.ElementsInContour(box, inside));
  EXPECT_EQ(Indexes(inside), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_TRUE(ViewsFreed(glyph.fOutline.Elements()));
}

// Paths and members are reported in separate lists, each with its own crossing points. Indexes
// count all elements, so the two bars are 3 and 4 after three paths.
TEST(OutlineQueries, IntersectingElementsPairsAndMembers) {
  TTestFont font;
  TTestGlyph& bar = font.AddGlyph(u"bar");
  AddQueryRect(bar.fOutline.Elements(), 0, 0, 100, 20);
  TTestGlyph& glyph = font.AddGlyph(u"g");
  TOutlineElements& elements = glyph.fOutline.Elements();
  AddQueryRect(elements, 0, 0, 100, 100);
  AddQueryRect(elements, 50, 50, 150, 150);
  // By its geometry this copy crosses element 1 just as element 0 does. It must add neither its
  // index nor a second pair of points, which is why two points are expected below and not four.
  AddQueryRect(elements, 0, 0, 100, 100);  // a duplicate of the first: no part
  AddQueryMember(glyph.fOutline, bar, 500, 0);
  AddQueryMember(glyph.fOutline, bar, 550, 10);  // crosses the other member only
  AddQueryRect(elements, 900, 0, 910, 10);       // alone
  TElementSelection crossing, members;
  TCoordinateList points, memberPoints;
  ASSERT_TRUE(glyph.fOutline.CheckIntersectingElements(crossing, members, points, memberPoints));
  EXPECT_EQ(Indexes(crossing), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Indexes(members), (std::vector<int32_t>{3, 4}));
  // Sorting by X fixes the order for the index checks. The top side of element 0 at y = 100 meets
  // the left side of element 1 at x = 50, and its right side at x = 100 meets the bottom at y =
  // 50.
  points.SortHorizontal();
  ASSERT_EQ(points.Count(), 2);
  EXPECT_EQ(points[0], (TCoordinatePoint{50, 100}));
  EXPECT_EQ(points[1], (TCoordinatePoint{100, 50}));
  // The bars cover 500..600 by 0..20 and 550..650 by 10..30, so their sides cross at (550, 20) and
  // (600, 10).
  EXPECT_EQ(memberPoints.Count(), 2);
  EXPECT_TRUE(ViewsFreed(elements));
}

TEST(OutlineQueries, TheBoxFilterKeepsEveryResultOfTheFullWalk) {
  // Specks on a grid, some touching or crossing their right neighbour.
  TOutlineElements elements(nullptr);
  // Thirty specks a row, 20 apart. Width 25 reaches 5 units into the right neighbour, width 20
  // just touches it and width 10 leaves a gap. The touching case matters because a box test that
  // is too strict would drop it. Rows are 10 high and 20 apart, so they never meet.
  for (int32_t i = 0; i < 300; ++i) {
    const double x = (i % 30) * 20.0, y = (i / 30) * 20.0;
    const double width = i % 7 == 0 ? 25 : (i % 11 == 0 ? 20 : 10);
    AddQueryRect(elements, x, y, x + width, y + 10);
  }
  TElementSelection crossing, members;
  TCoordinateList points, memberPoints;
  elements.CheckIntersectingElements(crossing, members, points, memberPoints);
  // The full walk without the filter: every pair asked.
  TElementSelection expected;
  TCoordinateList expectedPoints;
  // Starting j at i + 1 asks each pair once and never an element against itself. Otherwise the
  // crossing points would be collected twice and the counts could not match.
  for (int32_t i = 0; i < elements.Count(); ++i)
    for (int32_t j = i + 1; j < elements.Count(); ++j)
      if (elements[i]->IntersectsWithElement(*elements[j], &expectedPoints)) {
        expected.AddSelection(i);
        expected.AddSelection(j);
      }
  // Without this guard the comparison could pass with two empty results. The points are compared
  // by number and not by place.
  ASSERT_FALSE(expected.Empty());
  EXPECT_EQ(Indexes(crossing), Indexes(expected));
  EXPECT_EQ(points.Count(), expectedPoints.Count());
}

// The first check passes with the outer path clockwise and the hole counter-clockwise. After the
// conversion and the extra reversal the geometry winds the same way, yet both contours are wrong,
// because the expected direction depends on the curve kind.
TEST(OutlineQueries, CubicCopyOfAPassingOutlineReportsBothContours) {
  TOutlineBase outline;
  AddQueryRect(outline.Elements(), 0, 0, 100, 100);
  AddQueryRect(outline.Elements(), 20, 20, 80, 80, true);
  TElementSelection wrong, overlapping;
  EXPECT_FALSE(outline.CheckContourDirection(wrong, overlapping));
  outline.Elements().SetAllBezierCurves(bcCubicCFF, 1.0);
  // The conversion reverses; reverse back so only the kind differs.
  outline.Elements().ChangeContourDirections();
  EXPECT_TRUE(outline.CheckContourDirection(wrong, overlapping));
  EXPECT_EQ(Indexes(wrong), (std::vector<int32_t>{0, 1}));
  // True means that something was turned. The check that follows uses fresh lists and must find
  // nothing left to correct.
  EXPECT_TRUE(outline.Elements().CorrectContourDirections(0));
  TElementSelection after, afterOverlapping;
  EXPECT_FALSE(outline.CheckContourDirection(after, afterOverlapping));
}

// The size is the whole band, split over both sides: 41 gives 20 outwards and 20 inwards, the odd
// unit being dropped. A square at 0..100 becomes an outer path at -20..120 and an inner one at
// 20..80.
TEST(OutlineQueries, MakeHollowPutsAnOuterBandInFrontOfEachPath) {
  TOutlineBase outline;
  AddQueryRect(outline.Elements(), 0, 0, 100, 100);
  AddQueryRect(outline.Elements(), 200, 0, 300, 100, true);  // against the common direction
  outline.MakeHollow(41, 41);
  TOutlineElements& elements = outline.Elements();
  ASSERT_EQ(elements.Count(), 4);
  // Each source path becomes two neighbours, so pair 1 is found at elements 2 and 3. The second
  // source runs the other way round, but its outer path must still grow outwards and end up in the
  // common direction.
  for (int32_t pair = 0; pair < 2; ++pair) {
    const TContour& outer = elements[2 * pair]->AsPath()->Contour();
    const TContour& inner = elements[2 * pair + 1]->AsPath()->Contour();
    const double left = pair * 200.0;
    const TDoubleRect outerBox = outer.CalculateFullBoundingBox(), innerBox = inner.CalculateFullBoundingBox();
    EXPECT_NEAR(outerBox.Left, left - 20, 1e-6) << pair;
    EXPECT_NEAR(outerBox.Right, left + 120, 1e-6) << pair;
    EXPECT_NEAR(innerBox.Left, left + 20, 1e-6) << pair;
    // Bottom holds the larger y in these boxes, hence 100 - 20 = 80 and not 20.
    EXPECT_NEAR(innerBox.Bottom, 80, 1e-6) << pair;
    EXPECT_TRUE(outer.CommonDirection()) << pair;
    EXPECT_FALSE(inner.CommonDirection()) << pair;
  }
}

// Index 0 is valid and index 5 is not. The contour must still have all five points after the
// exception, so path 0 may not be optimized before the bad index is noticed.
TEST(OutlineQueries, OptimizeSelectedContoursChecksEveryIndexFirst) {
  TOutlineElements elements(nullptr);
  TContour& contour = AddQueryRect(elements, 0, 0, 100, 100);
  contour.InsertNewPointDouble(1, 0, 50, true);  // redundant on a straight side
  TElementSelection selection;
  selection.AddSelection(0);
  selection.AddSelection(5);
  EXPECT_THROW(elements.OptimizeSelectedContours(selection), Exception);
  EXPECT_EQ(contour.Count(), 5);
  // With the bad index gone the same selection works, and the point at (0, 50) between (0, 0) and
  // (0, 100) is removed.
  selection.RemoveSelection(5);
  elements.OptimizeSelectedContours(selection);
  EXPECT_EQ(contour.Count(), 4);
}

// The line y = 100 meets only the tall rectangle, at x = 10 and x = 100. The line x = 350 meets
// only the low one, at y = 0 and y = 50, of which the top probe takes 50.
TEST(OutlineQueries, ProbesFindTheCrossingsOfALine) {
  TOutlineBase outline;
  AddQueryRect(outline.Elements(), 10, 0, 100, 200);
  AddQueryRect(outline.Elements(), 300, 0, 400, 50);
  TCoordinatePoint point{-1, -1};
  ASSERT_TRUE(outline.HasPointOnOutlineMostLeft(100, point));
  EXPECT_EQ(point, (TCoordinatePoint{10, 100}));
  ASSERT_TRUE(outline.HasPointOnOutlineMostRight(100, point));
  EXPECT_EQ(point, (TCoordinatePoint{100, 100}));
  ASSERT_TRUE(outline.HasPointOnOutlineMostTop(350, point));
  EXPECT_EQ(point, (TCoordinatePoint{350, 50}));
  ASSERT_TRUE(outline.HasPointOnOutlineVertTopBot(50, point));
  EXPECT_EQ(point, (TCoordinatePoint{50, 200}));  // of two, the second from the bottom
  // The point is reset to a value no probe here can yield, so the last check shows that a probe
  // without a crossing leaves the caller's point alone.
  point = {-1, -1};
  EXPECT_FALSE(outline.HasPointOnOutlineMostLeft(500, point));
  EXPECT_FALSE(outline.HasPointOnOutlineMostTop(1000, point));
  EXPECT_EQ(point, (TCoordinatePoint{-1, -1}));
}

// A font whose member outlines raise after a number of look-ups.
class TFailingFont : public TTestFont {
 public:
  // The sign is tested first, so look-ups are not counted while failing is switched off. With
  // fFailAfter = 1 the first counted look-up sees 0 and passes; the second sees 1 and throws, as
  // do later ones.
  std::shared_ptr<const TOutlineBase> OutlineAt(const TObjectEx* aGlyph, const TBaseLayer* aLayer) const override {
    if (fFailAfter >= 0 && fLookups++ >= fFailAfter) throw Exception(u"member outline unavailable");
    return TTestFont::OutlineAt(aGlyph, aLayer);
  }
  // Negative means never fail; zero would fail on the first look-up.
  int32_t fFailAfter = -1;
  // Mutable because OutlineAt is const and still has to count.
  mutable int32_t fLookups = 0;
};

// Two members are needed: the look-up for the first succeeds and the one for the second throws, so
// the query is left by an exception halfway through its components.
TEST(OutlineQueries, ViewsAreFreedWhenAQueryFails) {
  TFailingFont font;
  TTestGlyph& dot = font.AddGlyph(u"dot");
  AddQueryRect(dot.fOutline.Elements(), 0, 0, 10, 10);
  TTestGlyph& glyph = font.AddGlyph(u"g");
  AddQueryMember(glyph.fOutline, dot);
  AddQueryMember(glyph.fOutline, dot, 5, 5);
  font.fFailAfter = 1;
  TElementSelection hits;
  EXPECT_THROW(glyph.fOutline.Elements().ElementsAtPos({5, 5}, 0, hits, {etComponent}), Exception);
  EXPECT_TRUE(ViewsFreed(glyph.fOutline.Elements()));
  // The same query must work once the font answers again, which shows that the failure left the
  // elements usable.
  font.fFailAfter = -1;
  EXPECT_TRUE(glyph.fOutline.Elements().ElementsAtPos({5, 5}, 0, hits, {etComponent}));
}

// The results are not checked. The point is that each query returns despite the cycles and leaves
// no view behind, starting from the glyph that contains itself and from the one that reaches
// itself through another.
TEST(OutlineQueries, MembersThatReferToEachOtherEnd) {
  TTestFont font;
  TTestGlyph& a = font.AddGlyph(u"A");
  TTestGlyph& b = font.AddGlyph(u"B");
  AddQueryRect(a.fOutline.Elements(), 0, 0, 10, 10);
  AddQueryMember(a.fOutline, a);  // A -> A
  AddQueryMember(a.fOutline, b);  // A -> B -> A
  AddQueryMember(b.fOutline, a);
  for (TTestGlyph* glyph : {&a, &b}) {
    TOutlineElements& elements = glyph->fOutline.Elements();
    TElementSelection hits, crossing, members;
    TCoordinateList points, memberPoints;
    elements.ElementsAtPos({5, 5}, 0, hits, {etPath, etComponent});
    elements.CheckIntersectingElements(crossing, members, points, memberPoints);
    TOutlineElements frame(nullptr);
    // A null selection is accepted when the caller does not want the indexes. This line also adds
    // the path that the next one reads as frame[0], so the two must stay in this order.
    elements.ElementsInContour(AddQueryRect(frame, -1, -1, 20, 20), nullptr, true);
    elements.IntersectsWithContour(frame[0]->AsPath()->Contour(), &points);
    EXPECT_TRUE(ViewsFreed(elements));
  }
}

TEST(OutlineQueries, ThousandsOfDisjointSpecksFindNothing) {
  TOutlineBase outline;
  for (int32_t i = 0; i < 5000; ++i) {
    const double x = (i % 100) * 30.0, y = (i / 100) * 30.0;
    AddQueryRect(outline.Elements(), x, y, x + 10, y + 10);
  }
  TElementSelection crossing, members, wrong, overlapping;
  TCoordinateList points, memberPoints;
  EXPECT_FALSE(outline.CheckIntersectingElements(crossing, members, points, memberPoints));
  EXPECT_FALSE(outline.CheckContourDirection(wrong, overlapping));
  EXPECT_TRUE(overlapping.Empty());
  TElementSelection hits;
  // The point (35, 35) lies in column 1 of row 1, both covering 30..40, which is index 1 * 100 + 1
  // = 101.
  EXPECT_TRUE(outline.Elements().ElementsAtPos({35, 35}, 0, hits, {etPath}));
  EXPECT_EQ(Indexes(hits), (std::vector<int32_t>{101}));
}

// Most return values are ignored on purpose: contours with too few points or no closing side must
// merely get through each query without failing.
TEST(OutlineQueries, EmptyShortAndOpenPathsPassEveryQuery) {
  TOutlineBase outline;
  TOutlineElements& elements = outline.Elements();
  elements.AddPath(bcQuadraticTTF);                                      // empty
  elements.AddPath(bcQuadraticTTF)->Contour().AddNewPointDouble(5, 5, true);  // one point
  TContour& two = elements.AddPath(bcCubicCFF)->Contour();
  two.AddNewPointDouble(0, 0, true);
  two.AddNewPointDouble(10, 10, true);
  TContour& open = AddQueryRect(elements, 0, 0, 10, 10);
  open.SetClosed(false);
  TElementSelection hits, crossing, members, wrong, overlapping;
  TCoordinateList points, memberPoints;
  elements.ElementsAtPos({5, 5}, 1, hits, {etPath, etComponent});
  outline.CheckIntersectingElements(crossing, members, points, memberPoints);
  outline.CheckContourDirection(wrong, overlapping);
  EXPECT_TRUE(wrong.Empty());  // none of them is judged
  TOutlineElements frame(nullptr);
  outline.GlyphInContour(AddQueryRect(frame, -1, -1, 20, 20));
  TCoordinatePoint point;
  outline.HasPointOnOutlineMostLeft(5, point);
  outline.MakeHollow(4, 4);
  // Four paths give eight, so even the empty and the one-point path are replaced by an outer and
  // an inner one.
  EXPECT_EQ(elements.Count(), 8);
}

}  // namespace
}  // namespace glyphtide
