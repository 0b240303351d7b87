/*
 * Drives the modal dialog that runs font generation on a thread, with scripted stages in place of
 * the real page processing. MakeForm wires font, template, page and clocks, and lets Initialize
 * create the suspended thread. Run shows the dialog, and the script then sends progress, warnings,
 * errors or cells through the run interface. Scripts read the dialog through OnMainThread, which
 * makes the generation thread wait. Tests of a dialog that stays open use a polling timer inside
 * its event loop to press the button once the thread has ended.
 */
#include "shell/generation/generate_outlines_form.h"

#include <atomic>
#include <functional>

#include <QTimer>

#include <gtest/gtest.h>

#include "container/font_container.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// The page stage runs the test's script on the thread.
class TScriptedStages : public TGenerationStages, private ITemplatePageStage, private IGenerationFinishing {
 public:
  using TScript = std::function<void(IGenerationRun& aRun)>;
  // The script may be empty as long as the thread is never started, since calling an empty
  // function throws.
  explicit TScriptedStages(TScript aScript) : fScript(std::move(aScript)) {}
  // One object plays both roles. The stage interfaces are private bases, so the run can reach them
  // only through these two accessors.
  ITemplatePageStage& PageStage() override { return *this; }
  IGenerationFinishing& Finishing() override { return *this; }

 private:
  // The page is ignored: what a run does is decided by the script, called on the generation
  // thread.
  void ProcessPage(IGenerationRun& aRun, const TBitmap32&) override { fScript(aRun); }
  // The remaining steps do nothing, so the font and the reports hold only what the script or the
  // test puts there.
  void RemoveUnwantedSpots() override {}
  void OptimizeOutlines(TSmoothType) override {}
  void AddMissingLetterCase() override {}
  void AddDerivedCharacters() override {}
  void SetNamingAndStyle(TTextView, TFontSubfamilyStyle, TTextView) override {}
  void CalculateFontMetrics(const std::function<void(int32_t)>&) override {}
  void SetRangesAndVendor() override {}

  TScript fScript;
};

// Runs aStep on the main thread, from the thread, and waits for it.
void OnMainThread(const std::function<void()>& aStep) { TThreadEx::Synchronize(aStep); }

// Holds what a form points to: template, font, page and progress. The forms are locals of the
// tests and are destroyed first.
class GenerateOutlinesFormTest : public ::testing::Test {
 protected:
  GenerateOutlinesFormTest() {
    fTemplates.AddBuiltInTemplates();
    // Takes the first built-in template with a single page, to go with the one page image. The
    // pointer stays null when there is none.
    for (int32_t i = 0; i < fTemplates.Count() && !fTemplate; ++i)
      if (fTemplates.Items(i)->NumPages() == 1) fTemplate = fTemplates.Items(i);
    fFont.Init(false, 0);
    // Any small picture will do, because the scripted stage does not look at it.
    fPage.SetSize(4, 4);
  }

  // The order matters: fields, clock and stages factory are set before Initialize, and the
  // thread's own settings after it, because the thread object is there only then.
  std::unique_ptr<TGenerateOutlinesForm> MakeForm(TScriptedStages::TScript aScript) {
    auto form = CreateForm<TGenerateOutlinesForm>(nullptr, &fProgress);
    form->fFontContainer = &fFont;
    form->TheFontTemplate = fTemplate;
    form->TheSourceImage = &fPage;
    form->TheFontName = u"My Hand";
    form->SetTickSource([this] { return fClock.load(); });
    // The lambda owns the script and gives each set of stages its own copy, so the script outlives
    // this function.
    form->SetStagesFactory(
        [script = std::move(aScript)](TTemplateToFontThread&) { return std::make_unique<TScriptedStages>(script); });
    form->Initialize();
    // Every report of the thread goes out at once.
    form->TheTemplateToFontThread()->SetTickSource([this] { return fThreadClock += 1000; });
    // Removes the wait between cells, which would only slow the tests down.
    form->TheTemplateToFontThread()->CellPauseMs = 0;
    return form;
  }

