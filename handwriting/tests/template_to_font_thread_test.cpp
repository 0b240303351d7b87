/*
 * Runs a TTemplateToFontThread on a three-page template with a scripted page stage, finishing
 * step, page reader and clock in place of real ones, so a run needs no image files. Make wires
 * these into a new thread, Run starts it and waits for its end, and the tests then compare what
 * the callbacks left in the fixture's vectors. The callbacks fill those vectors without a lock, so
 * they are read after Run has returned. Together they show the order of a run, how errors and
 * Terminate stop it, and which progress reports get through.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "container/font_container.h"
#include "container/font_container_events.h"
#include "generation_fixtures.h"
#include "handwriting/template_to_font_thread.h"

namespace glyphtide {
namespace {

// A page stage that records the pages it sees and acts on them as told.
class TFakePageStage : public ITemplatePageStage {
 public:
  explicit TFakePageStage(TFontContainer& aContainer) : fContainer(aContainer) {}
  // Records the page before calling OnPage, so a page whose callback throws still counts as seen
  // but adds no glyphs.
  void ProcessPage(IGenerationRun& aRun, const TBitmap32& aPage) override {
    const int32_t page = aRun.CurrentPageIndex();
    Seen.push_back({page, aPage.Width()});
    if (OnPage) OnPage(aRun, page);
    for (int32_t i = 0; i < GlyphsPerPage; ++i) fContainer.AddGlyph();
  }
  std::function<void(IGenerationRun&, int32_t)> OnPage;
  // The thread treats four glyphs or fewer as an empty template, so at 3 a page a run needs two
  // pages to reach the finishing stage: 2 x 3 = 6.
  int32_t GlyphsPerPage = 3;
  std::vector<std::pair<int32_t, int32_t>> Seen;  // page number, picture width

 private:
  TFontContainer& fContainer;
};

// Logs each finishing call as text, so one vector comparison checks the order, the arguments and
// that nothing ran twice. Empty Calls mean that the run ended before finishing.
class TFakeFinishing : public IGenerationFinishing {
 public:
  void RemoveUnwantedSpots() override { Calls.push_back("spots"); }
  void OptimizeOutlines(TSmoothType aFilter) override { Calls.push_back("optimize " + std::to_string(aFilter)); }
  void AddMissingLetterCase() override { Calls.push_back("case"); }
  void AddDerivedCharacters() override { Calls.push_back("derived"); }
  void SetNamingAndStyle(TTextView aName, TFontSubfamilyStyle aStyle, TTextView aCopyright) override {
    Calls.push_back("naming " + ToUtf8(aName) + " " + std::to_string(int(aStyle)) + " " + ToUtf8(aCopyright));
  }
  void CalculateFontMetrics(const std::function<void(int32_t)>& aProgress) override {
    Calls.push_back("metrics");
    aProgress(100);
  }
  void SetRangesAndVendor() override { Calls.push_back("ranges"); }
  std::vector<std::string> Calls;
};

// A template of three pages of four cells.
std::unique_ptr<TFontTemplate> ThreePageTemplate() {
  auto t = std::make_unique<TFontTemplate>();
  t->SetName(u"Three");
  t->TableColumns = 2;
  t->TableRows = 2;
  // $41 to $4C are 12 characters; at 2 x 2 = 4 cells a page they fill 3 pages, the number the
  // page-count messages expect.
  AssignCharacters(*t->Characters, u"$41-$4C");
  return t;
}

class TemplateToFontThreadTest : public ::testing::Test {
 protected:
  // Builds a fresh thread on the same container, stage and finishing step. The record vectors are
  // not cleared, so a test with a second run clears those it compares. Whatever a test installs on
  // the thread itself, such as FastClock, has to come after this call.
  void Make(std::vector<std::filesystem::path> aNames, const TBitmap32* aImage = nullptr) {
    thread = std::make_unique<TTemplateToFontThread>(container, *tmpl, aImage, aNames, u"My Hand", fsfsBold,
                                                     u"(c) me", TGenerationSettings{});
    thread->SetPageStage(&stage);
    thread->SetFinishing(&finishing);
    thread->CellPauseMs = 0;
    // The clock stands still unless a test moves ticks, so progress reports after the first are
    // dropped as too early until an error makes them due.
    thread->SetTickSource([this] { return ticks; });
    thread->SetPageFiles(
        [this](const std::filesystem::path& aName) {
          // The name is logged before anything can throw. bad-count.png fails here and again in
          // the loader; other names that start with bad count as one page and fail only when
          // loaded.
          counted.push_back(aName.string());
          if (aName.string() == "bad-count.png") throw Exception(u"cannot count");
          return aName.extension() == ".tif" ? 2 : 1;
        },
        [this](TBitmap32& aPage, const std::filesystem::path& aName, int32_t aFrame) {
          loaded.push_back(aName.string() + "#" + std::to_string(aFrame));
          if (aName.string().rfind("bad", 0) == 0) throw Exception(u"cannot load");
          aPage.SetSize(20 + aFrame, 20);
        });
    thread->OnError = [this](TTemplateToFontThread&, int32_t aCode, int32_t aPage, TTextView aMessage) {
      events.push_back("error " + std::to_string(aCode) + " page " + std::to_string(aPage));
      messages.push_back(ToUtf8(aMessage));
    };
    thread->OnProgress = [this](TTemplateToFontThread&, TTextView aMessage, int32_t aCurrent, int32_t aTotal) {
      events.push_back(ToUtf8(aMessage) + " " + std::to_string(aCurrent) + "/" + std::to_string(aTotal));
    };
    thread->OnFinished = [this](TTemplateToFontThread&) { events.push_back("finished"); };
    // Adds the same counter on every Make and never resets it, so Dispatches() is compared only
    // after a test's first Make.
    container.AddListener(dispatchCounter);
  }
  void Run() {
    thread->Start();
    ASSERT_TRUE(thread->WaitFor(120000));
  }
  // Each report is due: the clock runs a second per call.
  void FastClock() {
    thread->SetTickSource([this] { return ticks += 1000; });
  }

  // Declared before stage, which keeps a reference to it, and before thread: members are destroyed
  // in reverse order, so the thread goes before the container, template, stage and finishing step
  // it was given.
  TFontContainer container;
  std::unique_ptr<TFontTemplate> tmpl = ThreePageTemplate();
  TFakePageStage stage{container};
  TFakeFinishing finishing;
  std::unique_ptr<TTemplateToFontThread> thread;
  uint32_t ticks = 1000;
  // Each outermost EndUpdate dispatches once.
  struct TDispatchCounter : IFontContainerEventListener {
    int32_t Count = 0;
    void BeginDispatch(TFontContainerEventManager&) override { ++Count; }
    void EndDispatch(TFontContainerEventManager&) override {}
    void FontChanged(TFontContainerEventManager&, TFontChangeStates) override {}
    void GlyphsInserted(TFontContainerEventManager&, TGlyphListEx&) override {}
    void GlyphsChanged(TFontContainerEventManager&, TGlyphListEx&) override {}
    void GlyphsDeleted(TFontContainerEventManager&, TGlyphListEx&) override {}
    void GlyphPropertiesChanged(TFontContainerEventManager&, TGlyphListEx&) override {}
    void GlyphOutlineSelectionChanged(TFontContainerEventManager&, TGlyphListEx&) override {}
    void GlyphSyncSelection(TFontContainerEventManager&) override {}
  };
  std::shared_ptr<TDispatchCounter> dispatchCounter = std::make_shared<TDispatchCounter>();
  int32_t Dispatches() const { return dispatchCounter->Count; }
  std::vector<std::string> events, messages, counted, loaded;
};

TEST_F(TemplateToFontThreadTest, SuccessfulRunCallsEveryStageInOrder) {
  Make({"p1.png", "p2.png"});
  FastClock();
  Run();
  EXPECT_EQ(stage.Seen, (std::vector<std::pair<int32_t, int32_t>>{{1, 20}, {2, 20}}));
  EXPECT_EQ(finishing.Calls, (std::vector<std::string>{"spots", "optimize 0", "case", "derived",
                                                       "naming My Hand 3 (c) me", "metrics", "ranges"}));
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100", "Removing unwanted spots 46/100",
                                              "Set font naming fields 47/100", "Calculating font metrics 50/100",
                                              "Calculating metrics 100/100", "Done 100/100", "finished"}));
  // The whole run sits in one update bracket, so listeners get a single dispatch for all six
  // glyphs.
  EXPECT_EQ(Dispatches(), 1);
  EXPECT_FALSE(container.IsUpdating());
}

TEST_F(TemplateToFontThreadTest, MoreNamesThanPagesFailsBeforeAnyRead) {
  // Four names for three pages are refused on the number of names alone, without opening a file to
  // count its frames.
  Make({"a.png", "b.png", "c.png", "d.png"});
  Run();
  EXPECT_TRUE(counted.empty());
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100", "error 5 page -1", "Done 100/100",
                                              "finished"}));
  EXPECT_EQ(messages.at(0), "Wrong number of pages; expecting 3 but received 4.");
  EXPECT_TRUE(finishing.Calls.empty());
}

TEST_F(TemplateToFontThreadTest, NoNamesGivesCodeSix) {
  Make({});
  Run();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "No pages; expecting 3.");
}

TEST_F(TemplateToFontThreadTest, ErrorOnPageTwoLeavesPageThreeUnread) {
  Make({"p1.png", "p2.png", "p3.png"});
  stage.OnPage = [](IGenerationRun& aRun, int32_t aPage) {
    if (aPage == 2) aRun.ReportError(3, aPage, u"corners");
  };
  // Reading ahead could load page 3 while page 2 is still in the stage, so it is switched off to
  // make the list of loads exact.
  thread->ReadPagesAhead = false;
  Run();
  EXPECT_EQ(loaded, (std::vector<std::string>{"p1.png#0", "p2.png#0"}));
  EXPECT_TRUE(finishing.Calls.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100", "error 3 page 2", "Done 100/100",
                                              "finished"}))
      << "an error makes the final report due";
  EXPECT_EQ(Dispatches(), 1);
}

// What a run shows of itself: every event, message, page seen and stage called.
struct TRunRecord {
  std::vector<std::string> Events, Messages, Calls;
  std::vector<std::pair<int32_t, int32_t>> Seen;
  bool operator==(const TRunRecord&) const = default;
};

std::ostream& operator<<(std::ostream& aOut, const TRunRecord& r) {
  for (const auto& e : r.Events) aOut << e << "; ";
  for (const auto& m : r.Messages) aOut << m << "; ";
  for (const auto& [page, width] : r.Seen) aOut << "page " << page << " width " << width << "; ";
  return aOut;
}

TEST_F(TemplateToFontThreadTest, ReadingAheadChangesNothingTheRunShows) {
  struct TCase {
    std::vector<std::filesystem::path> Names;
    int32_t FailingPage;  // the stage reports code 3 there; 0 for none
    std::vector<std::pair<int32_t, int32_t>> Seen;
  };
  // No case has more than three names, so all pass the first count check and any trouble comes
  // later. An empty name uses up a page number without a picture: "" and two.tif give pages 2 and
  // 3, 20 and 21 wide. With two.tif, "" and p3.png, the frames are pages 1 and 2 and the empty
  // name is page 3; p3.png would be page 4 of three and never reaches the stage.
  const std::vector<TCase> cases = {
      {{"p1.png", "p2.png", "p3.png"}, 0, {{1, 20}, {2, 20}, {3, 20}}},
      {{"p1.png", "bad-load.png", "p3.png"}, 0, {{1, 20}}},
      {{"p1.png", "p2.png", "bad-load.png"}, 0, {{1, 20}, {2, 20}}},
      {{"p1.png", "bad-count.png", "p3.png"}, 0, {{1, 20}}},
      {{"p1.png", "p2.png", "p3.png"}, 2, {{1, 20}, {2, 20}}},
      {{"", "two.tif"}, 0, {{2, 20}, {3, 21}}},
      {{"two.tif", "p3.png"}, 0, {{1, 20}, {2, 21}, {3, 20}}},
      {{"two.tif", "", "p3.png"}, 0, {{1, 20}, {2, 21}}},
      {{"p1.png", "two.tif"}, 1, {{1, 20}}},
      {{"bad-count.png", "p2.png"}, 0, {}},
  };
  for (const TCase& c : cases) {
    std::vector<TRunRecord> records;
    // The run without reading ahead comes first as the reference: records[0] is checked against
    // the table and records[1] against records[0].
    for (bool ahead : {false, true}) {
      events.clear();
      messages.clear();
      finishing.Calls.clear();
      stage.Seen.clear();
      Make(c.Names);
      FastClock();
      thread->ReadPagesAhead = ahead;
      stage.OnPage = [&c](IGenerationRun& aRun, int32_t aPage) {
        aRun.ReportProgress(u"page " + IntToText(aPage), aPage);
        if (aPage == c.FailingPage) aRun.ReportError(3, aPage, u"corners");
      };
      Run();
      records.push_back({events, messages, finishing.Calls, stage.Seen});
    }
    const std::string name = c.Names.back().string() + " of " + std::to_string(c.Names.size());
    EXPECT_EQ(records[0].Seen, c.Seen) << name;
    EXPECT_EQ(records[1], records[0]) << name;
  }
}

TEST_F(TemplateToFontThreadTest, ADecodeErrorOnPageTwoOfThreeComesAfterPageOne) {
  // Reading ahead may meet the failure of page 2 while page 1 is still in the stage. The error has
  // to wait until page 1 has made its report, and page 3 must not reach the stage.
  Make({"p1.png", "bad-load.png", "p3.png"});
  FastClock();
  stage.OnPage = [](IGenerationRun& aRun, int32_t aPage) { aRun.ReportProgress(u"page " + IntToText(aPage), aPage); };
  Run();
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100", "page 1 1/100", "error 7 page 2",
                                              "Done 100/100", "finished"}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Could not load template page number 2 bad-load.png. cannot load"}));
  EXPECT_TRUE(finishing.Calls.empty());
}

TEST_F(TemplateToFontThreadTest, TerminateLeavesNoReadRunning) {
  Make({"p1.png", "p2.png", "p3.png"});
  // Atomic because a page may be read on a different thread from the one that runs the stage.
  std::atomic<int32_t> reading{0}, reads{0};
  thread->SetPageFiles([](const std::filesystem::path&) { return 1; },
                       [&](TBitmap32& aPage, const std::filesystem::path&, int32_t) {
                         ++reading;
                         ++reads;
                         std::this_thread::sleep_for(std::chrono::milliseconds(100));
                         aPage.SetSize(20, 20);
                         --reading;
                       });
  // Terminates from inside page 1, when the slow read of page 2 may be under way. The thread has
  // to wait for that read before it ends, since the reader writes to locals of this test.
  stage.OnPage = [this](IGenerationRun&, int32_t) { thread->Terminate(); };
  Run();
  EXPECT_EQ(reading.load(), 0) << "a page was still being read after the thread ended";
  EXPECT_EQ(stage.Seen.size(), 1u);
  EXPECT_LE(reads.load(), 2) << "nothing is read beyond the next page";
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100"}));
  EXPECT_FALSE(container.IsUpdating());
}

TEST_F(TemplateToFontThreadTest, TiffFramesAndEmptyNamesNumberThePages) {
  Make({"", "two.tif"});
  Run();
  EXPECT_EQ(stage.Seen, (std::vector<std::pair<int32_t, int32_t>>{{2, 20}, {3, 21}}));
  EXPECT_EQ(loaded, (std::vector<std::string>{"two.tif#0", "two.tif#1"}));
}

TEST_F(TemplateToFontThreadTest, LoadFailuresGiveCodeSeven) {
  Make({"p1.png", "bad-load.png"});
  Run();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Could not load template page number 2 bad-load.png. cannot load");
  EXPECT_EQ(events.at(1), "error 7 page 2");

  events.clear();
  messages.clear();
  loaded.clear();
  // A failed count does not end the attempt: loading is still tried, so page 1 reports two errors.
  Make({"bad-count.png"});
  Run();
  EXPECT_EQ(messages, (std::vector<std::string>{"Could not load template page number 1 bad-count.png. cannot count",
                                                "Could not load template page number 1 bad-count.png. cannot load"}));
}

TEST_F(TemplateToFontThreadTest, FourGlyphsOrFewerIsAnEmptyTemplate) {
  Make({"p1.png"});
  stage.GlyphsPerPage = 4;
  Run();
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100", "error 4 page -1", "Done 100/100",
                                              "finished"}));
  EXPECT_EQ(messages.at(0),
            "Empty template pages; could not detect outlines. Please make sure you've written letters in the "
            "predefined boxes.");
  EXPECT_TRUE(finishing.Calls.empty());
}

TEST_F(TemplateToFontThreadTest, EscapedExceptionGivesCode999Alone) {
  Make({"p1.png"});
  // An exception that leaves the stage ends the run with code 999 and no page number. Unlike after
  // ReportError, neither Done nor finished follows, but the update bracket still closes.
  stage.OnPage = [](IGenerationRun&, int32_t) { throw std::runtime_error("not ours"); };
  Run();
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100", "error 999 page -1"}));
  EXPECT_EQ(messages.at(0), "not ours");
  EXPECT_FALSE(container.IsUpdating());
  EXPECT_EQ(Dispatches(), 1);

  events.clear();
  Make({"p1.png"});
  stage.OnPage = [](IGenerationRun&, int32_t) { throw std::bad_alloc(); };
  Run();
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100", "error 999 page -1"}));
}

TEST_F(TemplateToFontThreadTest, AfterTerminateNoEventButTheBracketCloses) {
  Make({"p1.png", "p2.png"});
  stage.OnPage = [this](IGenerationRun& aRun, int32_t) {
    thread->Terminate();
    aRun.ReportProgress(u"late", 5);
    aRun.ReportError(2, 1, u"late");
    aRun.ShowCellContent(TBitmap32(2, 2));
  };
  Run();
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100"}));
  EXPECT_EQ(stage.Seen.size(), 1u);
  EXPECT_FALSE(container.IsUpdating());
  EXPECT_EQ(Dispatches(), 1);
}

TEST_F(TemplateToFontThreadTest, ReportsWithin200MsAreDroppedButNotAfterAnError) {
  Make({"p1.png"});
  stage.OnPage = [this](IGenerationRun& aRun, int32_t) {
    // The last report let through was at 1000. 1200 is exactly 200 ms later and still dropped;
    // 1201 passes. After the error, a report only 49 ms after the last one passes, and so does
    // Done at the same tick.
    ticks = 1100;
    aRun.ReportProgress(u"dropped", 10);
    ticks = 1200;
    aRun.ReportProgress(u"dropped too", 11);
    ticks = 1201;
    aRun.ReportProgress(u"due", 12);
    ticks = 1250;
    aRun.ReportError(3, 1, u"corners");
    aRun.ReportProgress(u"due after the error", 13);
  };
  Run();
  EXPECT_EQ(events, (std::vector<std::string>{"Initializing font 0/100", "due 12/100", "error 3 page 1",
                                              "due after the error 13/100", "Done 100/100", "finished"}));
}

TEST_F(TemplateToFontThreadTest, TheClockMayWrap) {
  // Unsigned subtraction carries across the wrap: 0x10 - 0xFFFFFFA0 is 0x70, or 112, and 0x80 -
  // 0xFFFFFFA0 is 0xE0, or 224. Comparing the tick values directly would see time run backwards.
  ticks = 0xFFFFFFA0u;
  Make({"p1.png"});
  stage.OnPage = [this](IGenerationRun& aRun, int32_t) {
    ticks = 0x10;  // 112 ms later
    aRun.ReportProgress(u"dropped", 10);
    ticks = 0x80;  // 224 ms later
    aRun.ReportProgress(u"due", 11);
  };
  stage.GlyphsPerPage = 0;
  Run();
  EXPECT_EQ(events.at(1), "due 11/100");
}

TEST_F(TemplateToFontThreadTest, OnePageInMemoryAndTheCornerThreshold) {
  TBitmap32 page(33, 20);
  Make({}, &page);
  thread->SetThreshold(150);
  // The corner threshold lies above the plain one, but not by a fixed step: 25 above at 150, 1
  // above at 230.
  EXPECT_EQ(thread->BlackThresholdCorners(), 175);
  thread->SetThreshold(230);
  EXPECT_EQ(thread->BlackThresholdCorners(), 231);
  stage.GlyphsPerPage = 5;
  FastClock();
  Run();
  EXPECT_EQ(stage.Seen, (std::vector<std::pair<int32_t, int32_t>>{{1, 33}}));
  EXPECT_EQ(events.back(), "finished");
  EXPECT_EQ(finishing.Calls.size(), 7u);
}

TEST_F(TemplateToFontThreadTest, ScaleOfAHandEditedSettingsFileIsClamped) {
  TGenerationSettings settings;
  settings.FontGenerationScale = 1000;
  // Built directly because Make passes default settings. The thread is never started, so the clamp
  // does not depend on a run.
  TTemplateToFontThread t(container, *tmpl, nullptr, {}, u"x", fsfsRegular, u"", settings);
  EXPECT_EQ(t.Settings().FontGenerationScale, 200);
}

}  // namespace
}  // namespace glyphtide
