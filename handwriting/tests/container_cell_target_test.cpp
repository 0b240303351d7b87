// Traced cells into the font container: the glyph, its outline in the
// default-master layer and its character.
#include <gtest/gtest.h>

#include <algorithm>

#include "container/font_container.h"
#include "generation_fixtures.h"
#include "geometry/contour.h"
#include "handwriting/container_cell_target.h"
#include "handwriting/page_images.h"
#include "handwriting/template_page_stage.h"
#include "outline/outline_base.h"

namespace glyphtide {
namespace {

// One contour of four on-curve points, from the bottom left corner up the left side and round,
// with y growing upwards. Square(10, -20, 300) therefore spans 10 to 310 across and -20 to 280 in
// height.
std::unique_ptr<TOutlineContours> Square(double aLeft, double aBottom, double aSize) {
  auto contours = std::make_unique<TOutlineContours>();
  auto c = std::make_unique<TContour>(bcQuadraticTTF);
  c->AddNewPointDouble(aLeft, aBottom, true);
  c->AddNewPointDouble(aLeft, aBottom + aSize, true);
  c->AddNewPointDouble(aLeft + aSize, aBottom + aSize, true);
  c->AddNewPointDouble(aLeft + aSize, aBottom, true);
  contours->Add(std::move(c));
  return contours;
}

// Exact comparison without a tolerance. Contours and points must come in the same order, so the
// same shape started at another point counts as different.
bool SameContours(const TOutlineContours& a, const TOutlineContours& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t c = 0; c < a.Count(); ++c) {
    const TContour &x = *a.Items(c), &y = *b.Items(c);
    if (x.Count() != y.Count()) return false;
    for (int32_t i = 0; i < x.Count(); ++i)
      if (!(x.Items(i)->Coordinate == y.Items(i)->Coordinate) || x.Items(i)->OnCurve != y.Items(i)->OnCurve)
        return false;
  }
  return true;
}

// An unmapped code point gives an empty set instead of a failure here, so a comparison with a
// traced outline then reports the difference. The glyph's outline is converted to plain contours,
// the form in which the cells hand it over.
std::unique_ptr<TOutlineContours> OutlineOf(TFontContainer& aFont, int32_t aCodepoint) {
  auto contours = std::make_unique<TOutlineContours>();
  const int32_t index = aFont.GlyphIndexByCodepoint(aCodepoint);
  if (index >= 0) aFont.Glyph(index)->MainOutline()->ConvertToSimple(*contours);
  return contours;
}

TEST(ContainerCellTarget, TracedCellBecomesAMappedGlyphOfTheDefaultLayer) {
  TFontContainer font;
  TFontMaster& master = font.FontMasters().AddDefault();
  font.AddGlyph();  // a glyph already there: the new one goes after it
  TContainerCellTarget target(font);
  target.AddCellGlyph('A', Square(10, -20, 300));
  ASSERT_EQ(font.Count(), 2);
  TGlyphContainer* glyph = font.Glyph(1);
  EXPECT_EQ(glyph->GlyphIndex(), 1);
  EXPECT_EQ(font.GlyphIndexByCodepoint('A'), 1);
  EXPECT_EQ(glyph->FirstCodePoint(), 'A');
  ASSERT_NE(glyph->Layers()->DefaultMaster(), nullptr);
  // Compares addresses: the layer has to refer to the font's own master, not to an equal one.
  EXPECT_EQ(&glyph->Layers()->DefaultMaster()->Master(), &master);
  EXPECT_EQ(glyph->MainOutline()->NumberOfContours(), 1);
  EXPECT_TRUE(SameContours(*OutlineOf(font, 'A'), *Square(10, -20, 300)));
  const TDoubleRect box = glyph->MainOutline()->BoundingBox();
  EXPECT_EQ(box.Left, 10);
  EXPECT_EQ(box.Right, 310);
  // Taking the smaller and the larger value keeps the check independent of which of Top and Bottom
  // holds the lower edge.
  EXPECT_EQ(std::min(box.Top, box.Bottom), -20);
  EXPECT_EQ(std::max(box.Top, box.Bottom), 280);

  // The contours object exists but holds no contour, as for a cell left blank.
  target.AddCellGlyph('B', std::make_unique<TOutlineContours>());
  EXPECT_EQ(font.Count(), 2) << "no ink, no glyph";
  EXPECT_EQ(font.GlyphIndexByCodepoint('B'), -1);
}

TEST(ContainerCellTarget, FontWithoutDefaultMasterGetsNoGlyph) {
  TFontContainer font;
  TContainerCellTarget target(font);
  // The square has ink, so the missing master is what makes this throw. The two checks after it
  // show that the failed call leaves neither a glyph nor a mapping behind.
  EXPECT_THROW(target.AddCellGlyph('A', Square(0, 0, 10)), Exception);
  EXPECT_EQ(font.Count(), 0);
  EXPECT_EQ(font.GlyphIndexByCodepoint('A'), -1);
}

// A drawn page through the page stage: the container holds exactly what
// the cells traced, every character and the signature mapped.
TEST(ContainerCellTarget, DrawnPageGivesEveryCharacterAndTheSignature) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  testing::TempDir dir;
  const auto pages = testing::DrawTemplatePages(*t, dir.path(), "--dpi 150 --write");
  ASSERT_EQ(pages.size(), 1u);
  TBitmap32 page;
  LoadPageImage(page, pages[0], 0);

