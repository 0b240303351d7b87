// The point box of composite outlines, worked out without decomposing the
// members that are only moved, against the box of the decomposed contours.
#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

#include "foundation/text.h"
#include "geometry/outline_contours.h"
#include "outline/tests/outline_test_font.h"

namespace glyphtide {
namespace {

using TPoints = std::initializer_list<std::tuple<double, double, bool>>;

testing::TTestGlyph& Shape(testing::TTestFont& aFont, const char16_t* aName, std::initializer_list<TPoints> aContours) {
  testing::TTestGlyph& glyph = aFont.AddGlyph(aName);
  for (const TPoints& points : aContours) {
    TContour& contour = glyph.fOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
    for (const auto& [x, y, on] : points) contour.AddNewPointDouble(x, y, on);
  }
  return glyph;
}

TCompositeMember& AddBoxMember(testing::TTestGlyph& aGlyph, testing::TTestGlyph& aMember, double aX, double aY) {
  TCompositeMember& m = aGlyph.fOutline.Elements().AddComponent()->Component();
  m.BindGlyph(&aMember, aGlyph.fFont.GlyphIndexOf(&aMember));
  m.offsetX = aX;
  m.offsetY = aY;
  return m;
}

// Every decomposed point; a contour without points counts as the origin.
TDoubleRect DecomposedBox(const TOutlineBase& aOutline) {
  TOutlineContours contours;
  aOutline.ConvertToSimple(contours);
  TDoubleRect box{};
  bool taken = false;
  const auto take = [&](double x, double y) {
    box = taken ? TDoubleRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x),
                              std::max(box.Bottom, y)}
                : TDoubleRect{x, y, x, y};
    taken = true;
  };
  for (int32_t i = 0; i < contours.Count(); ++i) {
    if (contours[i]->IsEmpty()) take(0, 0);
    for (const TTrueTypePoint* point : *contours[i]) take(point->Coordinate.X, point->Coordinate.Y);
  }
  return box;
}

TEST(OutlinePointBox, CompositesMatchTheirDecomposedPoints) {
  testing::TTestFont font;
  // Fractional coordinates and offsets, so that moving level by level and
  // moving once by the summed offsets round apart.
  testing::TTestGlyph& dot = Shape(font, u"dot", {{{0.1, 0.7, true}, {10.3, 0.7, false}, {10.3, 9.9, true}}});
  testing::TTestGlyph& hollow = Shape(font, u"hollow", {{}, {{-5.5, 3.3, true}}});  // a contour without points
  testing::TTestGlyph& blank = font.AddGlyph(u"blank");

  testing::TTestGlyph& moved = font.AddGlyph(u"moved");
  AddBoxMember(moved, dot, 0.1, 0.2);
  AddBoxMember(moved, dot, 1e15 + 0.3, -0.7);

  testing::TTestGlyph& nested = font.AddGlyph(u"nested");
  AddBoxMember(nested, moved, 0.2, 0.1);
  AddBoxMember(nested, moved, -1e15 + 0.1, 3.3);

  testing::TTestGlyph& scaled = font.AddGlyph(u"scaled");
  TCompositeMember& twice = AddBoxMember(scaled, nested, 7.7, 0);
  twice.xScale = 2;
  twice.yScale = 0.5;
  AddBoxMember(scaled, dot, -30.1, 0);

  testing::TTestGlyph& turned = font.AddGlyph(u"turned");
  TCompositeMember& quarter = AddBoxMember(turned, moved, 0, 0.3);
  quarter.xScale = quarter.yScale = 0;
  quarter.scale01 = 1;
  quarter.scale10 = -1;

  testing::TTestGlyph& far = font.AddGlyph(u"far");  // the empty contour stays at the origin
  AddBoxMember(far, hollow, 100.5, 200.5);
  AddBoxMember(far, blank, -300, -300);

  testing::TTestGlyph& hybrid = Shape(font, u"hybrid", {{{50.5, -2.25, true}}});
  AddBoxMember(hybrid, nested, 0.3, 0.3).OppositeDirection = true;

  testing::TTestGlyph& onlyBlank = font.AddGlyph(u"onlyBlank");
  AddBoxMember(onlyBlank, blank, 40, 40);

  // A -> B -> A: the walk leaves the cycle where the decomposition does.
  testing::TTestGlyph& a = Shape(font, u"a", {{{1.1, 2.2, true}}});
  testing::TTestGlyph& b = Shape(font, u"b", {{{-3.3, 4.4, true}}});
  AddBoxMember(a, b, 0.5, 0.25);
  AddBoxMember(b, a, 10.75, -0.5);

  for (testing::TTestGlyph* glyph : {&moved, &nested, &scaled, &turned, &far, &hybrid, &onlyBlank, &a, &b}) {
    SCOPED_TRACE(ToUtf8(glyph->fName));
    const TDoubleRect expected = DecomposedBox(glyph->fOutline);
    const TDoubleRect box = glyph->fOutline.BoundingBox();
    EXPECT_EQ(box.Left, expected.Left);
    EXPECT_EQ(box.Top, expected.Top);
    EXPECT_EQ(box.Right, expected.Right);
    EXPECT_EQ(box.Bottom, expected.Bottom);
  }
  EXPECT_EQ(far.fOutline.BoundingBox().Left, 0);
  EXPECT_EQ(far.fOutline.BoundingBox().Right, 95);
  EXPECT_EQ(onlyBlank.fOutline.BoundingBox().Right, 0);
}

}  // namespace
}  // namespace glyphtide
