// The outline interpolator of a glyph: regions chosen between masters,
// deltas solved nearest to the default first, instances at any location,
// and masters that take no part or cannot be interpolated.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "container/glyph_layers.h"
#include "container/glyph_variation_layers.h"
#include "container/tests/layers_test_support.h"
#include "fontdata/warning_collector.h"
#include "geometry/contour.h"
#include "outline/outline_elements.h"
#include "testing/test_support.h"
#include "variations/glyph_layer_outline_interpolator.h"
#include "variations/var_tuples.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::TLayersFont;

// A font with the axes wght and (optionally) wdth, the default master and
// masters at the given tuples.
struct TMastersFont {
  // Constructed with true, the font also has a bold master beside the regular one. With one axis,
  // regular stands at 0 and bold at 1.
  TLayersFont f{true};
  // Index 0 is regular, index 1 is bold, and the masters from aTuples follow from index 2 in the
  // order given, so tests name them as masters[2], masters[3]. The pointers are not owned: they
  // point into f.
  std::vector<TFontMaster*> masters;

  // The tuples in aTuples need one coordinate per axis: one by default, two (wght, then wdth) when
  // aTwoAxes is set.
  explicit TMastersFont(const std::vector<TVarTuple>& aTuples, bool aTwoAxes = false) {
    if (aTwoAxes) {
      TVariationAxis& axis = f.font.VariationAxes().AddVariationAxis();
      axis.InitByTag("wdth");
      axis.minValue = 50;
      axis.defaultValue = 100;
      axis.maxValue = 200;
      // With a second axis the two ready-made masters need a second coordinate too. Both stay at 0
      // on wdth, so bold remains a pure wght master and wdth is left to the masters in aTuples.
      f.regular->SetTuple(TVarTuple{0.0, 0.0});
      f.bold->SetTuple(TVarTuple{1.0, 0.0});
    }
    masters.push_back(f.regular);
    masters.push_back(f.bold);
    for (const TVarTuple& t : aTuples) masters.push_back(&f.font.FontMasters().AddMaster(t));
  }
};

// Adds to whatever the master's layer already holds, so a second call for the same master would
// give two contours. The outline is returned for tests that edit it further.
TOutlineBase& SquareOn(TGlyphContainer& aGlyph, const TFontMaster& aMaster, double aSize) {
  TOutlineBase& outline = aGlyph.Layers()->ForceMaster(aMaster, false).Outline();
  AddSquare(outline, 0, 0, aSize);
  return outline;
}

// The squares start at x = 0, so the right edge of the instance is its interpolated size, and one
// number shows how the masters were blended.
double Right(TGlyphLayers& aLayers, const TVarTuple& aTuple) {
  const TLayerInterpolated at(aTuple);
  return aLayers.InstanceNeededEx(at)->Layer().Outline().BoundingBox().Right;
}

// Builds the headers as part of construction. Layers must therefore be drawn, ignored or disabled
// before a TPrepared is made; what a test changes afterwards is not in these headers.
struct TPrepared {
  // Declared before the interpolator because members are initialised in declaration order and the
  // interpolator is constructed from layers.
  TGlyphVariationLayers layers;
  TGlyphLayerInterpolator interpolator;
  TPrepared(TFontContainer& aFont, TGlyphContainer& aGlyph)
      : layers(*aGlyph.Layers()), interpolator(&aFont.VariationAxes(), layers) {
    aGlyph.Layers()->CalcInterpolationIssues();
    interpolator.Prepare();
  }
  TTupleVariationHeaders& Headers() { return interpolator.TupleVariationHeaders(); }
};

bool Region(const TVariationRegion& aHeader, const TVarTuple& aStart, const TVarTuple& aPeak,
            const TVarTuple& aEnd) {
  return aHeader.StartTuple().Equals(aStart) && aHeader.PeakTuple().Equals(aPeak) && aHeader.EndTuple().Equals(aEnd);
}

