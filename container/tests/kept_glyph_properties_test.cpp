// The calculated properties, worked out from each glyph's kept part, against
// a full pass after every kind of edit an editor makes: squares a and b,
// composites c = {a, b} and d = {c, a}, an empty glyph e, each with a layer
// at both masters (e the widest).
#include "container/kept_glyph_properties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/tests/layers_test_support.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::FirstPath;
using testing::SetMembers;
using testing::TLayersFont;

// Flattens the properties into one vector, so that a single EXPECT_EQ compares them all and a
// failure shows the position that differs. The comparison is exact, without tolerance: a result
// put together from kept parts has to equal the full pass to the last bit. A property that is not
// listed here goes unchecked by both tests below.
std::vector<double> Values(const TCalculatedProperties& aP) {
  const TBoundingBoxInfo& b = aP.BoundingBoxInfo;
  return {double(aP.TotalPoints), double(aP.MaxPoints), double(aP.MaxContours), double(aP.MaxCompositePoints),
          double(aP.MaxCompositeContours), double(aP.MaxComponentElements), double(aP.MaxComponentDepth),
          double(aP.MaxPointsIndex), double(aP.MaxContoursIndex), double(aP.MaxCompositePointsIndex),
          double(aP.MaxCompositeContoursIndex), double(aP.MaxComponentElementsIndex),
          double(aP.MaxComponentDepthIndex), double(aP.AdvanceWidthMax), double(aP.MinLeftSideBearing),
          double(aP.MinRightSideBearing), double(aP.MaxXExtent), double(aP.AdvanceWidthMaxIndex),
          double(aP.MinLeftSideBearingIndex), double(aP.MinRightSideBearingIndex), double(aP.MaxXExtentIndex),
          double(aP.AdvanceHeightMax), double(aP.MinTopSideBearing), double(aP.MinBottomSideBearing),
          double(aP.MaxYExtent), double(aP.AdvanceHeightMaxIndex), double(aP.MinTopSideBearingIndex),
          double(aP.MinBottomSideBearingIndex), double(aP.MaxYExtentIndex), double(aP.MaxSizeOfInstructions),
          double(aP.MaxSizeOfInstructionsIndex), double(aP.AvgCharWidth), double(b.xMinIndex), double(b.xMaxIndex),
          double(b.yMinIndex), double(b.yMaxIndex), b.BoundingBox.Left, b.BoundingBox.Top, b.BoundingBox.Right,
          b.BoundingBox.Bottom};
}

struct TFixture {
  TLayersFont f{true};
  TGlyphContainer* a = nullptr;
  TGlyphContainer* b = nullptr;
  TGlyphContainer* c = nullptr;
  TGlyphContainer* d = nullptr;
  TGlyphContainer* e = nullptr;

  // The order matters: Bold() dereferences the result of FindByMaster unchecked, so every glyph
  // needs its bold layer from ForceMaster before outlines, members or metrics are set.
  TFixture() {
    a = &f.Glyph(u"a");
    b = &f.Glyph(u"b");
    c = &f.Glyph(u"c");
    d = &f.Glyph(u"d");
    e = &f.Glyph(u"e");
    for (TGlyphContainer* glyph : {a, b, c, d, e}) {
      testing::GiveLayers(*glyph);
      glyph->Layers()->ForceMaster(*f.bold, false);
    }
    // AddSquare takes left, bottom and size, so a spans 10 to 110 on the main layer. There b has
    // two contours, 20 to 70 and 80 to 130, but only one on the bold layer, which makes the counts
    // differ between the masters as well as the boxes.
    AddSquare(Main(*a).Outline(), 10, 0, 100);
    AddSquare(Main(*b).Outline(), 20, 0, 50);
    AddSquare(Main(*b).Outline(), 80, 0, 50);
    AddSquare(Bold(*a).Outline(), 5, 0, 120);
    AddSquare(Bold(*b).Outline(), 15, 0, 70);
    for (TGlyphLayerMaster* layer : {&Main(*c), &Bold(*c)}) SetMembers(*layer, {a, b});
    for (TGlyphLayerMaster* layer : {&Main(*d), &Bold(*d)}) SetMembers(*layer, {c, a});
    // The advances rise by 20 from glyph to glyph: 300, 320, 340, 360 and 380 on the main layer,
    // 40 more on the bold one. The maximum therefore belongs to e alone, and removing e has to
    // bring it down to d's 360.
    int32_t width = 300;
    for (TGlyphContainer* glyph : {a, b, c, d, e}) {
      Main(*glyph).Metrics().InitAW(width);
      Bold(*glyph).Metrics().InitAW(width + 40);
      width += 20;
    }
    f.font.UpdateIndexes();
  }
  static TGlyphLayerMaster& Main(TGlyphContainer& aGlyph) { return TLayersFont::Main(aGlyph); }
  TGlyphLayerMaster& Bold(TGlyphContainer& aGlyph) const { return *aGlyph.Layers()->FindByMaster(*f.bold); }
  // The default master is looked up at each call, so an edit that moves it is seen by the next
  // calculation.
  std::vector<double> Properties() {
    return Values(f.font.CalcCalculatedProperties(*f.font.FontMasters().DefaultMaster()));
  }
  // Drops the kept parts first, so the result owes nothing to earlier calls. The calculation
  // leaves new parts behind, which a following Properties() can reuse.
  std::vector<double> FullPass() {
    f.font.ForgetKeptPropertyParts();
    return Properties();
  }
};

