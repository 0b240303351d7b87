// The font step's metrics and kerning commands on the main road's font,
// measured once (no peer): the adjust-metrics dialog's Update drawing the
// picture of a 20-character text, and Adjust Metrics and Add Kerning end
// to end, each with its preview export. Each command's time is split into
// the dialog, the job behind the progress dialog and the preview export.
//
//   build-bench/bench/metrics_commands_timing [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/main_road_window.h"
#include "container/font_container.h"
#include "services/message_buttons.h"
#include "services/widgets/qt_text.h"
#include "shell/data_modules.h"
#include "shell/generation/adjust_metrics_form.h"
#include "shell/main_window/main_form.h"
#include "shell/progress_dialog.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using bench::Median;
using bench::Minimum;
using bench::Require;
using bench::SecondsOf;

constexpr char kPreviewText[] = "Handwriting Preview!";  // 20 characters

void PrintFigure(const char* aName, const std::vector<double>& aSeconds) {
  std::printf("%-40s median %9.2f ms  min %9.2f ms\n", aName, Median(aSeconds) * 1e3, Minimum(aSeconds) * 1e3);
}

// A failed job leaves its progress dialog open on the error, waiting for
// Close: report the error and close it, so the run ends instead of waiting.
void CloseFailedProgress() {
  auto* dialog = qobject_cast<TProgressDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr || dialog->btnCancel->text() != "Close") return;
  std::fprintf(stderr, "job failed: %s\n", dialog->lblAction->text().toStdString().c_str());
  dialog->btnCancel->click();
}

// The parts of one command: the job behind the progress dialog and the
// preview font's export behind its own.
struct TCommandParts {
  std::vector<double> Total, Job, PreviewExport;
};

void HookParts(TMainFormGlyphtide& aWindow, TCommandParts*& aCurrent) {
  aWindow.MetricsStepHooks.RunOptical = [&aWindow, &aCurrent](TProgressThreadEx& aThread, TOpticalMetrics&,
                                                               TTextView aTitle) {
    TActionStatus status;
    aCurrent->Job.push_back(SecondsOf([&] { status = RunProgressDialog(&aWindow, aThread, aTitle); }));
    return status;
  };
  aWindow.FontStepHooks.RunExport = [&aWindow, &aCurrent](TProgressThreadEx& aThread, TTextView aTitle) {
    TActionStatus status;
    QTimer errorWatch;
    QObject::connect(&errorWatch, &QTimer::timeout, [] { CloseFailedProgress(); });
    errorWatch.start(50);
    aCurrent->PreviewExport.push_back(SecondsOf([&] { status = RunProgressDialog(&aWindow, aThread, aTitle); }));
    Require(status.IsSucceeded(), "the preview export failed");
    return status;
  };
}

std::vector<double> TimeUpdate(TMainFormGlyphtide& aWindow, int aRounds, double& aFirst) {
  TFontMaster* master = aWindow.fFontContainer->FontMasters().DefaultMaster();
  Require(master != nullptr, "no default master");
  auto dialog = CreateForm<TAdjustMetricsForm>(aWindow.Settings(), *aWindow.fFontContainer, *master, &aWindow);
  dialog->Initialize();
  dialog->edPreview->setText(kPreviewText);
  aFirst = SecondsOf([&] { dialog->UpdatePreview(); });
  std::vector<double> seconds;
  for (int round = 0; round < aRounds; ++round) seconds.push_back(SecondsOf([&] { dialog->UpdatePreview(); }));
  Require(dialog->PreviewLines().First.size() == 20, "the preview does not place 20 glyphs");
  return seconds;
}

int Run(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir home;
  Require(home.isValid(), "no temporary folder");
  const std::filesystem::path folder = home.path().toStdString();
  TDataModules modules;
  auto window = bench::NewBenchWindow(folder);
  bench::FillMainRoadPages(*window, folder);
  bench::GenerateMainRoadFont(*window);
  std::printf("font: %d glyphs; %d rounds\n", window->fFontContainer->Count(), rounds);

  double first = 0;
  const std::vector<double> update = TimeUpdate(*window, rounds * 4, first);
  std::printf("\nthe dialog's Update, \"%s\"\n", kPreviewText);
  std::printf("%-40s %9.2f ms\n", "first Update", first * 1e3);
  PrintFigure("Update", update);

  TCommandParts metrics, kerning;
  TCommandParts* current = nullptr;
  HookParts(*window, current);
  window->MetricsStepHooks.ShowAdjustMetrics = [](TAdjustMetricsForm&) { return int(mrOk); };
  for (int round = 0; round < rounds; ++round) {
    current = &metrics;
    metrics.Total.push_back(SecondsOf([&] { window->btnFontAdjustMetrics->click(); }));
    current = &kerning;
    kerning.Total.push_back(SecondsOf([&] { window->btnFontAutoKern->click(); }));
  }
  Require(metrics.Job.size() == size_t(rounds) && kerning.Job.size() == size_t(rounds), "a job did not run");
  Require(metrics.PreviewExport.size() == size_t(rounds) && kerning.PreviewExport.size() == size_t(rounds),
          "a preview font was not exported");
  for (auto [name, parts] : {std::pair{"Adjust Metrics", &metrics}, std::pair{"Add Kerning", &kerning}}) {
    std::printf("\n%s, end to end\n", name);
    PrintFigure("command", parts->Total);
    PrintFigure("  job behind the progress dialog", parts->Job);
    PrintFigure("  preview export behind its dialog", parts->PreviewExport);
    std::vector<double> rest;
    for (size_t i = 0; i < parts->Total.size(); ++i)
      rest.push_back(parts->Total[i] - parts->Job[i] - parts->PreviewExport[i]);
    PrintFigure("  rest (dialog, engine, preview fonts)", rest);
  }
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::ShellBenchMain(argc, argv, "metrics_commands_timing", [&] { return glyphtide::Run(argc, argv); });
}
