// The font step with a font of real outlines: generation's stages load a
// fontTools subset of DejaVu Sans (glyphs, advances and character map),
// and every spacing or kerning job passes a recorder of its engine's
// settings before it runs behind the real progress dialog, or is answered
// without running.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QTimer>

#include "font_step_window_fixture.h"
#include "container/font_container_events.h"
#include "handwriting/optical_metrics.h"
#include "layout/lookups/lookup_registration.h"
#include "handwriting/optical_metrics_thread.h"
#include "shell/generation/adjust_metrics_form.h"
#include "testing/dejavu_subset.h"

namespace glyphtide::testing {

// Stages that fill the font from the subset and name it.
class TSubsetStages : public TGenerationStages, private ITemplatePageStage, private IGenerationFinishing {
 public:
  // The file path and the map are copied, but the font is only referred to and must outlive the
  // stages.
  TSubsetStages(TFontContainer& aFont, const std::filesystem::path& aFile,
                const std::vector<std::pair<int32_t, int32_t>>& aMap)
      : fFont(aFont), fFile(aFile), fMap(aMap) {}
  // The object is its own page stage and finishing step. Both bases are private, so outside code
  // reaches them only through these two functions.
  ITemplatePageStage& PageStage() override { return *this; }
  IGenerationFinishing& Finishing() override { return *this; }

 private:
  // The page's picture is ignored. Whatever was scanned, the font receives the subset's glyphs, so
  // its outlines and advances are known.
  void ProcessPage(IGenerationRun&, const TBitmap32&) override {
    LoadDejaVuSubset(fFont, fFile, fMap);
  }
  // The steps that would alter outlines, characters or metrics do nothing, so the font keeps
  // exactly what the subset holds.
  void RemoveUnwantedSpots() override {}
  void OptimizeOutlines(TSmoothType) override {}
  void AddMissingLetterCase() override {}
  void AddDerivedCharacters() override {}
  void SetNamingAndStyle(TTextView aFontName, TFontSubfamilyStyle aStyle, TTextView aCopyright) override {
    // Naming is done by the program's own class, so the font carries the name and style asked for
    // in the generation dialog.
    TGeneratedFontNaming().SetNamingFields(fFont, aFontName, aStyle, aCopyright, TGenerationSettings());
    TGeneratedFontNaming::SetStyleAttributes(fFont, aStyle, false);
  }
  void CalculateFontMetrics(const std::function<void(int32_t)>&) override {}
  void SetRangesAndVendor() override {}

  TFontContainer& fFont;
  std::filesystem::path fFile;
  std::vector<std::pair<int32_t, int32_t>> fMap;
};

// An engine's settings as a job received them.
struct TEngineSettings {
  // The order of the fields matters, because the recorder fills them by position in one braced
  // list. The -1 defaults differ from the values the tests expect.
  std::string Title;
  double UpemPerc = 0;
  double FaultFactor1 = 0;
  int32_t Figures = -1;
  bool ExcludeLowerUpper = false;
  bool ExcludeLowerLower = false;
  bool UseBaseGlyphMetrics = false;
  int32_t TrimValue = -1;
};

// Counts the container's change reports.
class TChangeReportCounter : public IFontContainerEventListener {
 public:
  int32_t Reports = 0;
  // Counting at the start of a dispatch makes one report count once, however many kinds of change
  // it carries.
  void BeginDispatch(TFontContainerEventManager&) override { ++Reports; }
  void EndDispatch(TFontContainerEventManager&) override {}
  void FontChanged(TFontContainerEventManager&, TFontChangeStates) override {}
  void GlyphsInserted(TFontContainerEventManager&, TGlyphListEx&) override {}
  void GlyphsChanged(TFontContainerEventManager&, TGlyphListEx&) override {}
  void GlyphsDeleted(TFontContainerEventManager&, TGlyphListEx&) override {}
  void GlyphPropertiesChanged(TFontContainerEventManager&, TGlyphListEx&) override {}
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, TGlyphListEx&) override {}
  void GlyphSyncSelection(TFontContainerEventManager&) override {}
};

class MetricsWindowTest : public FontStepWindowTest {
 public:
  // How a job's run ends: behind the real dialog, or answered at once.
  enum class TJobEnd { jeRun, jeCancelInDialog, jeCancelled, jeFailed };