  // Shows the dialog modally; a dialog still open after 30 s is cancelled.
  static int Run(TGenerateOutlinesForm& aForm) {
    // Turns a hang into a failure: if the dialog is still open after the time limit, the guard
    // reports it and presses cancel. Being local, it is gone once exec() returns.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &aForm, [&aForm] {
      ADD_FAILURE() << "the dialog did not close";
      aForm.btnCancel->click();
    });
    guard.start(30000);
    return aForm.exec();
  }

  // Enough glyphs for the run to count as writing.
  void AddGlyphs() {
    for (int i = 0; i < 8; ++i) fFont.AddGlyph();
  }

  TFontTemplates fTemplates;
  // Points into fTemplates, which must stay unchanged while a form uses it.
  const TFontTemplate* fTemplate = nullptr;
  TFontContainer fFont;
  TBitmap32 fPage;
  TApplicationProgress fProgress;
  // The dialog's clock in milliseconds. Scripts set it on the generation thread, hence the atomic
  // type.
  std::atomic<uint32_t> fClock{0};
  // Advances by 1000 with each reading, so to the thread a second has passed each time it looks.
  std::atomic<uint32_t> fThreadClock{0};
};

// The style words follow the name, and the regular style adds none. The forms are built by hand
// here because no run is started.
TEST_F(GenerateOutlinesFormTest, TheCaptionNamesTheFullFontName) {
  ASSERT_NE(fTemplate, nullptr);
  struct TCase {
    TFontSubfamilyStyle Style;
    const char* Caption;
  };
  for (const TCase c :
       {TCase{fsfsBoldItalic, "Generating Font: My Hand Bold Italic"},
        TCase{fsfsItalic, "Generating Font: My Hand Italic"}, TCase{fsfsBold, "Generating Font: My Hand Bold"},
        TCase{fsfsRegular, "Generating Font: My Hand"}}) {
    auto form = CreateForm<TGenerateOutlinesForm>(nullptr, &fProgress);
    form->fFontContainer = &fFont;
    form->TheFontTemplate = fTemplate;
    form->TheFontName = u"My Hand";
    form->TheFontStyle = c.Style;
    form->SetStagesFactory([](TTemplateToFontThread&) { return std::make_unique<TScriptedStages>(nullptr); });
    form->Initialize();
    EXPECT_EQ(form->windowTitle(), c.Caption);
    ASSERT_NE(form->TheTemplateToFontThread(), nullptr);
    // Initialize only prepares the thread. This is also why an empty script can be given above.
    EXPECT_TRUE(form->TheTemplateToFontThread()->Suspended());
  }
}

// The estimate comes from the pace so far: none in the first 2 s or the
// first tenth of the work, then the rest at that pace, averaged with the
// estimate before. A job of 4 s never speaks of minutes.
TEST_F(GenerateOutlinesFormTest, TimeLeftFollowsTheProgress) {
  struct TStep {
    uint32_t Clock;
    int32_t Percent;
    const char* TimeLeft;
  };
  // 10 s at 50 percent leaves 10 s. At 20 s and 60 percent the pace gives 20 x 40 / 60 = 13.3 s,
  // averaged with 10 to 11.7 and shown as 11. In the third run 60 s at 25 percent leaves 180 s,
  // shown as 3 minutes.
  const std::vector<std::vector<TStep>> runs = {
      {{1000, 4, ""}, {1500, 30, ""}, {2000, 50, "About 2 seconds remaining."},
       {3000, 75, "About 1 second remaining."}, {3900, 98, "Almost done..."}},
      {{500, 50, ""}, {10000, 50, "About 10 seconds remaining."}, {20000, 60, "About 11 seconds remaining."}},
      {{5000, 5, ""}, {60000, 25, "About 3 minutes remaining."}},
  };
  for (const auto& steps : runs) {
    // Reset before the form is made, since the elapsed time is counted from the start of the run.
    fClock = 0;
    std::vector<QString> shown;
    std::vector<QString> infos;
    // The script is written before the form exists, so it reaches the dialog through this pointer.
    // It is filled in before Run starts the thread.
    TGenerateOutlinesForm* dialog = nullptr;
    auto form = MakeForm([&](IGenerationRun& aRun) {
      AddGlyphs();
      for (const TStep& step : steps) {
        fClock = step.Clock;
        aRun.ReportProgress(u"Tracing cells\nof page 1", step.Percent);
        // The labels are read on the main thread while the generation thread waits, so the two
        // vectors need no lock.
        OnMainThread([&] {
          shown.push_back(dialog->lblTimeLeft->text());
          infos.push_back(dialog->lblInfo->text());
        });
      }
    });
    dialog = form.get();
    EXPECT_EQ(Run(*form), mrOk);
    ASSERT_EQ(shown.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(shown[i], steps[i].TimeLeft) << i;
      // The message has two lines and the label shows the first.
      EXPECT_EQ(infos[i], "Tracing cells") << i;
    }
    EXPECT_FALSE(fProgress.InProgress());
  }
}

