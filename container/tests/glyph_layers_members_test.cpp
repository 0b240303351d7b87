// The layer list's questions about members pending deletion, and the
// layer's decomposition of selected elements.
#include <gtest/gtest.h>

#include <vector>

#include "container/glyph_layer_selection.h"
#include "container/tests/layers_test_support.h"
#include "outline/element_selection.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::SetMembers;
using testing::TLayersFont;

// Keeps the order of the list, so that a comparison also checks in which order the masters were
// added.
std::vector<const TFontMaster*> MastersOf(const TFontMasterReferenceList& aMasters) {
  std::vector<const TFontMaster*> result;
  for (int32_t i = 0; i < aMasters.Count(); ++i) result.push_back(aMasters.Items(i));
  return result;
}

// One marked member is enough, wherever it is used: in the default layer or in the mask of
// another. The last case has members in both places but no mark, so use alone must not count.
TEST(GlyphLayersMembers, ComponentsMarkedForDeletionInAnyOutlineOrMask) {
  struct Case {
    const char* where;
    bool inMain, inBoldMask, marked, expected;
  };
  const Case cases[] = {{"nowhere", false, false, true, false},
                        {"main outline", true, false, true, true},
                        {"mask of the bold layer", false, true, true, true},
                        {"unmarked member", true, true, false, false}};
  for (const Case& c : cases) {
    TLayersFont f(true);
    TGlyphContainer& dot = f.Glyph(u"dot");
    TGlyphContainer& glyph = f.Glyph(u"glyph");
    TGlyphLayerMaster& bold = glyph.Layers()->ForceMaster(*f.bold, false);
    if (c.inMain) SetMembers(TLayersFont::Main(glyph), {&dot});
    if (c.inBoldMask) {
      // The member is bound by hand, as it goes into the mask. Changed() then reports the edit
      // made through the elements.
      bold.MaskOutline().Elements().AddComponent()->Component().BindGlyph(&dot, dot.GlyphIndex());
      bold.MaskOutline().Changed();
    }
    if (c.marked) dot.MarkForDeletion();
    EXPECT_EQ(glyph.Layers()->HasComponentsMarkedForDeletion(), c.expected) << c.where;
  }
}

// The first layer that needs simplification answers; the list is emptied
// first and the layers after it are not asked.
TEST(GlyphLayersMembers, NeedsSimplificationStopsAtTheFirstLayer) {
  TLayersFont f(true);
  TGlyphContainer& regularOnly = f.Glyph(u"regularOnly");
  TGlyphContainer& both = f.Glyph(u"both");
  both.Layers()->ForceMaster(*f.bold, false);
  TGlyphContainer& glyph = f.Glyph(u"glyph");
  SetMembers(TLayersFont::Main(glyph), {&regularOnly});
  SetMembers(glyph.Layers()->ForceMaster(*f.bold, false), {&both});
  TGlyphLayers& layers = *glyph.Layers();

  TFontMasterReferenceList masters;
  // Put in beforehand to show that the call empties the list even when it answers no.
  masters.Add(f.bold);
  EXPECT_FALSE(layers.NeedsSimplification(masters, false)) << "nothing pending deletion";
  EXPECT_EQ(masters.Count(), 0);
  both.MarkForDeletion();
  EXPECT_TRUE(layers.NeedsSimplification(masters, false)) << "the bold layer's member";
  // The list holds the masters of the layers asked, up to and including the one that answered. The
  // regular layer's member is not marked, so the search goes on to the bold layer.
  EXPECT_EQ(MastersOf(masters), (std::vector<const TFontMaster*>{f.regular, f.bold}));
  // With true the regular layer already answers, although its member is not marked, and bold is
  // never added.
  EXPECT_TRUE(layers.NeedsSimplification(masters, true));
  EXPECT_EQ(MastersOf(masters), (std::vector<const TFontMaster*>{f.regular})) << "the first layer answered";
}

TEST(GlyphLayersMembers, DecomposingSelectedElementsEmptiesTheElementSelection) {
  TLayersFont f;
  TGlyphContainer& dot = f.Glyph(u"dot");
  AddSquare(TLayersFont::Main(dot).Outline(), 0, 0, 10);
  TGlyphContainer& glyph = f.Glyph(u"glyph");
  TGlyphLayerMaster& layer = TLayersFont::Main(glyph);
  AddSquare(layer.Outline(), 100, 0, 10);
  // The elements are now the square at index 0 and the two members at 1 and 2.
  SetMembers(layer, {&dot, &dot});
  // Selects an element other than the one to be decomposed, to show that the layer's own selection
  // is emptied regardless of which elements it held.
  layer.OwnSelection().ElementSelection().AddSelection(0);
  TElementSelection in, out;
  in.AddSelection(2);
  layer.Decompose(in, out);
  // The dot has a single contour, so the member at index 2 is replaced by one path. The count
  // stays 3, the member at 1 keeps its place, and out names the new path.
  ASSERT_EQ(layer.Outline().Elements().Count(), 3);
  EXPECT_EQ(layer.Outline().Elements()[2]->ElementType(), etPath);
  EXPECT_EQ(layer.Outline().Elements()[1]->ElementType(), etComponent);
  ASSERT_EQ(out.Count(), 1);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(layer.OwnSelection().ElementSelection().Count(), 0);
}

}  // namespace
}  // namespace glyphtide
