// Pages checked against the template's pages before their cells are cut:
// an upside-down page is turned, a page given in another page's place is
// put in its own, a page of another template is refused, and no page the
// program can trace is refused or moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "generation_fixtures.h"
#include "handwriting/generation_errors.h"
#include "handwriting/page_images.h"
#include "handwriting/page_placement.h"
#include "handwriting/template_characters.h"
#include "handwriting/template_page_stage.h"
#include "tracer_fixtures.h"

namespace glyphtide {
namespace {

using testing::TRecordingRun;
using testing::TRecordingTarget;

struct TStagedPage {
  std::unique_ptr<TRecordingRun> Run;
  TRecordingTarget Target;
};

// Runs one drawn page through the page stage as page aAsPage of aTemplate.
std::unique_ptr<TStagedPage> RunPage(const TFontTemplate& aTemplate, const std::filesystem::path& aFile,
                                     int32_t aAsPage) {
  auto r = std::make_unique<TStagedPage>();
  TBitmap32 page;
  LoadPageImage(page, aFile, 0);
  r->Run = std::make_unique<TRecordingRun>(aTemplate);
  r->Run->Page = aAsPage;
  TTemplatePageStage stage(r->Target, stNone, 100);
  stage.TraceThreads = 1;
  stage.ProcessPage(*r->Run, page);
  return r;
}

std::vector<std::filesystem::path> Draw(TFontTemplate& aTemplate, const testing::TempDir& aDir,
                                        const std::string& aOptions) {
  return testing::DrawTemplatePages(aTemplate, aDir.path(), aOptions);
}

// The two glyphs filled at 10 units a pixel over their common box.
double GlyphIoU(const TOutlineContours& a, const TOutlineContours& b) {
  const TDoubleRect ra = a.CalculateContourVisualBoundings(), rb = b.CalculateContourVisualBoundings();
  const double left = std::min(ra.Left, rb.Left), bottom = std::min(ra.Top, rb.Top);
  const double right = std::max(ra.Right, rb.Right), top = std::max(ra.Bottom, rb.Bottom);
  constexpr double kUnits = 10;
  const int32_t w = int32_t(std::ceil((right - left) / kUnits)) + 4, h = int32_t(std::ceil((top - bottom) / kUnits)) + 4;
  auto fill = [&](const TOutlineContours& g) {
    TOutlineContours copy;
    copy.Assign(g);
    for (int32_t c = 0; c < copy.Count(); ++c)
      for (TTrueTypePoint* p : *copy.Items(c)) {
        p->Coordinate.X = (p->Coordinate.X - left) / kUnits + 2;
        p->Coordinate.Y = (p->Coordinate.Y - bottom) / kUnits + 2;
      }
    return testing::FillGlyphContours(copy, w, h);
  };
  const auto fa = fill(a), fb = fill(b);
  int64_t both = 0, either = 0;
  for (size_t i = 0; i < fa.size(); ++i) {
    both += fa[i] && fb[i];
    either += fa[i] || fb[i];
  }
  return either ? double(both) / double(either) : 1.0;
}

TEST(PagePlacement, UpsideDownPageIsTurnedAndGivesTheUprightFont) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  testing::TempDir upright, turned;
  const auto uprightPages = Draw(*t, upright, "--dpi 100 --write");
  const auto turnedPages = Draw(*t, turned, "--dpi 100 --write --rotate 180");
  const auto a = RunPage(*t, uprightPages.at(0), 1);
  const auto b = RunPage(*t, turnedPages.at(0), 1);
  ASSERT_TRUE(a->Run->Errors.empty()) << testing::Show(a->Run->Errors[0].Message);
  ASSERT_TRUE(b->Run->Errors.empty()) << testing::Show(b->Run->Errors[0].Message);
  EXPECT_TRUE(a->Run->Warnings.empty());
  ASSERT_EQ(b->Run->Warnings.size(), 1u);
  EXPECT_EQ(b->Run->Warnings[0].Page, 1);
  EXPECT_EQ(testing::Show(b->Run->Warnings[0].Message), "Page 1 was upside down and has been turned.");
  ASSERT_EQ(a->Target.Glyphs.size(), b->Target.Glyphs.size());
  ASSERT_GT(a->Target.Glyphs.size(), 90u);
  for (const auto& [codepoint, glyph] : a->Target.Glyphs) {
    const auto found = b->Target.Glyphs.find(codepoint);
    ASSERT_NE(found, b->Target.Glyphs.end()) << "U+" << std::hex << codepoint;
    EXPECT_GE(GlyphIoU(*glyph, *found->second), 0.99) << "U+" << std::hex << codepoint;
  }
}

TEST(PagePlacement, PageOfAnotherTemplateIsRefusedNamingThePage) {
  struct TCase {
    const char16_t* DrawnTemplate;
    int32_t DrawnPage;
    const char16_t* GivenTemplate;
    int32_t GivenAs;
    const char* Options;
  } cases[] = {
      // The same grid, other characters.
      {u"Basic and Extended Characters", 2, u"Basic Character Set", 1, "--dpi 100"},
      {u"Basic and Extended Characters", 2, u"Basic Character Set", 1, "--dpi 150 --write"},
      // Other grids.
      {u"Symbol or Dingbat", 1, u"Basic and Extended Characters", 2, "--dpi 100"},
      {u"Basic Character Set", 1, u"Symbol or Dingbat", 3, "--dpi 100 --write"},
      {u"Basic Character Set", 1, u"Signatures", 1, "--dpi 100"},
  };
  for (const TCase& c : cases) {
    const std::string label = testing::Show(c.DrawnTemplate) + " page " + std::to_string(c.DrawnPage) + " as " +
                              testing::Show(c.GivenTemplate) + " " + c.Options;
    auto drawn = testing::BuiltInTemplate(c.DrawnTemplate);
    auto given = testing::BuiltInTemplate(c.GivenTemplate);
    testing::TempDir dir;
    const auto pages = Draw(*drawn, dir, std::string("--pages ") + std::to_string(c.DrawnPage) + " " + c.Options);
    const auto r = RunPage(*given, pages.at(size_t(c.DrawnPage - 1)), c.GivenAs);
    ASSERT_EQ(r->Run->Errors.size(), 1u) << label;
    EXPECT_EQ(r->Run->Errors[0].Code, geOtherTemplate) << label;
    EXPECT_EQ(r->Run->Errors[0].Page, c.GivenAs) << label;
    // The message names the template the page was printed from.
    EXPECT_EQ(r->Run->Errors[0].Message, OtherTemplateMessage(given->NumPages(), c.GivenAs, drawn->Name()))
        << label;
    EXPECT_TRUE(r->Target.Glyphs.empty()) << label;
  }
  EXPECT_EQ(testing::Show(GenerationErrorMessage(geOtherTemplate, 2, 2)),
            "Template page 2 does not belong to this template. Please make sure you chose the template it was "
            "printed from.");
  EXPECT_EQ(testing::Show(OtherTemplateMessage(2, 2, u"Signatures")),
            "Template page 2 belongs to the template \"Signatures\", not to this one. Please make sure you chose the "
            "template it was printed from.");
  EXPECT_EQ(testing::Show(OtherTemplateMessage(1, 1, u"Signatures")),
            "The page belongs to the template \"Signatures\", not to this one. Please make sure you chose the "
            "template it was printed from.");
}

TEST(PagePlacement, PagesGivenInAnotherOrderArePutInTheirPlaces) {
  auto t = testing::BuiltInTemplate(u"Basic and Extended Characters");
  testing::TempDir dir;
  const auto pages = Draw(*t, dir, "--dpi 150 --write");
  ASSERT_EQ(pages.size(), 2u);
  // Page 2 given first, and upside down second.
  testing::TempDir turnedDir;
  const auto turned = Draw(*t, turnedDir, "--dpi 100 --write --rotate 180");
  const auto second = RunPage(*t, pages[1], 1);
  ASSERT_TRUE(second->Run->Errors.empty()) << testing::Show(second->Run->Errors[0].Message);
  ASSERT_EQ(second->Run->Warnings.size(), 1u);
  EXPECT_EQ(testing::Show(second->Run->Warnings[0].Message),
            "Page 1 is page 2 of the template and has been put in its place.");
  const auto first = RunPage(*t, turned[0], 2);
  ASSERT_TRUE(first->Run->Errors.empty()) << testing::Show(first->Run->Errors[0].Message);
  ASSERT_EQ(first->Run->Warnings.size(), 2u);
  EXPECT_EQ(testing::Show(first->Run->Warnings[0].Message), "Page 2 was upside down and has been turned.");
  EXPECT_EQ(testing::Show(first->Run->Warnings[1].Message),
            "Page 2 is page 1 of the template and has been put in its place.");
  // Every glyph under its own page's code point.
  for (const auto* r : {second.get(), first.get()}) {
    const int32_t page = r == second.get() ? 2 : 1;
    size_t expected = 0;
    for (int32_t row = 0; row < t->TableRows; ++row)
      for (int32_t column = 0; column < t->TableColumns; ++column) {
        const int32_t cp = t->GetCellCodepoint(page, column, row);
        if (cp < 0 || t->PartOfSignature(page, column, row) >= 0) continue;
        ++expected;
        EXPECT_TRUE(r->Target.Glyphs.count(cp)) << "page " << page << " U+" << std::hex << cp;
      }
    EXPECT_GE(r->Target.Glyphs.size(), expected) << "page " << page;
  }
  EXPECT_TRUE(first->Target.Glyphs.count('A'));
  EXPECT_FALSE(second->Target.Glyphs.count('A'));
}

// Where the page stage places a drawn page given as aGivenPage: its frame
// found as the stage finds it, then the placer.
TPagePlacement PlaceDrawnPage(const TFontTemplate& aTemplate, const std::filesystem::path& aFile,
                              int32_t aGivenPage) {
  TBitmap32 page;
  LoadPageImage(page, aFile, 0);
  TBlackAndWhiteGrid mask;
  mask.SetSize(page.Width(), page.Height());
  const int32_t threshold = DetectPageThreshold(page);
  EXPECT_GT(FindTemplateFrame(page, mask, BlackThresholdCorners(threshold)).Count, 0);
  const TFrameRecord area = FindFrameCorners(mask, aTemplate.PageHeader());
  EXPECT_TRUE(CellAreaUsable(area, aTemplate.TableRows));
  EXPECT_LT(area.Skew, kMaxFrameSkew);
  return TPagePlacer(aTemplate).Place(page, mask, area, aGivenPage);
}

// Pages the program traces as they are: none is refused, turned or moved.
// Those with captions or a header are checked; the others pass unchecked.
TEST(PagePlacement, NoFalseAlarmOnPagesTheProgramTraces) {
  struct TCase {
    const char* Name;
    const char16_t* Template;
    const char* Options;
    std::function<void(TFontTemplate&)> Change;
    bool Checked = true;
  } cases[] = {
      {"basic", u"Basic Character Set", "--dpi 100 --write", {}},
      {"extended", u"Basic and Extended Characters", "--dpi 100 --write", {}},
      {"extended empty", u"Basic and Extended Characters", "--dpi 100", {}},
      {"symbol", u"Symbol or Dingbat", "--dpi 100 --write", {}},
      {"signatures", u"Signatures", "--dpi 100 --write", {}},
      {"captions bottom", u"Basic Character Set", "--dpi 100 --write",
       [](TFontTemplate& t) { t.CellCaptionPosition = 2; }},
      {"captions left", u"Basic and Extended Characters", "--dpi 100 --write",
       [](TFontTemplate& t) { t.CellCaptionPosition = 1; }},
      {"captions right", u"Basic Character Set", "--dpi 100 --write",
       [](TFontTemplate& t) { t.CellCaptionPosition = 3; }},
      {"no captions", u"Basic Character Set", "--dpi 100 --write", [](TFontTemplate& t) { t.CellRatioCaption = 0; }},
      {"no header", u"Basic Character Set", "--dpi 100 --write", [](TFontTemplate& t) { t.PageRatioTopHeader = 0; }},
      {"no header, no captions", u"Basic Character Set", "--dpi 100 --write",
       [](TFontTemplate& t) {
         t.PageRatioTopHeader = 0;
         t.CellRatioCaption = 0;
       },
       false},
      {"rotated", u"Basic Character Set", "--dpi 100 --write --rotate 2", {}},
      {"sheared near the limit", u"Basic Character Set", "--dpi 150 --write --shear 0.6", {}},
      {"grey paper", u"Basic Character Set", "--dpi 100 --write --paper 190", {}},
      {"noise", u"Basic Character Set", "--dpi 100 --write --noise 18", {}},
      {"blur", u"Basic Character Set", "--dpi 100 --write --blur 1", {}},
      {"jpeg", u"Basic Character Set", "--dpi 100 --write --jpeg 30", {}},
      {"specks", u"Basic Character Set", "--dpi 100 --write --specks 800", {}},
      {"300 dpi scanned at 150", u"Basic and Extended Characters", "--dpi 300 --write --scan 150", {}},
      {"300 dpi scanned at 600", u"Basic Character Set", "--dpi 300 --scan 600", {}},
      {"everything", u"Basic and Extended Characters",
       "--dpi 150 --write --rotate 1 --paper 200 --noise 10 --blur 0.7 --specks 300 --jpeg 50", {}},
      // Captions in the font chosen for them in the options.
      {"serif captions", u"Basic and Extended Characters",
       "--dpi 100 --write --caption-font /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", {}},
      {"narrow captions", u"Basic Character Set",
       "--dpi 150 --write --caption-font /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf --jpeg 50", {}},
      {"monospaced captions at the bottom", u"Basic Character Set",
       "--dpi 100 --write --caption-font /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
       [](TFontTemplate& t) { t.CellCaptionPosition = 2; }},
      // Characters the caption face lacks, their code points in decimal.
      {"decimal captions", u"Basic Character Set", "--dpi 100 --decimal",
       [](TFontTemplate& t) { AssignCharacters(*t.Characters, u"$41-$5A,$4E00-$4E53"); }},
      {"decimal captions, no header", u"Basic Character Set", "--dpi 150 --decimal",
       [](TFontTemplate& t) {
         AssignCharacters(*t.Characters, u"$41-$5A,$4E00-$4E53");
         t.PageRatioTopHeader = 0;
       }},
      // The header alone tells these pages.
      {"no captions, extended", u"Basic and Extended Characters", "--dpi 100 --write",
       [](TFontTemplate& t) { t.CellRatioCaption = 0; }},
      {"no captions, symbol", u"Symbol or Dingbat", "--dpi 100 --write",
       [](TFontTemplate& t) { t.CellRatioCaption = 0; }},
      {"no captions, signatures", u"Signatures", "--dpi 100 --write", [](TFontTemplate& t) { t.CellRatioCaption = 0; }},
      {"no captions, spoilt", u"Basic and Extended Characters",
       "--dpi 150 --write --rotate 1 --paper 200 --noise 10 --blur 0.7 --specks 300 --jpeg 50",
       [](TFontTemplate& t) { t.CellRatioCaption = 0; }},
      {"no captions, 300 dpi scanned at 150", u"Basic and Extended Characters", "--dpi 300 --write --scan 150",
       [](TFontTemplate& t) { t.CellRatioCaption = 0; }},
      {"no captions, 300 dpi scanned at 600", u"Basic and Extended Characters", "--dpi 300 --scan 600",
       [](TFontTemplate& t) { t.CellRatioCaption = 0; }},
      {"no captions, sheared near the limit", u"Basic and Extended Characters", "--dpi 150 --write --shear 0.6",
       [](TFontTemplate& t) { t.CellRatioCaption = 0; }},
      {"no captions, a taller header", u"Basic and Extended Characters", "--dpi 100 --write",
       [](TFontTemplate& t) {
         t.CellRatioCaption = 0;
         t.PageRatioTopHeader = 2;
       }},
  };
  // The cases draw and check their pages side by side; the findings are
  // checked here.
  std::vector<std::future<std::vector<std::string>>> runs;
  for (const TCase& c : cases)
    runs.push_back(std::async(std::launch::async, [&c] {
      std::vector<std::string> findings;
      auto t = testing::BuiltInTemplate(c.Template);
      if (c.Change) c.Change(*t);
      testing::TempDir dir;
      const auto pages = Draw(*t, dir, c.Options);
      if (pages.empty()) findings.push_back("no page drawn");
      for (size_t p = 0; p < pages.size(); ++p) {
        const int32_t number = int32_t(p + 1);
        const TPagePlacement placement = PlaceDrawnPage(*t, pages[p], number);
        const std::string page = " page " + std::to_string(number);
        if (placement.TemplatePage != number)
          findings.push_back(page + " placed as page " + std::to_string(placement.TemplatePage));
        if (placement.Turned) findings.push_back(page + " turned");
        if (placement.Checked != c.Checked) findings.push_back(page + (c.Checked ? " unchecked" : " checked"));
      }
      return findings;
    }));
  for (size_t k = 0; k < runs.size(); ++k)
    for (const std::string& finding : runs[k].get()) ADD_FAILURE() << cases[k].Name << ":" << finding;
}

TEST(PagePlacement, UpsideDownPagesAreRecognised) {
  struct TCase {
    const char16_t* Template;
    int32_t Page;
    const char* Options;
  } cases[] = {
      {u"Basic Character Set", 1, "--dpi 100 --write --rotate 181"},
      {u"Symbol or Dingbat", 2, "--dpi 100 --write --rotate 180 --pages 2"},
      {u"Signatures", 1, "--dpi 100 --write --rotate 179.5"},
      {u"Basic and Extended Characters", 2, "--dpi 100 --rotate 180 --noise 10 --jpeg 50"},
  };
  for (const TCase& c : cases) {
    const std::string label = testing::Show(c.Template) + " " + c.Options;
    auto t = testing::BuiltInTemplate(c.Template);
    testing::TempDir dir;
    const auto pages = Draw(*t, dir, c.Options);
    const TPagePlacement placement = PlaceDrawnPage(*t, pages.at(size_t(c.Page - 1)), c.Page);
    EXPECT_TRUE(placement.Checked) << label;
    EXPECT_EQ(placement.TemplatePage, c.Page) << label;
    EXPECT_TRUE(placement.Turned.has_value()) << label;
  }
}

// Without captions the header band tells an upside-down page; with
// neither, nothing does and the page stays as it is.
TEST(PagePlacement, HeaderAloneTellsAnUpsideDownPage) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  t->CellRatioCaption = 0;
  testing::TempDir dir;
  const auto pages = Draw(*t, dir, "--dpi 100 --write --rotate 180");
  const TPagePlacement placement = PlaceDrawnPage(*t, pages.at(0), 1);
  EXPECT_TRUE(placement.Checked);
  EXPECT_EQ(placement.TemplatePage, 1);
  ASSERT_TRUE(placement.Turned.has_value());
  EXPECT_TRUE(CellAreaUsable(placement.Turned->CellArea, t->TableRows));
  t->PageRatioTopHeader = 0;
  testing::TempDir bare;
  const auto barePages = Draw(*t, bare, "--dpi 100 --rotate 180");
  const TPagePlacement unchecked = PlaceDrawnPage(*t, barePages.at(0), 1);
  EXPECT_FALSE(unchecked.Checked);
  EXPECT_FALSE(unchecked.Turned.has_value());
}

