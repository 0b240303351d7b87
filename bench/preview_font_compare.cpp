// The preview font of the main road's font beside fontTools. The font:
// "Basic and Extended Characters" saved as 300-dpi pictures by the main
// window, written in with DejaVu Sans glyphs, opened in the window and
// generated as "E2E Hand". Ours: the window's RefreshPreviewFont (the
// export to memory, whose progress dialog shows only after 300 ms, the
// process-private font, the memo's font). The peer: fontTools reads the
// saved font whole (every table and glyph decompiled) and times
// TTFont.save(BytesIO()). Rounds
// alternate; medians, minima and the ratio are printed, then where our
// time goes: the export as the window runs it, the exporter alone, and
// the exporter's steps by its progress reports on the same font and options.
//
//   build-bench/bench/preview_font_compare [rounds]
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/main_road_window.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "handwriting/font_template.h"
#include "fontio/font_export_thread.h"
#include "fontio/open_type_exporter.h"
#include "foundation/garbage_collector.h"
#include "foundation/main_thread.h"
#include "foundation/streams.h"
#include "services/export_presets.h"
#include "shell/data_modules.h"
#include "shell/main_window/main_form.h"
#include "shell/progress_dialog.h"

namespace glyphtide {
namespace {

using bench::Median;
using bench::Require;
using bench::Minimum;
using bench::SecondsOf;

constexpr char kPeerScript[] = R"(
import io, sys, time
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], lazy=False)
for tag in font.keys():
    font[tag]
glyf = font['glyf']
for name in font.getGlyphOrder():
    glyf[name]  # expands the glyph
print('ready', flush=True)
for line in sys.stdin:
    start = time.perf_counter()
    font.save(io.BytesIO())
    print(time.perf_counter() - start, flush=True)
)";

// A progress activity without its numbers ("Removing overlap glyph").
std::string StepName(TTextView aActivity) {
  std::string name = ToUtf8(aActivity);
  const size_t digit = name.find_first_of("0123456789");
  if (digit != std::string::npos) name.resize(digit);
  while (!name.empty() && (name.back() == ' ' || name.back() == '(')) name.pop_back();
  return name.empty() ? "(start)" : name;
}

struct TSteps {
  std::vector<std::string> Order;
  std::map<std::string, std::vector<double>> Seconds;  // per round
};

// One export of the window's font to memory, as the preview exports it,
// each stretch between progress reports given to the step reported first.
double ExportBySteps(const TMainFormGlyphtide& aWindow, TSteps& aSteps) {
  TCustomTTFExportOptions options;
  PresetExportOptions(options, *aWindow.ActiveFontTemplate);
  options.FontFamily = u"A Glyphtide Font 5000000001";
  std::map<std::string, double> round;
  std::string current = "(start)";
  bench::TClock::time_point mark = bench::TClock::now();
  const auto enter = [&](const std::string& aStep) {
    round[current] += bench::SecondsSince(mark);
    if (std::find(aSteps.Order.begin(), aSteps.Order.end(), current) == aSteps.Order.end())
      aSteps.Order.push_back(current);
    current = aStep;
    mark = bench::TClock::now();
  };
  const double seconds = SecondsOf([&] {
    TOpenTypeExporter exporter(*aWindow.fFontContainer, options, nullptr);
    exporter.OnProgress = [&](TOpenTypeExporter&, TTextView aActivity, int32_t, bool) {
      const std::string step = StepName(aActivity);
      if (step != current) enter(step);
    };
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    enter("(freeing)");
    TGarbageCollector::Instance().FreeAll();
  });
  enter("(end)");
  for (const auto& [step, value] : round) aSteps.Seconds[step].push_back(value);
  return seconds;
}

// The same export on its thread without the dialog, the main thread
// serving the thread's calls until it ends (in 1 ms polls: WaitFor's
// 10 ms polls would add their own wait).
double ExportOnThread(const TMainFormGlyphtide& aWindow) {
  TTrueTypeFontExportThread thread(*aWindow.fFontContainer, nullptr);
  thread.SetExportToStream(true);
  PresetExportOptions(thread.Options(), *aWindow.ActiveFontTemplate);
  thread.Options().FontFamily = u"A Glyphtide Font 5000000002";
  const double seconds = SecondsOf([&] {
    thread.Init();
    thread.Resume();
    while (!thread.Ended()) TMainThread::CheckSynchronize(1);
  });
  thread.WaitFor();
  Require(thread.FinishedState() == tfCompleted && thread.Stream().Size() > 0, "the thread did not export");
  return seconds;
}

void PrintFigure(const char* aName, const std::vector<double>& aSeconds) {
  std::printf("%-44s median %8.2f ms  min %8.2f ms\n", aName, Median(aSeconds) * 1e3, Minimum(aSeconds) * 1e3);
}

int Run(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  QTemporaryDir home;
  Require(home.isValid(), "no temporary folder");
  const std::filesystem::path folder = home.path().toStdString();
  TDataModules modules;
  auto window = bench::NewBenchWindow(folder);
  bench::FillMainRoadPages(*window, folder);
  bench::GenerateMainRoadFont(*window);
  std::printf("font: %d glyphs\n", window->fFontContainer->Count());

  // The part of the refresh behind the progress dialog.
  double behindDialog = 0;
  window->FontStepHooks.RunExport = [&](TProgressThreadEx& aThread, TTextView aTitle) {
    TActionStatus status;
    behindDialog = SecondsOf([&] {
      status = RunProgressDialogUnlessQuick(window.get(), aThread, aTitle, TMainFormGlyphtide::kQuietExportMs);
    });
    return status;
  };
  const std::filesystem::path saved = folder / "E2E Hand.ttf";
  Require(window->ExportTrueTypeFile(saved), "font not saved");
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeerScript, {saved.string()});
  Require(peer.ReadLine() == "ready", "the peer did not start");

  std::vector<double> dialogParts;
  const auto figures = bench::RunInterleaved(
      rounds, {[&] {
                 const double seconds = SecondsOf([&] { window->RefreshPreviewFont(); });
                 Require(window->FontPreview.Active, "no preview font");
                 dialogParts.push_back(behindDialog);
                 return seconds;
               },
               [&] { return std::stod(peer.Ask("save")); }});
  peer.Finish();
  TSteps steps;
  std::vector<double> exporter, onThread;
  for (int round = 0; round < rounds; ++round) {
    exporter.push_back(ExportBySteps(*window, steps));
    onThread.push_back(ExportOnThread(*window));
  }

  std::printf("%d rounds, interleaved\n", rounds);
  PrintFigure("RefreshPreviewFont", figures[0]);
  PrintFigure("fontTools TTFont.save(BytesIO())", figures[1]);
  std::printf("ratio of medians %.3f, of minima %.3f\n", Median(figures[0]) / Median(figures[1]),
              Minimum(figures[0]) / Minimum(figures[1]));
  std::printf("\nwhere the refresh's time goes\n");
  PrintFigure("  export (its dialog only after 300 ms)", dialogParts);
  std::vector<double> rest;
  for (size_t i = 0; i < dialogParts.size(); ++i) rest.push_back(figures[0][i] - dialogParts[i]);
  PrintFigure("  rest: private font and memo font", rest);
  PrintFigure("  the export thread without the dialog", onThread);
  PrintFigure("  the exporter alone (to memory)", exporter);
  for (const std::string& step : steps.Order) PrintFigure(("    " + step).c_str(), steps.Seconds[step]);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::ShellBenchMain(argc, argv, "preview_font_compare", [&] { return glyphtide::Run(argc, argv); });
}