// Pages given in another order report a stage's progress from its own
// start: the bar stays where it was and the estimate does not grow; a run
// that ends with a warning shows a full bar while it waits for OK.
TEST_F(GenerateOutlinesFormTest, TheBarOnlyMovesForwardAndEndsFull) {
  struct TStep {
    uint32_t Clock;
    int32_t Percent;
    int Bar;
    const char* TimeLeft;
  };
  // At 3 s and 45 percent the pace gives 3.67 s, shown as 3. The reports of 12 and 30 percent
  // change neither bar nor text. At 4 s and 46 percent it gives 4.70 s, averaged with 3.67 to 4.18
  // and shown as 4.
  const std::vector<TStep> steps = {{1000, 10, 10, ""},
                                    {3000, 45, 45, "About 3 seconds remaining."},
                                    {3100, 12, 45, "About 3 seconds remaining."},
                                    {3200, 30, 45, "About 3 seconds remaining."},
                                    {4000, 46, 46, "About 4 seconds remaining."},
                                    {4100, 43, 46, "About 4 seconds remaining."}};
  std::vector<int> bars;
  std::vector<QString> shown;
  TGenerateOutlinesForm* dialog = nullptr;
  AddGlyphs();
  auto form = MakeForm([&](IGenerationRun& aRun) {
    // The warning keeps the dialog open after the run, which leaves time to read the bar in its
    // final state.
    aRun.ReportWarning(1, u"Page 1 was upside down and has been turned.");
    for (const TStep& step : steps) {
      fClock = step.Clock;
      aRun.ReportProgress(u"Processing individual characters", step.Percent);
      OnMainThread([&] {
        bars.push_back(dialog->ProgressBar1->value());
        shown.push_back(dialog->lblTimeLeft->text());
      });
    }
  });
  dialog = form.get();
  // Stays -1 if the poll never gets to its checks, so the comparison at the end cannot pass by
  // accident.
  int barWhenDone = -1;
  // Fires once exec() is handling events. The poll has to be started from inside the modal loop,
  // because the code after Run waits for the dialog to close.
  QTimer::singleShot(0, form.get(), [&] {
    QTimer* poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, dialog, [&, poll] {
      // WaitFor(0) asks without blocking. The thread may end before the dialog has handled its
      // last report, so AllowClose must agree as well.
      if (!dialog->TheTemplateToFontThread()->WaitFor(0) || !dialog->AllowClose()) return;
      // Stopped before the click, so the checks do not run a second time while the dialog closes.
      poll->stop();
      barWhenDone = dialog->ProgressBar1->value();
      EXPECT_EQ(dialog->lblInfo->text(), "Done");
      dialog->btnCancel->click();
    });
    poll->start(10);
  });
  EXPECT_EQ(Run(*form), mrOk);
  ASSERT_EQ(bars.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(bars[i], steps[i].Bar) << i;
    EXPECT_EQ(shown[i], steps[i].TimeLeft) << i;
  }
  EXPECT_EQ(barWhenDone, 100);
}

TEST_F(GenerateOutlinesFormTest, TimeLeftTexts) {
  struct TCase {
    int64_t Seconds;
    double Done;
    const char16_t* Text;
  };
  // 125 s splits into 2 minutes and 5 seconds, and a part of zero seconds is left out, as for 60.
  // With no seconds left the text depends on the share done: 0.26 gives "Almost done...", while
  // 0.25 still gives nothing.
  const TCase cases[] = {{60, 0.5, u"About 1 minute remaining."},
                         {125, 0.5, u"About 2 minutes and 5 seconds remaining."},
                         {61, 0.5, u"About 1 minute and 1 second remaining."},
                         {1, 0.1, u"About 1 second remaining."},
                         {28, 0.6, u"About 28 seconds remaining."},
                         {0, 0.26, u"Almost done..."},
                         {0, 0.25, u""}};
  for (const TCase& c : cases)
    EXPECT_EQ(Show(TGenerateOutlinesForm::TimeLeftText(c.Seconds, c.Done)), Show(c.Text)) << c.Seconds;
}

