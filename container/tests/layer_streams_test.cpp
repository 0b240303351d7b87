/*
 * Sends glyph layers through the TL14, undo and universal streams and then exercises the
 * selections of a layer. The stream tests save a glyph, load the bytes back within the same font,
 * where the masters can be found again, and compare outlines, masks, metrics and tags. Afterwards
 * they shorten or alter copies of the bytes and expect the load to raise. The selection tests set
 * modes and indexes and check which lists, boxes and control points result. A stream that has just
 * been written must be set back to position 0 before it is read, unless its bytes are copied into
 * a new one.
 */
#include <gtest/gtest.h>

#include "container/tests/layers_test_support.h"
#include "fontdata/project_stream_values.h"
#include "variations/var_instances.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::TLayersFont;

// Returns the first aSize bytes. aSize must not exceed the size of aBytes, as the end iterator is
// not checked.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& aBytes, size_t aSize) {
  return std::vector<uint8_t>(aBytes.begin(), aBytes.begin() + static_cast<std::ptrdiff_t>(aSize));
}

// A glyph with a square on each master, a mask on the bold one, a tag and
// an advance per master.
struct TTwoMasterGlyph {
  // The members are initialized in the order of their declaration, and each needs the ones before
  // it: the font makes the glyph, and the glyph its layers. Reordering them would use a font or
  // glyph that does not exist yet.
  TLayersFont f{true};
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayerMaster& main = TLayersFont::Main(glyph);
  TGlyphLayerMaster& bold = glyph.Layers()->ForceMaster(*f.bold, false);
  // Positions, sizes and advances differ between the two layers, so data loaded into the wrong
  // layer shows up in the comparisons.
  TTwoMasterGlyph() {
    AddSquare(main.Outline(), 10, 0, 100);
    AddSquare(bold.Outline(), 20, 0, 200);
    AddSquare(bold.MaskOutline(), 0, 0, 5);
    main.Metrics().InitAW(300);
    bold.Metrics().InitAW(400);
    bold.TagObject().SetTagColor(0xFF112233);
  }
};

TEST(LayerStreams, GenerationFourteenRoundTrip) {
  TTwoMasterGlyph source;
  TMemoryStream stream;
  source.glyph.Layers()->SaveToStreamTL14(stream);
  const std::vector<uint8_t> bytes = stream.Bytes();

  TGlyphContainer& target = source.f.Glyph(u"b");
  TMemoryStream in(bytes);
  target.Layers()->LoadGlyphFromStreamTL14(in, 14);
  ASSERT_EQ(target.Layers()->Count(), 2);
  const TGlyphLayerMaster* bold = target.Layers()->FindByMaster(*source.f.bold);
  ASSERT_NE(bold, nullptr);
  // The bold square starts at 20 and is 200 wide, so its right edge is 220.
  EXPECT_EQ(bold->Outline().BoundingBox(), (TDoubleRect{20, 0, 220, 200}));
  EXPECT_EQ(bold->MaskOutline().NumberOfContours(), 1);
  EXPECT_DOUBLE_EQ(bold->Metrics().ValueAW(), 400);
  EXPECT_EQ(bold->TagObject().TagColor(), 0xFF112233u);
  EXPECT_DOUBLE_EQ(target.Layers()->DefaultMetrics()->ValueAW(), 300);

  // A damaged record raises at every cut; a master index the font lacks too.
  for (size_t cut : {size_t{2}, size_t{9}, bytes.size() / 2, bytes.size() - 1}) {
    TMemoryStream part(Cut(bytes, cut));
    EXPECT_ANY_THROW(target.Layers()->LoadGlyphFromStreamTL14(part, 14)) << cut;
  }
  std::vector<uint8_t> foreign = bytes;
  foreign[4] = 7;
  TMemoryStream bad(foreign);
  EXPECT_THROW(target.Layers()->LoadGlyphFromStreamTL14(bad, 14), EArgumentOutOfRangeException);
  std::vector<uint8_t> huge = bytes;
  // Byte 3 lies just before the master index altered above. Raising it to 0x7F must end in a read
  // error once the bytes run out, not in the range error of a wrong index.
  huge[3] = 0x7F;
  TMemoryStream big(huge);
  EXPECT_THROW(target.Layers()->LoadGlyphFromStreamTL14(big, 14), EReadError);
}

