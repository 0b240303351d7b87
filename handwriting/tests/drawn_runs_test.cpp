// Drawn pages through the whole thread with the real page stage and a
// recording finishing.
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "generation_fixtures.h"
#include "handwriting/template_to_font_thread.h"

namespace glyphtide {
namespace {

class TCallCounter : public IGenerationFinishing {
 public:
  void RemoveUnwantedSpots() override { ++Calls; }
  void OptimizeOutlines(TSmoothType) override { ++Calls; }
  void AddMissingLetterCase() override { ++Calls; }
  void AddDerivedCharacters() override { ++Calls; }
  void SetNamingAndStyle(TTextView, TFontSubfamilyStyle, TTextView) override { ++Calls; }
  void CalculateFontMetrics(const std::function<void(int32_t)>&) override { ++Calls; }
  void SetRangesAndVendor() override { ++Calls; }
  int32_t Calls = 0;
};

struct TThreadRun {
  TFontContainer Container;
  testing::TCountingTarget Target{Container};
  TCallCounter Finishing;
  std::vector<testing::TReportedError> Errors;
  bool Finished = false;
};

std::unique_ptr<TThreadRun> RunThread(const TFontTemplate& aTemplate, const std::vector<std::filesystem::path>& aPages) {
  auto r = std::make_unique<TThreadRun>();
  TTemplatePageStage stage(r->Target, stNone, 100);
  TTemplateToFontThread thread(r->Container, aTemplate, nullptr, aPages, u"My Hand", fsfsRegular, u"",
                               TGenerationSettings{});
  thread.SetPageStage(&stage);
  thread.SetFinishing(&r->Finishing);
  thread.SetThreshold(-1);
  thread.CellPauseMs = 0;
  thread.OnError = [&](TTemplateToFontThread&, int32_t aCode, int32_t aPage, TTextView aMessage) {
    r->Errors.push_back({aCode, aPage, TText(aMessage)});
  };
  thread.OnFinished = [&](TTemplateToFontThread&) { r->Finished = true; };
  thread.Start();
  EXPECT_TRUE(thread.WaitFor(60000));
  return r;
}

bool SameContours(const TOutlineContours& a, const TOutlineContours& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t c = 0; c < a.Count(); ++c) {
    const TContour &x = *a.Items(c), &y = *b.Items(c);
    if (x.Count() != y.Count()) return false;
    for (int32_t i = 0; i < x.Count(); ++i)
      if (!(x.Items(i)->Coordinate == y.Items(i)->Coordinate)) return false;
  }
  return true;
}

TEST(DrawnRuns, TwoFrameTiffGivesTheGlyphsOfItsTwoPngs) {
  auto t = testing::BuiltInTemplate(u"Basic and Extended Characters");
  testing::TempDir dir;
  const auto tiff = dir.path() / "both.tif";
  const auto pngs = testing::DrawTemplatePages(*t, dir.path(), "--dpi 150 --write --tiff '" + tiff.string() + "'");
  ASSERT_EQ(pngs.size(), 2u);
  const auto fromPngs = RunThread(*t, pngs);
  const auto fromTiff = RunThread(*t, {tiff});
  ASSERT_TRUE(fromPngs->Errors.empty()) << testing::Show(fromPngs->Errors[0].Message);
  ASSERT_TRUE(fromTiff->Errors.empty()) << testing::Show(fromTiff->Errors[0].Message);
  EXPECT_TRUE(fromTiff->Finished);
  EXPECT_EQ(fromTiff->Finishing.Calls, 7);
  // Every character of both pages and the signature.
  EXPECT_EQ(int32_t(fromPngs->Target.Glyphs.size()), CharacterCount(*t->Characters) + 1);
  EXPECT_TRUE(fromPngs->Target.Glyphs.count(0xB2)) << "the last character, on page 2";
  ASSERT_EQ(fromTiff->Target.Glyphs.size(), fromPngs->Target.Glyphs.size());
  for (const auto& [codepoint, contours] : fromPngs->Target.Glyphs)
    EXPECT_TRUE(SameContours(*contours, *fromTiff->Target.Glyphs.at(codepoint))) << std::hex << codepoint;
  EXPECT_EQ(fromTiff->Container.GlyphIndexByCodepoint('A'), fromPngs->Container.GlyphIndexByCodepoint('A'));
}

TEST(DrawnRuns, BlankPageAndUnwrittenTemplate) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  testing::TempDir dir;
  const auto pages = testing::DrawTemplatePages(*t, dir.path(), "--dpi 100");
  const auto unwritten = RunThread(*t, pages);
  ASSERT_EQ(unwritten->Errors.size(), 1u);
  EXPECT_EQ(unwritten->Errors[0].Code, 4);
  EXPECT_EQ(unwritten->Errors[0].Page, -1);
  EXPECT_TRUE(unwritten->Finished);
  EXPECT_EQ(unwritten->Finishing.Calls, 0);

  TBitmap32 white(850, 1100);
  white.Clear(clWhite32);
  const auto blankFile = dir.path() / "blank.bmp";
  // A blank page: drawn by the drawer with no template lines is not
  // possible, so a white picture is written through Python.
  std::string output;
  ASSERT_EQ(testing::RunPython("from PIL import Image\nImage.new('RGB', (850, 1100), 'white').save('" +
                                   blankFile.string() + "')\n",
                               output),
            0);
  const auto blank = RunThread(*t, {blankFile});
  ASSERT_EQ(blank->Errors.size(), 1u);
  EXPECT_EQ(blank->Errors[0].Code, 2);
  EXPECT_EQ(blank->Errors[0].Page, 1);
}

}  // namespace
}  // namespace glyphtide