// Without captions the header's name line tells another template's page
// and its page line a page of this template given in another's place.
TEST(PagePlacement, HeaderTextsTellTheTemplateAndThePage) {
  struct TCase {
    const char16_t* DrawnTemplate;
    int32_t DrawnPage;
    const char16_t* GivenTemplate;
    int32_t GivenAs;
    const char* Options;
    int32_t Expected;  // 0: refused
    bool Turned = false;
  } cases[] = {
      {u"Basic and Extended Characters", 2, u"Basic Character Set", 1, "--dpi 100 --write", 0},
      {u"Symbol or Dingbat", 1, u"Basic and Extended Characters", 2, "--dpi 150", 0},
      {u"Basic Character Set", 1, u"Signatures", 1, "--dpi 100 --write --noise 10", 0},
      {u"Basic Character Set", 1, u"Symbol or Dingbat", 2, "--dpi 300 --write --scan 150 --jpeg 50", 0},
      {u"Basic and Extended Characters", 2, u"Basic and Extended Characters", 1, "--dpi 100 --write", 2},
      {u"Basic and Extended Characters", 1, u"Basic and Extended Characters", 2,
       "--dpi 300 --write --scan 150 --jpeg 50", 1},
      {u"Symbol or Dingbat", 3, u"Symbol or Dingbat", 1, "--dpi 100 --blur 0.7", 3},
      {u"Symbol or Dingbat", 1, u"Symbol or Dingbat", 2, "--dpi 150 --write --noise 12", 1},
      {u"Symbol or Dingbat", 1, u"Symbol or Dingbat", 2, "--dpi 150 --write --rotate 1", 1},
      {u"Basic and Extended Characters", 1, u"Basic and Extended Characters", 2, "--dpi 100 --write --rotate -2", 1},
      {u"Basic and Extended Characters", 2, u"Basic and Extended Characters", 1, "--dpi 100 --write --rotate 180", 2,
       true},
  };
  for (const TCase& c : cases) {
    const std::string label = testing::Show(c.DrawnTemplate) + " page " + std::to_string(c.DrawnPage) + " as " +
                              testing::Show(c.GivenTemplate) + " page " + std::to_string(c.GivenAs) + " " + c.Options;
    auto drawn = testing::BuiltInTemplate(c.DrawnTemplate);
    auto given = testing::BuiltInTemplate(c.GivenTemplate);
    drawn->CellRatioCaption = 0;
    given->CellRatioCaption = 0;
    testing::TempDir dir;
    const auto pages = Draw(*drawn, dir, std::string("--pages ") + std::to_string(c.DrawnPage) + " " + c.Options);
    const TPagePlacement placement = PlaceDrawnPage(*given, pages.at(size_t(c.DrawnPage - 1)), c.GivenAs);
    EXPECT_TRUE(placement.Checked) << label;
    EXPECT_EQ(placement.TemplatePage, c.Expected) << label;
    EXPECT_EQ(placement.Turned.has_value(), c.Turned) << label;
  }
}