// Deleting a master and undoing it: the save picks the masters marked for deletion, so it has to
// come after MarkForDeletion() and before DeleteMaster().
TEST(LayerStreams, UndoMastersKeepsOnlyMarkedMasters) {
  TTwoMasterGlyph source;
  TMemoryStream none;
  source.glyph.Layers()->SaveToUndoStreamMasters(none);
  // With no master marked, the stream holds nothing but four zero bytes.
  EXPECT_EQ(none.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));

  source.f.bold->MarkForDeletion();
  TMemoryStream stream;
  source.glyph.Layers()->SaveToUndoStreamMasters(stream);
  const std::vector<uint8_t> bytes = stream.Bytes();
  // From here on the list no longer holds source.bold, so the restored layer is reached through
  // the list instead of that reference.
  source.glyph.Layers()->DeleteMaster(*source.f.bold);
  ASSERT_EQ(source.glyph.Layers()->Count(), 1);
  // Made only so that the load below has an interpolator to drop.
  source.glyph.Layers()->ForceInterpolator();

  TMemoryStream in(bytes);
  source.glyph.Layers()->LoadFromUndoStreamMasters(in);
  EXPECT_FALSE(source.glyph.Layers()->HasInterpolator());
  ASSERT_EQ(source.glyph.Layers()->Count(), 2);
  // The layer returns to its old place, index 1, under the same master and with its advance of
  // 400.
  EXPECT_EQ(&(*source.glyph.Layers())[1].Master(), source.f.bold);
  EXPECT_DOUBLE_EQ((*source.glyph.Layers())[1].Metrics().ValueAW(), 400);

  std::vector<uint8_t> far = bytes;
  far[4] = 9;  // list position beyond the list
  TMemoryStream bad(far);
  EXPECT_THROW(source.glyph.Layers()->LoadFromUndoStreamMasters(bad), EArgumentOutOfRangeException);
  TMemoryStream part(Cut(bytes, bytes.size() - 3));
  EXPECT_ANY_THROW(source.glyph.Layers()->LoadFromUndoStreamMasters(part));
}