  testing::TRecordingTarget recorded;
  TFontContainer font;
  font.FontMasters().AddDefault();
  TContainerCellTarget target(font);
  // The same page goes through a fresh run and stage for each target, first the recording one and
  // then the container. The recorded contours can then serve as the expected outlines. The casts
  // give both list elements one pointer type.
  for (ICellGlyphTarget* each : {static_cast<ICellGlyphTarget*>(&recorded), static_cast<ICellGlyphTarget*>(&target)}) {
    testing::TRecordingRun run(*t);
    TTemplatePageStage stage(*each, stNone, 100);
    stage.ProcessPage(run, page);
    ASSERT_TRUE(run.Errors.empty()) << testing::Show(run.Errors[0].Message);
  }
  // The signature is not among the template's characters, hence the one extra glyph.
  EXPECT_EQ(int32_t(recorded.Glyphs.size()), CharacterCount(*t->Characters) + 1);
  // Equal counts rule out extra glyphs in the container, and the loop below rules out missing or
  // altered ones.
  EXPECT_EQ(font.Count(), int32_t(recorded.Glyphs.size()));
  EXPECT_GE(font.GlyphIndexByCodepoint(t->SignatureCodepoint), 0) << "the signature";
  for (const auto& [codepoint, contours] : recorded.Glyphs)
    EXPECT_TRUE(SameContours(*OutlineOf(font, codepoint), *contours)) << std::hex << codepoint;
}

// Forwards to the container, but adding the glyph of one code point fails.
class TFailingCellTarget : public ICellGlyphTarget {
 public:
  TFailingCellTarget(TFontContainer& aFont, int32_t aFailing) : fTarget(aFont), fFailing(aFailing) {}
  void AddCellGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) override {
    // Thrown before forwarding, so the container never sees this code point and the contours are
    // freed with the argument.
    if (aCodepoint == fFailing) throw Exception(u"the glyph cannot be added");
    fTarget.AddCellGlyph(aCodepoint, std::move(aContours));
  }

 private:
  TContainerCellTarget fTarget;
  int32_t fFailing;
};

TEST(ContainerCellTarget, CellThatThrowsLosesOnlyItself) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  testing::TempDir dir;
  const auto pages = testing::DrawTemplatePages(*t, dir.path(), "--dpi 150 --write");
  ASSERT_EQ(pages.size(), 1u);
  TBitmap32 page;
  LoadPageImage(page, pages[0], 0);

  testing::TRecordingTarget recorded;
  testing::TRecordingRun all(*t);
  TTemplatePageStage(recorded, stNone, 100).ProcessPage(all, page);
  // Without this the count of one glyph less, checked further down, would prove nothing about the
  // failing cell.
  ASSERT_TRUE(recorded.Glyphs.count('B'));

  TFontContainer font;
  font.FontMasters().AddDefault();
  TFailingCellTarget failing(font, 'B');
  testing::TRecordingRun run(*t);
  TTemplatePageStage(failing, stNone, 100).ProcessPage(run, page);
  // The exception of a single cell is not turned into a page error.
  EXPECT_TRUE(run.Errors.empty()) << "the run goes on";
  // Only 'B' is missing. The loop at the end checks that the outlines of the other characters
  // match those of the undisturbed run.
  EXPECT_EQ(font.Count(), int32_t(recorded.Glyphs.size()) - 1);
  EXPECT_EQ(font.GlyphIndexByCodepoint('B'), -1);
  for (const auto& [codepoint, contours] : recorded.Glyphs)
    if (codepoint != 'B') EXPECT_TRUE(SameContours(*OutlineOf(font, codepoint), *contours)) << std::hex << codepoint;
}

}  // namespace
}  // namespace glyphtide
