// The glyph anchor store: forcing, finding and compacting, class
// replacement, the best mark class, the attachment helpers, copying,
// master import, rectangles and transforms.
#include <gtest/gtest.h>

#include "container/glyph_container.h"
#include "container/glyph_layers.h"
#include "container/glyph_layer_kinds.h"
#include "layout/anchors/tests/anchor_test_font.h"
#include "outline/anchor_selection.h"
#include "outline/outline_base.h"

namespace glyphtide {
namespace {

using testing::TAnchorTestFont;

// Component 3 is the fourth slot, so forcing it alone makes a list of four whose first three are
// placeholders. Find calls create nothing, while force calls fill the gap.
TEST(GlyphAnchors, ForcingAComponentLeavesPlaceholdersAndCompactionRemovesEmptyParts) {
  TAnchorTestFont f(3);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  TOTGPOSAnchor& anchor = f.Store().ForceAnchor(f.Glyph(1), top, false, 3, nullptr);
  EXPECT_FALSE(anchor.IsNULL());
  EXPECT_EQ(anchor.XCoord(), 0);
  EXPECT_EQ(anchor.YCoord(), 0);
  TOTGPOSAnchorList* list = f.Store().FindBaseAnchors(&f.Glyph(1), top, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 4);
  for (int32_t i = 0; i < 3; ++i) {
    // A placeholder is found, not nil; it is not a real anchor.
    TOTGPOSAnchor* found = f.Store().FindAnchor(&f.Glyph(1), top, false, i, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->IsNULL());
  }
  // An index past the end and a side without a set both give nil, unlike a placeholder. Callers
  // therefore have to test the pointer first and IsNULL second.
  EXPECT_EQ(f.Store().FindAnchor(&f.Glyph(1), top, false, 4, nullptr), nullptr);
  EXPECT_EQ(f.Store().FindAnchor(&f.Glyph(1), top, true, 0, nullptr), nullptr);
  // Component 3 was the only real anchor. Once it is gone just placeholders remain, so the list,
  // its set and the glyph's container all go.
  f.Store().DeleteAnchor(f.Glyph(1), top, false, 3, nullptr);
  EXPECT_EQ(f.Store().ByGlyph(&f.Glyph(1)), nullptr);
  EXPECT_EQ(f.Store().Count(), 0);
}

TEST(GlyphAnchors, AGlyphFreedByTheFontTakesItsAnchorsAlong) {
  TAnchorTestFont f(3);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  f.Set(1, top, false, 0, 1, 1);
  f.Set(2, top, false, 0, 2, 2);
  // Shrinking the font to two glyphs frees glyph 2. A container holds a plain pointer to its
  // glyph, so one that outlived the glyph would dangle.
  f.font.SetGlyphCount(2);
  EXPECT_EQ(f.Store().Count(), 1);
  EXPECT_EQ(f.Store().Items(0).Glyph().GlyphIndex(), 1);
}

// Components run from 0 to 65535. The last call tests the upper limit itself, which must still be
// accepted.
TEST(GlyphAnchors, ComponentsAboveSixteenBitsAreRefused) {
  TAnchorTestFont f(1);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  EXPECT_THROW(f.Store().ForceAnchor(f.Glyph(0), top, false, 65536, nullptr), Exception);
  EXPECT_THROW(f.Store().ForceAnchor(f.Glyph(0), top, false, -1, nullptr), Exception);
  EXPECT_NO_THROW(f.Store().ForceAnchor(f.Glyph(0), top, false, 65535, nullptr));
}

// With one class only id 0 lies in the list. The id -1 stands for the entry/exit class, which is
// kept outside the list, so the first bad ids are 1 above and -2 below.
TEST(GlyphAnchors, ClassIdsOutsideTheListRaise) {
  TAnchorTestFont f(1);
  f.Classes().CreateClass(u"top");
  EXPECT_EQ(f.Store().ClassById(-1), &f.Classes().EntryExitClass());
  EXPECT_THROW(f.Store().ClassById(1), Exception);
  EXPECT_THROW(f.Store().ClassById(-2), Exception);
}

// On the base side both classes have a set, and the one added later, with 2, wins over the one
// with 1. On the mark side only the old class has a set, so that set is rebound to the new class
// and kept.
TEST(GlyphAnchors, ReplacingAClassKeepsTheLaterSetPerSide) {
  TAnchorTestFont f(1);
  TAnchorClass* a = f.Classes().CreateClass(u"a");
  TAnchorClass* b = f.Classes().CreateClass(u"b");
  f.Set(0, a, false, 0, 1, 1);
  f.Set(0, b, false, 0, 2, 2);
  f.Set(0, a, true, 0, 3, 3);
  f.Store().ReplaceAnchorClass(a, b);
  const TVarAnchorSetList& sets = f.Store().ByGlyph(&f.Glyph(0))->VarAnchorSetList();
  ASSERT_EQ(sets.Count(), 2);
  EXPECT_EQ(f.Store().FindAnchor(&f.Glyph(0), b, false, 0, nullptr)->XCoord(), 2);
  EXPECT_EQ(f.Store().FindAnchor(&f.Glyph(0), b, true, 0, nullptr)->XCoord(), 3);
}

TEST(GlyphAnchors, TheBestMarkClassIsTheMostImportantSharedOne) {
  TAnchorTestFont f(4);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  TAnchorClass* stacked = f.Classes().CreateClass(u"bottom_stacked");
  TAnchorClass* other = f.Classes().CreateClass(u"other");
  // Glyph 0 gets base anchors and glyph 1 mark anchors of both classes, so both are candidates.
  // The answer is the class created second, so creation order does not decide.
  for (TAnchorClass* c : {top, stacked}) {
    f.Set(0, c, false, 0, 10, 10);
    f.Set(1, c, true, 0, 1, 1);
  }
  EXPECT_EQ(f.Store().GetBestMarkAnchorClass(0x301, &f.Glyph(0), &f.Glyph(1)), stacked);
  // No common class: nil, and the placeholder-only sets are gone.
  f.Set(2, top, false, 0, 5, 5);
  auto placeholder = std::make_unique<TOTGPOSAnchor>();
  placeholder->SetIsNULL(true);
  // A class may look shared while one side holds only placeholders. Here both sides of this class
  // are null, one through an added placeholder and one through a real anchor whose flag is set
  // afterwards; of the other two classes each glyph has only one.
  f.Store().ForceAnchors(f.Glyph(2), other, false, nullptr).Add(std::move(placeholder));
  f.Set(3, other, true, 0, 5, 5);
  f.Store().FindAnchor(&f.Glyph(3), other, true, 0, nullptr)->SetIsNULL(true);
  f.Set(3, stacked, true, 0, 1, 1);
  EXPECT_EQ(f.Store().GetBestMarkAnchorClass(0x301, &f.Glyph(2), &f.Glyph(3)), nullptr);
  EXPECT_EQ(f.Store().FindAnchorSetBase(&f.Glyph(2), other), nullptr);
  EXPECT_EQ(f.Store().FindAnchorSetMark(&f.Glyph(3), other), nullptr);
  // The cleanup stops at sets without a real anchor: this one found no partner but must stay.
  EXPECT_NE(f.Store().FindAnchorSetBase(&f.Glyph(2), top), nullptr);
}

// Components 0 and 1 of glyph 0 are copied to glyph 1 from component 2 on, shifted by (100.5,
// -0.5), so they land on 2 and 3, and the slots before them are filled with placeholders.
TEST(GlyphAnchors, BaseMarksOfAMemberLandOnConsecutiveComponents) {
  TAnchorTestFont f(2);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  f.Set(0, top, false, 0, 10, 20);
  f.Set(0, top, false, 1, 30, 40);
  f.Store().AssignKnownBaseMarks(&f.Glyph(0), f.Glyph(1), 2, 100.5, -0.5, nullptr);
  const TOTGPOSAnchorList* list = f.Store().FindBaseAnchors(&f.Glyph(1), top, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 4);
  EXPECT_TRUE(list->Items(0)->IsNULL());
  EXPECT_TRUE(list->Items(1)->IsNULL());
  // Sums round half to even: 110.5 to 110, 19.5 to 20.
  EXPECT_EQ(list->Items(2)->XCoord(), 110);
  EXPECT_EQ(list->Items(2)->YCoord(), 20);
  // 30 + 100.5 is 130.5, which goes to the even 130.
  EXPECT_EQ(list->Items(3)->XCoord(), 130);
  EXPECT_TRUE(list->Items(2)->AutoAttach());
  EXPECT_TRUE(list->Items(3)->AutoAttach());
  // The copies carry the automatic flag, while the source anchor is flagged as used, so both ends
  // of the attachment can be told later.
  EXPECT_TRUE(f.Store().FindAnchor(&f.Glyph(0), top, false, 0, nullptr)->UsedBy());
}

TEST(GlyphAnchors, LockedAnchorsAreKeptUntilAHelperOverwritesThem) {
  TAnchorTestFont f(2);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  f.Set(1, top, false, 0, 7, 7);
  f.Store().LockAnchors(&f.Glyph(1), true);
  TCM scale = TCM::Identity();
  scale[0][0] = 2;
  // The matrix doubles X, so an unlocked anchor would move from 7 to 14. The lock makes the
  // transform pass it by.
  f.Store().TransMatrix(&f.Glyph(1), nullptr, scale);
  EXPECT_EQ(f.Store().FindAnchor(&f.Glyph(1), top, false, 0, nullptr)->XCoord(), 7);
  f.Set(0, top, false, 0, 1, 1);
  // The attachment helper does not heed the lock: 7 becomes the 1 of glyph 0.
  f.Store().AssignKnownBaseMarks(&f.Glyph(0), f.Glyph(1), 0, 0, 0, nullptr);
  EXPECT_EQ(f.Store().FindAnchor(&f.Glyph(1), top, false, 0, nullptr)->XCoord(), 1);
  f.Store().LockAnchors(&f.Glyph(1), false);
  f.Store().ClearInternalFlags();
  // The anchor now counts as inherited from glyph 0, and that still holds after the internal flags
  // are cleared. It is unlocked first, then removed, and with its last anchor gone the glyph has
  // no container.
  f.Store().RemoveInheritedAnchors(&f.Glyph(1));
  EXPECT_EQ(f.Store().ByGlyph(&f.Glyph(1)), nullptr);
}

TEST(GlyphAnchors, TransformsScaleTheMasterLayerAndClamp) {
  TAnchorTestFont f(1);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  f.Set(0, top, false, 0, 100, -30);
  f.Set(0, top, true, 0, 20000, -20000);
  TCM scale = TCM::Identity();
  scale[0][0] = 2;
  scale[1][1] = 2;
  f.Store().TransMatrix(&f.Glyph(0), &f.Default(), scale);
  const TOTGPOSAnchor* base = f.Store().FindAnchor(&f.Glyph(0), top, false, 0, nullptr);
  EXPECT_EQ(base->XCoord(), 200);
  EXPECT_EQ(base->YCoord(), -60);
  const TOTGPOSAnchor* mark = f.Store().FindAnchor(&f.Glyph(0), top, true, 0, nullptr);
  // 20000 doubled is 40000, which would wrap to -25536 in 16 bits. It is held at the limit
  // instead, as is -40000 on the Y side.
  EXPECT_EQ(mark->XCoord(), 32767);
  EXPECT_EQ(mark->YCoord(), -32768);
}

// The outline is scaled without a call to the store, so the layer's outline has to pass the scale
// on to the glyph's anchors by itself.
TEST(GlyphAnchors, ScalingAnOutlineScalesTheAnchorsOfItsLayer) {
  TAnchorTestFont f(1);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  TGlyphLayerMaster& layer = f.Glyph(0).Layers()->AddMaster(f.Default());
  f.Set(0, top, false, 1, 120, -35);
  layer.Outline().ScaleOutline(2);
  const TOTGPOSAnchor* anchor = f.Store().FindAnchor(&f.Glyph(0), top, false, 1, nullptr);
  EXPECT_EQ(anchor->XCoord(), 240);
  EXPECT_EQ(anchor->YCoord(), -70);
  // The mask's outline is not the glyph's: its anchors stay.
  layer.MaskOutline().ScaleOutline(3);
  // Had the mask passed its scale on as well, X would now be 720.
  EXPECT_EQ(anchor->XCoord(), 240);
}

TEST(GlyphAnchors, RectanglesIncludeTheirEdgesWhicheverWayTheyAreGiven) {
  TAnchorTestFont f(1);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  f.Set(0, top, false, 0, 10, 10);
  f.Set(0, top, true, 1, 50, 50);
  const TBaseGlyphLayer& layer = f.Glyph(0).Layers()->AddMaster(f.Default());
  TAnchorSelection found;
  // The first and third values are swapped, so the rectangle has to be put in order before the
  // test. The anchor at (10, 10) then lies exactly on its corner and counts as inside.
  EXPECT_TRUE(f.Store().AnchorsInRectangle(layer, TDoubleRect{10, 0, 0, 10}, &found));
  ASSERT_EQ(found.Count(), 1);
  EXPECT_EQ(found.Items(0).AnchorClassIndex, top->Id());
  EXPECT_FALSE(found.Items(0).Mark);
  // The selection still holds the anchor from the first call. A count of 2 shows that this anchor
  // is not listed twice, and that the placeholder before mark component 1 is not reported.
  EXPECT_TRUE(f.Store().AnchorsInRectangle(layer, TDoubleRect{0, 0, 60, 60}, &found));
  EXPECT_EQ(found.Count(), 2);
  EXPECT_EQ(found.Items(1).ComponentIndex, 1);
  // The rectangle from 11 to 49 falls between the two anchors. Without a selection the call just
  // answers yes or no.
  EXPECT_FALSE(f.Store().AnchorsInRectangle(layer, TDoubleRect{11, 11, 49, 49}, nullptr));
}

// Glyph 0 has a set of the shared class in both fonts, so 1 becomes 9, while the class known to
// the target alone keeps its 2. Glyph 1 has no anchors in the target and gains a container. The
// class lists are merged before the stores.
TEST(GlyphAnchors, MergingReplacesSharedSetsAndKeepsTheOthers) {
  TAnchorTestFont target(2), source(2);
  TAnchorClass* top = target.Classes().CreateClass(u"top");
  TAnchorClass* bottom = target.Classes().CreateClass(u"bottom");
  target.Set(0, top, false, 0, 1, 1);
  target.Set(0, bottom, false, 0, 2, 2);
  TAnchorClass* sourceTop = source.Classes().CreateClass(u"top");
  TAnchorClass* sourceNew = source.Classes().CreateClass(u"new");
  source.Set(0, sourceTop, false, 0, 9, 9);
  source.Set(1, sourceNew, true, 0, 4, 4);
  target.Classes().Merge(source.Classes());
  target.Store().Merge(source.Store());
  EXPECT_EQ(target.Store().FindAnchor(&target.Glyph(0), top, false, 0, nullptr)->XCoord(), 9);
  EXPECT_EQ(target.Store().FindAnchor(&target.Glyph(0), bottom, false, 0, nullptr)->XCoord(), 2);
  TAnchorClass* made = target.Classes().FindClass(u"new");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(target.Store().FindAnchor(&target.Glyph(1), made, true, 0, nullptr)->XCoord(), 4);
}

TEST(GlyphAnchors, AWholeSetCopyBindsClassesByPositionNotByName) {
  TAnchorTestFont source(1), copy(1);
  // Two classes of one name: binding by name would fold them into one.
  TAnchorClass* first = source.Classes().CreateClass(u"ab");
  TAnchorClass* second = source.Classes().CreateClass(u"ab");
  source.Set(0, first, false, 0, 1, 1);
  source.Set(0, second, false, 0, 2, 2);
  copy.font.FeatureSet().AssignTL14(source.font.FeatureSet());
  ASSERT_EQ(copy.Classes().Count(), 2);
  // Bound by name, both sets would go to the first class, and the second copy would replace the
  // first, losing the value 1.
  EXPECT_EQ(copy.Store().FindAnchor(&copy.Glyph(0), copy.Classes().Items(0), false, 0, nullptr)->XCoord(), 1);
  EXPECT_EQ(copy.Store().FindAnchor(&copy.Glyph(0), copy.Classes().Items(1), false, 0, nullptr)->XCoord(), 2);
  EXPECT_TRUE(copy.font.FeatureSet().EqualContent(source.font.FeatureSet()));
}

// The source anchor sits on glyph 2, which a font of two glyphs lacks. The size has to be checked
// before the target is cleared, or the failure would cost the target its own anchors.
TEST(GlyphAnchors, AssigningFromABiggerFontChangesNothing) {
  TAnchorTestFont source(3), target(2);
  TAnchorClass* top = source.Classes().CreateClass(u"top");
  source.Set(2, top, false, 0, 1, 1);
  TAnchorClass* kept = target.Classes().CreateClass(u"kept");
  target.Set(1, kept, false, 0, 5, 5);
  EXPECT_THROW(target.font.FeatureSet().AssignTL14(source.font.FeatureSet()), Exception);
  EXPECT_EQ(target.Store().FindAnchor(&target.Glyph(1), kept, false, 0, nullptr)->XCoord(), 5);
}

TEST(GlyphAnchors, ImportingAMasterSkipsUnknownGlyphsAndMakesClasses) {
  TAnchorTestFont target(2), source(3);
  // Glyphs are matched by name. The new name has no partner in the target, so the anchors of glyph
  // 2 are dropped without an error, while glyph 1 is imported and its class is created by name.
  source.Glyph(2).SetName(u"unknown");
  TAnchorClass* top = source.Classes().CreateClass(u"top");
  source.Set(1, top, false, 0, 8, 9);
  source.Set(2, top, false, 0, 1, 1);
  target.Store().ImportMaster(&target.Default(), source.Store(), &source.Default());
  TAnchorClass* made = target.Classes().FindClass(u"top");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(target.Store().FindAnchor(&target.Glyph(1), made, false, 0, nullptr)->YCoord(), 9);
  EXPECT_EQ(target.Store().Count(), 1);
}

TEST(GlyphAnchors, DeletingAClassDropsItsSetsAndFreesIt) {
  TAnchorTestFont f(2);
  TAnchorClass* top = f.Classes().CreateClass(u"top");
  TAnchorClass* bottom = f.Classes().CreateClass(u"bottom");
  f.Set(0, top, false, 0, 1, 1);
  f.Set(1, top, true, 0, 1, 1);
  f.Set(1, bottom, true, 0, 1, 1);
  f.font.FeatureSet().DeleteAnchorClass(top);
  EXPECT_EQ(f.Classes().Count(), 1);
  // Glyph 0 had anchors of the deleted class only and loses its container; glyph 1 keeps its own
  // for the other class. The class pointer must not be used after the deletion.
  EXPECT_EQ(f.Store().Count(), 1);
  EXPECT_NE(f.Store().FindAnchorSetMark(&f.Glyph(1), bottom), nullptr);
}

}  // namespace
}  // namespace glyphtide
