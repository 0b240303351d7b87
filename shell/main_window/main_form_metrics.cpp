// The font step's metrics and kerning commands: Adjust Metrics (the
// dialog, then the side-bearing job behind the progress dialog), Add
// Kerning (the optical kerning job into the lookup "latn_kern") and Remove
// Kerning (the whole layout data). Each job runs inside one update bracket
// of the font and changes it only when it succeeded.
#include "container/font_container.h"
#include "handwriting/add_kerning.h"
#include "handwriting/char_metrics.h"
#include "handwriting/optical_kerning_thread.h"
#include "handwriting/optical_metrics.h"
#include "handwriting/optical_metrics_thread.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set.h"
#include "shell/generation/adjust_metrics_form.h"
#include "shell/main_window/main_form.h"
#include "shell/progress_dialog.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"

namespace glyphtide {

namespace {

constexpr char16_t kUnicodeOnly[] = u"This feature works with Unicode fonts only.";
constexpr char16_t kAdjustingMetrics[] = u"Adjusting Metrics";
constexpr char16_t kGeneratingKerning[] = u"Generating Kerning";

// Closes the font's update bracket on every path, reporting the changes.
class TFontUpdate {
 public:
  explicit TFontUpdate(TFontContainer& aFont) : fFont(aFont) { fFont.BeginUpdate(); }
  ~TFontUpdate() { fFont.EndUpdate(true); }
  TFontUpdate(const TFontUpdate&) = delete;
  TFontUpdate& operator=(const TFontUpdate&) = delete;

 private:
  TFontContainer& fFont;
};

}  // namespace

void TMainFormGlyphtide::ConnectMetricsCommands() {
  connect(btnFontAdjustMetrics, &QPushButton::clicked, this, [this] { btnFontAdjustMetricsClick(); });
  connect(btnFontAutoKern, &QPushButton::clicked, this, [this] { btnFontAutoKernClick(); });
  connect(btnFontRemoveKern, &QPushButton::clicked, this, [this] { btnFontRemoveKernClick(); });
}

bool TMainFormGlyphtide::RefuseSymbolFont() {
  if (!fFontContainer->IsSymbol()) return false;
  Prompts().MessageDlg(this, kUnicodeOnly, mtError, {mbOK});
  return true;
}

TActionStatus TMainFormGlyphtide::RunOpticalJob(TProgressThreadEx& aThread, TOpticalMetrics& aEngine,
                                                TTextView aTitle) {
  if (MetricsStepHooks.RunOptical) return MetricsStepHooks.RunOptical(aThread, aEngine, aTitle);
  return RunProgressDialog(this, aThread, aTitle);
}

// --- Adjust Metrics

void TMainFormGlyphtide::btnFontAdjustMetricsClick() {
  if (!fFontContainer) return;
  if (RefuseSymbolFont()) return;
  TFontMaster* master = fFontContainer->FontMasters().DefaultMaster();
  if (!master) return;
  auto dialog = CreateForm<TAdjustMetricsForm>(Settings(), *fFontContainer, *master, this);
  dialog->Initialize();
  const int answer = MetricsStepHooks.ShowAdjustMetrics ? MetricsStepHooks.ShowAdjustMetrics(*dialog) : dialog->exec();
  if (answer != mrOk) return;
  dialog->Finalize();
  dialog.reset();
  AdjustMetrics();
  RefreshPreviewFont();
}

void TMainFormGlyphtide::AdjustMetrics() {
  TFontMaster* master = fFontContainer->FontMasters().DefaultMaster();
  if (!master) return;
  const int32_t factor = StoredOpticalFactor(Settings());
  const int32_t figures = StoredOpticalFigures(Settings());
  TCharMetricsObjectList results;
  TOpticalMetrics engine(*fFontContainer, *master);
  engine.SetUpemPerc(factor / 100.0);
  engine.SetFaultFactor1(factor);
  engine.Figures = figures;
  // The worker goes before the engine and the list it works on.
  TOpticalMetricsThread thread;
  thread.OpticalMetrics = &engine;
  thread.vCharMetricsList = &results;
  const TFontUpdate update(*fFontContainer);
  if (!RunOpticalJob(thread, engine, kAdjustingMetrics).IsSucceeded()) return;
  fKernAutoKernSettings.SpacingFactor = factor;
  fKernAutoKernSettings.ExcludeDigits = figures == 0;
  ApplyMetricsResults(results);
  MarkFontChanged();
}

void TMainFormGlyphtide::ApplyMetricsResults(const TCharMetricsObjectList& aResults) {
  ApplyCharMetrics(*fFontContainer, aResults);
}

// --- Add Kerning

void TMainFormGlyphtide::btnFontAutoKernClick() {
  if (!fFontContainer) return;
  AddKerning(fKernAutoKernSettings);
  UpdateGUIAdvanced();
}

void TMainFormGlyphtide::AddKerning(const TKernAutoKernSettings& aSettings) {
  if (RefuseSymbolFont()) return;
  TFontMaster* master = fFontContainer->FontMasters().DefaultMaster();
  if (!master) return;
  TOpticalMetrics engine(*fFontContainer, *master);
  ConfigureKerningEngine(engine, TAddKerningSettings{aSettings.SpacingFactor, aSettings.ExcludeLowerUpper,
                                                     aSettings.ExcludeLowerLower, aSettings.UseBaseGlyphMetrics,
                                                     aSettings.TrimValue});
  // Freed unless the job succeeded.
  std::unique_ptr<TGPOSPairLookup> lookup = NewKerningLookup(*fFontContainer);
  TActionStatus status;
  {
    TOpticalKerningThread thread;
    thread.PerformOnExistingLookup = false;
    thread.Lookup = lookup.get();
    thread.OpticalMetrics = &engine;
    const TFontUpdate update(*fFontContainer);
    status = RunOpticalJob(thread, engine, kGeneratingKerning);
  }
  if (!status.IsSucceeded()) return;
  InstallKerningLookup(*fFontContainer, std::move(lookup));
  MarkFontChanged();
  RefreshPreviewFont();
}

// --- Remove Kerning

void TMainFormGlyphtide::btnFontRemoveKernClick() {
  if (!fFontContainer) return;
  // Generated fonts carry no other layout: the whole set goes.
  fFontContainer->FeatureSet().Clear(true);
  MarkFontChanged();
  RefreshPreviewFont();
  UpdateGUIAdvanced();
}

}  // namespace glyphtide