// Pages put one after another through one page stage, as a run does: the
// same template page met twice is refused at the second, naming both.
TEST(PagePlacement, ThePageGivenTwiceIsRefusedNamingBothPages) {
  struct TStep {
    size_t File;  // index of the drawn page
    int32_t GivenAs;
  };
  struct TCase {
    const char* Name;
    bool Captions;
    std::vector<TStep> Steps;
    int32_t ErrorPage;  // 0: none
    const char* Message;
  } cases[] = {
      {"page 1 twice", true, {{0, 1}, {0, 2}}, 2,
       "Template pages 1 and 2 are both page 1 of the template. Please make sure you give each page once."},
      {"page 2 twice", true, {{1, 1}, {1, 2}}, 2,
       "Template pages 1 and 2 are both page 2 of the template. Please make sure you give each page once."},
      {"page 2 twice, told by the header", false, {{1, 1}, {1, 2}}, 2,
       "Template pages 1 and 2 are both page 2 of the template. Please make sure you give each page once."},
      {"swapped pages", true, {{1, 1}, {0, 2}}, 0, ""},
      {"swapped pages, told by the header", false, {{1, 1}, {0, 2}}, 0, ""},
      // Page numbers that start again are another run.
      {"two runs of page 1", true, {{0, 1}, {0, 1}}, 0, ""},
  };
  for (const TCase& c : cases) {
    auto t = testing::BuiltInTemplate(u"Basic and Extended Characters");
    if (!c.Captions) t->CellRatioCaption = 0;
    testing::TempDir dir;
    const auto pages = Draw(*t, dir, "--dpi 100 --write");
    ASSERT_EQ(pages.size(), 2u) << c.Name;
    TRecordingTarget target;
    TTemplatePageStage stage(target, stNone, 100);
    stage.TraceThreads = 1;
    TRecordingRun run(*t);
    for (const TStep& step : c.Steps) {
      TBitmap32 page;
      LoadPageImage(page, pages.at(step.File), 0);
      run.Page = step.GivenAs;
      stage.ProcessPage(run, page);
    }
    if (c.ErrorPage == 0) {
      EXPECT_TRUE(run.Errors.empty()) << c.Name << ": " << testing::Show(run.Errors[0].Message);
      // The progress follows the pages as they came, also when they were
      // given in another order: it never goes back.
      ASSERT_FALSE(run.Progress.empty()) << c.Name;
      if (c.Steps.back().GivenAs == 1) continue;  // another run
      for (size_t i = 1; i < run.Progress.size(); ++i)
        ASSERT_GE(run.Progress[i].second, run.Progress[i - 1].second) << c.Name << ", report " << i;
      continue;
    }
    ASSERT_EQ(run.Errors.size(), 1u) << c.Name;
    EXPECT_EQ(run.Errors[0].Code, geSamePageTwice) << c.Name;
    EXPECT_EQ(run.Errors[0].Page, c.ErrorPage) << c.Name;
    EXPECT_EQ(testing::Show(run.Errors[0].Message), c.Message) << c.Name;
  }
}

