// The font-file jobs beside their peers, in one run with interleaved rounds:
// (1) the scan of every installed font file (inspection and collection
// listing) beside fc-scan of the same files; (2) the 10 faces of
// NotoSansCJK-Regular.ttc extracted as single fonts beside fontTools'
// TTCollection and save; (3) the ttfautohint runner beside ttfautohint
// started bare on DejaVu Sans with the same arguments. Medians, minima and
// ratios are printed.
//
//   build-bench/bench/font_files_compare [rounds]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "fontio/active_font_files.h"
#include "fontio/installed_font_items.h"
#include "fontio/true_type_collection.h"
#include "fontio/ttf_auto_hint_runner.h"
#include "foundation/ini_file.h"
#include "foundation/private_temp_folder.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// Fixed inputs keep figures comparable between runs; Run checks that all three paths exist before
// it times anything.
const fs::path kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const fs::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path kTtfAutohint = "/usr/bin/ttfautohint";
// Ten minutes, passed to each program started through ExecuteAndWait.
constexpr uint32_t kTimeoutMs = 600000;

// One process serves all rounds: every line on its input triggers one extraction, answered with
// the seconds taken, so Python's start is not counted. Without the flush the answer could stay in
// the pipe's buffer while the caller waits for it. The collection is opened anew each time, as
// ours is.
constexpr char kExtractPeer[] = R"(
import os, sys, time
from fontTools.ttLib import TTCollection
path, folder = sys.argv[1], sys.argv[2]
for line in sys.stdin:
    start = time.perf_counter()
    collection = TTCollection(path)
    for i, font in enumerate(collection.fonts):
        font.save(os.path.join(folder, 'peer%d.ttf' % i))
    print(time.perf_counter() - start, flush=True)
)";

// A new item is made for each file on every pass, so no item carries results over from an earlier
// round.
double ScanOurs(const TActiveFontFiles& aFiles) {
  return bench::SecondsOf([&] {
    for (const fs::path& file : aFiles.Files()) {
      TRegistryFontFileItem item(file);
      item.ProcessFiles();
    }
  });
}

// All files go to a single fc-scan process, whose start is part of the time; the argument list is
// built before the clock starts. The format prints only file names, which keeps the output small.
double ScanPeer(const TActiveFontFiles& aFiles) {
  std::vector<TText> arguments = {u"--format=%{file}\n"};
  for (const fs::path& file : aFiles.Files()) arguments.push_back(FromPath(file));
  return bench::SecondsOf([&] { TSystemUtils::ExecuteAndWait("/usr/bin/fc-scan", arguments, kTimeoutMs); });
}

// Reading the list of faces, marking them and saving them are all timed. The faces must be listed
// before they can be marked as selected, and the save comes last. The name passed here differs
// from the peer's, which writes into the same folder.
double ExtractOurs(const fs::path& aFolder) {
  return bench::SecondsOf([&] {
    TTrueTypeCollection collection;
    collection.ExtractFontInfoFromFile(kNotoCJK);
    for (int32_t i = 0; i < collection.GeneralFontInfoList().Count(); ++i)
      collection.GeneralFontInfoList().GetGeneralFontInfo(i).Selected = true;
    collection.SaveExtractedTrueTypeFontsToFileFromFile(kNotoCJK, aFolder, u"ours");
  });
}

// Builds the command line for the bare run from an empty ini file, to match the runner, which is
// given an empty settings file name. The input and output paths come last, in that order.
std::vector<TText> HinterArguments(const fs::path& aOutput) {
  std::vector<TText> arguments = {u"--verbose"};
  for (const TText& argument : AutoHintSettingsArguments(TMemIniFile())) arguments.push_back(argument);
  arguments.push_back(FromPath(kDejaVuSans));
  arguments.push_back(FromPath(aOutput));
  return arguments;
}

double HintOurs(const fs::path& aOutput) {
  return bench::SecondsOf([&] {
    TTTFAutoHintRunner runner(kTtfAutohint);
    runner.SetSettingsFileName({});
    // Starts as a failure, so that a runner which finishes without calling OnHintingDone is
    // reported too. The callback writes to this local by reference, so the lambda must not return
    // before the wait below has ended.
    uint32_t code = 1;
    runner.OnHintingDone = [&](uint32_t aCode, const TText&) { code = aCode; };
    runner.HintFont(kDejaVuSans, aOutput);
    while (!runner.WaitFor(10)) {
    }
    if (code != 0) throw std::runtime_error("ttfautohint failed in the runner");
  });
}

double HintBare(const fs::path& aOutput) {
  // Prepared outside the clock, so only the process itself is timed.
  const std::vector<TText> arguments = HinterArguments(aOutput);
  return bench::SecondsOf([&] {
    if (TSystemUtils::ExecuteAndWait(kTtfAutohint, arguments, kTimeoutMs) != 0)
      throw std::runtime_error("ttfautohint failed");
  });
}

// The ratio is our median over the peer's, so below 1 we are faster. The goal is only printed
// beside it, not tested.
void Print(const char* aJob, const std::vector<double>& aOurs, const std::vector<double>& aPeer, const char* aPeerName,
           const char* aGoal) {
  const double ours = bench::Median(aOurs);
  const double peer = bench::Median(aPeer);
  std::printf("%-28s ours median %8.4f s min %8.4f s | %-22s median %8.4f s min %8.4f s | ratio %.3f (goal %s)\n", aJob,
              ours, bench::Minimum(aOurs), aPeerName, peer, bench::Minimum(aPeer), ours / peer, aGoal);
}

int Run(int aArgc, char** aArgv) {
  const int rounds = aArgc > 1 ? std::stoi(aArgv[1]) : 5;
  // Stops before the first measurement when an input is missing, instead of failing in the middle
  // of a round.
  for (const fs::path& needed : {kNotoCJK, kDejaVuSans, kTtfAutohint})
    if (!fs::exists(needed)) throw std::runtime_error(needed.string() + " is missing (scripts/install-deps.sh)");
  TActiveFontFiles files;
  // The list is read once, so both scans go over the same files in every round.
  files.ReadAll();
  std::printf("%zu installed font files, %d rounds\n", files.Count(), rounds);
  // Declared before the peer, which is given its path, so the folder is destroyed after it.
  const TPrivateTempFolder folder;
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kExtractPeer, {kNotoCJK.string(), folder.Path().string()});
  const fs::path hinted = folder.Path() / "hinted.ttf";
  // The order of these functions fixes the indexes used below: even entries are ours, and the odd
  // entry after each is its peer. The text sent by Ask does not matter, since the script only
  // waits for a line. Both hinting jobs write the same output file.
  const std::vector<std::vector<double>> figures = bench::RunInterleaved(
      rounds,
      {[&] { return ScanOurs(files); }, [&] { return ScanPeer(files); }, [&] { return ExtractOurs(folder.Path()); },
       [&] { return std::stod(peer.Ask("run")); }, [&] { return HintOurs(hinted); }, [&] { return HintBare(hinted); }});
  // The script loops until its input ends, so it has to be finished once the last round is over.
  peer.Finish();
  Print("scan of the installed fonts", figures[0], figures[1], "fc-scan", "<= 0.5");
  Print("10 faces of NotoSansCJK", figures[2], figures[3], "fontTools TTCollection", "<= 0.2");
  Print("hinting DejaVu Sans", figures[4], figures[5], "ttfautohint bare", "<= 1.05");
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int aArgc, char** aArgv) {
  return glyphtide::bench::GuardedMain("font_files_compare", [&] { return glyphtide::Run(aArgc, aArgv); });
}