// Each edit is a lambda without captures, as a plain function pointer requires, and so reaches its
// glyphs only through the fixture it is given.
TEST(KeptGlyphProperties, FollowEveryEditAsAFullPass) {
  struct Case {
    const char* name;
    void (*edit)(TFixture&);
  };
  const Case cases[] = {
      {"a point moves", [](TFixture& x) {
         // The coordinate is written straight into the point, so Changed() has to announce it. The
         // composites c and d contain a, so their values have to follow although neither was
         // edited.
         TOutlineBase& outline = TFixture::Main(*x.a).Outline();
         FirstPath(outline)->Contour()[0]->Coordinate.X -= 30;
         outline.Changed();
       }},
      {"a contour is added", [](TFixture& x) { AddSquare(TFixture::Main(*x.b).Outline(), 400, 0, 300); }},
      {"an advance changes", [](TFixture& x) { TFixture::Main(*x.e).Metrics().InitAW(1200); }},
      {"the origin moves", [](TFixture& x) { TFixture::Main(*x.b).Metrics().SetHorizontalOffset(-40); }},
      {"a member moves", [](TFixture& x) {
         // Element 1 of d is the member a. Its offset changes in place, so Changed() is called
         // here too.
         TOutlineBase& outline = TFixture::Main(*x.d).Outline();
         outline.Elements()[1]->AsComponent()->Component().Move(-200, 50);
         outline.Changed();
       }},
      {"a member names another glyph", [](TFixture& x) {
         // Replacing c by b takes away the nested level below d. No Changed() call follows, so
         // setting the glyph has to be enough for the kept part to be renewed.
         TFixture::Main(*x.d).Outline().Elements()[0]->AsComponent()->Component().SetGlyph(x.b);
       }},
      {"instructions are added", [](TFixture& x) {
         // The bytes go directly into the stream with no Changed() call after it, yet the next
         // calculation has to report the new size.
         TFixture::Main(*x.b).Outline().InstructionStream().assign(12, 0x4B);
       }},
      {"the units per em change", [](TFixture& x) { x.f.font.GlobalMetrics().SetUnitsPerEm(2048); }},
      {"the default master moves", [](TFixture& x) { x.f.font.FontMasters().SetDefaultMaster(*x.f.bold); }},
      {"a glyph is added", [](TFixture& x) {
         TGlyphContainer& glyph = x.f.Glyph(u"f");
         testing::GiveLayers(glyph);
         // The square reaches from -90 to 810 across and from -300 to 600 upwards, beyond the
         // other glyphs on each side, so the newcomer has to take over the font's box.
         AddSquare(TFixture::Main(glyph).Outline(), -90, -300, 900);
         x.f.font.UpdateIndexes();
       }},
      {"a glyph is removed", [](TFixture& x) {
         x.f.font.BeginUpdate();  // deletion takes place as the bracket ends
         x.e->MarkForDeletion();
         x.f.font.DeleteMarkedGlyphs();
         x.f.font.EndUpdate();
         x.f.font.UpdateIndexes();
       }},
  };
  // In an update bracket the font's own follow-ups (members bound again)
  // may drop every kept part; outside one only the edit itself counts.
  for (const bool bracket : {true, false})
    for (const Case& c : cases) {
      const std::string what = std::string(c.name) + (bracket ? ", in a bracket" : "");
      // A new fixture for each case keeps the edits from adding up.
      TFixture x;
      const std::vector<double> before = x.Properties();
      EXPECT_EQ(before, x.FullPass()) << what << ", before";
      x.Properties();  // parts kept from a calculation of their own
      if (bracket) x.f.font.BeginUpdate();
      c.edit(x);
      if (bracket) x.f.font.EndUpdate();
      // The kept values must be read before FullPass(), which forgets the parts; in the other
      // order two full passes would be compared.
      const std::vector<double> kept = x.Properties();
      const std::vector<double> full = x.FullPass();
      EXPECT_EQ(kept, full) << what;
      // An edit without effect would pass the comparison above even if stale parts were used. Only
      // the units per em are exempt, as their change need not alter a value.
      if (std::string(c.name) != "the units per em change") EXPECT_NE(full, before) << what << ": no effect";
    }
}

// A second calculation with nothing changed reuses every part and gives the
// same values; asking at another layer does not mix in parts of the first.
TEST(KeptGlyphProperties, AnotherLayerIsWorkedOutByItself) {
  TFixture x;
  TFontMaster& regular = *x.f.regular;
  TFontMaster& bold = *x.f.bold;
  const std::vector<double> atRegular = Values(x.f.font.CalcCalculatedProperties(regular));
  const std::vector<double> atBold = Values(x.f.font.CalcCalculatedProperties(bold));
  // The layers have to differ, or parts taken from the wrong layer would go unnoticed below.
  EXPECT_NE(atRegular, atBold);
  EXPECT_EQ(Values(x.f.font.CalcCalculatedProperties(regular)), atRegular);
  // The bold values above were calculated while the regular parts were kept; a pass without any
  // parts has to confirm them.
  x.f.font.ForgetKeptPropertyParts();
  EXPECT_EQ(Values(x.f.font.CalcCalculatedProperties(bold)), atBold);
}

}  // namespace
}  // namespace glyphtide
