// The font statistics of DejaVu Sans (calculated properties, Unicode-range
// bits and the recommended glyph order) beside fontTools' maxp and hhea
// recalculation and recalcUnicodeRanges of the same font, taking turns
// round by round; medians, minima and the ratio of medians. The outlines
// come through our glyf reader, names and character map from fontTools.
//
// usage: container_metrics_bench [FONT] [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontdata/warning_collector.h"
#include "testing/sfnt_container_loader.h"

namespace {

using namespace glyphtide;

// Writes the glyph order and the best cmap to argv[2], then times one
// recalculation per line read from standard input.
constexpr const char* kPeer = R"(
import sys, time
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
with open(sys.argv[2], 'w') as out:
    for name in font.getGlyphOrder():
        out.write('g ' + name + '\n')
    order = {name: i for i, name in enumerate(font.getGlyphOrder())}
    for code, name in sorted(font.getBestCmap().items()):
        out.write('c %d %d\n' % (code, order[name]))
def recalc():
    font['maxp'].recalc(font)
    font['hhea'].recalc(font)
    return font['OS/2'].recalcUnicodeRanges(font)
recalc()  # the glyphs are decompiled once, outside the timing
print(len(font.getGlyphOrder()), flush=True)
for line in sys.stdin:
    start = time.perf_counter()
    recalc()
    print(time.perf_counter() - start, flush=True)
)";

void ReadNamesAndCmap(const std::string& aPath, TFontContainer& aFont) {
  std::ifstream in(aPath);
  std::string kind, text;
  int32_t glyph = 0;
  aFont.BeginUpdate();
  while (in >> kind) {
    if (kind == "g") {
      in >> text;
      if (glyph < aFont.Count()) aFont.Items(glyph++)->SetName(TText(text.begin(), text.end()));
    } else {
      int64_t code = 0;
      int32_t index = 0;
      in >> code >> index;
      if (index < aFont.Count()) aFont.AddCharacter(code, index);
    }
  }
  aFont.EndUpdate();
}

double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  const size_t n = aValues.size();
  return n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
}

struct TOurFigures {
  TCalculatedProperties fProperties;
  TUnicodeRanges fRanges;
};

double OurRound(TFontContainer& aFont, TOurFigures& aFigures) {
  const auto start = std::chrono::steady_clock::now();
  aFigures.fProperties = aFont.CalcCalculatedProperties(*aFont.FontMasters().DefaultMaster());
  aFigures.fRanges = aFont.CalculatedUnicodeRanges();
  aFont.SortGlyphs(gsbRecommended);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  InitFontData();
  const std::string base = "/tmp/container_metrics_bench." + std::to_string(getpid());
  const std::string script = base + ".py", names = base + ".names", answersPath = base + ".out";
  std::ofstream(script) << kPeer;
  const std::string command = "/usr/bin/python3 " + script + " '" + font + "' " + names + " > " + answersPath;
  FILE* peer = popen(command.c_str(), "w");
  if (!peer) return 1;
  std::ifstream answers;
  auto nextAnswer = [&]() {
    std::string line;
    for (;;) {
      if (!answers.is_open()) answers.open(answersPath);
      if (answers.is_open() && std::getline(answers, line)) return line;
      answers.clear();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  const std::string peerGlyphs = nextAnswer();

  TWarningCapture warnings;
  TFontContainer container;
  testing::LoadSfntGlyphs(testing::ReadSfntFile(font), container);
  ReadNamesAndCmap(names, container);
  TOurFigures figures;
  OurRound(container, figures);  // warm-up: the characters' states and the outlines' boxes

  std::vector<double> ours, theirs;
  for (int r = 0; r < rounds; ++r) {
    ours.push_back(OurRound(container, figures));
    std::fputs("go\n", peer);
    std::fflush(peer);
    theirs.push_back(std::stod(nextAnswer()));
  }
  pclose(peer);
  for (const std::string& path : {script, names, answersPath}) std::remove(path.c_str());
  const TCalculatedProperties& p = figures.fProperties;
  std::printf("%s: %d glyphs (fontTools %s), %d characters, %zu warnings, %d rounds\n", font.c_str(),
              container.Count(), peerGlyphs.c_str(), container.Characters().Count(), warnings.Count(), rounds);
  std::printf("ours: maxPoints %d maxContours %d advanceWidthMax %d xMaxExtent %d ranges %08X %08X %08X %08X\n",
              p.MaxPoints, p.MaxContours, p.AdvanceWidthMax, p.MaxXExtent, figures.fRanges.Range1,
              figures.fRanges.Range2, figures.fRanges.Range3, figures.fRanges.Range4);
  std::printf("ours (properties + ranges + recommended sort): median %8.2f ms  min %8.2f ms\n", Median(ours) * 1e3,
              *std::min_element(ours.begin(), ours.end()) * 1e3);
  std::printf("fontTools (maxp, hhea recalc + recalcUnicodeRanges): median %8.2f ms  min %8.2f ms\n",
              Median(theirs) * 1e3, *std::min_element(theirs.begin(), theirs.end()) * 1e3);
  std::printf("ratio of medians: %.1fx\n", Median(theirs) / Median(ours));
  return 0;
}