// The first line of the error text must survive the later progress report, and the dialog must not
// close while the thread still runs.
TEST_F(GenerateOutlinesFormTest, AnErrorStaysUntilClosed) {
  TGenerateOutlinesForm* dialog = nullptr;
  // Starts as true, so the false expected at the end shows that the script really asked the
  // dialog.
  bool closable = true;
  auto form = MakeForm([&](IGenerationRun& aRun) {
    aRun.ReportProgress(u"Tracing", 20);
    aRun.ReportError(7, 1, u"Page 1 could not be read.\r\nThe file is damaged.");
    aRun.ReportProgress(u"Later", 40);
    OnMainThread([&] { closable = dialog->AllowClose(); });
  });
  dialog = form.get();
  QTimer::singleShot(0, form.get(), [&] {
    QTimer* poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, dialog, [&, poll] {
      // Waits for both the error to reach the dialog and the thread to end, because closing is
      // refused until then.
      if (!dialog->ErrorOccured() || !dialog->TheTemplateToFontThread()->WaitFor(0)) return;
      poll->stop();
      EXPECT_EQ(dialog->btnCancel->text(), "&Close");
      EXPECT_EQ(dialog->lblInfo->text(), "Page 1 could not be read.");
      EXPECT_EQ(dialog->BarState(), apsError);
      EXPECT_EQ(fProgress.Progress(), 100);
      // Closing the window is refused; the button closes it.
      dialog->close();
      EXPECT_TRUE(dialog->isVisible());
      dialog->btnCancel->click();
    });
    poll->start(10);
  });
  EXPECT_EQ(Run(*form), mrCancel);
  EXPECT_FALSE(closable);
  EXPECT_TRUE(form->ErrorOccured());
  EXPECT_FALSE(fProgress.InProgress());
}

// The button is the same object as cancel, but after a run with warnings it reads OK and ends the
// dialog with mrOk, so the font is kept.
TEST_F(GenerateOutlinesFormTest, WarningsStayUntilConfirmedAndTheFontIsKept) {
  TGenerateOutlinesForm* dialog = nullptr;
  AddGlyphs();
  auto form = MakeForm([&](IGenerationRun& aRun) {
    aRun.ReportWarning(1, u"Page 1 was upside down and has been turned.");
    aRun.ReportProgress(u"Processing individual characters", 20);
  });
  dialog = form.get();
  QTimer::singleShot(0, form.get(), [&] {
    QTimer* poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, dialog, [&, poll] {
      if (!dialog->TheTemplateToFontThread()->WaitFor(0) || !dialog->AllowClose()) return;
      poll->stop();
      EXPECT_TRUE(dialog->isVisible()) << "a run that warned stays open when done";
      EXPECT_EQ(dialog->lblWarnings->text(), "Page 1 was upside down and has been turned.");
      // isHidden() tells whether the label itself was hidden, whatever the state of its window.
      EXPECT_FALSE(dialog->lblWarnings->isHidden());
      EXPECT_EQ(dialog->btnCancel->text(), "&OK");
      EXPECT_FALSE(dialog->ErrorOccured());
      dialog->btnCancel->click();
    });
    poll->start(10);
  });
  EXPECT_EQ(Run(*form), mrOk);
  EXPECT_EQ(form->Warnings().size(), 1u);
  EXPECT_FALSE(fProgress.InProgress());
}

