// Drawn pages through the whole thread with the real page stage and a
// recording finishing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "foundation/streams.h"
#include "generation_fixtures.h"
#include "handwriting/container_cell_target.h"
#include "handwriting/generation_finishing.h"
#include "handwriting/template_to_font_thread.h"

namespace glyphtide {
namespace {

// Stands in for the finishing and leaves the font alone. It has seven steps, so a total of 7 fits
// a run that takes each step once, and 0 means that the finishing was never entered.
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

// Container has to stay declared before Target, which is built from it: members are initialized in
// the order of their declaration.
struct TThreadRun {
  TFontContainer Container;
  testing::TCountingTarget Target{Container};
  TCallCounter Finishing;
  std::vector<testing::TReportedError> Errors;
  bool Finished = false;
};

// The result lives on the heap, so the target, the finishing and the callbacks keep valid
// addresses when it is returned. The stage is declared before the thread and so outlives it.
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
  // The results may be read only after the run has ended, because the callbacks fill them while it
  // goes on.
  EXPECT_TRUE(thread.WaitFor(60000));
  return r;
}

// Compares the coordinates exactly and in order, without a tolerance; whether points lie on the
// curve is not compared.
bool SameRunContours(const TOutlineContours& a, const TOutlineContours& b) {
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
  // One path is passed, but its two frames count as two pages, like the two PNG files above.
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
    EXPECT_TRUE(SameRunContours(*contours, *fromTiff->Target.Glyphs.at(codepoint))) << std::hex << codepoint;
  // The glyph must also have the same place in the container, so both runs added their glyphs in
  // the same order up to it.
  EXPECT_EQ(fromTiff->Container.GlyphIndexByCodepoint('A'), fromPngs->Container.GlyphIndexByCodepoint('A'));
}

// What two runs are compared by. The events are kept as text, so that their content and their
// order are checked by comparing two lists.
struct TExportedRun {
  std::vector<std::string> Events;
  std::vector<uint8_t> Font;
  int32_t Glyphs = 0;
};

// A whole run into a real font, exported to memory, with every event the
// thread sent in order (the clock counts its own readings, so that the
// progress throttle does not depend on the machine's speed).
TExportedRun RunToFont(const TFontTemplate& aTemplate, const std::vector<std::filesystem::path>& aPages,
                       int32_t aTraceThreads, bool aReadAhead = true) {
  TExportedRun r;
  TFontContainer font;
  font.Init(aTemplate.IsSymbol, 0);
  TContainerCellTarget target(font);
  TTemplatePageStage stage(target, stNone, 100);
  stage.TraceThreads = aTraceThreads;
  TTemplateToFontThread thread(font, aTemplate, nullptr, aPages, u"My Hand", fsfsRegular, u"", TGenerationSettings{});
  TGenerationFinishing finishing(font, aTemplate, TGenerationSettings{});
  testing::TFinishingWithoutSpacing finishingWithoutSpacing(finishing);
  thread.SetPageStage(&stage);
  thread.SetFinishing(&finishingWithoutSpacing);
  uint32_t ticks = 0;
  thread.SetTickSource([&ticks] { return ticks += 7; });
  thread.SetThreshold(-1);
  thread.CellPauseMs = 0;
  thread.ReadPagesAhead = aReadAhead;
  auto event = [&r](const std::string& aText) { r.Events.push_back(aText); };
  thread.OnProgress = [&](TTemplateToFontThread&, TTextView aMessage, int32_t aCurrent, int32_t aTotal) {
    event("progress " + ToUtf8(aMessage) + " " + std::to_string(aCurrent) + "/" + std::to_string(aTotal));
  };
  thread.OnCellContent = [&](TTemplateToFontThread&, const TBitmap32& aCell) {
    // The cell's picture is reduced to a hash taken row by row. Together with the size it makes a
    // changed or moved pixel show up in the event list, without keeping the pictures themselves.
    uint64_t hash = 1469598103934665603ull;
    for (int32_t y = 0; y < aCell.Height(); ++y)
      for (int32_t x = 0; x < aCell.Width(); ++x) hash = (hash ^ aCell.Pixel(x, y)) * 1099511628211ull;
    event("cell " + std::to_string(aCell.Width()) + "x" + std::to_string(aCell.Height()) + " " +
          std::to_string(hash));
  };
  thread.OnError = [&](TTemplateToFontThread&, int32_t aCode, int32_t aPage, TTextView aMessage) {
    event("error " + std::to_string(aCode) + " " + std::to_string(aPage) + " " + ToUtf8(aMessage));
  };
  thread.OnFinished = [&](TTemplateToFontThread&) { event("finished"); };
  thread.Start();
  // Everything below reads or changes the font, which is left to the thread until it has ended.
  EXPECT_TRUE(thread.WaitFor(120000));
  r.Glyphs = font.Count();
  // The dates and the unique identifier's random digit are the only parts
  // of the font that differ from run to run.
  font.GetDefaultVarInstance().NameUniqueFontID().SetDefaultName(u"unique");
  font.GlobalMetrics().SetCreated(0);
  font.GlobalMetrics().SetModified(0);
  TCustomTTFExportOptions options;
  options.IncludeHinting = tsvNever;
  // Keeps the export from writing a current date over the zero set above.
  options.AutoCalcs.Exclude(TExportAutoCalc::eacModified);
  TOpenTypeExporter exporter(font, options, nullptr);
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  r.Font.resize(size_t(stream.Size()));
  // Writing has left the position at the end of the stream, so it goes back to the start before
  // the bytes are read.
  stream.SetPosition(0);
  stream.ReadBuffer(r.Font.data(), int64_t(r.Font.size()));
  return r;
}

TEST(DrawnRuns, TracingOnSeveralThreadsGivesTheSameFontAndEvents) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  testing::TempDir dir;
  const auto pages = testing::DrawTemplatePages(*t, dir.path(), "--dpi 100 --write");
  const TExportedRun one = RunToFont(*t, pages, 1);
  // Guards against two nearly empty fonts passing as equal: more than half of the characters must
  // have given a glyph.
  ASSERT_GT(one.Glyphs, CharacterCount(*t->Characters) / 2);
  ASSERT_FALSE(one.Font.empty());
  ASSERT_EQ(one.Events.back(), "finished");
  for (int32_t threads : {3}) {
    const TExportedRun several = RunToFont(*t, pages, threads);
    EXPECT_EQ(several.Glyphs, one.Glyphs) << threads << " threads";
    // Compared inside EXPECT_TRUE, so a failure prints the message and not the bytes of both
    // fonts.
    EXPECT_TRUE(several.Font == one.Font) << threads << " threads: the exported fonts differ";
    EXPECT_EQ(several.Events, one.Events) << threads << " threads";
  }
}

