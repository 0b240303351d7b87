// The validation lists of an outline: worked out on the first read, kept
// until invalidated, the same in whatever order they are read, and left not
// current when a check fails.
#include <gtest/gtest.h>

#include <vector>

#include "outline/outline_base.h"
#include "outline/outline_issues.h"
#include "outline/tests/outline_test_font.h"
#include "outline/tests/selection_lists.h"

namespace glyphtide {
namespace {

using testing::Indexes;
using testing::Points;
using testing::TTestFont;
using testing::TTestGlyph;

std::vector<TCoordinatePoint> Coordinates(const TCoordinateList& aList) { return {aList.begin(), aList.end()}; }

void AddIssueRect(TOutlineBase& aOutline, double aLeft, double aBottom, double aRight, double aTop) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  contour.AddNewPointDouble(aLeft, aBottom, true);
  contour.AddNewPointDouble(aLeft, aTop, true);
  contour.AddNewPointDouble(aRight, aTop, true);
  contour.AddNewPointDouble(aRight, aBottom, true);
}

// An outline with something on most lists: two crossing squares, a
// duplicate of one, a knot in a hole, a two-point path, a hole running the wrong way
// (clockwise inside another), a scaled, an empty and a duplicate member.
struct TIssuesFixture {
  TTestFont font;
  TTestGlyph& dot = font.AddGlyph(u"dot");
  TTestGlyph& space = font.AddGlyph(u"space");
  TTestGlyph& glyph = font.AddGlyph(u"g");
  TOutlineBase& outline = glyph.fOutline;