// Captions printed in a face without the template's characters agree with
// no page: the header names the page instead of the page being refused.
TEST(PagePlacement, HeaderNamesThePageWhereTheCaptionsTellNothing) {
  struct TCase {
    int32_t DrawnPage;
    int32_t GivenAs;
    const char* Options;
  } cases[] = {
      {2, 2, "--dpi 100 --write"},
      {1, 1, "--dpi 150 --write --noise 10 --jpeg 50"},
      {2, 1, "--dpi 100 --write"},
  };
  for (const TCase& c : cases) {
    const std::string label = "page " + std::to_string(c.DrawnPage) + " as " + std::to_string(c.GivenAs) + " " +
                              c.Options;
    auto t = testing::BuiltInTemplate(u"Basic and Extended Characters");
    testing::TempDir dir;
    const auto pages = Draw(*t, dir,
                            std::string("--caption-font /usr/share/fonts/truetype/noto/NotoSansSymbols-Bold.ttf ") +
                                c.Options);
    const TPagePlacement placement = PlaceDrawnPage(*t, pages.at(size_t(c.DrawnPage - 1)), c.GivenAs);
    EXPECT_TRUE(placement.Checked) << label;
    EXPECT_EQ(placement.TemplatePage, c.DrawnPage) << label;
    EXPECT_FALSE(placement.Turned.has_value()) << label;
  }
}

