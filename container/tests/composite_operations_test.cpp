/*
 * Runs operations that change whole glyphs or fonts, such as decomposing members, linking metrics,
 * converting curves and swapping masks, and reads the layers back afterwards. Each test builds its
 * own small font from squares, point lists and members, and adds a bold master where the masters
 * have to be treated alike. Edits made directly on an outline or a member are announced with
 * Changed(), because layers keep calculated results until then. A few settings are static and
 * shared by all fonts, so the tests that alter them put them back. Tests of pending states work
 * between BeginUpdate and EndUpdate.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "container/tests/layers_test_support.h"
#include "outline/element_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_issues.h"
#include "fontdata/font_stream.h"
#include "foundation/streams.h"
#include "foundation/text.h"
#include "geometry/point_selection.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::OnMetricsChange;
using testing::SetLayerExpression;
using testing::SetMembers;
using testing::TLayersFont;

// Copies the selection into a vector, so that a whole list can be compared at once and printed
// when it differs.
std::vector<int32_t> Indexes(const TElementSelection& aSelection) {
  std::vector<int32_t> indexes;
  for (int32_t i = 0; i < aSelection.Count(); ++i) indexes.push_back(aSelection[i]);
  return indexes;
}

TEST(ForceNotdefOutline, BoxFromCapHeightOrUnitsPerEm) {
  struct Case {
    int32_t unitsPerEm, capHeight;
    int32_t width, height, thickness;
  };
  // With no cap height the box is 0.7 of the em high, 700 for 1000 units. A cap height of 400 in
  // an em of 2048 is passed over too: the height is 0.7 x 2048 = 1433.6, rounded to 1434. The
  // width is about three quarters of the height, 525 for 700.
  for (const Case c : {Case{1000, 700, 525, 700, 90}, Case{1000, 0, 525, 700, 90}, Case{2048, 400, 1075, 1434, 180}}) {
    TLayersFont f;
    f.font.GlobalMetrics().SetUnitsPerEm(c.unitsPerEm);
    f.regular->Metrics().SetCapHeight(c.capHeight);
    TGlyphContainer& notdef = f.Glyph(u".notdef");
    f.font.ForceNotdefOutline(notdef);
    const TOutlineBase& outline = *notdef.MainOutline();
    const TDoubleRect box = outline.BoundingBox();
    EXPECT_EQ(outline.NumberOfContours(), 2) << c.unitsPerEm << " " << c.capHeight;
    EXPECT_EQ(box.Right - box.Left, c.width);
    EXPECT_EQ(box.Bottom - box.Top, c.height);
    // The side bearings equal the thickness of the frame, so the advance is the box width plus
    // twice that: 525 + 180 = 705 in the first case.
    EXPECT_EQ(notdef.DefaultMetrics()->IntValueLSB(), c.thickness);
    EXPECT_EQ(notdef.DefaultMetrics()->IntValueRSB(), c.thickness);
    // The inner contour lies the thickness inside the outer one.
    const TDoubleRect a = outline.Elements()[0]->VisualBoundingBox();
    const TDoubleRect b = outline.Elements()[1]->VisualBoundingBox();
    // The absolute value lets either contour be the outer one. An inset of 90 on both sides makes
    // the widths differ by 180.
    EXPECT_EQ(std::abs((a.Right - a.Left) - (b.Right - b.Left)), 2 * c.thickness);
  }
}

TEST(ForceNotdefOutline, GlyphWithContoursIsNotTouched) {
  TLayersFont f;
  TGlyphContainer& notdef = f.Glyph(u".notdef");
  AddSquare(TLayersFont::Main(notdef).Outline(), 0, 0, 50);
  f.font.ForceNotdefOutline(notdef);
  // Drawing the box would have added two contours or replaced the square by two, so a count of one
  // shows that neither happened.
  EXPECT_EQ(notdef.MainOutline()->NumberOfContours(), 1);
}

TEST(UpdateUseMyMetrics, SecondIdentityMemberWithTheSameWidthGetsTheFlag) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& b = f.Glyph(u"b");
  TGlyphContainer& c = f.Glyph(u"c");
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  // Bearings of 0 give "a" an advance of 100, and bearings of 10 give "b" an advance of 120. The
  // composite's advance is 110 + 10 = 120, so it matches its second member and not its first.
  TLayersFont::Main(a).Metrics().InitSB(0, 0);
  AddSquare(TLayersFont::Main(b).Outline(), 0, 0, 100);
  TLayersFont::Main(b).Metrics().InitSB(10, 10);
  SetMembers(TLayersFont::Main(c), {&a, &b});
  // b's outline moved to 10..110, so c spans 0..110.
  TLayersFont::Main(c).Metrics().InitSB(0, 10);
  ASSERT_EQ(c.DefaultMetrics()->IntValueAW(), b.DefaultMetrics()->IntValueAW());
  ASSERT_NE(c.DefaultMetrics()->IntValueAW(), a.DefaultMetrics()->IntValueAW());
  TOutlineComponents& members = c.MainOutline()->Elements().OutlineComponents();
  // The flag starts on the wrong member, so the update has to clear it there as well as set it on
  // the other one.
  members.Items(0)->UseMetrics = true;
  f.font.UpdateUseMyMetrics();
  EXPECT_FALSE(members.Items(0)->UseMetrics);
  EXPECT_TRUE(members.Items(1)->UseMetrics);
  // Linked metrics follow only a flagged first member.
  f.font.SetUseMetricsExpressions();
  // The flag is now on the second member, so no expression is written although a member does share
  // the metrics.
  EXPECT_EQ(c.ExpressionLSB(), u"");
}

TEST(SetUseMetricsExpressions, FlaggedFirstMemberLinksTheMetrics) {
  TLayersFont f;
  TGlyphContainer& b = f.Glyph(u"b");
  TGlyphContainer& c = f.Glyph(u"c");
  AddSquare(TLayersFont::Main(b).Outline(), 0, 0, 100);
  TLayersFont::Main(b).Metrics().InitSB(10, 10);
  SetMembers(TLayersFont::Main(c), {&b});
  TLayersFont::Main(c).Metrics().InitSB(10, 10);
  // The order matters: this call sets the flag on the member with matching metrics, and the next
  // one reads the flag to write the expressions.
  f.font.UpdateUseMyMetrics();
  f.font.SetUseMetricsExpressions();
  EXPECT_EQ(c.ExpressionLSB(), u"base()");
  EXPECT_EQ(c.ExpressionAW(), u"base()");
  // The target has to name the glyph too, not just the expression text. "b" has no members, so its
  // own expression stays empty.
  EXPECT_EQ(c.DefaultMetrics()->TargetLSB(), etGlyph);
  EXPECT_EQ(b.ExpressionLSB(), u"");
}

TEST(LinkedMetricsOrder, MemberFirstThenTheGlyphUsingIt) {
  TLayersFont f;
  // The glyph order is the reverse of the order needed, so a pass that simply ran through the font
  // would handle B before the advance of A is final.
  TGlyphContainer& b = f.Glyph(u"B");  // B uses A and comes first
  TGlyphContainer& a = f.Glyph(u"A");
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  SetMembers(TLayersFont::Main(b), {&a});
  std::vector<TText> order;
  std::vector<bool> bWaitedForA;
  // Advance expressions that change the advances show when each glyph runs.
  SetLayerExpression(a, edAW, u"600");
  SetLayerExpression(b, edAW, u"601");
  // The glyph is captured by value because the loop variable is gone when the callback runs. The
  // two lists are captured by reference and outlive the callbacks.
  for (TGlyphContainer* glyph : {&a, &b})
    OnMetricsChange(*glyph, [&, glyph] {
      order.push_back(glyph->Name());
      bWaitedForA.push_back(a.States().Contains(gsChanged));
    });
  // The update stays open while the states are examined, and both glyphs are marked before the
  // linked metrics are processed. B then reports a changing dependency because its member A is
  // still pending.
  f.font.BeginUpdate();
  a.MarkChanging();
  b.MarkChanging();
  EXPECT_TRUE(b.HasChangingDependancy());
  f.font.ProcessLinkedMetrics();
  EXPECT_TRUE(a.States().Contains(gsChanged));
  EXPECT_TRUE(b.States().Contains(gsChanged));
  EXPECT_FALSE(b.States().Contains(gsChanging));
  f.font.EndUpdate(false);
  EXPECT_EQ(order, (std::vector<TText>{u"A", u"B"}));
  // A is not yet marked changed while its own metrics are being set, hence false. By the time B
  // runs, A is finished, hence true.
  EXPECT_EQ(bWaitedForA, (std::vector<bool>{false, true}));
}

TEST(LinkedMetricsOrder, GlyphsUsingEachOtherStayChanging) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"A");
  TGlyphContainer& b = f.Glyph(u"B");
  TGlyphContainer& c = f.Glyph(u"C");
  // Each of the two glyphs waits for the other, so neither can go first. The pass has to end all
  // the same and still handle C, which depends on neither.
  SetMembers(TLayersFont::Main(a), {&b});
  SetMembers(TLayersFont::Main(b), {&a});
  AddSquare(TLayersFont::Main(c).Outline(), 0, 0, 10);
  int32_t updates = 0;
  for (TGlyphContainer* glyph : {&a, &b, &c}) {
    SetLayerExpression(*glyph, edAW, u"600");
    OnMetricsChange(*glyph, [&] { ++updates; });
  }
  f.font.BeginUpdate();
  for (TGlyphContainer* g : {&a, &b, &c}) g->MarkChanging();
  f.font.ProcessLinkedMetrics();
  EXPECT_TRUE(a.States().Contains(gsChanging));
  EXPECT_TRUE(b.States().Contains(gsChanging));
  EXPECT_TRUE(c.States().Contains(gsChanged));
  f.font.EndUpdate(false);
  // The single update belongs to C. Closing the update does not run the two waiting glyphs either,
  // since the count is read after EndUpdate.
  EXPECT_EQ(updates, 1);
}

TEST(RemoveGlyphsWithoutLayer, KeepsMembersOfKeptGlyphs) {
  TLayersFont f(true);
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& member = f.Glyph(u"member");
  f.Glyph(u"gone");
  AddSquare(TLayersFont::Main(member).Outline(), 0, 0, 100);
  SetMembers(TLayersFont::Main(a), {&member});
  TGlyphLayerMaster& boldA = a.Layers()->ForceMaster(*f.bold, false);
  // The bold layer of "a" refers to "member", so removing that glyph would leave the layer with a
  // member that no longer exists.
  SetMembers(boldA, {&member});
  // Only "a" has a bold layer; "member" is kept as its member there.
  member.Layers()->DeleteMaster(*f.bold);
  // "gone" has no bold layer either, and no other glyph uses it, so it is the one glyph to be
  // removed.
  f.font.Glyph(2)->Layers()->DeleteMaster(*f.bold);
  ASSERT_EQ(member.Layers()->FindByLayer(*f.bold), nullptr);
  f.font.RemoveGlyphsWithoutLayer(*f.bold);
  ASSERT_EQ(f.font.Count(), 2);
  EXPECT_EQ(f.font.Glyph(0)->Name(), u"a");
  EXPECT_EQ(f.font.Glyph(1)->Name(), u"member");
}

TEST(InitGlyphReordering, IndexPlusBase) {
  TLayersFont f;
  for (int32_t i = 0; i < 4; ++i) f.Glyph();
  f.font.InitGlyphReordering();
  // 1008197303 is the glyph index 3 on top of a base of 1008197300. The last glyph is checked
  // because for glyph 0 a missing index would not show.
  EXPECT_EQ(f.font.Glyph(3)->GlyphReorderIndex(), 1008197303);
}

TEST(ProcessComponentAction, ScaledMemberInOneMasterDecomposesAll) {
  TLayersFont f(true);
  TGlyphContainer& base = f.Glyph(u"base");
  TGlyphContainer& plain = f.Glyph(u"plain");
  TGlyphContainer& scaled = f.Glyph(u"scaled");
  AddSquare(TLayersFont::Main(base).Outline(), 0, 0, 100);
  base.Layers()->ForceMaster(*f.bold, false);
  AddSquare(base.Layers()->FindByMaster(*f.bold)->Outline(), 0, 0, 100);
  // Both composites start out alike in the two masters, so the scale set below is the only
  // difference between them.
  for (TGlyphContainer* g : {&plain, &scaled}) {
    SetMembers(TLayersFont::Main(*g), {&base});
    SetMembers(g->Layers()->ForceMaster(*f.bold, false), {&base});
  }
  // Only the bold member is scaled. The default layer has to be decomposed as well, or one master
  // would hold a member where the other holds contours.
  scaled.Layers()->FindByMaster(*f.bold)->Outline().Elements().OutlineComponents().Items(0)->xScale = 2;
  f.font.ProcessComponentAction(comDecomposeScaled);
  for (const auto& layer : *scaled.Layers()) EXPECT_FALSE(layer->Outline().HasComposites());
  for (const auto& layer : *plain.Layers()) EXPECT_TRUE(layer->Outline().HasComposites());
  // "plain" still uses the base glyph, so the dependency must survive the decomposing of "scaled".
  EXPECT_TRUE(f.font.HasDependancy(base.GlyphIndex()));
}

// Two squares as members; in "overlapping" the second is moved onto the
// first, in "apart" it stays clear of it.
struct TOverlapFont {
  TLayersFont f;
  TGlyphContainer& base = f.Glyph(u"base");
  TGlyphContainer& overlapping = f.Glyph(u"overlapping");
  TGlyphContainer& apart = f.Glyph(u"apart");
  TOverlapFont() {
    AddSquare(TLayersFont::Main(base).Outline(), 0, 0, 100);
    for (TGlyphContainer* g : {&overlapping, &apart}) {
      SetMembers(TLayersFont::Main(*g), {&base, &base});
      // The squares are 100 wide. An offset of 50 puts the second at 50..150, across the first at
      // 0..100, while 300 puts it at 300..400, clear of it.
      TLayersFont::Main(*g).Outline().Elements()[1]->AsComponent()->Component().offsetX = g == &apart ? 300 : 50;
      // The offset is written straight into the member, so the outline has to be told before
      // anything calculated from it is read.
      TLayersFont::Main(*g).Outline().Changed();
    }
  }
};

TEST(ProcessComponentAction, OverlappingMembersAreDecomposed) {
  TOverlapFont o;
  EXPECT_TRUE(o.overlapping.Layers()->ContainsOverlappingComponents());
  EXPECT_FALSE(o.apart.Layers()->ContainsOverlappingComponents());
  EXPECT_FALSE(o.base.Layers()->ContainsOverlappingComponents());  // paths only
  o.f.font.ProcessComponentAction(comDecomposeOverlapping);
  EXPECT_FALSE(TLayersFont::Main(o.overlapping).Outline().HasComposites());
  // Decomposing copies the contours and does not merge them: the two overlapping squares remain
  // two contours.
  EXPECT_EQ(TLayersFont::Main(o.overlapping).Outline().NumberOfContours(), 2);
  EXPECT_TRUE(TLayersFont::Main(o.apart).Outline().HasComposites());
  // Scaled or overlapping: the apart glyph only when scaled.
  TLayersFont::Main(o.apart).Outline().Elements()[0]->AsComponent()->Component().xScale = 2;
  TLayersFont::Main(o.apart).Outline().Changed();
  o.f.font.ProcessComponentAction(comDecomposeOverScal);
  EXPECT_FALSE(TLayersFont::Main(o.apart).Outline().HasComposites());
}

TEST(OutlineIssues, TheLayerDropsItsIssuesWhenTheOutlineChanges) {
  TOverlapFont o;
  TGlyphLayerMaster& layer = TLayersFont::Main(o.apart);
  EXPECT_TRUE(layer.Issues().IntersectingComponents().Empty());
  // The counter shows whether a list was worked out or taken from the kept results. A second
  // request for the same list must leave it unchanged.
  const int64_t runs = layer.Issues().ChecksRun();
  layer.Issues().IntersectingComponents();
  EXPECT_EQ(layer.Issues().ChecksRun(), runs);  // kept
  layer.Outline().Elements()[1]->AsComponent()->Component().offsetX = 50;
  layer.Outline().Changed();
  // At offset 50 the squares share the strip from 50 to 100. Both members are listed, not just the
  // one that moved.
  EXPECT_EQ(Indexes(layer.Issues().IntersectingComponents()), (std::vector<int32_t>{0, 1}));
  o.apart.Layers()->InvalidateValidationIssues();
  EXPECT_FALSE(layer.Issues().IntersectingComponents().Empty());
  // At least two more runs: one after the outline changed, and one after the explicit
  // invalidation, which discards the lists although the outline is the same.
  EXPECT_GT(layer.Issues().ChecksRun(), runs + 1);
}

// A setting of the checks changes for every glyph at once: the font's
// invalidation makes every layer of every glyph work its lists out again.
TEST(OutlineIssues, TheFontInvalidatesTheIssuesOfEveryGlyph) {
  TLayersFont f(true);
  std::vector<TGlyphLayerMaster*> layers;
  for (int32_t g = 0; g < 3; ++g) {
    TGlyphContainer& glyph = f.Glyph(u"g" + IntToText(g));
    // Three glyphs with two masters give six layers, so an invalidation that stopped at the first
    // glyph or the default master would show.
    for (TFontMaster* master : {f.regular, f.bold}) {
      TGlyphLayerMaster& layer = glyph.Layers()->ForceMaster(*master, false);
      // A point two units off a diagonal side, and one on a straight side.
      TContour& contour = layer.Outline().Elements().AddPath(bcQuadraticTTF)->Contour();
      // For g = 1 the second point is (60, 63) and the side runs from (0, 0) to (120, 120). The
      // point is 3 units above the side, about 2.1 measured square to it, which is within the
      // distance of 5 set below.
      const std::vector<std::pair<int32_t, int32_t>> points{
          {0, 0}, {50 + 10 * g, 53 + 10 * g}, {100 + 20 * g, 100 + 20 * g}, {200, 100}, {200, 50}, {200, 0}};
      for (const auto& [x, y] : points) contour.AddNewPointDouble(x, y, true);
      layer.Outline().Changed();
      layers.push_back(&layer);
    }
  }
  // What a fresh calculation gives under the present settings.
  const auto fresh = [](TGlyphLayerMaster& aLayer) {
    // A separate checker over the same outline calculates anew and leaves the layer's own kept
    // lists untouched.
    TOutlineIssues issues([&aLayer]() -> const TOutlineBase& { return aLayer.Outline(); });
    return issues.RedundantPoints().Count();
  };
  // The settings are static, so they would leak into other tests. They are put back below, and no
  // ASSERT in between can leave the function early.
  const bool saved = TOutlineIssues::RedundantAllowOnCurveDiagonals;
  const double savedDistance = TOutlineIssues::RedundantMaximumOnCurveDistance;
  TOutlineIssues::RedundantMaximumOnCurveDistance = 5;
  TOutlineIssues::RedundantAllowOnCurveDiagonals = false;
  std::vector<int32_t> strict;
  // Asking for the counts also fills each layer's kept list under the strict setting, which the
  // later comparison relies on.
  for (TGlyphLayerMaster* layer : layers) strict.push_back(layer->Issues().RedundantPoints().Count());
  TOutlineIssues::RedundantAllowOnCurveDiagonals = true;
  std::vector<int32_t> allowing, kept;
  for (TGlyphLayerMaster* layer : layers) {
    allowing.push_back(fresh(*layer));
    kept.push_back(layer->Issues().RedundantPoints().Count());
  }
  EXPECT_NE(strict, allowing);  // the setting matters for these outlines
  EXPECT_EQ(kept, strict);      // the lists are kept until invalidated
  std::vector<int64_t> runs;
  // Taken after the reads above, so the difference measured below comes from the invalidation
  // alone.
  for (TGlyphLayerMaster* layer : layers) runs.push_back(layer->Issues().ChecksRun());
  f.font.InvalidateValidationIssues();
  std::vector<int32_t> after;
  for (size_t i = 0; i < layers.size(); ++i) {
    after.push_back(layers[i]->Issues().RedundantPoints().Count());
    // Exactly one more run for each layer: the invalidation and the read that follows cost a
    // single check between them.
    EXPECT_EQ(layers[i]->Issues().ChecksRun(), runs[i] + 1) << i;
  }
  TOutlineIssues::RedundantAllowOnCurveDiagonals = saved;
  TOutlineIssues::RedundantMaximumOnCurveDistance = savedDistance;
  EXPECT_EQ(after, allowing);
}

TEST(OutlineIssues, NoOverlapFlagWhileTheExportSettingIsOff) {
  TLayersFont f;
  TGlyphContainer& g = f.Glyph(u"g");
  AddSquare(TLayersFont::Main(g).Outline(), 0, 0, 100);
  AddSquare(TLayersFont::Main(g).Outline(), 50, 50, 100);
  // The squares must really overlap, otherwise the missing bit in the first case would prove
  // nothing.
  ASSERT_FALSE(TLayersFont::Main(g).Issues().IntersectingElements().Empty());
  // The first point's flag byte follows the header (10 bytes), the end
  // points (2 x 2) and the instruction length (2).
  const auto firstFlag = [&](bool aSetting) {
    // The setting is static, so it is on just for the one save and off again before the byte is
    // read.
    TBaseGlyphLayer::ExportOverlapFlags = aSetting;
    TMemoryStream stream;
    TLayersFont::Main(g).SaveToStreamTTF(stream, false);
    TBaseGlyphLayer::ExportOverlapFlags = false;
    stream.SetPosition(16);
    return ReadByte(stream);
  };
  // In TrueType point flags, 0x40 on the first point marks a glyph with overlapping contours. It
  // is absent here in spite of the overlap, because the setting decides whether it is written.
  EXPECT_EQ(firstFlag(false) & 0x40, 0);
  EXPECT_EQ(firstFlag(true) & 0x40, 0x40);
}

// A path of the given on-curve points, open or closed.
void AddPathOf(TOutlineBase& aOutline, const std::vector<std::pair<double, double>>& aPoints, bool aClosed) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  for (const auto& [x, y] : aPoints) contour.AddNewPointDouble(x, y, true);
  contour.SetClosed(aClosed);
  // Announced once, after the points and the closed state are final, so that nothing is calculated
  // from a half-built path.
  aOutline.Changed();
}

// Members are passed over and give no entry, so the length of the result is the number of paths
// and not the number of elements.
std::vector<int32_t> PointCounts(const TOutlineBase& aOutline) {
  std::vector<int32_t> counts;
  for (int32_t i = 0; i < aOutline.Elements().Count(); ++i)
    if (const TOutlinePath* path = aOutline.Elements()[i]->AsPath()) counts.push_back(path->Contour().Count());
  return counts;
}

// A composite over "base" in both masters, with a single-point path of
// its own in the default master.
struct TCurveFont {
  TLayersFont f{true};
  TGlyphContainer& base = f.Glyph(u"base");
  TGlyphContainer& composite = f.Glyph(u"composite");
  TCurveFont() {
    AddSquare(TLayersFont::Main(base).Outline(), 0, 0, 100);
    // The bold square is 120 wide instead of 100, so a decomposed layer shows which master its
    // contours came from.
    AddSquare(base.Layers()->ForceMaster(*f.bold, false).Outline(), 0, 0, 120);
    SetMembers(TLayersFont::Main(composite), {&base});
    SetMembers(composite.Layers()->ForceMaster(*f.bold, false), {&base});
    AddPathOf(TLayersFont::Main(composite).Outline(), {{300, 300}}, false);
    // The bold layer gets the same single-point path, so in both masters element 0 is the member
    // and element 1 the path.
    AddPathOf(composite.Layers()->FindByMaster(*f.bold)->Outline(), {{300, 300}}, false);
  }
};

TEST(CurveConversions, CubicLeavesNoMemberAndNoSinglePointContour) {
  TCurveFont c;
  c.f.font.ForceCubicBezierCurves();
  for (const TGlyphContainer* glyph : {&c.base, &c.composite})
    for (const auto& layer : *glyph->Layers()) {
      const TOutlineBase& outline = layer->Outline();
      EXPECT_FALSE(outline.HasComposites()) << glyph->GlyphIndex();
      // One path is left in each layer. In the composite this is the decomposed square; the
      // single-point path is gone, or the size would be 2.
      ASSERT_EQ(PointCounts(outline).size(), 1u) << glyph->GlyphIndex();
      EXPECT_GE(PointCounts(outline)[0], 4) << glyph->GlyphIndex();
      EXPECT_EQ(outline.Elements()[0]->AsPath()->Contour().BezierCurve(), bcCubicCFF) << glyph->GlyphIndex();
    }
  // The decomposed square keeps its master's size.
  const TDoubleRect bold = c.composite.Layers()->FindByMaster(*c.f.bold)->Outline().BoundingBox();
  // A width of 100 here would mean that the default master's square had been copied into the bold
  // layer.
  EXPECT_EQ(bold.Right - bold.Left, 120);
}

TEST(CurveConversions, QuadraticKeepsMembers) {
  TCurveFont c;
  c.f.font.ForceQuadraticBezierCurves();
  for (const auto& layer : *c.composite.Layers()) {
    EXPECT_TRUE(layer->Outline().HasComposites());
    // The single-point path survives this conversion, unlike the cubic one. The member gives no
    // entry, so the list is just {1}.
    EXPECT_EQ(PointCounts(layer->Outline()), (std::vector<int32_t>{1}));
  }
}

TEST(CurveConversions, EachLayerOnItsOwnWhenNotKeptCompatible) {
  TCurveFont c;
  // With the last argument false, each layer is converted without regard to the other masters.
  c.base.SetAllBezierCurves(bcCubicCFF, 0.5, false);
  for (const auto& layer : *c.base.Layers())
    EXPECT_EQ(layer->Outline().Elements()[0]->AsPath()->Contour().BezierCurve(), bcCubicCFF);
  // The composite still has its member and its point: converting the base glyph alone does not
  // decompose the glyphs that use it.
  EXPECT_EQ(c.composite.Layers()->DefaultMaster()->Outline().Elements().Count(), 2);
}

// Closed contours of on- and off-curve points.
void AddCurvedPath(TOutlineBase& aOutline, const std::vector<std::tuple<double, double, bool>>& aPoints) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  for (const auto& [x, y, on] : aPoints) contour.AddNewPointDouble(x, y, on);
  contour.SetClosed(true);
  aOutline.Changed();
}

TEST(CurveConversions, SelectedElementsInEveryMasterOthersKept) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"two");
  TOutlineBase& regular = TLayersFont::Main(glyph).Outline();
  TOutlineBase& bold = glyph.Layers()->ForceMaster(*f.bold, false).Outline();
  // The same three elements in two sizes, 100 and 140. The curved one stands between two squares,
  // so the selection can leave out an element before it and later one after it.
  for (const auto& [outline, size] : {std::pair{&regular, 100.0}, std::pair{&bold, 140.0}}) {
    AddSquare(*outline, 0, 0, size);
    AddCurvedPath(*outline, {{200, 0, true},
                             {200 + size, 0, false},
                             {200 + size, size, true},
                             {200 + size, 2 * size, false},
                             {200, 2 * size, true},
                             {200 - size / 2, size, false}});
    AddSquare(*outline, 0, 500, size);
  }
  auto kinds = [&](const TOutlineBase& aOutline) {
    std::vector<TBezierCurve> result;
    for (int32_t i = 0; i < aOutline.Elements().Count(); ++i)
      result.push_back(aOutline.Elements()[i]->AsPath()->Contour().BezierCurve());
    return result;
  };
  TElementSelection selection;
  // Element 0 is not selected and must stay quadratic in both masters, although the selection is
  // applied to each layer.
  selection.AddSelection(1);
  selection.AddSelection(2);
  glyph.SetAllBezierCurvesSel(selection, bcCubicCFF);
  const std::vector<TBezierCurve> cubic{bcQuadraticTTF, bcCubicCFF, bcCubicCFF};
  EXPECT_EQ(kinds(regular), cubic);
  EXPECT_EQ(kinds(bold), cubic);
  const std::vector<int32_t> cubicCounts = PointCounts(regular);
  EXPECT_EQ(PointCounts(bold), cubicCounts);
  // The contour has three quadratic curves with one control point each, 6 points in all. As cubics
  // with two control points each they take 9 if none is split.
  EXPECT_GT(cubicCounts[1], 6);  // two control points per curve

  // Back to quadratic for the curved element alone: both masters split alike.
  TElementSelection curved;
  curved.AddSelection(1);
  glyph.SetAllBezierCurvesSel(curved, bcQuadraticTTF);
  const std::vector<TBezierCurve> mixed{bcQuadraticTTF, bcQuadraticTTF, bcCubicCFF};
  EXPECT_EQ(kinds(regular), mixed);
  EXPECT_EQ(kinds(bold), mixed);
  // One cubic can need several quadratics, and how many depends on its shape and size. Masters
  // split separately at 100 and 140 units could end up with different point counts and no longer
  // interpolate.
  EXPECT_EQ(PointCounts(regular), PointCounts(bold));
  for (const auto& layer : *glyph.Layers()) EXPECT_TRUE(layer->CompatibleOutlines());
}

TEST(ConvertVariableComposites, DecomposesOnlyWhenMemberMatricesDiffer) {
  for (const bool differ : {false, true}) {
    TCurveFont c;
    if (differ)
      c.composite.Layers()->FindByMaster(*c.f.bold)->Outline().Elements().OutlineComponents().Items(0)->xScale = 2;
    c.f.font.ConvertVariableComposites();
    // Either both layers keep the member or neither does; decomposing just the bold one would make
    // the masters incompatible.
    for (const auto& layer : *c.composite.Layers()) EXPECT_EQ(layer->Outline().HasComposites(), !differ) << differ;
  }
}

TEST(StrokeConversions, SingleStrokeOnTheMainOutlineDoubleStrokeOnEveryLayer) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"stroke");
  TGlyphContainer& empty = f.Glyph(u"empty");
  // A glyph without a single layer goes through both conversions, which must cope with a missing
  // main outline.
  empty.Layers()->Clear();
  const std::vector<std::pair<double, double>> square{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  AddPathOf(TLayersFont::Main(glyph).Outline(), square, true);
  AddPathOf(glyph.Layers()->ForceMaster(*f.bold, false).Outline(), square, true);
  f.font.PerformSingleStroke();  // a closed square gains a copy of its first point
  EXPECT_EQ(PointCounts(TLayersFont::Main(glyph).Outline()), (std::vector<int32_t>{5}));
  // The bold layer keeps its 4 points because the single stroke works on the main outline alone.
  EXPECT_EQ(PointCounts(glyph.Layers()->FindByMaster(*f.bold)->Outline()), (std::vector<int32_t>{4}));

  TGlyphContainer& open = f.Glyph(u"open");
  const std::vector<std::pair<double, double>> line{{0, 0}, {50, 80}, {100, 0}};
  AddPathOf(TLayersFont::Main(open).Outline(), line, false);
  AddPathOf(open.Layers()->ForceMaster(*f.bold, false).Outline(), line, false);
  f.font.PerformDoubleStroke();  // an open quadratic contour of n points gains n - 2
  // The open line has 3 points and gains 3 - 2 = 1, in the bold layer as well as in the default
  // one.
  for (const auto& layer : *open.Layers()) EXPECT_EQ(PointCounts(layer->Outline()), (std::vector<int32_t>{4}));
  // The conversions must not create a layer where there was none.
  EXPECT_EQ(empty.Layers()->Count(), 0);
}

TEST(Masks, CopyReplacesSwapExchangesClearEmptiesInEveryLayer) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"masked");
  AddSquare(TLayersFont::Main(glyph).Outline(), 0, 0, 100);
  TGlyphLayerMaster& bold = glyph.Layers()->ForceMaster(*f.bold, false);
  AddSquare(bold.Outline(), 0, 0, 120);
  // The second square gives the bold layer two contours against one in the default layer, so
  // mixing up the layers would show in the counts.
  AddSquare(bold.Outline(), 200, 0, 50);
  for (const auto& layer : *glyph.Layers()) AddSquare(layer->MaskOutline(), 500, 500, 10);
  glyph.CopyToMask();
  for (const auto& layer : *glyph.Layers())
    EXPECT_EQ(layer->MaskOutline().NumberOfContours(), layer->Outline().NumberOfContours());
  // An empty mask on one side makes the swap visible: the outline must come out empty and the mask
  // must take over its contour.
  TLayersFont::Main(glyph).MaskOutline().Clear();
  glyph.SwapWithMask();
  EXPECT_EQ(TLayersFont::Main(glyph).Outline().NumberOfContours(), 0);
  EXPECT_EQ(TLayersFont::Main(glyph).MaskOutline().NumberOfContours(), 1);
  // Outline and mask both had two contours here after the copy, so the count is the same after the
  // swap.
  EXPECT_EQ(glyph.Layers()->FindByMaster(*f.bold)->Outline().NumberOfContours(), 2);
  glyph.ClearMask();
  for (const auto& layer : *glyph.Layers()) EXPECT_EQ(layer->MaskOutline().NumberOfContours(), 0);
  // Clearing the masks must leave the outlines as they are.
  EXPECT_EQ(glyph.Layers()->FindByMaster(*f.bold)->Outline().NumberOfContours(), 2);
}

TEST(ClearAnchorSelections, EveryEntryGoesAndNotifiesItsGlyph) {
  TLayersFont f;
  TGlyphContainer& selected = f.Glyph(u"selected");
  TGlyphContainer& unselected = f.Glyph(u"unselected");
  selected.AnchorSelection().AddSelection(1, false, 0);
  selected.AnchorSelection().AddSelection(2, true, 1);
  int32_t notified = 0;
  // Set after the entries were added, so the counter sees the removals alone: two entries, two
  // notifications.
  selected.AnchorSelection().OnNotify = [&] { ++notified; };
  f.font.BeginUpdate();
  f.font.ClearAnchorSelections();
  EXPECT_EQ(selected.AnchorSelection().Count(), 0);
  EXPECT_EQ(notified, 2);
  // The states are read while the update is still open. The glyph that had nothing selected must
  // not be marked as changed.
  EXPECT_TRUE(selected.States().Contains(gsAnchorSelectionChanged));
  EXPECT_FALSE(unselected.States().Contains(gsAnchorSelectionChanged));
  f.font.EndUpdate(false);
}

}  // namespace
}  // namespace glyphtide