TEST(LayerStreams, UniversalRoundTripDropsUnmentionedMasters) {
  TTwoMasterGlyph source;
  TMemoryStream stream;
  source.glyph.Layers()->SaveToUniversalStream(stream);
  const std::vector<uint8_t> bytes = stream.Bytes();

  // A glyph with only the bold layer receives both; without gpOutline no
  // layer is added.
  TGlyphContainer& target = source.f.Glyph(u"b");
  // Clearing first leaves bold as the only layer, so index 0 below is the bold one.
  target.Layers()->Clear();
  target.Layers()->ForceMaster(*source.f.bold, false);
  TMemoryStream metricsOnly(bytes);
  target.Layers()->LoadFromUniversalStream(metricsOnly, true, 1, {gpMetrics}, {mpAW});
  EXPECT_EQ(target.Layers()->Count(), 1);
  // 400 is the bold advance, although bold is the second layer of the source: records are matched
  // by master, not by position in the list.
  EXPECT_DOUBLE_EQ((*target.Layers())[0].Metrics().ValueAW(), 400);

  TMemoryStream full(bytes);
  // With gpOutline in the set the missing regular layer is added, which brings the count from 1 to
  // 2.
  target.Layers()->LoadFromUniversalStream(full, true, 1, {gpOutline, gpMask, gpMetrics, gpNoteTagExport},
                                           {mpLSB, mpAW});
  ASSERT_EQ(target.Layers()->Count(), 2);
  const TGlyphLayerMaster* bold = target.Layers()->FindByMaster(*source.f.bold);
  EXPECT_EQ(bold->Outline().BoundingBox(), (TDoubleRect{20, 0, 220, 200}));
  EXPECT_EQ(bold->MaskOutline().NumberOfContours(), 1);
  EXPECT_EQ(bold->TagObject().TagColor(), 0xFF112233u);
  EXPECT_TRUE(bold->States().Contains(lsCustom));

  // A stream of the regular layer alone removes the bold layer.
  TGlyphContainer& single = source.f.Glyph(u"c");
  AddSquare(TLayersFont::Main(single).Outline(), 0, 0, 50);
  TMemoryStream one;
  single.Layers()->SaveToUniversalStream(one);
  // Saving leaves the position behind the last byte written, so the stream is rewound before
  // loading from it.
  one.SetPosition(0);
  target.Layers()->LoadFromUniversalStream(one, true, 1, {gpOutline, gpMetrics}, {mpAW});
  ASSERT_EQ(target.Layers()->Count(), 1);
  EXPECT_EQ(&(*target.Layers())[0].Master(), source.f.regular);
  EXPECT_EQ((*target.Layers())[0].Outline().BoundingBox(), (TDoubleRect{0, 0, 50, 50}));

  for (size_t cut : {size_t{3}, size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
    TMemoryStream part(Cut(bytes, cut));
    EXPECT_ANY_THROW(target.Layers()->LoadFromUniversalStream(part, true, 1, {gpOutline, gpMask, gpMetrics}, {}))
        << cut;
  }
  std::vector<uint8_t> bent = bytes;
  bent[4] = 0xF0;  // first entry's offset far past the stream
  TMemoryStream bad(bent);
  EXPECT_THROW(target.Layers()->LoadFromUniversalStream(bad, true, 1, {gpOutline}, {}), EReadError);
}

// The same component is put into the main outline and into the mask, so any difference after
// loading comes from how the record treats the two.
TEST(LayerStreams, UniversalLayerRecordDecomposesOnlyTheMainOutline) {
  TLayersFont f;
  TGlyphContainer& base = f.Glyph(u"base");
  AddSquare(TLayersFont::Main(base).Outline(), 0, 0, 100);
  TGlyphContainer& composite = f.Glyph(u"composite");
  TGlyphLayerMaster& layer = TLayersFont::Main(composite);
  testing::SetMembers(layer, {&base});
  layer.MaskOutline().Elements().AddComponent()->Component().BindGlyph(&base, base.GlyphIndex());
  TMemoryStream stream;
  layer.SaveToUniversalStream(stream);
  stream.SetPosition(0);
  // The record begins with five integers. Strictly rising values at 1, 2 and 3 mean that the parts
  // starting at 1 and 2 both have content.
  int32_t offsets[5];
  for (int32_t& offset : offsets) offset = ReadInteger(stream);
  EXPECT_GT(offsets[2], offsets[1]);
  EXPECT_GT(offsets[3], offsets[2]);

  TGlyphContainer& target = f.Glyph(u"target");
  stream.SetPosition(0);
  // Asking for gpOutlineDecomposed gives the main outline plain contours, while the mask keeps its
  // component.
  TLayersFont::Main(target).LoadFromUniversalStream(stream, true, 1, {gpOutline, gpOutlineDecomposed, gpMask}, {});
  EXPECT_EQ(TLayersFont::Main(target).Outline().GlyphType(), gtSimple);
  EXPECT_EQ(TLayersFont::Main(target).MaskOutline().GlyphType(), gtComposite);
}

// --- selection

TEST(LayerSelection, ModeSwitchEmptiesTheOtherSelections) {
  // Each row names the lists that survive a switch to its mode. The element selection has no
  // column because it is kept in every row.
  struct TCase {
    TElementSelectionMode mode;
    bool points, contours, colours;  // kept
  } cases[] = {{smElement, false, true, false},
               {smPoint, true, false, false},
               {smColorCOLR, false, false, true},
               {smColorSVG, false, false, false}};
  for (const TCase& c : cases) {
    TLayersFont f;
    TGlyphContainer& glyph = f.Glyph(u"a");
    TGlyphLayerMaster& main = TLayersFont::Main(glyph);
    TGlyphLayerSelection& s = *main.Selection();
    // The starting mode must differ from the one under test, since setting a mode that is already
    // active is no change and would clear nothing.
    s.SetSelectionModeForw(c.mode == smElement ? smPoint : smElement);
    // One entry goes into each list, so every count afterwards is either 1 for kept or 0 for
    // emptied.
    s.AddPointSelection(0, 1);
    s.AddContourSelection(2);
    s.AddElementSelection(3);
    s.AddColorGlyphSelection(4);
    main.SetSelectionMode(c.mode);
    EXPECT_EQ(s.PointSelection().Count(), c.points ? 1 : 0) << int(c.mode);
    EXPECT_EQ(s.ContourSelection().Count(), c.contours ? 1 : 0) << int(c.mode);
    EXPECT_EQ(s.ColorGlyphSelection().Count(), c.colours ? 1 : 0) << int(c.mode);
    EXPECT_EQ(s.ElementSelection().Count(), 1) << int(c.mode);
    s.ClearSelections();
  }
}

// In element mode the contour mode decides the selector, and in point mode the point mode does:
// the three smPoint rows keep csmResize while the result follows the third column. The colour row
// gives usNone whatever the other two modes are.
TEST(LayerSelection, UserSelectorTable) {
  struct TCase {
    TElementSelectionMode mode;
    TContourSelectionMode contour;
    TPointSelectionMode point;
    TUserSelector expected;
  } cases[] = {{smElement, csmResize, psmMove, usResize},
               {smElement, csmRotateAndSkew, psmMove, usRotateAndSkew},
               {smPoint, csmResize, psmMove, usMove},
               {smPoint, csmResize, psmResize, usResize},
               {smPoint, csmResize, psmRotateAndSkew, usRotateAndSkew},
               {smColorCOLR, csmRotateAndSkew, psmResize, usNone}};
  for (const TCase& c : cases) {
    TLayersFont f;
    TGlyphLayerSelection& s = *TLayersFont::Main(f.Glyph(u"a")).Selection();
    s.SetSelectionModeForw(c.mode);
    s.SetContourSelectionModeForw(c.contour);
    s.SetPointSelectionMode(c.point);
    EXPECT_EQ(s.UserSelector(), c.expected) << int(c.mode) << int(c.contour) << int(c.point);
  }
}

TEST(LayerSelection, LayerModeSettersResetTheTransformModes) {
  TLayersFont f;
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"a"));
  int changes = 0;
  main.Selection()->SetSelectionModeForw(smElement);
  // The handler already in place is kept and called from the counting one, so that the layer's own
  // response to changes still takes place.
  auto previous = main.Selection()->OnChange;
  main.Selection()->OnChange = [&](TGlyphLayerSelection& s) {
    ++changes;
    previous(s);
  };
  main.SetPointSelectionMode(psmResize);
  main.SetSelectionMode(smPoint);
  // Switching the selection mode puts the point mode back from psmResize to psmMove.
  EXPECT_EQ(main.PointSelectionMode(), psmMove);
  // Both modes already have the values set below, so the count must not rise: setting an equal
  // value reports no change.
  const int before = changes;
  main.SetPointSelectionMode(psmMove);
  main.SetSelectionMode(smPoint);
  EXPECT_EQ(changes, before);
}

