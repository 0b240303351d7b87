// The font step's long commands in the main window beside the same work
// headless, on the main road's two pages: Generate through the real setup
// and generation dialogs against generate_font's run (with and without the
// 20 ms pause before each cell the generation thread makes), and Save Font
// behind the progress dialog against the exporter writing the same file.
// Rounds alternate; medians and minima, and the window's time over the
// headless one.
//
//   QT_QPA_PLATFORM=xcb xvfb-run -a build-bench/bench/window_times [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/main_road_window.h"
#include "container/font_container.h"
#include "generate_font_options.h"
#include "generate_font_run.h"
#include "shell/data_modules.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/prompts.h"
#include "shell/mp_pages.h"

namespace glyphtide {
namespace {

using bench::Median;
using bench::Minimum;
using bench::Require;
using bench::SecondsOf;

struct TFigures {
  std::vector<double> Window, Headless, HeadlessPaused;
};

void PrintLine(const char* aName, const std::vector<double>& aSeconds) {
  std::printf("  %-34s median %8.1f ms  min %8.1f ms\n", aName, Median(aSeconds) * 1e3, Minimum(aSeconds) * 1e3);
}

void PrintFigures(const char* aTitle, const TFigures& aFigures) {
  std::printf("\n%s\n", aTitle);
  PrintLine("window", aFigures.Window);
  PrintLine("headless", aFigures.Headless);
  const double window = Median(aFigures.Window), headless = Median(aFigures.Headless);
  if (!aFigures.HeadlessPaused.empty()) {
    PrintLine("headless with the cell pauses", aFigures.HeadlessPaused);
    const double paused = Median(aFigures.HeadlessPaused);
    std::printf("  window - headless with pauses       %8.1f ms\n", (window - paused) * 1e3);
  }
  std::printf("  window - headless                   %8.1f ms   ratio %.2f\n", (window - headless) * 1e3,
              window / headless);
}

// generate_font over the window's pages: generation stages and the export.
struct THeadlessRun {
  double GenerateSeconds = 0, ExportSeconds = 0;
};

THeadlessRun RunHeadless(const std::vector<std::filesystem::path>& aPages, const std::filesystem::path& aFolder,
                         uint32_t aCellPauseMs) {
  TGenerateFontOptions options;
  options.FontName = u"E2E Hand";
  options.CellPauseMs = aCellPauseMs;
  options.Pages = aPages;
  options.Output = aFolder / "headless.ttf";
  const TGenerateFontResult result = GenerateFont(options, aFolder / "headless-settings");
  Require(result.Succeeded, "the headless generation failed");
  THeadlessRun run;
  for (const TStageTime& stage : result.Stages) {
    if (stage.Name == "export") run.ExportSeconds = stage.Ms / 1e3;
  }
  run.GenerateSeconds = result.TotalMs / 1e3 - run.ExportSeconds;
  return run;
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
  std::vector<std::filesystem::path> pages;
  for (int32_t i = 0; i < window->FMPPages->GetCount(); ++i) pages.push_back(window->FMPPages->GetItem(i).FOrgFilename);
  auto& prompts = static_cast<TScriptedPrompts&>(window->Prompts());

  TFigures generation, saving;
  for (int round = 0; round < rounds; ++round) {
    window->SetNewGeneratedFont(false);  // no question about the last font
    generation.Window.push_back(SecondsOf([&] { bench::GenerateMainRoadFont(*window); }));
    TFileAnswer answer;
    answer.Accepted = true;
    answer.FileNames = {folder / "window.ttf"};
    answer.FilterIndex = 1;
    prompts.FileAnswers.push_back(answer);
    saving.Window.push_back(SecondsOf([&] { Require(window->SaveFontCommand(), "Save Font failed"); }));
    const THeadlessRun headless = RunHeadless(pages, folder, 0);
    generation.Headless.push_back(headless.GenerateSeconds);
    saving.Headless.push_back(headless.ExportSeconds);
    generation.HeadlessPaused.push_back(RunHeadless(pages, folder, 20).GenerateSeconds);
  }
  std::printf("font: %d glyphs from %zu pages; %d rounds\n", window->fFontContainer->Count(), pages.size(), rounds);
  PrintFigures("Generate (setup dialog to the font in the window)", generation);
  PrintFigures("Save Font (a TrueType file)", saving);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::ShellBenchMain(argc, argv, "window_times", [&] { return glyphtide::Run(argc, argv); });
}
