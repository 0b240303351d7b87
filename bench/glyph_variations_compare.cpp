// Glyph variations of a variable font (Inter) beside their peers, rounds
// interleaved, medians, minima and ratios printed:
//   read   reading and inferring every gvar record, beside fontTools' gvar
//          decompile plus iup_delta (goal: ratio <= 0.1);
//   apply  every glyph at an instance from its headers, beside FreeType
//          loading every glyph there in-process; the share of copying the
//          default outline is printed as where the time goes;
//   save   SaveToStream of every glyph, beside Debian's compiled
//          iup_delta_optimize plus compileGlyph_; the byte totals too, and
//          the share of choosing point sets (PrepareForSave).
//
//   build-bench/bench/glyph_variations_compare [font.ttf] [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/glyph_layers.h"
#include "container/glyph_variation_layers.h"
#include "container/tests/gvar_test_font.h"
#include "variations/tuple_variation_headers.h"

namespace glyphtide {
namespace {

// Answers each request ("read", "save") with the seconds of one run; the
// save answer also carries the bytes written.
constexpr char kPeerScript[] = R"(
import sys, time
from fontTools.ttLib import TTFont, newTable
from fontTools.varLib.iup import iup_delta
from fontTools.ttLib.tables._g_v_a_r import compileGlyph_
font = TTFont(sys.argv[1])
axes = [a.axisTag for a in font['fvar'].axes]
data = font.reader['gvar']
glyf, hmtx = font['glyf'], font['hmtx'].metrics
order = font.getGlyphOrder()
outlines = {}
for name in order:
    coords, control = glyf._getCoordinatesAndControls(name, hmtx)
    ends = list(control[1]) if control[0] > 0 else list(range(len(coords) - 4))
    outlines[name] = (coords, ends, control[0] < 0)
def read():
    gvar = newTable('gvar')
    gvar.decompile(data, font)
    result = {}
    for name, variations in gvar.variations.items():
        coords, ends, _ = outlines[name]
        for tv in variations:
            if None in tv.coordinates:
                tv.coordinates = iup_delta(tv.coordinates, coords, ends)
        result[name] = variations
    return result
full = read()
shared = {}
for request in sys.stdin:
    request = request.strip()
    if request == 'read':
        start = time.perf_counter()
        read()
        print(time.perf_counter() - start, flush=True)
    elif request == 'save':
        fresh = read()
        for variations in fresh.values():
            for tv in variations:
                tv.coordinates = [(round(x), round(y)) for x, y in tv.coordinates]
        start = time.perf_counter()
        size = 0
        for name, variations in fresh.items():
            coords, ends, composite = outlines[name]
            for tv in variations:
                tv.optimize(coords, ends, 0.5, composite)
            size += len(compileGlyph_(variations, len(coords), axes, shared))
        print(time.perf_counter() - start, size, flush=True)
)";

// Keeps three lists in step: index i in layers and headers is glyph i of the font. Each headers
// entry is built on a raw pointer to the layers entry of the same index, so layers is declared
// first and thus destroyed last. The timed entries in Run share one object of this type, and Read
// replaces its headers.
struct TInter {
  TFontContainer font;
  testing::TGvarFont gvar;
  std::vector<std::unique_ptr<TGlyphVariationLayers>> layers;
  std::vector<std::unique_ptr<TTupleVariationHeaders>> headers;