// The script reports without a break until it is stopped, so the cancel falls between reports
// still on their way. None of them may change the dialog after exec() has returned.
TEST_F(GenerateOutlinesFormTest, CancelAmidCellReportsReturnsAndNothingArrivesAfter) {
  TBitmap32 cell(6, 9);
  cell.Clear(clBlack32);
  std::atomic<int> sent{0};
  TGenerateOutlinesForm* dialog = nullptr;
  auto form = MakeForm([&](IGenerationRun& aRun) {
    int i = 0;
    while (!aRun.Stopped()) {
      aRun.ShowCellContent(cell);
      ++i;
      // The percentage runs through 10 to 59 again and again, so the run never looks finished.
      aRun.ReportProgress(u"Cell " + IntToText(i), 10 + i % 50);
      ++sent;
    }
  });
  dialog = form.get();
  QTimer::singleShot(0, form.get(), [&] {
    QTimer* poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, dialog, [&, poll] {
      // Lets at least 20 rounds go by, so that cells and texts are in flight when the button is
      // pressed.
      if (sent < 20) return;
      poll->stop();
      dialog->btnCancel->click();
    });
    poll->start(5);
  });
  EXPECT_EQ(Run(*form), mrCancel);
  EXPECT_TRUE(form->TheTemplateToFontThread()->WaitFor(0));
  // Taken after the thread has ended. Any report still queued would be delivered by
  // processEvents() below and show up as a changed strip or label.
  const QImage strip = form->CellStrip();
  EXPECT_EQ(form->lblInfo->text(), "Cancelling; please wait.");
  EXPECT_EQ(form->lblTimeLeft->text(), "");
  EXPECT_FALSE(form->btnCancel->isEnabled());
  QCoreApplication::processEvents();
  EXPECT_EQ(form->CellStrip(), strip);
  EXPECT_EQ(form->lblInfo->text(), "Cancelling; please wait.");
  EXPECT_FALSE(fProgress.InProgress());
}

// Each cell is scaled to fit the strip, enters at the right and pushes the earlier ones to the
// left. The 4 x 8 cell grows ninefold to 36 x 72, while the 960 x 48 one is limited by its width
// and is halved.
TEST_F(GenerateOutlinesFormTest, CellsRunThroughTheStripFromTheRight) {
  TGenerateOutlinesForm* dialog = nullptr;
  std::vector<QImage> strips;
  TBitmap32 narrow(4, 8);  // scaled to 36 x 72
  narrow.Clear(clBlack32);
  TBitmap32 second(2, 8);  // 18 x 72
  second.Clear(Color32(255, 0, 0));
  TBitmap32 wide(960, 48);  // wider than the strip: 480 x 24 over a cleared strip
  wide.Clear(Color32(0, 0, 255));
  TBitmap32 empty;
  auto form = MakeForm([&](IGenerationRun& aRun) {
    AddGlyphs();
    for (const TBitmap32* cell : {&narrow, &second, &empty, &wide}) {
      aRun.ShowCellContent(*cell);
      // Takes a copy after each cell, so that the next cell cannot change the strip already
      // recorded.
      OnMainThread([&] { strips.push_back(dialog->CellStrip().copy()); });
    }
  });
  dialog = form.get();
  EXPECT_EQ(Run(*form), mrOk);
  ASSERT_EQ(strips.size(), 4u);
  const int w = TGenerateOutlinesForm::kStripWidth;
  const int h = TGenerateOutlinesForm::kStripHeight;
  EXPECT_EQ(strips[0].pixel(w - 1, h - 1), qRgb(0, 0, 0));
  // 36 columns, from w - 36 to w - 1, belong to the first cell, and the next column to the left is
  // still blank.
  EXPECT_EQ(strips[0].pixel(w - 36, 0), qRgb(0, 0, 0));
  EXPECT_EQ(strips[0].pixel(w - 37, 0), qRgb(255, 255, 255));
  EXPECT_EQ(strips[1].pixel(w - 1, 0), qRgb(255, 0, 0));
  EXPECT_EQ(strips[1].pixel(w - 18, 0), qRgb(255, 0, 0));
  // The red cell holds the last 18 columns. The black one has moved left by 18 and now covers w -
  // 54 to w - 19.
  EXPECT_EQ(strips[1].pixel(w - 19, 0), qRgb(0, 0, 0));
  EXPECT_EQ(strips[1].pixel(w - 54, 0), qRgb(0, 0, 0));
  EXPECT_EQ(strips[1].pixel(w - 55, 0), qRgb(255, 255, 255));
  EXPECT_EQ(strips[2], strips[1]);  // an empty cell draws nothing
  EXPECT_EQ(strips[3].pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(strips[3].pixel(w - 1, 23), qRgb(0, 0, 255));
  // The wide cell fills rows 0 to 23, so row 24 is the first one below it.
  EXPECT_EQ(strips[3].pixel(w - 1, 24), qRgb(255, 255, 255));
  // This column lay inside the black cell before, so white here shows that the strip was cleared
  // and not just drawn over.
  EXPECT_EQ(strips[3].pixel(w - 30, h - 1), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace glyphtide
