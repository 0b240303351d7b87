// The font statistics of DejaVu Sans (calculated properties, Unicode-range
// bits and the recommended glyph order) beside fontTools' maxp and hhea
// recalculation and recalcUnicodeRanges of the same font, taking turns
// round by round; medians, minima and the ratio of medians. The outlines
// come through our glyf reader, names and character map from fontTools.
// Two kinds of rounds, so no cache goes unaccounted for: "cold", the first
// calculation on a freshly imported font, and "edit", where one glyph has a
// point moved (inside an update bracket, as an editor does) before each
// calculation. The goal is judged on the edit rounds.
//
// usage: container_metrics_bench [FONT] [ROUNDS] [RESULTS]
// RESULTS: a file to write every calculated value, the glyph order and the
// sort names to, after the cold rounds and after the edit rounds.
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

void LoadFont(const testing::TSfntFile& aFile, const std::string& aNames, TFontContainer& aFont) {
  testing::LoadSfntGlyphs(aFile, aFont);
  ReadNamesAndCmap(aNames, aFont);
}

double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  const size_t n = aValues.size();
  return n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
}

struct TOurFigures {
  TCalculatedProperties fProperties;
  TUnicodeRanges fRanges;
  std::vector<double> fParts[3];  // properties, ranges, sort
};

// Moves the first point of the aRound-th glyph with contours (glyphs taken
// far apart) one unit right, as an edit in the glyph window would.
void MovePointOfOneGlyph(TFontContainer& aFont, int32_t aRound) {
  const int32_t count = aFont.Count();
  for (int32_t step = 0; step < count; ++step) {
    TGlyphContainer& glyph = *aFont.Items(static_cast<int32_t>((int64_t{aRound} * 997 + step) % count));
    TOutlineBase* outline = glyph.MainOutline();
    TOutlinePath* path = nullptr;
    if (!outline || !outline->Elements().FindFirstPath(path) || path->Contour().Count() == 0) continue;
    aFont.BeginUpdate();
    path->Contour()[0]->Coordinate.X += 1;
    outline->Changed();
    aFont.EndUpdate();
    return;
  }
}

double OurRound(TFontContainer& aFont, TOurFigures& aFigures) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  aFigures.fProperties = aFont.CalcCalculatedProperties(*aFont.FontMasters().DefaultMaster());
  const auto properties = Clock::now();
  aFigures.fRanges = aFont.CalculatedUnicodeRanges();
  const auto ranges = Clock::now();
  aFont.SortGlyphs(gsbRecommended);
  const auto end = Clock::now();
  aFigures.fParts[0].push_back(std::chrono::duration<double>(properties - start).count());
  aFigures.fParts[1].push_back(std::chrono::duration<double>(ranges - properties).count());
  aFigures.fParts[2].push_back(std::chrono::duration<double>(end - ranges).count());
  return std::chrono::duration<double>(end - start).count();
}

// One edit round: the edit, then the timed calculation (out of line, so a
// profiler can single the edit rounds out).
[[gnu::noinline]] double EditRound(TFontContainer& aFont, int32_t aRound, TOurFigures& aFigures) {
  MovePointOfOneGlyph(aFont, aRound);
  const double seconds = OurRound(aFont, aFigures);
  std::atomic_signal_fence(std::memory_order_seq_cst);  // no tail call: the round ends here for a profiler
  return seconds;
}

void WriteProperties(std::FILE* aOut, const TCalculatedProperties& aP) {
  const int32_t values[] = {
      aP.TotalPoints, aP.MaxPoints, aP.MaxContours, aP.MaxCompositePoints, aP.MaxCompositeContours,
      aP.MaxComponentElements, aP.MaxComponentDepth, aP.MaxPointsIndex, aP.MaxContoursIndex,
      aP.MaxCompositePointsIndex, aP.MaxCompositeContoursIndex, aP.MaxComponentElementsIndex,
      aP.MaxComponentDepthIndex, aP.AdvanceWidthMax, aP.MinLeftSideBearing, aP.MinRightSideBearing, aP.MaxXExtent,
      aP.AdvanceWidthMaxIndex, aP.MinLeftSideBearingIndex, aP.MinRightSideBearingIndex, aP.MaxXExtentIndex,
      aP.AdvanceHeightMax, aP.MinTopSideBearing, aP.MinBottomSideBearing, aP.MaxYExtent, aP.AdvanceHeightMaxIndex,
      aP.MinTopSideBearingIndex, aP.MinBottomSideBearingIndex, aP.MaxYExtentIndex, aP.MaxSizeOfInstructions,
      aP.MaxSizeOfInstructionsIndex, aP.FirstCharacter, aP.LastCharacter, aP.FirstCharacterIndex,
      aP.LastCharacterIndex, aP.AvgCharWidth, aP.BreakChar, aP.BoundingBoxInfo.xMinIndex,
      aP.BoundingBoxInfo.xMaxIndex, aP.BoundingBoxInfo.yMinIndex, aP.BoundingBoxInfo.yMaxIndex};
  for (const int32_t value : values) std::fprintf(aOut, "%d ", value);
  const TDoubleRect& box = aP.BoundingBoxInfo.BoundingBox;
  std::fprintf(aOut, "%.17g %.17g %.17g %.17g\n", box.Left, box.Top, box.Right, box.Bottom);
}