// The simplest case gives one header that rises from 0 at the default to its full deltas at bold.
// Each delta is bold minus regular, so the far edges move by 140 - 100 = 40 and the corner at the
// origin by 0.
TEST(GlyphInterpolator, TwoMastersOnOneAxis) {
  TMastersFont m({});
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  SquareOn(glyph, *m.f.bold, 140);
  TPrepared p(m.f.font, glyph);
  ASSERT_EQ(p.Headers().Count(), 1);
  const TTupleVariationHeader& h = p.Headers()[0];
  EXPECT_TRUE(Region(h, TVarTuple{0.0}, TVarTuple{1.0}, TVarTuple{1.0}));
  // Square points (0,0) (0,s) (s,s) (s,0), then four phantom entries.
  const std::vector<TCoordinatePoint> expected = {{0, 0}, {0, 40}, {40, 40}, {40, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  // Fatal on failure, because the loop below reads eight entries by index.
  ASSERT_EQ(h.Deltas().Count(), 8);
  for (int32_t i = 0; i < 8; ++i) EXPECT_TRUE(h.Deltas()[i].Delta().IsEqual(expected[i])) << i;
  // A quarter of the way to bold: 100 + 0.25 * 40 = 110. At 1.5 the same line continues to 100 +
  // 1.5 * 40 = 160.
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{0.25}), 110);
  // Generated instances extrapolate beyond the masters.
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{1.5}), 160);
}

// The middle master at 0.5 is nearer the default and is solved first, with 130 - 100 = 30. Its
// region runs from 0 to 1, so it has faded to 0 at bold, and bold's delta is the plain 120 - 100 =
// 20.
TEST(GlyphInterpolator, ThreeMastersSolvedNearestFirst) {
  TMastersFont m({TVarTuple{0.5}});
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  SquareOn(glyph, *m.f.bold, 120);
  SquareOn(glyph, *m.masters[2], 130);
  TPrepared p(m.f.font, glyph);
  ASSERT_EQ(p.Headers().Count(), 2);
  // After sorting for combining: the peak at 1 first.
  EXPECT_TRUE(Region(p.Headers()[0], TVarTuple{0.5}, TVarTuple{1.0}, TVarTuple{1.0}));
  EXPECT_TRUE(Region(p.Headers()[1], TVarTuple{0.0}, TVarTuple{0.5}, TVarTuple{1.0}));
  // The master at 1 gets deltas to the default: the first header is 0 there.
  EXPECT_TRUE(p.Headers()[0].Deltas()[2].Delta().IsEqual({20, 20}));
  EXPECT_TRUE(p.Headers()[1].Deltas()[2].Delta().IsEqual({30, 30}));
  // Between the masters: at 0.75 the mean of the two.
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{0.75}), 125);
  // At 0.5 the header that starts there adds nothing, leaving 100 + 30 = 130. At 0.25 the middle
  // header is at half strength: 100 + 15 = 115. At 0.75 both are at half strength: 100 + 15 + 10 =
  // 125.
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{0.5}), 130);
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{0.25}), 115);
}

// The middle size 120 lies exactly halfway between 100 and 140, so the two regions together
// describe a straight line: at 0.75 they would add 10 + 20 = 30, the same as 0.75 * 40. A single
// header from 0 to 1 says as much.
TEST(GlyphInterpolator, LinearMiddleMasterMergesIntoOneHeader) {
  TMastersFont m({TVarTuple{0.5}});
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  SquareOn(glyph, *m.f.bold, 140);
  SquareOn(glyph, *m.masters[2], 120);
  TPrepared p(m.f.font, glyph);
  ASSERT_EQ(p.Headers().Count(), 1);
  EXPECT_TRUE(Region(p.Headers()[0], TVarTuple{0.0}, TVarTuple{1.0}, TVarTuple{1.0}));
}