TEST(DrawnRuns, ReadingPagesAheadGivesTheSameFontAndEvents) {
  auto t = testing::BuiltInTemplate(u"Basic and Extended Characters");
  testing::TempDir dir;
  const auto pages = testing::DrawTemplatePages(*t, dir.path(), "--dpi 100 --write");
  ASSERT_EQ(pages.size(), 2u);
  // Page 2 cut short: its decoding fails.
  const auto broken = dir.path() / "broken.png";
  std::filesystem::copy_file(pages[1], broken);
  // Half the file keeps the PNG signature and header at its start but loses the end of the picture
  // data.
  std::filesystem::resize_file(broken, std::filesystem::file_size(broken) / 2);
  // The comparison runs once with two good pages and once with the broken second page, so the
  // place of the error among the events has to match too.
  for (const auto& run : {pages, std::vector<std::filesystem::path>{pages[0], broken}}) {
    const TExportedRun sequential = RunToFont(*t, run, 1, false);
    const TExportedRun ahead = RunToFont(*t, run, 1, true);
    ASSERT_EQ(sequential.Events.back(), "finished");
    EXPECT_EQ(ahead.Glyphs, sequential.Glyphs);
    EXPECT_TRUE(ahead.Font == sequential.Font) << "the exported fonts differ";
    EXPECT_EQ(ahead.Events, sequential.Events);
  }
  const TExportedRun failed = RunToFont(*t, {pages[0], broken}, 1, true);
  // Events read "error", code, page and message, so this finds code 7 on page 2. The space at the
  // end keeps a page such as 20 from matching.
  const auto error = std::find_if(failed.Events.begin(), failed.Events.end(),
                                  [](const std::string& e) { return e.rfind("error 7 2 ", 0) == 0; });
  ASSERT_NE(error, failed.Events.end());
  auto isCell = [](const std::string& e) { return e.rfind("cell ", 0) == 0; };
  // A run with page 1 alone gives the number of cells to expect before the error.
  const TExportedRun pageOne = RunToFont(*t, {pages[0]}, 1, true);
  const auto pageOneCells = std::count_if(pageOne.Events.begin(), pageOne.Events.end(), isCell);
  ASSERT_GT(pageOneCells, 0);
  // Reading ahead can meet the broken page while page 1 is still being worked on. The error must
  // nevertheless wait for its turn, after the last cell of page 1, and no cell may follow it.
  EXPECT_EQ(std::count_if(failed.Events.begin(), error, isCell), pageOneCells)
      << "every cell of page 1 comes before the error";
  EXPECT_EQ(std::count_if(error, failed.Events.end(), isCell), 0);
}

// Two ways to get no glyph. Pages with the template's lines but no writing fail as a whole, while
// a picture without any lines fails as a page.
TEST(DrawnRuns, BlankPageAndUnwrittenTemplate) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  testing::TempDir dir;
  const auto pages = testing::DrawTemplatePages(*t, dir.path(), "--dpi 100");
  const auto unwritten = RunThread(*t, pages);
  ASSERT_EQ(unwritten->Errors.size(), 1u);
  EXPECT_EQ(unwritten->Errors[0].Code, 4);
  // The error concerns the run and not a single page, hence -1 for the page.
  EXPECT_EQ(unwritten->Errors[0].Page, -1);
  EXPECT_TRUE(unwritten->Finished);
  // With nothing traced no finishing step is taken, although the thread still reports that it has
  // finished.
  EXPECT_EQ(unwritten->Finishing.Calls, 0);

  TBitmap32 white(850, 1100);
  white.Clear(clWhite32);
  const auto blankFile = dir.path() / "blank.bmp";
  // A blank page: drawn by the drawer with no template lines is not
  // possible, so a white picture is written through Python.
  std::string output;
  // Asserted, because the run below needs the file that the script writes.
  ASSERT_EQ(testing::RunPython("from PIL import Image\nImage.new('RGB', (850, 1100), 'white').save('" +
                                   blankFile.string() + "')\n",
                               output),
            0);
  const auto blank = RunThread(*t, {blankFile});
  ASSERT_EQ(blank->Errors.size(), 1u);
  // Code 2 comes with the number of the page, counted from 1, unlike the error of the unwritten
  // template.
  EXPECT_EQ(blank->Errors[0].Code, 2);
  EXPECT_EQ(blank->Errors[0].Page, 1);
}

}  // namespace
}  // namespace glyphtide