TEST(LayerSelection, AllContoursSelectedAndBoxes) {
  TLayersFont f;
  TGlyphContainer& dot = f.Glyph(u"dot");
  TGlyphLayerMaster& main = TLayersFont::Main(f.Glyph(u"a"));
  AddSquare(main.Outline(), 0, 0, 100);
  AddSquare(main.Outline(), 200, 0, 100);
  TGlyphLayerSelection& s = *main.Selection();
  EXPECT_FALSE(s.AllContoursSelected());
  s.SelectAllContours();
  EXPECT_TRUE(s.AllContoursSelected());
  // A component now stands beside the two squares, and selecting every element no longer counts as
  // having all contours selected.
  testing::SetMembers(main, {&dot});
  s.SelectAllElements();
  EXPECT_FALSE(s.AllContoursSelected());

  // Without a selected point the box is empty and the control point is at 0.
  EXPECT_EQ(main.SelectionBoundingBoxes().Point(), TDoubleRect{});
  main.SelectionBoundingBoxes().ResetControlPointPoint();
  EXPECT_EQ(main.SelectionBoundingBoxes().ControlPoint().X, 0);
  s.AddPointSelection(1, 2);
  // Point 2 of the second square is its far corner, 200 + 100 across and 100 up; the box of a
  // single point has no extent.
  EXPECT_EQ(main.SelectionBoundingBoxes().Point(), (TDoubleRect{300, 100, 300, 100}));
  s.ClearElementSelection();
  s.AddElementSelection(0);
  s.AddElementSelection(1);
  // The squares span 0 to 100 and 200 to 300, so their common box is 300 by 100 and its centre,
  // the control point, is (150, 50).
  EXPECT_EQ(main.SelectionBoundingBoxes().Elements(), (TDoubleRect{0, 0, 300, 100}));
  main.SelectionBoundingBoxes().ResetControlPointContour();
  const TCoordinatePoint centre = main.SelectionBoundingBoxes().ControlPoint();
  EXPECT_DOUBLE_EQ(centre.X, 150);
  EXPECT_DOUBLE_EQ(centre.Y, 50);

  // There is no element 9. The point list has to end up empty, while the selected elements 0 and 1
  // exist and stay.
  main.OwnSelection().AddPointSelection(9, 0);
  main.PreventSelectionOutOfBounds();
  EXPECT_EQ(s.PointSelection().Count(), 0);
  EXPECT_EQ(s.ElementSelection().Count(), 2);
}