// A master at a corner is solved after the two axis masters and stores just what their sum does
// not explain. The headers on the axes predict 100 + 20 + 10 = 130 at (1, 1), while the corner is
// drawn at 150.
TEST(GlyphInterpolator, CornerMasterOfTwoAxes) {
  TMastersFont m({TVarTuple{0.0, 1.0}, TVarTuple{1.0, 1.0}}, true);
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  SquareOn(glyph, *m.f.bold, 120);       // (1, 0)
  SquareOn(glyph, *m.masters[2], 110);   // (0, 1)
  SquareOn(glyph, *m.masters[3], 150);   // (1, 1)
  TPrepared p(m.f.font, glyph);
  ASSERT_EQ(p.Headers().Count(), 3);
  const TTupleVariationHeader& corner = p.Headers()[0];
  EXPECT_TRUE(Region(corner, TVarTuple{0.0, 0.0}, TVarTuple{1.0, 1.0}, TVarTuple{1.0, 1.0}));
  // Its outline minus the default plus both axis masters' deltas: 150 - 130.
  EXPECT_TRUE(corner.Deltas()[2].Delta().IsEqual({20, 20}));
  // The order of the two axis headers is left open: each may be at index 1 or 2, so the loop looks
  // for both regions and notes which it has seen.
  bool wght = false, wdth = false;
  for (int32_t i = 1; i < 3; ++i) {
    wght |= Region(p.Headers()[i], TVarTuple{0.0, 0.0}, TVarTuple{1.0, 0.0}, TVarTuple{1.0, 0.0});
    wdth |= Region(p.Headers()[i], TVarTuple{0.0, 0.0}, TVarTuple{0.0, 1.0}, TVarTuple{0.0, 1.0});
  }
  EXPECT_TRUE(wght);
  EXPECT_TRUE(wdth);
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{1.0, 1.0}), 150);
  // The axis headers are at half strength, 10 and 5. The corner header multiplies its strength
  // over both axes, 0.5 * 0.5 = 0.25, and adds 0.25 * 20 = 5, which makes 120.
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{0.5, 0.5}), 100 + 10 + 5 + 5);
}

// A master can be left out through its layer or through the master itself, and both must give the
// headers of a font that has just regular and bold.
TEST(GlyphInterpolator, MastersThatTakeNoPart) {
  struct TCase {
    const char* what;
    std::function<void(TMastersFont&, TGlyphContainer&)> exclude;
  };
  const TCase cases[] = {
      {"an ignored layer",
       [](TMastersFont& m, TGlyphContainer& g) { g.Layers()->FindByMaster(*m.masters[2])->SetIgnore(true); }},
      {"a disabled master", [](TMastersFont& m, TGlyphContainer&) { m.masters[2]->SetEnabled(false); }},
  };
  for (const TCase& c : cases) {
    TMastersFont m({TVarTuple{0.5}});
    TGlyphContainer& glyph = m.f.Glyph(u"a");
    SquareOn(glyph, *m.f.regular, 100);
    SquareOn(glyph, *m.f.bold, 120);
    // Size 200 is far off the line from 100 to 120, so this master would need a header of its own
    // if it took part.
    SquareOn(glyph, *m.masters[2], 200);
    // Has to come before TPrepared, which chooses the masters and solves them in its constructor.
    c.exclude(m, glyph);
    TPrepared p(m.f.font, glyph);
    ASSERT_EQ(p.Headers().Count(), 1) << c.what;
    // The master at 0.5 is no region end either: the bold header starts at 0.
    EXPECT_TRUE(Region(p.Headers()[0], TVarTuple{0.0}, TVarTuple{1.0}, TVarTuple{1.0})) << c.what;
    EXPECT_EQ(p.interpolator.Masters().Count(), 2) << c.what;
  }
}

// A master that cannot be interpolated still gets a header with its region, marked as
// incompatible, so the glyph is empty inside that region instead of being drawn from the other
// masters as if nothing were wrong.
TEST(GlyphInterpolator, IncompatibleMasterEmptiesItsRegion) {
  TMastersFont m({});
  m.f.bold->SetName(u"Heavy");
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  TOutlineBase& bold = SquareOn(glyph, *m.f.bold, 120);
  // The second square gives bold two contours against regular's one, so the points cannot be
  // paired.
  AddSquare(bold, 300, 0, 10);
  TPrepared p(m.f.font, glyph);
  ASSERT_EQ(p.Headers().Count(), 1);
  EXPECT_TRUE(p.Headers()[0].Incompatible());
  EXPECT_TRUE(Region(p.Headers()[0], TVarTuple{0.0}, TVarTuple{1.0}, TVarTuple{1.0}));
  const TLayerInterpolated middle(TVarTuple{0.5});
  EXPECT_TRUE(glyph.Layers()->InstanceNeededEx(middle)->Layer().Outline().IsEmpty());
  // At the default location the incompatible header has no influence, so the regular outline is
  // still answered.
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{0.0}), 100);
  // The export writes nothing for the glyph and warns naming it and the master.
  TWarningCapture warnings;
  TVarTuples shared;
  TMemoryStream stream;
  p.Headers().SaveToStream(stream, shared);
  EXPECT_EQ(stream.Size(), 0);
  // Fatal on failure, as the messages below read the first warning.
  ASSERT_EQ(warnings.Count(), 1u);
  EXPECT_TRUE(warnings.Contains(u"glyph 0 (a)")) << testing::Show(warnings.Warnings()[0]);
  EXPECT_TRUE(warnings.Contains(u"\"Heavy\"")) << testing::Show(warnings.Warnings()[0]);
}