 protected:
  void SetUp() override {
    // As the program's start registers them.
    RegisterLookupClasses();
    // The base class must run first, since Root() and Window() are used right after it.
    FontStepWindowTest::SetUp();
    fSubset = Root() / "subset.ttf";
    fMap = WriteDejaVuSubset(fSubset);
    // The string's size is in bytes, so this holds only while the subset text consists of one-byte
    // characters without repeats.
    ASSERT_EQ(fMap.size(), std::string(kSubsetText).size());  // every character once
    // The earlier hook is kept in the capture and called first, so the base fixture's preparation
    // of the dialog still happens. Only the source of the stages is then replaced.
    Window().FontStepHooks.PrepareGeneration = [this, prepare = Window().FontStepHooks.PrepareGeneration](
                                                   TGenerateOutlinesForm& aDialog) {
      prepare(aDialog);
      TFontContainer* font = aDialog.fFontContainer;
      aDialog.SetStagesFactory([this, font](TTemplateToFontThread&) {
        return std::make_unique<TSubsetStages>(*font, fSubset, fMap);
      });
    };
    TMainFormGlyphtide::TMetricsStepHooks& hooks = Window().MetricsStepHooks;
    // Stands in for showing the dialog. What the controls show is read before any answer is
    // entered, so the Shown values come from the settings alone. A real click on OK or Cancel then
    // runs the dialog's own code, including its storing of values.
    hooks.ShowAdjustMetrics = [this](TAdjustMetricsForm& aDialog) {
      ++DialogShown;
      ShownFactor = aDialog.seOpticalFactor->value();
      ShownFigures = aDialog.cbFigures->currentIndex();
      ShownText = aDialog.edPreview->text();
      ShownInfo = aDialog.lblPreviewInfo->text();
      if (DialogAnswer == mrOk) {
        if (DialogFactor) aDialog.seOpticalFactor->setValue(*DialogFactor);
        if (DialogFigures) aDialog.cbFigures->setCurrentIndex(*DialogFigures);
        aDialog.btnOk->click();
      } else {
        aDialog.btnCancel->click();
      }
      return aDialog.result();
    };
    hooks.RunOptical = [this](TProgressThreadEx& aThread, TOpticalMetrics& aEngine, TTextView aTitle) {
      // Recorded before the job runs, so a job that is then cancelled or failed still leaves its
      // entry.
      Jobs.push_back({ToUtf8(aTitle), aEngine.UpemPerc(), aEngine.FaultFactor1(), aEngine.Figures,
                      aEngine.ExcludeLowerUpper, aEngine.ExcludeLowerLower, aEngine.UseBaseGlyphMetrics,
                      aEngine.TrimValue});
      const TActionStatus status = RunJob(aThread, aTitle);
      JobResults.clear();
      // Only a spacing job has this list. After a job with another kind of thread JobResults stays
      // empty.
      if (auto* metrics = dynamic_cast<TOpticalMetricsThread*>(&aThread))
        for (int32_t i = 0; i < metrics->vCharMetricsList->Count(); ++i)
          JobResults.push_back((*metrics->vCharMetricsList)[i]);
      return status;
    };
  }

  TActionStatus RunJob(TProgressThreadEx& aThread, TTextView aTitle) {
    TActionStatus status;
    // These two ends return at once, without a progress dialog and without starting the thread.
    // The other two continue below.
    switch (JobEnd) {
      case TJobEnd::jeCancelled:
        status.Abort();
        return status;
      case TJobEnd::jeFailed:
        status.Failed();
        return status;
      default:
        break;
    }
    auto dialog = CreateForm<TProgressDialog>(&Window(), fJobProgress, aThread);
    dialog->setWindowTitle(ToQString(aTitle));
    TProgressDialog* shown = dialog.get();
    QTimer poll;
    // exec() below blocks, so the button can only be pressed from a timer inside its event loop. A
    // job left to run is closed once the button reads "Close", while a job to be cancelled gets
    // the click whatever the button says.
    QObject::connect(&poll, &QTimer::timeout, shown, [this, shown] {
      if (shown->btnCancel->text() == "Close" || JobEnd == TJobEnd::jeCancelInDialog) shown->btnCancel->click();
    });
    // An interval of 0 fires as soon as the event loop is free, which presses Cancel as early as
    // possible. Otherwise the button is checked every 10 ms.
    poll.start(JobEnd == TJobEnd::jeCancelInDialog ? 0 : 10);
    dialog->exec();
    // The result comes from the thread's final state and not from how the dialog was closed.
    return ProgressStateToActionStatus(aThread.FinishedState());
  }

  // Needs a font in the window, so the tests call Generate() first.
  TFontContainer& Font() { return *Window().fFontContainer; }
  // The default-master bearings of the glyph of a code point.
  std::pair<int32_t, int32_t> Bearings(int32_t aCodePoint) {
    // The code point must be mapped, as the index is used without a check. Tests with code points
    // from elsewhere check the index beforehand.
    const int32_t glyph = Font().GlyphIndexByCodepoint(aCodePoint);
    const TOutlineMetrics& metrics = *Font().Glyph(glyph)->DefaultMetrics();
    return {metrics.IntValueLSB(), metrics.IntValueRSB()};
  }
  std::vector<std::pair<int32_t, int32_t>> AllBearings() {
    std::vector<std::pair<int32_t, int32_t>> all;
    // The order is that of fMap, so two snapshots can be compared entry by entry.
    for (const auto& [cp, glyph] : fMap) all.push_back(Bearings(cp));
    return all;
  }

  int DialogAnswer = mrOk;
  // An empty value leaves the control as the dialog filled it. Both are used only when the answer
  // is mrOk.
  std::optional<int32_t> DialogFactor;
  std::optional<int32_t> DialogFigures;
  int DialogShown = 0;
  int ShownFactor = -1;
  int ShownFigures = -1;
  QString ShownText;
  QString ShownInfo;
  // Stays in force for all later jobs until a test changes it.
  TJobEnd JobEnd = TJobEnd::jeRun;
  std::vector<TEngineSettings> Jobs;
  // The results of the last spacing job as it ended.
  std::vector<TCharMetrics> JobResults;
  // Pairs of code point and glyph index, as the subset was written.
  std::vector<std::pair<int32_t, int32_t>> fMap;
  std::filesystem::path fSubset;

 private:
  TApplicationProgress fJobProgress;
};

}  // namespace glyphtide::testing