// A turned page whose header lines do not tell (a line drawn where an
// upright page's header line would be): its foot names no template, so
// its turned header is asked before it is refused.
TEST(PagePlacement, TurnedHeaderIsAskedBeforeARefusal) {
  auto t = testing::BuiltInTemplate(u"Basic and Extended Characters");
  t->CellRatioCaption = 0;
  testing::TempDir dir;
  const auto pages = Draw(*t, dir, "--dpi 100 --write --rotate 180");
  TBitmap32 page;
  LoadPageImage(page, pages.at(1), 0);
  TBlackAndWhiteGrid mask;
  mask.SetSize(page.Width(), page.Height());
  const int32_t limit = BlackThresholdCorners(DetectPageThreshold(page));
  ASSERT_GT(FindTemplateFrame(page, mask, limit).Count, 0);
  const TFrameRecord first = FindFrameCorners(mask, t->PageHeader());
  ASSERT_EQ(HeaderBelowCells(mask, first, t->PageHeader()), std::optional<bool>(true));
  // The line, two pixels thick, across the frame.
  const int32_t x0 = first.TopLeft.X - 2, x1 = first.TopRight.X + 2;
  for (int32_t x = x0; x <= x1; ++x) {
    const int32_t y = first.TopLeft.Y + (first.TopRight.Y - first.TopLeft.Y) * (x - x0) / std::max(1, x1 - x0);
    for (int32_t dy = 0; dy < 2; ++dy) page.SetPixelS(x, y + dy, clBlack32);
  }
  mask.Clear(clWhite32);
  ASSERT_GT(FindTemplateFrame(page, mask, limit).Count, 0);
  const TFrameRecord area = FindFrameCorners(mask, t->PageHeader());
  ASSERT_TRUE(CellAreaUsable(area, t->TableRows));
  ASSERT_FALSE(HeaderBelowCells(mask, area, t->PageHeader()).has_value());
  const TPagePlacement placement = TPagePlacer(*t).Place(page, mask, area, 2);
  EXPECT_TRUE(placement.Checked);
  EXPECT_EQ(placement.TemplatePage, 2);
  EXPECT_TRUE(placement.Turned.has_value());
}