// Calls AddMasterHeader directly, without the compatibility check that TPrepared runs first, to
// show that the header itself compares the number of points.
TEST(GlyphInterpolator, MismatchedCountsGiveAnIncompatibleHeader) {
  TMastersFont m({});
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  TOutlineBase& bold = SquareOn(glyph, *m.f.bold, 120);
  TGlyphVariationLayers layers(*glyph.Layers());
  TGlyphLayerInterpolator interpolator(&m.f.font.VariationAxes(), layers);
  std::unique_ptr<IVariationGlyphLayer> prediction = layers.NewLayerAt(m.f.bold->Tuple());
  // No header has been added yet, so the prediction for bold is filled from the default outline
  // alone and has its four points.
  interpolator.TupleVariationHeaders().InterpolateFromDeltas(*prediction, false);
  // Bold gets a fifth point after the prediction was made, so the two outlines now differ by one
  // point. The edit goes straight to the contour, hence the call to Changed() after it.
  bold.Elements().OutlineContours().front()->AddNewPointDouble(60, 60, true);
  bold.Changed();
  interpolator.AddMasterHeader(*prediction, *layers.FindByMaster(*m.f.bold).fLayer, TVarTuple{0.0},
                               m.f.bold->Tuple(), TVarTuple{1.0}, *m.f.bold);
  ASSERT_EQ(interpolator.TupleVariationHeaders().Count(), 1);
  EXPECT_TRUE(interpolator.TupleVariationHeaders()[0].Incompatible());
}

TEST(GlyphInterpolator, EqualMasterAddsNoHeader) {
  TMastersFont m({});
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  TOutlineBase& bold = SquareOn(glyph, *m.f.bold, 100);
  // Both shifts are below half a unit, so the outlines differ but no whole unit of delta remains
  // and no header is worth keeping.
  bold.MoveOutline(0.3, -0.4);
  TPrepared p(m.f.font, glyph);
  EXPECT_EQ(p.Headers().Count(), 0);
}

// A generation that raises.
class TFailingInterpolator : public TGlyphLayerInterpolatorGen {
 public:
  using TGlyphLayerInterpolatorGen::TGlyphLayerInterpolatorGen;

 protected:
  const TFontMaster* GetDefaultMaster() const override { return nullptr; }
  void SolveMaster(const TFontMaster&, const TVarTuple&, const TVarTuple&) override {}
  void DoGenerate(IVariationGlyphLayer&) override { RaiseError(u"generation failed"); }
};

// Generate marks the layer as interpolating while it works. The mark has to come off when
// DoGenerate raises as well, or the layer would keep reporting a generation that has ended.
TEST(GlyphInterpolator, GenerateLeavesInterpolatingAfterARaise) {
  TMastersFont m({});
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  TGlyphVariationLayers layers(*glyph.Layers());
  TFailingInterpolator interpolator(&m.f.font.VariationAxes(), layers);
  TGlyphLayerInterpolated layer(*glyph.Layers(), TVarTuple{0.5});
  // The view refers to layer, which must outlive it. The state is read from the layer itself
  // afterwards.
  TGlyphLayerVariationView view(layer);
  EXPECT_THROW(interpolator.Generate(view), Exception);
  EXPECT_FALSE(layer.States().Contains(lsInterpolating));
}

// Masters on both sides of the default do not affect each other: 100 + 0.5 * 40 = 120 towards bold
// and 100 - 0.5 * 20 = 90 towards the master at -1.
TEST(GlyphInterpolator, ThreeMasterLayersAnswerInstancesBetweenThem) {
  TMastersFont m({TVarTuple{-1.0}});
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  SquareOn(glyph, *m.f.bold, 140);
  SquareOn(glyph, *m.masters[2], 80);
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{0.5}), 120);
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{-0.5}), 90);
  EXPECT_DOUBLE_EQ(Right(*glyph.Layers(), TVarTuple{-1.0}), 80);
}