void WriteResults(std::FILE* aOut, const char* aLabel, TFontContainer& aFont, const TOurFigures& aFigures) {
  std::fprintf(aOut, "%s\n", aLabel);
  WriteProperties(aOut, aFigures.fProperties);
  const TUnicodeRanges& r = aFigures.fRanges;
  std::fprintf(aOut, "%08X %08X %08X %08X\n", r.Range1, r.Range2, r.Range3, r.Range4);
  for (TGlyphContainer* glyph : aFont)
    std::fprintf(aOut, "%s %s\n", ToUtf8(glyph->Name()).c_str(), ToUtf8(glyph->SortName()).c_str());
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
    std::string line, part;
    for (;;) {
      if (!answers.is_open()) answers.open(answersPath);
      if (answers.is_open() && std::getline(answers, part)) {
        line += part;
        if (!answers.eof()) return line;  // only a line the peer has ended
      }
      answers.clear();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  const std::string peerGlyphs = nextAnswer();

  TWarningCapture warnings;
  const testing::TSfntFile file = testing::ReadSfntFile(font);
  TFontContainer container;
  LoadFont(file, names, container);
  TOurFigures cold, edited;
  std::vector<double> oursCold, oursEdited, theirs;
  auto peerRound = [&]() {
    std::fputs("go\n", peer);
    std::fflush(peer);
    theirs.push_back(std::stod(nextAnswer()));
  };
  for (int r = 0; r < rounds; ++r) {
    TFontContainer fresh;
    LoadFont(file, names, fresh);
    oursCold.push_back(OurRound(fresh, cold));
    peerRound();
  }
  OurRound(container, edited);  // the first calculation, as in the cold rounds
  for (int r = 0; r < rounds; ++r) {
    oursEdited.push_back(EditRound(container, r, edited));
    peerRound();
  }
  pclose(peer);
  if (argc > 3) {
    if (std::FILE* out = std::fopen(argv[3], "w")) {
      TFontContainer fresh;
      LoadFont(file, names, fresh);
      TOurFigures last;
      OurRound(fresh, last);
      WriteResults(out, "cold", fresh, last);
      WriteResults(out, "edit", container, edited);
      std::fclose(out);
    }
  }
  for (const std::string& path : {script, names, answersPath}) std::remove(path.c_str());
  const TCalculatedProperties& p = cold.fProperties;
  std::printf("%s: %d glyphs (fontTools %s), %d characters, %zu warnings, %d rounds of each kind\n", font.c_str(),
              container.Count(), peerGlyphs.c_str(), container.Characters().Count(), warnings.Count(), rounds);
  std::printf("ours: maxPoints %d maxContours %d advanceWidthMax %d xMaxExtent %d ranges %08X %08X %08X %08X\n",
              p.MaxPoints, p.MaxContours, p.AdvanceWidthMax, p.MaxXExtent, cold.fRanges.Range1, cold.fRanges.Range2,
              cold.fRanges.Range3, cold.fRanges.Range4);
  const double peerMedian = Median(theirs);
  std::printf("fontTools (maxp, hhea recalc + recalcUnicodeRanges): median %8.2f ms  min %8.2f ms\n", peerMedian * 1e3,
              *std::min_element(theirs.begin(), theirs.end()) * 1e3);
  const std::pair<const char*, std::pair<TOurFigures*, std::vector<double>*>> kinds[] = {
      {"cold (first calculation after import)", {&cold, &oursCold}},
      {"edit (one point moved before each)", {&edited, &oursEdited}}};
  for (const auto& [label, figures] : kinds) {
    const TOurFigures& f = *figures.first;
    const std::vector<double>& ours = *figures.second;
    std::printf("ours, %s: properties %.3f ms, ranges %.3f ms, recommended sort %.3f ms (medians)\n", label,
                Median(f.fParts[0]) * 1e3, Median(f.fParts[1]) * 1e3, Median(f.fParts[2]) * 1e3);
    std::printf("ours, %s: median %8.3f ms  min %8.3f ms  ratio of medians %.1fx\n", label, Median(ours) * 1e3,
                *std::min_element(ours.begin(), ours.end()) * 1e3, peerMedian / Median(ours));
  }
  return 0;
}