  TIssuesFixture() {
    AddIssueRect(dot.fOutline, 0, 0, 10, 10);
    AddIssueRect(outline, 0, 0, 100, 100);
    AddIssueRect(outline, 50, 50, 150, 150);
    AddIssueRect(outline, 0, 0, 100, 100);
    AddIssueRect(outline, 300, 0, 400, 100);
    AddIssueRect(outline, 320, 20, 380, 80);
    // An off-curve point on its on-curve neighbour: a duplicate knot.
    outline.Elements()[4]->AsPath()->Contour().InsertNewPointDouble(1, 320, 20, false);
    outline.Elements()[4]->AsPath()->Contour().InsertNewPointDouble(2, 320, 50, false);
    TContour& two = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
    two.AddNewPointDouble(600, 0, true);
    two.AddNewPointDouble(600, 10, true);
    AddMember(dot, 700, 0).xScale = 2;
    AddMember(space, 0, 0);
    AddMember(dot, 800, 0);
    AddMember(dot, 800, 0);
  }
  TCompositeMember& AddMember(TTestGlyph& aGlyph, double aX, double aY) {
    TCompositeMember& member = outline.Elements().AddComponent()->Component();
    member.BindGlyph(&aGlyph, font.GlyphIndexOf(&aGlyph));
    member.offsetX = aX;
    member.offsetY = aY;
    return member;
  }
};

struct TAllLists {
  std::vector<int32_t> intersecting, components, oneTwo, wrong, overlapping, glyphs, empty, scaled, contours;
  std::vector<TCoordinatePoint> contourPoints, componentPoints, extremes;
  std::vector<std::pair<int32_t, int32_t>> knots, redundant, suspicious;
  friend bool operator==(const TAllLists&, const TAllLists&) = default;
};

TAllLists ReadAll(TOutlineIssues& aIssues, bool aBackwards) {
  TAllLists lists;
  std::vector<std::function<void()>> reads = {
      [&] { lists.intersecting = Indexes(aIssues.IntersectingElements()); },
      [&] { lists.contourPoints = Coordinates(aIssues.IntersectingContoursPoints()); },
      [&] { lists.components = Indexes(aIssues.IntersectingComponents()); },
      [&] { lists.componentPoints = Coordinates(aIssues.IntersectingComponentsPoints()); },
      [&] { lists.knots = Points(aIssues.DuplicateKnots()); },
      [&] { lists.extremes = Coordinates(aIssues.OffCurveExtremePoints()); },
      [&] { lists.redundant = Points(aIssues.RedundantPoints()); },
      [&] { lists.suspicious = Points(aIssues.SuspiciousPoints()); },
      [&] { lists.oneTwo = Indexes(aIssues.OneAndTwoPointsContours()); },
      [&] { lists.overlapping = Indexes(aIssues.ContoursOverlapping()); },
      [&] { lists.wrong = Indexes(aIssues.ContoursWrongDirection()); },
      [&] { lists.glyphs = Indexes(aIssues.DuplicateGlyphs()); },
      [&] { lists.empty = Indexes(aIssues.EmptyComposites()); },
      [&] { lists.scaled = Indexes(aIssues.ScaledComponents()); },
      [&] { lists.contours = Indexes(aIssues.DuplicateContours()); },
  };
  if (aBackwards) std::reverse(reads.begin(), reads.end());
  for (const auto& read : reads) read();
  return lists;
}

TEST(OutlineIssues, ListsHoldWhatTheChecksFind) {
  TIssuesFixture f;
  TOutlineIssues issues([&]() -> const TOutlineBase& { return f.outline; });
  const TAllLists lists = ReadAll(issues, false);
  EXPECT_EQ(lists.intersecting, (std::vector<int32_t>{0, 1}));  // the duplicate at 2 takes no part
  EXPECT_EQ(lists.contourPoints, (std::vector<TCoordinatePoint>{{50, 100}, {100, 50}}));
  EXPECT_EQ(lists.components, (std::vector<int32_t>{}));  // the duplicate member takes no part
  EXPECT_EQ(lists.knots, (std::vector<std::pair<int32_t, int32_t>>{{4, 1}}));
  EXPECT_EQ(lists.oneTwo, (std::vector<int32_t>{5}));
  EXPECT_EQ(lists.overlapping, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(lists.glyphs, (std::vector<int32_t>{9}));
  EXPECT_EQ(lists.empty, (std::vector<int32_t>{7}));
  EXPECT_EQ(lists.scaled, (std::vector<int32_t>{6}));
  EXPECT_EQ(lists.contours, (std::vector<int32_t>{2}));
  EXPECT_EQ(std::count(lists.wrong.begin(), lists.wrong.end(), 4), 1);  // the clockwise hole
}

TEST(OutlineIssues, EachCheckRunsOnceWhateverTheOrderOfReading) {
  TIssuesFixture f;
  TOutlineIssues forwards([&]() -> const TOutlineBase& { return f.outline; });
  TOutlineIssues backwards([&]() -> const TOutlineBase& { return f.outline; });
  EXPECT_EQ(forwards.ChecksRun(), 0);
  forwards.ContoursOverlapping();
  EXPECT_EQ(forwards.ChecksRun(), 1);  // overlap removal pays for one check
  forwards.DuplicateKnots();
  forwards.ContoursOverlapping();
  EXPECT_EQ(forwards.ChecksRun(), 2);
  const TAllLists a = ReadAll(forwards, false);
  const int64_t runs = forwards.ChecksRun();
  EXPECT_LE(runs, 11);
  EXPECT_EQ(ReadAll(forwards, true), a);
  EXPECT_EQ(forwards.ChecksRun(), runs);
  // Read the other way round, the overlapping paths come out of the
  // direction check: ten checks, the same lists.
  EXPECT_EQ(ReadAll(backwards, true), a);
  EXPECT_EQ(backwards.ChecksRun(), 10);
}

TEST(OutlineIssues, InvalidateEmptiesEveryListUntilTheNextRead) {
  TIssuesFixture f;
  TOutlineIssues issues([&]() -> const TOutlineBase& { return f.outline; });
  const TAllLists before = ReadAll(issues, false);
  const int64_t runs = issues.ChecksRun();
  f.outline.Clear();
  EXPECT_EQ(ReadAll(issues, false), before);  // kept until invalidated
  issues.Invalidate();
  EXPECT_EQ(ReadAll(issues, false), TAllLists{});
  EXPECT_EQ(issues.ChecksRun(), 2 * runs);
}

TEST(OutlineIssues, AFailingCheckLeavesItsListsNotCurrent) {
  TIssuesFixture f;
  bool fail = true;
  TOutlineIssues issues([&]() -> const TOutlineBase& {
    if (fail) throw Exception(u"outline unavailable");
    return f.outline;
  });
  EXPECT_THROW(issues.IntersectingElements(), Exception);
  fail = false;
  // Not marked current with nothing in it: the next read runs the check.
  EXPECT_EQ(Indexes(issues.IntersectingElements()), (std::vector<int32_t>{0, 1}));
}

}  // namespace
}  // namespace glyphtide