TEST(SelectionLists, ElementFromPointsAndAnchorEquality) {
  TPointSelection points;
  points.AddSelection(3, 1);
  points.AddSelection(1, 0);
  points.AddSelection(3, 4);
  TElementSelection elements;
  elements.AddSelection(9);
  // FromPoints replaces the old content, so 9 disappears, and takes each contour once in order of
  // first appearance: points on 3, 1 and 3 give 3, 1.
  elements.FromPoints(points);
  ASSERT_EQ(elements.Count(), 2);
  EXPECT_EQ(elements[0], 3);
  EXPECT_EQ(elements[1], 1);
  // 1 is already in the list at the second place and has to come to the front.
  elements.AddFirstSelection(1);
  EXPECT_EQ(elements[0], 1);

  TAnchorSelection a, b;
  a.AddSelection(1, true, 0);
  a.AddSelection(0, false, 0);
  b.AddSelection(0, false, 0);
  b.AddSelection(1, true, 0);
  // The order of adding does not count. The comparison sorts the lists themselves: a began with
  // class 1 but has class 0 first afterwards, so a position noted before the call may then name
  // another item.
  EXPECT_TRUE(a.EqualAnchorSelection(b));
  EXPECT_EQ(a.Items(0).AnchorClassIndex, 0);
  EXPECT_EQ(b.Items(0).AnchorClassIndex, 0);
  TAnchorSelection c;
  c.AddSelection(2, true, 0);
  c.AddSelection(2, false, 5);
  c.SortByIndex();
  // With equal class indexes the entry whose Mark is false sorts first.
  EXPECT_FALSE(c.Items(0).Mark);
  b.AddSelection(5, false, 1);
  EXPECT_FALSE(a.EqualAnchorSelection(b));
  EXPECT_EQ(b.Items(2).AnchorClassIndex, 5);

  TMemoryStream stream;
  c.SaveToStream(stream);
  stream.SetPosition(0);
  TAnchorSelection read;
  read.LoadFromStream(stream);
  EXPECT_TRUE(read.EqualAnchorSelection(c));
  // The last byte is missing, so the load raises, and the list still counts two items afterwards.
  TMemoryStream shortStream(Cut(stream.Bytes(), stream.Bytes().size() - 1));
  EXPECT_THROW(read.LoadFromStream(shortStream), EReadError);
  EXPECT_EQ(read.Count(), 2);
}

}  // namespace
}  // namespace glyphtide