// A page of another template whose cells hold the same characters (the
// basic set is the extended set's first page) is traced as given.
TEST(PagePlacement, APageWhoseCellsHoldTheSameCharactersIsTraced) {
  auto drawn = testing::BuiltInTemplate(u"Basic Character Set");
  auto given = testing::BuiltInTemplate(u"Basic and Extended Characters");
  testing::TempDir dir;
  const auto pages = Draw(*drawn, dir, "--dpi 150 --write");
  const auto r = RunPage(*given, pages.at(0), 1);
  EXPECT_TRUE(r->Run->Errors.empty()) << testing::Show(r->Run->Errors[0].Message);
  EXPECT_TRUE(r->Run->Warnings.empty());
  EXPECT_GT(r->Target.Glyphs.size(), 90u);
}

// The faces the page drawing prints headers in where Verdana, Arial or
// Times New Roman are not installed, and one it never picks (FreeSans), at
// the sizes it prints them: a page printed on another machine.
struct THeaderFace {
  const char* Name;
  const char* Options;
};
const THeaderFace kHeaderFaces[] = {
    {"DejaVu Sans Bold", "--header-font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"Liberation Sans Bold", "--header-font /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
    {"FreeSans Bold", "--header-font /usr/share/fonts/truetype/freefont/FreeSansBold.ttf"},
    {"Liberation Serif Bold",
     "--header-font /usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf --header-size 7"},
};

// A user's template: the extended characters (two full pages), or the
// basic set and aExtra more characters, whose second page holds aExtra
// captions and nothing else.
std::unique_ptr<TFontTemplate> UserTemplate(int32_t aExtra) {
  if (aExtra == 0) {
    auto t = testing::BuiltInTemplate(u"Basic and Extended Characters");
    t->SetName(u"My Handwriting Set");
    return t;
  }
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  t->SetName(u"My Handwriting Set");
  TText characters = CharactersToText(*t->Characters);
  for (int32_t k = 0; k < aExtra; ++k) characters += SafeFormat(u",$%X", {0x100 + k});
  AssignCharacters(*t->Characters, characters);
  return t;
}

// Every page of a correct page set, whatever face its header was printed
// in, with captions or without, full or a short last page, as scanners
// give it: none is refused, turned or moved. A covering table: every face
// with every caption position and every page kind, every face with each
// short page and with full pages without captions under several scans.
TEST(PagePlacement, CorrectPagesPassInEveryHeaderFace) {
  const char* const scans[] = {"--dpi 300",          "--dpi 150",           "--dpi 300 --scan 600",
                               "--dpi 300 --jpeg 40", "--dpi 300 --rotate 2", "--dpi 300 --rotate -2 --a4"};
  constexpr int32_t kCaptionsNone = TFontTemplate::kNoCaptionBand;
  const int32_t captions[] = {kCaptionsNone, 0, 2};
  const int32_t extras[] = {0, 1, 4, 10, 20};
  struct TCase {
    size_t Face;
    int32_t Captions;
    int32_t Extra;  // 0: full pages
    size_t Scan;
    bool Header = true;
  };
  std::vector<TCase> cases;
  size_t scan = 0;
  for (size_t f = 0; f < std::size(kHeaderFaces); ++f) {
    // Each page kind with the caption positions in turn...
    for (size_t e = 0; e < std::size(extras); ++e)
      cases.push_back({f, captions[(f + e) % std::size(captions)], extras[e], scan++ % std::size(scans)});
    // ...and full pages without captions, told by the header alone.
    for (size_t s = 0; s < 3; ++s) cases.push_back({f, kCaptionsNone, 0, scan++ % std::size(scans)});
  }
  // Short pages without a header.
  for (size_t e = 1; e < std::size(extras); ++e)
    cases.push_back({0, captions[1 + e % 2], extras[e], scan++ % std::size(scans), false});
  // The cases draw and place their pages on a few threads; the findings
  // are checked here.
  std::vector<std::vector<std::string>> findings(cases.size());
  std::atomic<size_t> next = 0;
  auto work = [&] {
    for (size_t k = next++; k < cases.size(); k = next++) {
      const TCase& c = cases[k];
      auto t = UserTemplate(c.Extra);
      t->CellCaptionPosition = c.Captions;
      if (!c.Header) t->PageRatioTopHeader = 0;
      testing::TempDir dir;
      const auto pages = Draw(*t, dir, std::string("--write ") + kHeaderFaces[c.Face].Options + " " + scans[c.Scan]);
      if (pages.size() != size_t(t->NumPages())) findings[k].push_back(" pages not drawn");
      for (size_t p = 0; p < pages.size(); ++p) {
        const int32_t number = int32_t(p + 1);
        const TPagePlacement placement = PlaceDrawnPage(*t, pages[p], number);
        const std::string page = " page " + std::to_string(number);
        if (placement.TemplatePage != number)
          findings[k].push_back(page + " placed as page " + std::to_string(placement.TemplatePage));
        if (placement.Turned) findings[k].push_back(page + " turned");
      }
    }
  };
  std::vector<std::thread> workers;
  for (int32_t w = 0; w < 4; ++w) workers.emplace_back(work);
  for (std::thread& w : workers) w.join();
  for (size_t k = 0; k < cases.size(); ++k) {
    const TCase& c = cases[k];
    const std::string label = std::string(kHeaderFaces[c.Face].Name) + ", captions " + std::to_string(c.Captions) +
                              (c.Extra ? ", short page of " + std::to_string(c.Extra) : ", full pages") +
                              (c.Header ? "" : ", no header") + ", " + scans[c.Scan];
    for (const std::string& finding : findings[k]) ADD_FAILURE() << label << ":" << finding;
  }
}

// Pages of another template with headers in other faces: refused where
// the header names the template (its name in the message), kept where
// nothing tells.
TEST(PagePlacement, AnotherTemplatesPageInAnotherHeaderFaceIsRefusedNamingIt) {
  struct TCase {
    const char16_t* DrawnTemplate;
    int32_t DrawnPage;
    const char16_t* GivenTemplate;
    int32_t GivenAs;
    size_t Face;
    const char* Options;
  } cases[] = {
      {u"Basic and Extended Characters", 2, u"Basic Character Set", 1, 1, "--dpi 300"},
      {u"Basic and Extended Characters", 2, u"Basic Character Set", 1, 3, "--dpi 150 --jpeg 50"},
      {u"Basic Character Set", 1, u"Basic and Extended Characters", 2, 2, "--dpi 300 --rotate 2"},
      {u"Symbol or Dingbat", 2, u"Basic and Extended Characters", 1, 1, "--dpi 300 --a4"},
      {u"Signatures", 1, u"Symbol or Dingbat", 3, 3, "--dpi 300 --scan 600"},
  };
  for (const TCase& c : cases) {
    const std::string label = testing::Show(c.DrawnTemplate) + " page " + std::to_string(c.DrawnPage) + " as " +
                              testing::Show(c.GivenTemplate) + " " + kHeaderFaces[c.Face].Name + " " + c.Options;
    auto drawn = testing::BuiltInTemplate(c.DrawnTemplate);
    auto given = testing::BuiltInTemplate(c.GivenTemplate);
    drawn->CellCaptionPosition = TFontTemplate::kNoCaptionBand;
    given->CellCaptionPosition = TFontTemplate::kNoCaptionBand;
    testing::TempDir dir;
    const auto pages = Draw(*drawn, dir,
                            std::string("--write --pages ") + std::to_string(c.DrawnPage) + " " +
                                kHeaderFaces[c.Face].Options + " " + c.Options);
    const auto r = RunPage(*given, pages.at(size_t(c.DrawnPage - 1)), c.GivenAs);
    ASSERT_EQ(r->Run->Errors.size(), 1u) << label;
    EXPECT_EQ(r->Run->Errors[0].Code, geOtherTemplate) << label;
    EXPECT_EQ(r->Run->Errors[0].Page, c.GivenAs) << label;
    EXPECT_EQ(r->Run->Errors[0].Message, OtherTemplateMessage(given->NumPages(), c.GivenAs, drawn->Name())) << label;
    EXPECT_TRUE(r->Target.Glyphs.empty()) << label;
  }
}

// A picture of something else that the frame search takes for a frame (a
// dark book on a table): it is told it is no template page at all.
TEST(PagePlacement, APhotographOfSomethingElseIsToldItIsNoTemplatePage) {
  constexpr int32_t kWidth = 1275, kHeight = 1650;
  TBitmap32 photo(kWidth, kHeight);
  uint32_t seed = 7;
  auto noise = [&seed](int32_t aSpread) {
    seed = seed * 1664525u + 1013904223u;
    return int32_t(seed >> 24) % (2 * aSpread + 1) - aSpread;
  };
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      // A table lit from the left, the book on it, a light title band and
      // a pale label on the cover.
      int32_t v = 215 - 50 * x / kWidth + noise(8);
      const bool book = x > 150 && x < 1130 && y > 160 && y < 1480;
      if (book) v = 55 + 20 * y / kHeight + noise(14);
      if (book && y > 300 && y < 420 && x > 260 && x < 1020) v = 205 + noise(10);
      if (book && (x - 640) * (x - 640) + (y - 900) * (y - 900) < 150 * 150) v = 190 + noise(12);
      const uint8_t g = uint8_t(std::clamp(v, 0, 255));
      photo.SetPixelS(x, y, Color32(g, uint8_t(g < 250 ? g + 3 : g), g));
    }
  for (const char16_t* name : {u"Basic Character Set", u"Basic and Extended Characters"}) {
    auto t = testing::BuiltInTemplate(name);
    TRecordingTarget target;
    TRecordingRun run(*t);
    run.Page = t->NumPages();
    TTemplatePageStage stage(target, stNone, 100);
    stage.TraceThreads = 1;
    stage.ProcessPage(run, photo);
    ASSERT_EQ(run.Errors.size(), 1u) << testing::Show(name);
    EXPECT_EQ(run.Errors[0].Code, geNotATemplatePage) << testing::Show(run.Errors[0].Message);
    EXPECT_EQ(run.Errors[0].Message, GenerationErrorMessage(geNotATemplatePage, t->NumPages(), run.Page));
    EXPECT_TRUE(target.Glyphs.empty());
  }
  EXPECT_EQ(testing::Show(GenerationErrorMessage(geNotATemplatePage, 2, 2)),
            "Page 2 is not a page of a template. Please make sure you chose a scan of a filled-in template page.");
  EXPECT_EQ(testing::Show(GenerationErrorMessage(geNotATemplatePage, 1, 1)),
            "The picture is not a page of a template. Please make sure you chose a scan of a filled-in template "
            "page.");
}

}  // namespace
}  // namespace glyphtide