  // The layers are built once here, outside every timed section, so that the timed Read covers the
  // headers alone.
  explicit TInter(const std::string& aPath) {
    testing::LoadGvarFont(aPath, gvar, font);
    for (int32_t i = 0; i < font.Count(); ++i)
      layers.push_back(std::make_unique<TGlyphVariationLayers>(*font.Items(i)->Layers()));
    Read();
  }
  // Throws away the earlier headers and parses each record again, so it can be called once a
  // round. Freeing the old headers falls within the time of the "read" entry.
  void Read() {
    headers.clear();
    for (int32_t i = 0; i < font.Count(); ++i) {
      // An entry is added even for a glyph without a record. Skipping it would shift later entries
      // and break the lookup by glyph index in the apply entry.
      headers.push_back(std::make_unique<TTupleVariationHeaders>(layers[static_cast<size_t>(i)].get()));
      TFontReader record = gvar.Record(i);
      if (record.Size() > 0) headers.back()->LoadFromStream(record, gvar.fShared);
    }
  }
};

// Turns seconds into milliseconds and divides ours by the peer's, so a ratio below 1 means ours is
// faster: medians of 12 ms and 150 ms print 0.0800.
void PrintRow(const char* aName, const std::vector<double>& aOurs, const std::vector<double>& aPeer) {
  const double ourMedian = bench::Median(aOurs) * 1e3, ourMin = bench::Minimum(aOurs) * 1e3;
  const double peerMedian = bench::Median(aPeer) * 1e3, peerMin = bench::Minimum(aPeer) * 1e3;
  std::printf("%-8s %12.2f %12.2f %12.2f %12.2f %9.4f %9.4f\n", aName, ourMedian, ourMin, peerMedian, peerMin,
              ourMedian / peerMedian, ourMin / peerMin);
}

int Run(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : testing::kInterVariable;
  // atoi gives 0 for text that is no number, and max lifts that to one round, so the medians below
  // have at least one value.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  TInter inter(path);
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeerScript, {path});

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face)) throw std::runtime_error("FreeType");
  // FreeType takes design coordinates in 16.16 fixed point: 650 becomes 42598400 and -5 becomes
  // -327680.
  FT_Fixed design[2] = {650 * 65536, -5 * 65536};
  // The same instance in normalized coordinates, (0.5, -0.5). It must be changed together with the
  // design values above, or the two sides would build different instances.
  const TVarTuple location{250.0 / 500, -0.5};

  double peerSaveBytes = 0, ourSaveBytes = 0;
  std::vector<double> copyOnly, prepareOnly;
  // The position of each lambda is its index in times: 0 read, 1 peer read, 2 apply, 3 copying
  // only, 4 FreeType, 5 save, 6 choosing point sets, 7 peer save. The rows printed below pick by
  // these numbers, so a new entry in the middle means renumbering them.
  const auto times = bench::RunInterleaved(rounds, {
      [&] { return bench::SecondsOf([&] { inter.Read(); }); },
      [&] { return std::stod(peer.Ask("read")); },
      [&] {
        return bench::SecondsOf([&] {
          for (int32_t i = 0; i < inter.font.Count(); ++i) {
            // The view and its interpolated layer are made anew for each glyph inside the clock,
            // so their allocation counts as part of applying.
            TGlyphLayerVariationView at(
                std::make_unique<TGlyphLayerInterpolated>(*inter.font.Items(i)->Layers(), location));
            inter.headers[static_cast<size_t>(i)]->InterpolateFromDeltas(at, false);
          }
        });
      },
      [&] {
        // Repeats the apply entry with the same views but copies the default outline in place of
        // interpolating, which lets its median be set against that of times[2].
        const double seconds = bench::SecondsOf([&] {
          for (int32_t i = 0; i < inter.font.Count(); ++i) {
            TGlyphLayerVariationView at(
                std::make_unique<TGlyphLayerInterpolated>(*inter.font.Items(i)->Layers(), location));
            at.DuplicateDefault();
          }
        });
        copyOnly.push_back(seconds);
        return seconds;
      },
      [&] {
        return bench::SecondsOf([&] {
          // Choosing the instance is timed along with the loading. FT_LOAD_NO_SCALE keeps outlines
          // in font units, so no scaling is measured.
          FT_Set_Var_Design_Coordinates(face, 2, design);
          for (FT_Long i = 0; i < face->num_glyphs; ++i)
            FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        });
      },
      [&] {
        // Saving starts from freshly read headers each round, read before the clock starts. The
        // peer likewise reads afresh before timing its save.
        inter.Read();
        // Left empty, as the peer's shared dictionary is, so neither side is handed any shared
        // tuples.
        TVarTuples shared;
        TMemoryStream stream;
        const double seconds = bench::SecondsOf([&] {
          for (auto& headers : inter.headers) headers->SaveToStream(stream, shared);
        });
        // Overwritten each round, not summed, so the printed total is that of one save of all
        // glyphs.
        ourSaveBytes = static_cast<double>(stream.Size());
        return seconds;
      },
      [&] {
        // Reads again because the save entry has already worked on the current headers;
        // PrepareForSave should meet them in the state that SaveToStream met them.
        inter.Read();
        const double seconds = bench::SecondsOf([&] {
          for (auto& headers : inter.headers)
            for (const auto& header : *headers) header->PrepareForSave();
        });
        prepareOnly.push_back(seconds);
        return seconds;
      },
      [&] {
        const std::string answer = peer.Ask("save");
        // The answer is seconds, a blank, then bytes: in "0.25 9000" the blank is at 4, so the
        // bytes start at 5 and the first four characters are the time.
        const size_t blank = answer.find(' ');
        peerSaveBytes = std::stod(answer.substr(blank + 1));
        return std::stod(answer.substr(0, blank));
      },
  });
  peer.Finish();
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  std::printf("%-8s %12s %12s %12s %12s %9s %9s\n", "", "ours med ms", "ours min ms", "peer med ms", "peer min ms",
              "ratio med", "ratio min");
  PrintRow("read", times[0], times[1]);
  PrintRow("apply", times[2], times[4]);
  PrintRow("save", times[5], times[7]);
  // This share is a quotient of two medians taken over separate entries, not a part measured
  // inside the apply run itself, so noise can move it a little.
  std::printf("apply: copying the default outline takes %.0f%% of it (median)\n",
              100 * bench::Median(copyOnly) / bench::Median(times[2]));
  std::printf("save: choosing point sets takes %.0f%% of it (median); bytes ours %.0f, peer %.0f, ratio %.4f\n",
              100 * bench::Median(prepareOnly) / bench::Median(times[5]), ourSaveBytes, peerSaveBytes,
              ourSaveBytes / peerSaveBytes);
  std::printf("(%d rounds; peers: read fontTools gvar decompile + iup_delta, apply FreeType in-process, save "
              "iup_delta_optimize + compileGlyph_; goal for read: ratio <= 0.1)\n", rounds);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("glyph_variations_compare", [&] { return glyphtide::Run(argc, argv); });
}
