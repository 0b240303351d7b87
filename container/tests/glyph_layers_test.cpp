/*
 * Exercises a glyph's list of master layers and the layers in it. Asking the list for an instance
 * lends the layer of an enabled master or makes a new one by interpolation, through an
 * interpolator that the list keeps. Edits travel from an outline to its layer and on to the list,
 * which drops that interpolator and marks cached boxes as stale. Further tests run operations on
 * one layer: mask and selection, curve conversion, overlap removal, metrics checks and hits on
 * colour layers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "container/glyph_layer_interpolator.h"
#include "container/tests/layers_test_support.h"
#include "fontdata/warning_collector.h"
#include "geometry/contour.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::TLayersFont;

// --- instances

TEST(GlyphLayers, InstancesLendMastersAndOwnTheRest) {
  // An instance at an enabled master that has a layer is that very layer, lent and not owned.
  // Elsewhere the instance owns a layer made for it, so a caller must ask OwnsLayer() before
  // treating the result as its own to change.
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayerMaster& main = TLayersFont::Main(glyph);
  AddSquare(main.Outline(), 0, 0, 100);
  {
    auto instance = glyph.Layers()->InstanceNeededEx(*f.regular);
    EXPECT_FALSE(instance->OwnsLayer());
    EXPECT_EQ(&instance->Layer(), &main);
  }
  {  // one master: the interpolation is a copy of it
    auto instance = glyph.Layers()->InstanceNeededEx(*f.bold);
    EXPECT_TRUE(instance->OwnsLayer());
    EXPECT_EQ(instance->Layer().Outline().NumberOfPoints(), 4);
  }
  // The layer still exists, but a disabled master's layer is not lent. A new one is made at the
  // same location.
  f.regular->SetEnabled(false);
  {
    auto instance = glyph.Layers()->InstanceNeededEx(*f.regular);
    EXPECT_TRUE(instance->OwnsLayer());
    EXPECT_TRUE(instance->Layer().BaseLayer()->Tuple().Equals(f.regular->Tuple()));
  }
  f.regular->SetEnabled(true);

  TGlyphContainer& empty = f.Glyph(u"b");
  // A new glyph already has a main layer, so it must be cleared to get a list without layers. The
  // answer is then an owned, empty layer and not null.
  empty.Layers()->Clear();
  auto none = empty.Layers()->InstanceNeededEx(*f.regular);
  EXPECT_TRUE(none->OwnsLayer());
  EXPECT_TRUE(none->Layer().Outline().IsEmpty());
}

TEST(GlyphLayers, TwoMasterLayersAreNotInterpolatedYet) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  // The second layer matters: with a single one the instance would be a plain copy and nothing
  // would need interpolating.
  glyph.Layers()->ForceMaster(*f.bold, false);
  TLayerInterpolated middle(TVarTuple{0.5});
  EXPECT_THROW(glyph.Layers()->InstanceNeededEx(middle), EInterpolationNotSupported);
  // Asking at a master's own location needs no interpolation, so it works even where the location
  // between the masters raises.
  auto master = glyph.Layers()->InstanceNeededEx(*f.bold);
  EXPECT_FALSE(master->OwnsLayer());
}

// An interpolator over every master layer, as the variation model's is: it
// keeps the layers it was prepared over and reads them when generating.
class TKeepingInterpolator : public IGlyphLayerInterpolator {
 public:
  // The counter is held by pointer and belongs to the test, because the list destroys
  // interpolators and makes new ones while the count has to go on.
  TKeepingInterpolator(TGlyphLayers& aLayers, int& aPrepared) : fLayers(&aLayers), fPrepared(&aPrepared) {}
  void Prepare() override {
    ++*fPrepared;
    fKept.clear();
    for (const auto& layer : *fLayers) fKept.push_back(layer.get());
  }
  // Writes the total number of points as the advance, so a test can read from one number which
  // layers were used: 8 for two squares, 4 for one.
  void Generate(TGlyphLayerNew& aLayer) override {
    int32_t points = 0;
    for (const TGlyphLayerMaster* layer : fKept) points += layer->Outline().NumberOfPoints();
    aLayer.Metrics().InitAW(points);
  }

 private:
  TGlyphLayers* fLayers;
  int* fPrepared;
  // Not owned. The pointers dangle once a layer is removed, which is why the list must drop the
  // interpolator on each removal.
  std::vector<const TGlyphLayerMaster*> fKept;
};

// For each way of removing layers: make an instance so that an interpolator exists, remove, and
// check that the interpolator is gone and that the next instance is built from the remaining
// layers.
TEST(GlyphLayers, RemovingLayersDropsTheInterpolator) {
  int prepared = 0;
  // The factory is global and captures a local variable by reference, so it must not outlive this
  // test.
  SetGlyphLayerInterpolatorFactory([&prepared](TVariationAxes&, TGlyphLayers& aLayers) {
    return std::make_unique<TKeepingInterpolator>(aLayers, prepared);
  });
  // Takes the factory away in a destructor, so that it happens on each way out of the test.
  struct TRestore {
    ~TRestore() { SetGlyphLayerInterpolatorFactory({}); }
  } restore;
  struct TCase {
    const char* removal;
    std::function<void(TLayersFont&, TGlyphLayers&)> remove;
  };
  const TCase cases[] = {
      {"DeleteVarLayers", [](TLayersFont&, TGlyphLayers& aLayers) { aLayers.DeleteVarLayers(); }},
      {"DeleteVarLayers(master)",
       [](TLayersFont& aFont, TGlyphLayers& aLayers) { aLayers.DeleteVarLayers(*aFont.regular); }},
      {"Delete", [](TLayersFont&, TGlyphLayers& aLayers) { aLayers.Delete(1); }},
      {"Clear", [](TLayersFont&, TGlyphLayers& aLayers) { aLayers.Clear(); }},
  };
  for (const TCase& c : cases) {
    TLayersFont f(true);
    TGlyphContainer& glyph = f.Glyph(u"a");
    TGlyphLayers& layers = *glyph.Layers();
    AddSquare(TLayersFont::Main(glyph).Outline(), 0, 0, 100);
    AddSquare(layers.ForceMaster(*f.bold, false).Outline(), 0, 0, 120);
    // Counted anew for each case, as the factory and its counter are shared by all of them.
    prepared = 0;
    const TLayerInterpolated middle(TVarTuple{0.5});
    EXPECT_EQ(layers.InstanceNeededEx(middle)->Layer().Metrics().ValueAW(), 8) << c.removal;
    c.remove(f, layers);
    EXPECT_FALSE(layers.HasInterpolator()) << c.removal;
    const int32_t expected = layers.Empty() ? 0 : 4;
    // Clear leaves no layers, so there is nothing to prepare again and that case ends here.
    if (!layers.Empty()) {
      EXPECT_EQ(layers.InstanceNeededEx(middle)->Layer().Metrics().ValueAW(), expected) << c.removal;
      // One preparation before the removal and one after it.
      EXPECT_EQ(prepared, 2) << c.removal << ": prepared again over the layers left";
    }
  }
}

TEST(GlyphLayers, FindByLayerMatchesTuplesWithinTolerance) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayerMaster& bold = glyph.Layers()->ForceMaster(*f.bold, false);
  struct TCase {
    TVarTuple tuple;
    // A difference of 0.00005 still matches and one of 0.0002 does not. A tuple with another
    // number of coordinates does not match either, even if its first one is equal.
    bool found;
  } cases[] = {{TVarTuple{1.00005}, true}, {TVarTuple{1.0002}, false}, {TVarTuple{1.0, 0.0}, false}};
  for (const TCase& c : cases) {
    TLayerInterpolated layer(c.tuple);
    EXPECT_EQ(glyph.Layers()->FindByLayer(layer), c.found ? &bold : nullptr) << c.tuple.Count();
  }
  EXPECT_EQ(glyph.Layers()->FindByLayer(*f.bold), &bold);
}

// The default master's layer answers as long as it exists and is not ignored; otherwise another
// usable layer stands in for it.
TEST(GlyphLayers, DefaultMasterAndItsStandIn) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayers& layers = *glyph.Layers();
  TGlyphLayerMaster& main = TLayersFont::Main(glyph);
  TGlyphLayerMaster& bold = layers.ForceMaster(*f.bold, false);
  // Forcing a master that already has a layer returns that layer and adds none.
  EXPECT_EQ(&layers.ForceMaster(*f.bold, true), &bold);
  EXPECT_EQ(layers.DefaultMaster(), &main);
  main.SetIgnore(true);
  EXPECT_EQ(layers.DefaultMaster(), &bold);
  main.SetIgnore(false);
  layers.DeleteMaster(*f.regular);
  EXPECT_EQ(layers.DefaultMaster(), &bold);
  layers.Clear();
  // From here on the list is empty, and its questions must answer null or false instead of reading
  // a first layer.
  EXPECT_EQ(layers.DefaultMaster(), nullptr);
  EXPECT_EQ(layers.MainOutline(), nullptr);
  TAlphaColor colour = 0;
  EXPECT_FALSE(layers.SameTagColor(colour));
  EXPECT_FALSE(layers.HasTags());
  EXPECT_FALSE(layers.AllowMakeCompatible());
}

// The first layer lives inside the list, the others on the heap: layers
// deleted and added in any order keep their outlines, and a freed place is
// taken again (ASan sees a wrong free or a leak).
TEST(GlyphLayers, LayersDeletedAndAddedInAnyOrderKeepTheirOutlines) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayers& layers = *glyph.Layers();
  AddSquare(TLayersFont::Main(glyph).Outline(), 0, 0, 100);
  AddSquare(layers.ForceMaster(*f.bold, false).Outline(), 0, 0, 200);
  // Removes the layer at the front. Bold moves to index 0 and must keep its outline of 200.
  layers.DeleteMaster(*f.regular);
  ASSERT_EQ(layers.Count(), 1);
  EXPECT_EQ(layers.DefaultMaster(), &layers[0]);
  EXPECT_EQ(layers.MainOutline()->BoundingBox().Right, 200);
  // The last layer is ignored, so there is none left to stand in and the answer is null.
  layers[0].SetIgnore(true);
  EXPECT_EQ(layers.DefaultMaster(), nullptr);
  layers[0].SetIgnore(false);

  // Regular is added behind bold and is the default again, so the default follows the master and
  // not the position.
  TGlyphLayerMaster& regular = layers.AddMaster(*f.regular);
  AddSquare(regular.Outline(), 0, 0, 300);
  EXPECT_EQ(layers.DefaultMaster(), &regular);
  EXPECT_EQ(layers.FindByMaster(*f.bold)->Outline().BoundingBox().Right, 200);
  layers.DeleteMaster(*f.bold);
  // Bold's layer is made anew: it is empty, without the old outline of 200, and stands after
  // regular. Deleting index 0 below therefore leaves bold.
  layers.ForceMaster(*f.bold, false);
  ASSERT_EQ(layers.Count(), 2);
  EXPECT_EQ(layers.MainOutline()->BoundingBox().Right, 300);
  EXPECT_TRUE(layers.FindByMaster(*f.bold)->Outline().IsEmpty());
  layers.Delete(0);
  EXPECT_EQ(&layers[0].Master(), f.bold);
}

// Bold's own empty layer must not count as a source for itself. Regular is then the one master
// left, and its four points are copied.
TEST(GlyphLayers, ReinterpolateCopiesTheOtherMasterAndClearsIgnore) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  AddSquare(TLayersFont::Main(glyph).Outline(), 0, 0, 100);
  TGlyphLayerMaster& bold = glyph.Layers()->ForceMaster(*f.bold, false);
  EXPECT_TRUE(bold.Outline().IsEmpty());
  glyph.Layers()->Reinterpolate(*f.bold);
  EXPECT_EQ(bold.Outline().NumberOfPoints(), 4);
  EXPECT_FALSE(bold.Ignore());
}

// --- change chain

TEST(GlyphLayers, MainOutlineEditsDropTheInterpolatorAndMaskEditsKeepIt) {
  TLayersFont f;
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayers& layers = *glyph.Layers();
  TGlyphLayerMaster& main = TLayersFont::Main(glyph);
  layers.ResetStates();
  layers.ForceInterpolator();
  // The boxes are calculated on demand. Asking for them here gives the later edits something to
  // make stale.
  main.SelectionBoundingBoxes().Elements();
  ASSERT_TRUE(main.SelectionBoundingBoxes().Calculated());

  // Instances are built from the main outline, so an edit of the mask marks the layer as changed
  // but leaves the interpolator valid.
  AddSquare(main.MaskOutline(), 0, 0, 10);
  EXPECT_TRUE(layers.HasInterpolator());
  EXPECT_TRUE(main.States().Contains(lsOutlineChanged));

  // Clears the state left by the mask edit, so that the marks checked below come from the edit of
  // the main outline.
  layers.ResetStates();
  main.SelectionBoundingBoxes().Elements();
  AddSquare(main.Outline(), 0, 0, 10);
  EXPECT_FALSE(layers.HasInterpolator());
  EXPECT_FALSE(main.SelectionBoundingBoxes().Calculated());
  EXPECT_TRUE(main.States().Contains(lsOutlineChanged));
  // The mark has travelled up from the layer to the list.
  EXPECT_TRUE(layers.States().Contains(lsOutlineChanged));
  EXPECT_TRUE(layers.CalcCombinedStates().Contains(lsOutlineChanged));
}

// The swap exchanges the two outline objects, not their contents. A reference to Outline() taken
// before it refers to the mask afterwards.
TEST(GlyphLayers, SwapWithMaskTwiceRestoresTheOutlinesAndDropsTheInterpolator) {
  TLayersFont f;
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayerMaster& main = TLayersFont::Main(glyph);
  TOutlineBase* outline = &main.Outline();
  TOutlineBase* mask = &main.MaskOutline();
  glyph.Layers()->ForceInterpolator();
  main.SwapWithMask();
  EXPECT_FALSE(glyph.Layers()->HasInterpolator());
  EXPECT_EQ(&main.Outline(), mask);
  main.SwapWithMask();
  EXPECT_EQ(&main.Outline(), outline);
  // The swapped objects still report to the layer.
  glyph.Layers()->ForceInterpolator();
  // An edit after two swaps must still reach the list, so the objects need to report as main
  // outline or mask according to their present role.
  AddSquare(main.Outline(), 0, 0, 10);
  EXPECT_FALSE(glyph.Layers()->HasInterpolator());
}

// The mask and the selection are made on first use; before it a layer
// answers as one with an empty mask and an empty selection.
TEST(GlyphLayers, MaskAndSelectionMadeOnFirstUseAnswerAsEmptyOnes) {
  TLayersFont f;
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayerMaster& main = TLayersFont::Main(glyph);
  AddSquare(main.Outline(), 0, 0, 100);
  // None of the calls up to the swap may fail or change the outline on a layer that has neither
  // mask nor selection yet.
  main.ClearMask();
  main.PreventSelectionOutOfBounds();
  main.DecomposeComponentsMarkedForDeletion();
  EXPECT_EQ(main.Outline().NumberOfContours(), 1);
  EXPECT_EQ(main.GetSelectionInfo().NumberOfPoints, 0);
  TOutlineBase* outline = &main.Outline();
  // The mask that was never made counts as empty: the main outline becomes empty and the old
  // outline object becomes the mask.
  main.SwapWithMask();
  EXPECT_EQ(main.Outline().NumberOfContours(), 0);
  EXPECT_EQ(&main.MaskOutline(), outline);
  EXPECT_EQ(main.MaskOutline().NumberOfContours(), 1);

  TGlyphLayerSelection& selection = main.OwnSelection();
  // A second call returns the same object, so references to the selection stay good.
  EXPECT_EQ(&main.OwnSelection(), &selection);
  EXPECT_TRUE(selection.ElementSelection().Empty());
  // A selection made late still reports to the layer: its boxes go stale.
  main.SelectionBoundingBoxes().Elements();
  ASSERT_TRUE(main.SelectionBoundingBoxes().Calculated());
  selection.AddElementSelection(0);
  EXPECT_FALSE(main.SelectionBoundingBoxes().Calculated());
}

// Operations that drop the element selection make none that was never made,
// and still clear one that was.
TEST(GlyphLayers, ClearingAnAbsentElementSelectionMakesNone) {
  TLayersFont f;
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"a"));
  AddSquare(main.Outline(), 0, 0, 100);
  AddSquare(main.Outline(), 200, 0, 100);
  main.Decompose();
  main.DecomposeHybrids();
  main.DecomposeComponentsMarkedForDeletion();
  // Asked before the first call to OwnSelection(), which would make the selection.
  EXPECT_FALSE(main.HasOwnSelection());
  EXPECT_EQ(main.Outline().NumberOfContours(), 2);
  // Nothing here is a hybrid or a marked member, yet both operations must clear the selection: its
  // indices refer to the elements as they were before.
  main.OwnSelection().AddElementSelection(1);
  main.DecomposeHybrids();
  EXPECT_TRUE(main.OwnSelection().ElementSelection().Empty());
  main.OwnSelection().AddElementSelection(0);
  main.DecomposeComponentsMarkedForDeletion();
  EXPECT_TRUE(main.OwnSelection().ElementSelection().Empty());
}

TEST(GlyphLayers, CopyToMaskTakesTheSelectedElements) {
  TLayersFont f;
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"a"));
  for (int i = 0; i < 3; ++i) AddSquare(main.Outline(), i * 200, 0, 100);
  // With nothing selected the whole outline is copied.
  main.CopyToMask(false);
  EXPECT_EQ(main.MaskOutline().NumberOfContours(), 3);
  // Selected in the order 2, 0 on purpose. The mask follows the order of selection, so its first
  // element is the third square, at 2 * 200 = 400.
  main.OwnSelection().AddElementSelection(2);
  main.OwnSelection().AddElementSelection(0);
  main.CopyToMask(false);
  EXPECT_EQ(main.MaskOutline().NumberOfContours(), 2);
  EXPECT_DOUBLE_EQ(main.MaskOutline().Elements()[0]->VisualBoundingBox().Left, 400);
  // With true the two selected elements are added to the two already in the mask; with false, as
  // before, they replaced what was there.
  main.CopyToMask(true);
  EXPECT_EQ(main.MaskOutline().NumberOfContours(), 4);
}

TEST(GlyphLayers, FixCompositeRecursionClearsAnOutlineUsingItsGlyph) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& b = f.Glyph(u"b");
  AddSquare(TLayersFont::Main(b).Outline(), 0, 0, 10);
  testing::SetMembers(TLayersFont::Main(a), {&b});
  // a uses b and b uses nothing, so the outline is left alone.
  TLayersFont::Main(a).FixCompositeRecursion();
  EXPECT_FALSE(TLayersFont::Main(a).Outline().IsEmpty());
  // b now uses a, so a contains itself by way of b. Clearing a's outline breaks the circle.
  testing::SetMembers(TLayersFont::Main(b), {&a});
  TLayersFont::Main(a).FixCompositeRecursion();
  EXPECT_TRUE(TLayersFont::Main(a).Outline().IsEmpty());
}

// The members lead from a to b and back to a, so the walk has to end by itself and still find
// lsRemoveHinting on b.
TEST(GlyphLayers, MemberRemoveHintingWalksACycleOnce) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& b = f.Glyph(u"b");
  testing::SetMembers(TLayersFont::Main(a), {&b});
  testing::SetMembers(TLayersFont::Main(b), {&a});
  // Both layers already carry lsCustom when the walk starts. A mark left over from earlier must
  // not make it skip b.
  TLayersFont::Main(b).DoStateChange({lsRemoveHinting, lsCustom}, {});
  TLayersFont::Main(a).DoStateChange({lsCustom}, {});  // left by an earlier paste
  TLayersFont::Main(a).SetHasMemberRemoveHinting();
  EXPECT_TRUE(TLayersFont::Main(a).States().Contains(lsHasMemberRemoveHinting));
}

// --- curves

TEST(GlyphLayers, ForceCompatibleCurvesGivesEqualPointCounts) {
  // The same shape is drawn 300 and 900 units wide. Converted one by one, the two could be split
  // into different numbers of curves, which would make the layers incompatible; they have to be
  // split alike.
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"o");
  TGlyphLayerMaster& main = TLayersFont::Main(glyph);
  TGlyphLayerMaster& bold = glyph.Layers()->ForceMaster(*f.bold, false);
  for (auto [layer, w] : {std::pair{&main, 300.0}, std::pair{&bold, 900.0}}) {
    TContour& c = layer->Outline().Elements().AddPath(bcCubicCFF)->Contour();
    c.AddNewPointDouble(0, 0, true);
    c.AddNewPointDouble(w * 0.1, 400, false);
    c.AddNewPointDouble(w * 0.9, -300, false);
    c.AddNewPointDouble(w, 500, true);
    // These two control points belong to the curve that closes the contour back to its first
    // point.
    c.AddNewPointDouble(w * 1.2, 700, false);
    c.AddNewPointDouble(-w * 0.2, 900, false);
    layer->Outline().Changed();
  }
  // Equal structure beforehand is the precondition for converting the layers together.
  ASSERT_TRUE(glyph.Layers()->CompatibleLayers());
  glyph.Layers()->ForceCompatibleCurves(bcQuadraticTTF, 0.5);
  const TContour& a = main.Outline().Elements()[0]->AsPath()->Contour();
  const TContour& b = bold.Outline().Elements()[0]->AsPath()->Contour();
  EXPECT_EQ(a.BezierCurve(), bcQuadraticTTF);
  EXPECT_EQ(b.BezierCurve(), bcQuadraticTTF);
  // More points than the six drawn, so the curves really were split and the equal counts below are
  // not trivial.
  EXPECT_GT(a.Count(), 6);
  EXPECT_EQ(a.Count(), b.Count());
  EXPECT_TRUE(glyph.Layers()->CompatibleLayers());
}

// Each layer changes exactly when it has paths of another curve kind; a
// glyph drawn in the wanted kind keeps its outlines as they are.
TEST(GlyphLayers, ForceCompatibleCurvesConvertsOnlyOtherCurveKinds) {
  const std::pair<TBezierCurve, TBezierCurve> cases[] = {{bcQuadraticTTF, bcQuadraticTTF},
                                                         {bcCubicCFF, bcQuadraticTTF},
                                                         {bcQuadraticTTF, bcCubicCFF},
                                                         {bcCubicCFF, bcCubicCFF}};
  for (const auto& [mainCurve, boldCurve] : cases) {
    TLayersFont f(true);
    TGlyphContainer& glyph = f.Glyph(u"o");
    TGlyphLayerMaster& main = TLayersFont::Main(glyph);
    TGlyphLayerMaster& bold = glyph.Layers()->ForceMaster(*f.bold, false);
    for (auto [layer, curve] : {std::pair{&main, mainCurve}, std::pair{&bold, boldCurve}}) {
      TContour& c = layer->Outline().Elements().AddPath(curve)->Contour();
      for (auto [x, y, on] : {std::tuple{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}})
        c.AddNewPointDouble(x, y, on);
      layer->Outline().Changed();
    }
    // The change count shows whether an outline was touched at all, even if it ended up with equal
    // points.
    const uint64_t mainBefore = main.Outline().ChangeCount(), boldBefore = bold.Outline().ChangeCount();
    glyph.Layers()->ForceCompatibleCurves(bcQuadraticTTF, 0.5);
    const std::string what = std::to_string(static_cast<int>(mainCurve)) + "/" + std::to_string(static_cast<int>(boldCurve));
    // Compares two booleans: the outline changed if and only if it was drawn in another kind of
    // curve.
    EXPECT_EQ(main.Outline().ChangeCount() != mainBefore, mainCurve != bcQuadraticTTF) << what;
    EXPECT_EQ(bold.Outline().ChangeCount() != boldBefore, boldCurve != bcQuadraticTTF) << what;
    for (TGlyphLayerMaster* layer : {&main, &bold})
      EXPECT_EQ(layer->Outline().Elements()[0]->AsPath()->Contour().BezierCurve(), bcQuadraticTTF) << what;
    if (mainCurve == bcQuadraticTTF && boldCurve == bcQuadraticTTF) EXPECT_TRUE(glyph.Layers()->CompatibleLayers());
  }
}

// --- overlap removal

TEST(GlyphLayers, RemoveOverlapUnitesOverlappingSquares) {
  TLayersFont f;
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"a"));
  AddSquare(main.Outline(), 0, 0, 100);
  AddSquare(main.Outline(), 50, 50, 100);
  // Stands for hinting, which refers to the points of the outline and has to go when the union
  // replaces them.
  main.Outline().InstructionStream() = {1, 2, 3};
  EXPECT_TRUE(main.RemoveOverlap());
  ASSERT_EQ(main.Outline().Elements().Count(), 1);
  // Two squares of 10000 less the shared corner of 50 * 50: 20000 - 2500 = 17500.
  EXPECT_NEAR(testing::PolygonArea(main.Outline().Elements()[0]->AsPath()->Contour()), 17500, 1e-6);
  EXPECT_FALSE(main.Outline().HasHintingData());
}

TEST(GlyphLayers, RemoveOverlapWithoutOverlapsChangesNothing) {
  TLayersFont f;
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"a"));
  AddSquare(main.Outline(), 0, 0, 100);
  AddSquare(main.Outline(), 300, 0, 100);
  AddSquare(main.Outline(), 20, 20, 50);  // a hole-like square inside, no crossing
  main.Outline().InstructionStream() = {1};
  // True means that the operation succeeded, not that something changed. The outline and its
  // hinting are kept.
  EXPECT_TRUE(main.RemoveOverlap());
  EXPECT_EQ(main.Outline().Elements().Count(), 3);
  EXPECT_TRUE(main.Outline().HasHintingData());
}

// The union is made to fail by running out of time. The layer must then be as it was before, with
// both squares and the hinting.
TEST(GlyphLayers, AFailedUnionKeepsOutlineAndHintingAndWarns) {
  TLayersFont f;
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"a"));
  AddSquare(main.Outline(), 0, 0, 100);
  AddSquare(main.Outline(), 50, 50, 100);
  main.Outline().InstructionStream() = {7};
  uint64_t now = 0;
  // Each reading of the clock is 100000 later than the one before, so the time allowed is used up
  // at once.
  TBaseGlyphLayer::BooleanOperationClock = [&now] { return now += 100000; };
  TWarningCapture warnings;
  const bool result = main.RemoveOverlap();
  // Reset before the checks: the clock is shared by all layers and refers to the local variable
  // now.
  TBaseGlyphLayer::BooleanOperationClock = nullptr;
  EXPECT_FALSE(result);
  EXPECT_EQ(main.Outline().Elements().Count(), 2);
  EXPECT_TRUE(main.Outline().HasHintingData());
  EXPECT_TRUE(warnings.Contains(u"a"));
  EXPECT_EQ(warnings.Count(), 1u);
}

TEST(GlyphLayers, AMemberBesideOverlappingPathsStays) {
  TLayersFont f;
  TGlyphContainer& dot = f.Glyph(u"dot");
  AddSquare(TLayersFont::Main(dot).Outline(), 500, 0, 20);
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"a"));
  AddSquare(main.Outline(), 0, 0, 100);
  // The member is added between the two paths, so the union has to work around an element that it
  // may not take in.
  testing::SetMembers(main, {&dot});
  AddSquare(main.Outline(), 50, 50, 100);
  EXPECT_TRUE(main.RemoveOverlap());
  // The two squares become one path and the member remains a member, with its outline not merged
  // in.
  ASSERT_EQ(main.Outline().Elements().Count(), 2);
  EXPECT_EQ(main.Outline().NumberOfComponentsElements(), 1);
  EXPECT_EQ(main.Outline().NumberOfContours(), 1);
}

TEST(GlyphLayers, ContoursOperationWithoutPathsChangesNothing) {
  TLayersFont f;
  TGlyphContainer& dot = f.Glyph(u"dot");
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"a"));
  testing::SetMembers(main, {&dot});
  TElementSelection selection;
  selection.AddSelection(0);
  // The selected element is a member and not a path, so there is nothing to unite. The call
  // answers false and leaves outline and selection as they were.
  EXPECT_FALSE(main.ContoursOperation(selection, opUnion, 0));
  EXPECT_EQ(main.Outline().Elements().Count(), 1);
  EXPECT_EQ(selection.Count(), 1);
}

// --- checks and boxes

TEST(GlyphLayers, OutlineMetricsIssues) {
  // The squares sit right at the limits: 16283 + 100 = 16383 passes and one unit more does not;
  // likewise 1600 + 100 = 1700 passes and 1701 does not. The other cases weigh the advance against
  // the kind of glyph. A codepoint of -1 means that no character is assigned.
  struct TCase {
    const char* what;
    double left, bottom, size, aw;
    int32_t codepoint;
    TGlyphOpenTypeType type;
    bool issue;
  } cases[] = {
      {"box to 16383", 16283, 0, 100, 100, -1, gotAuto, false},
      {"box to 16384", 16284, 0, 100, 100, -1, gotAuto, true},
      {"outline to 1700", 0, 1600, 100, 500, -1, gotAuto, false},
      {"outline to 1701", 0, 1601, 100, 500, -1, gotAuto, true},
      {"mark with no advance", -100, 500, 100, 0, 0x301, gotAuto, false},
      {"mark with an advance", -100, 500, 100, 300, 0x301, gotAuto, true},
      {"letter with no advance", 0, 0, 100, 0, 0x41, gotAuto, true},
      {"letter used as a mark", 0, 0, 100, 0, 0x41, gotMark, false},
      {"advance far beyond the ink", 0, 0, 100, 1200, -1, gotAuto, true},
  };
  for (const TCase& c : cases) {
    TLayersFont f;
    TGlyphContainer& glyph = f.Glyph(u"g");
    if (c.codepoint >= 0) f.font.AddCharacter(c.codepoint, glyph.GlyphIndex());
    // An explicit type goes before the character: the letter 0x41 may have no advance once it is
    // set to gotMark.
    glyph.SetOTType(c.type);
    TGlyphLayerMaster& main = TLayersFont::Main(glyph);
    AddSquare(main.Outline(), c.left, c.bottom, c.size);
    main.Metrics().InitAW(c.aw);
    EXPECT_EQ(main.HasOutlineMetricsIssues(), c.issue) << c.what;
    glyph.ClearCodePoints();
  }
}

TEST(GlyphLayers, BoundingBoxByModeFallsBackToAdvanceAndClipping) {
  TLayersFont f;
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"g"));
  main.Metrics().InitAW(450);
  // Without an outline the box runs from 0 to the advance of 450, and vertically from -200 to 800.
  const TDoubleRect expected{0, -200, 450, 800};
  EXPECT_EQ(main.BoundingBoxByMode(gdmMonochrome), expected);
  EXPECT_EQ(main.BoundingBoxByMode(gdmColorCOLR), expected);
  AddSquare(main.Outline(), 10, 20, 30);
  EXPECT_EQ(main.BoundingBoxByMode(gdmMonochrome), (TDoubleRect{10, 20, 40, 50}));
  // The glyph has no colour layers, so in this mode the box stays the fallback although an outline
  // now exists.
  EXPECT_EQ(main.BoundingBoxByMode(gdmColorCOLR), expected);
}

TEST(GlyphLayers, ColourLayerHitsAreTopmostFirst) {
  TLayersFont f;
  TGlyphContainer& low = f.Glyph(u"low");
  TGlyphContainer& high = f.Glyph(u"high");
  AddSquare(TLayersFont::Main(low).Outline(), 0, 0, 100);
  AddSquare(TLayersFont::Main(high).Outline(), 50, 50, 100);
  TGlyphContainer& colour = f.Glyph(u"colour");
  // Layers added later lie on top, so low has index 0 and high index 1. The point (75, 75) is
  // inside both: low covers 0 to 100 and high 50 to 150.
  colour.ColorGlyphs().Add(low, 0);
  colour.ColorGlyphs().Add(high, 0);
  TElementSelection hits;
  EXPECT_TRUE(TLayersFont::Main(colour).ColorGlyphAtPos({75, 75}, &hits));
  ASSERT_EQ(hits.Count(), 2);
  EXPECT_EQ(hits[0], 1);
  EXPECT_EQ(hits[1], 0);
  // A miss must also empty the list, which still holds the two hits of the call before.
  EXPECT_FALSE(TLayersFont::Main(colour).ColorGlyphAtPos({300, 300}, &hits));
  EXPECT_EQ(hits.Count(), 0);
  colour.ColorGlyphs().Clear();
  colour.ColorSVG.clear();
}

}  // namespace
}  // namespace glyphtide