TEST(GlyphInterpolator, CachedRegionsEqualComputedOnes) {
  // Two masters on each side of the default, added out of order, so a region has to end at the
  // nearest neighbour on its own side and not at the next master in the list.
  TMastersFont m({TVarTuple{0.5}, TVarTuple{-1.0}, TVarTuple{-0.25}});
  TFontMasterReferenceList list;
  for (TFontMaster* master : m.masters) list.Add(master);
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  for (TFontMaster* master : m.masters) SquareOn(glyph, *master, 100);
  TGlyphVariationLayers layers(*glyph.Layers());
  TGlyphLayerInterpolator interpolator(&m.f.font.VariationAxes(), layers);
  interpolator.Prepare();
  // The second round repeats the same questions, so an answer that changes once it has been asked
  // for would show.
  for (int round = 0; round < 2; ++round)
    for (TFontMaster* master : m.masters) {
      TVarTuple start, end;
      const bool found = interpolator.ChooseRegion(*master, start, end);
      const TChosenRegion direct = ChooseRegionUncached(list, *master);
      EXPECT_EQ(found, direct.fFound);
      // Compared also when no region is found, so both ways must leave equal tuples in that case
      // too.
      EXPECT_TRUE(start.Equals(direct.fStart));
      EXPECT_TRUE(end.Equals(direct.fEnd));
    }
}

// The same regions as for outlines, with one number per header: 600 - 500 = 100 for bold and 540 -
// 500 = 40 for the middle master. The squares are equal so that the advances are the sole
// difference.
TEST(GlyphInterpolator, AdvanceWidthHeaders) {
  TMastersFont m({TVarTuple{0.5}});
  TGlyphContainer& glyph = m.f.Glyph(u"a");
  SquareOn(glyph, *m.f.regular, 100);
  SquareOn(glyph, *m.f.bold, 100);
  SquareOn(glyph, *m.masters[2], 100);
  glyph.Layers()->FindByMaster(*m.f.regular)->Metrics().InitAW(500);
  glyph.Layers()->FindByMaster(*m.f.bold)->Metrics().InitAW(600);
  glyph.Layers()->FindByMaster(*m.masters[2])->Metrics().InitAW(540);
  TGlyphVariationLayers layers(*glyph.Layers());
  TGlyphLayerInterpolatorAdvanceWidth interpolator(&m.f.font.VariationAxes(), layers);
  interpolator.Prepare();
  TTupleVariationHeadersAdvanceWidth& headers = interpolator.TupleVariationHeaders();
  ASSERT_EQ(headers.Count(), 2);
  EXPECT_TRUE(Region(headers[0], TVarTuple{0.5}, TVarTuple{1.0}, TVarTuple{1.0}));
  EXPECT_EQ(headers[0].fDeltaAdvanceWidth, 100);
  EXPECT_EQ(headers[1].fDeltaAdvanceWidth, 40);
  TGlyphLayerVariationView at(std::make_unique<TGlyphLayerInterpolated>(*glyph.Layers(), TVarTuple{0.75}));
  headers.InterpolateFromDeltas(at, false);
  // Both headers are at half strength at 0.75: 500 + 50 + 20 = 570. The outline stays empty
  // although the masters have squares, since these headers carry advances alone.
  EXPECT_DOUBLE_EQ(at.Metrics().ValueAW(), 570);
  EXPECT_TRUE(at.Outline().IsEmpty());
  // Equal advances: no header.
  glyph.Layers()->FindByMaster(*m.f.bold)->Metrics().InitAW(500);
  glyph.Layers()->FindByMaster(*m.masters[2])->Metrics().InitAW(500);
  // A new interpolator is prepared because the headers of the first were solved from the old
  // advances.
  TGlyphLayerInterpolatorAdvanceWidth same(&m.f.font.VariationAxes(), layers);
  same.Prepare();
  EXPECT_EQ(same.TupleVariationHeaders().Count(), 0);
}

}  // namespace
}  // namespace glyphtide
