// The round trip of a very large font and of its subsets beside fontTools',
// to show that our cost grows with the font and no faster: fontTools'
// subsetter cuts the first 1,000, 5,000 and 20,000 glyphs of the font
// (their layout kept, without the glyphs it would reach) into a private
// temporary folder, then every round imports and exports each subset and the whole
// font with the default options (tools/font_roundtrip_steps) and has
// fontTools load every table (TTFont, ensureDecompiled) and save it, ours
// and fontTools' alternating. Times are CPU seconds of the process (both
// sides run on one thread); per glyph in microseconds, medians, minima and
// the ratio, then the spread of our time per glyph across the series.
//
//   build-bench/bench/large_font_compare [font.ttf] [rounds]
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "fontdata/font_data_module.h"
#include "foundation/private_temp_folder.h"
#include "foundation/streams.h"
#include "tools/font_roundtrip_steps.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

const fs::path kSignWriting = "/usr/share/fonts/truetype/noto/NotoSansSignWriting-Regular.ttf";
constexpr int kSubsetGlyphCounts[] = {1000, 5000, 20000};

// Writes subset-N.ttf of the first N glyphs for every N below the font's
// glyph count; prints each file written.
constexpr char kSubsetScript[] = R"(
import os, sys
from fontTools.ttLib import TTFont
from fontTools import subset
path, folder = sys.argv[1], sys.argv[2]
total = len(TTFont(path).getGlyphOrder())
for count in map(int, sys.argv[3:]):
    if count >= total:
        continue
    options = subset.Options()
    options.layout_features = ['*']
    options.glyph_names = True
    options.notdef_outline = True
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.name_legacy = True
    options.layout_closure = False  # exactly the first N glyphs
    font = TTFont(path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(gids=range(count))
    subsetter.subset(font)
    out = os.path.join(folder, 'subset-%d.ttf' % count)
    font.save(out)
    print(out, flush=True)
)";

// For every path read: the CPU seconds of loading every table and saving.
constexpr char kPeerScript[] = R"(
import io, sys, time
from fontTools.ttLib import TTFont
for line in sys.stdin:
    start = time.process_time()
    font = TTFont(line.strip())
    font.ensureDecompiled()
    font.save(io.BytesIO())
    print(time.process_time() - start, flush=True)
)";

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct TCase {
  fs::path Font;
  int32_t Glyphs = 0;
};

// Our round trip of aFont; its glyph count into aGlyphs.
double OursSeconds(const fs::path& aFont, int32_t& aGlyphs) {
  const double start = ProcessCpuSeconds();
  TMemoryStream output;
  aGlyphs = RoundTrip(aFont, output).Glyphs;
  return ProcessCpuSeconds() - start;
}

std::vector<TCase> MakeCases(const fs::path& aFont, const fs::path& aFolder) {
  std::vector<std::string> arguments = {aFont.string(), aFolder.string()};
  for (const int count : kSubsetGlyphCounts) arguments.push_back(std::to_string(count));
  std::vector<TCase> cases;
  for (const std::string& path : bench::TPythonPeer::Script(kSubsetScript, arguments).ReadLines())
    if (!path.empty()) cases.push_back({path});
  cases.push_back({aFont});
  return cases;
}

int Run(int aArgc, char** aArgv) {
  const fs::path font = aArgc > 1 ? fs::path(aArgv[1]) : kSignWriting;
  const int rounds = aArgc > 2 ? std::max(1, std::atoi(aArgv[2])) : 5;
  if (!fs::exists(font)) throw std::runtime_error(font.string() + " is missing (scripts/install-deps.sh)");
  InitFontData();  // the character data the glyph naming reads, loaded at program start
  const TPrivateTempFolder folder;
  std::vector<TCase> cases = MakeCases(font, folder.Path());
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeerScript, {});
  std::vector<std::function<double()>> jobs;
  for (TCase& each : cases) {
    jobs.push_back([&each] { return OursSeconds(each.Font, each.Glyphs); });
    jobs.push_back([&peer, &each] { return std::stod(peer.Ask(each.Font.string())); });
  }
  for (const auto& job : jobs) job();  // the file cache, the allocator and the peer's imports
  const std::vector<std::vector<double>> figures = bench::RunInterleaved(rounds, jobs);
  peer.Finish();

  std::printf("%s, %d rounds, CPU time per glyph in microseconds\n", font.filename().c_str(), rounds);
  std::printf("%8s | %10s %10s %9s | %10s %10s %9s | %7s %7s\n", "glyphs", "ours med", "ours min", "ours s", "fT med",
              "fT min", "fT s", "ratio", "r. min");
  double fewest = 0, most = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::vector<double>& ours = figures[2 * i];
    const std::vector<double>& peerTimes = figures[2 * i + 1];
    const double glyphs = std::max(1, cases[i].Glyphs);
    const double perGlyph = bench::Median(ours) / glyphs * 1e6;
    fewest = i == 0 ? perGlyph : std::min(fewest, perGlyph);
    most = std::max(most, perGlyph);
    std::printf("%8d | %10.2f %10.2f %9.3f | %10.2f %10.2f %9.3f | %7.3f %7.3f\n", cases[i].Glyphs, perGlyph,
                bench::Minimum(ours) / glyphs * 1e6, bench::Median(ours), bench::Median(peerTimes) / glyphs * 1e6,
                bench::Minimum(peerTimes) / glyphs * 1e6, bench::Median(peerTimes),
                bench::Median(ours) / bench::Median(peerTimes), bench::Minimum(ours) / bench::Minimum(peerTimes));
  }
  std::printf("our time per glyph: largest / smallest median %.2f (goal <= 2)\n", most / fewest);
  std::printf("%s: ours / fontTools median %.3f (goal <= 0.3)\n", cases.back().Font.filename().c_str(),
              bench::Median(figures[figures.size() - 2]) / bench::Median(figures.back()));
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int aArgc, char** aArgv) {
  return glyphtide::bench::GuardedMain("large_font_compare", [&] { return glyphtide::Run(aArgc, aArgv); });
}
