// The layout table writers beside fontTools, in one run, rounds of ours and
// of the peer alternating; medians, minima and the ratios.
//
// 1. A 120-glyph font with a "latn_kern" of 520 and of 5,000 glyph pairs
//    exported to memory, beside fontBuilder with the same glyphs and the
//    same pairs as a feaLib 'kern' feature.
// 2. A GPOS of 2,000 class-pair subtables (6,000 Coverage and ClassDef
//    tables, many alike) from the model, beside otlLib.builder building and
//    compiling the same lookups; ours split into measuring, registering,
//    packing and patching.
//
//   build-bench/bench/layout_writers_compare [rounds]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/export_test_font.h"
#include "foundation/garbage_collector.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/script.h"
#include "layout/tables/lookup_object_list.h"
#include "layout/tables/table_optimizer.h"
#include "layout/tables/tests/test_layout_lookups.h"
#include "variations/font_masters.h"
#include "variations/var_instances.h"

namespace glyphtide {
namespace {

constexpr int kGlyphs = 120;
// 20 lookups of 100 subtables make the 2,000 that the result row names. That label is fixed text
// and does not follow these constants.
constexpr int kLookups = 20;
constexpr int kSubtablesPerLookup = 100;

// Pairs arrive as [first, second, value] with glyph ids counted from 1, hence the a - 1 into a
// list that leaves out .notdef. Reading the pairs and composing the feature text happen before the
// clock starts; parsing that text and saving the font are timed. The 120 glyphs, their box and the
// code points from 0x21 repeat what BuildKernFont sets up and have to change together with it.
constexpr char kKernPeer[] = R"(
import io, json, sys, time
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen
pairs = json.load(open(sys.argv[1]))
repetitions = int(sys.argv[2])
glyphs = ['g%d' % i for i in range(1, 121)]
fea = 'languagesystem latn dflt;\nfeature kern {\n' + ''.join(
    '  pos %s %s %d;\n' % (glyphs[a - 1], glyphs[b - 1], v) for a, b, v in pairs) + '} kern;\n'
for _ in range(repetitions):
    start = time.perf_counter()
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(['.notdef'] + glyphs)
    fb.setupCharacterMap({0x21 + i: g for i, g in enumerate(glyphs)})
    outlines = {}
    for g in ['.notdef'] + glyphs:
        pen = TTGlyphPen(None)
        pen.moveTo((50, 0)); pen.lineTo((50, 700)); pen.lineTo((450, 700)); pen.lineTo((450, 0)); pen.closePath()
        outlines[g] = pen.glyph()
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics({g: (500, 50) for g in outlines})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Bench Sans', 'styleName': 'Regular'})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, fea)
    fb.save(io.BytesIO())
    print(time.perf_counter() - start)
)";

// Builds the same lookups from the JSON data and prints one time per repetition. The last line is
// the table size with its sign turned, so the caller has to take it off the list before using the
// times. The third argument is the glyph count, which has to exceed the highest glyph id in the
// data.
constexpr char kClassPeer[] = R"(
import json, sys, time
from fontTools.otlLib import builder as otl
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables as ot
data = json.load(open(sys.argv[1]))
repetitions = int(sys.argv[2])
font = TTFont()
font.setGlyphOrder(['g%d' % i for i in range(int(sys.argv[3]))])
names = font.getGlyphOrder()
glyph_map = font.getReverseGlyphMap()
sizes = []
for _ in range(repetitions):
    start = time.perf_counter()
    lookups = []
    for lookup in data:
        subtables = []
        for sub in lookup:
            pairs = {}
            for i, c1 in enumerate(sub['first']):
                for j, c2 in enumerate(sub['second']):
                    pairs[(tuple(names[g] for g in c1), tuple(names[g] for g in c2))] = (
                        otl.buildValue({'XAdvance': sub['values'][i][j]}), None)
            subtables.append(otl.buildPairPosClassesSubtable(pairs, glyph_map))
        lookups.append(otl.buildLookup(subtables))
    gpos = ot.GPOS()
    gpos.Version = 0x00010000
    langsys = ot.LangSys(); langsys.LookupOrder = None; langsys.ReqFeatureIndex = 0xFFFF
    langsys.FeatureIndex = [0]; langsys.FeatureCount = 1
    script = ot.Script(); script.DefaultLangSys = langsys; script.LangSysRecord = []; script.LangSysCount = 0
    record = ot.ScriptRecord(); record.ScriptTag = 'latn'; record.Script = script
    gpos.ScriptList = ot.ScriptList(); gpos.ScriptList.ScriptRecord = [record]; gpos.ScriptList.ScriptCount = 1
    feature = ot.Feature(); feature.FeatureParams = None
    feature.LookupListIndex = list(range(len(lookups))); feature.LookupCount = len(lookups)
    frecord = ot.FeatureRecord(); frecord.FeatureTag = 'kern'; frecord.Feature = feature
    gpos.FeatureList = ot.FeatureList(); gpos.FeatureList.FeatureRecord = [frecord]; gpos.FeatureList.FeatureCount = 1
    gpos.LookupList = ot.LookupList(); gpos.LookupList.Lookup = lookups; gpos.LookupList.LookupCount = len(lookups)
    table = newTable('GPOS'); table.table = gpos
    font['GPOS'] = table  # the overflow resolution looks the table up
    size = len(table.compile(font))
    print(time.perf_counter() - start)
    sizes.append(size)
print(-sizes[-1])
)";

// --- 1. the kerned font

void BuildKernFont(TFontContainer& aFont, const std::vector<testing::TTestPair>& aPairs) {
  testing::SetUpBenchFont(aFont);
  // Makes g1 at 0x21 up to g120 at 0x98, each a box 400 wide and 700 high with an advance of 500,
  // as in the peer's font.
  for (int i = 0; i < kGlyphs; ++i)
    testing::AddTestGlyph(aFont, u"g" + IntToText(i + 1), {0x21 + i}, testing::Box(50, 0, 450, 700, 500));
  testing::AddKerningLookup(aFont.FeatureSet(), aPairs);
}

// aCount pairs of glyphs 1..120, sorted, values -1..-90.
std::vector<testing::TTestPair> KernPairs(int aCount) {
  std::vector<testing::TTestPair> pairs;
  // The fixed seed gives the same pairs on every run, so results of different runs can be
  // compared.
  uint32_t state = 12345;
  // Draws twice the wanted number, because duplicates are removed below. For 5,000 pairs that is
  // 10,000 draws over 119 * 119 = 14,161 possible combinations.
  while (static_cast<int>(pairs.size()) < aCount * 2) {
    state = state * 1103515245 + 12345;
    // The remainder is 0 to 118, so the ids run from 1 to 119. Glyph 0 never occurs, which keeps
    // the peer's index a - 1 from falling below zero.
    const auto first = static_cast<TGlyphID>(1 + (state >> 8) % (kGlyphs - 1));
    const auto second = static_cast<TGlyphID>(1 + (state >> 20) % (kGlyphs - 1));
    // The remainder is made an int before the subtraction, which would otherwise be done in
    // unsigned arithmetic.
    pairs.emplace_back(first, second, static_cast<int16_t>(-1 - static_cast<int>((state >> 4) % 90)));
  }
  // Sorting brings equal pairs together, as std::unique needs, and puts the lowest value first
  // among them. Of (5, 7, -80) and (5, 7, -3) the one with -80 stays.
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const auto& a, const auto& b) { return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b); }),
              pairs.end());
  // Cuts the list to the exact count, which drops the pairs with the highest first glyphs. At
  // least aCount distinct pairs have to be left here, since resize would otherwise fill up with
  // zero entries.
  pairs.resize(static_cast<size_t>(aCount));
  return pairs;
}

// Times one export to memory, from making the exporter to freeing the collected objects. The check
// for GPOS comes after the clock has stopped and throws when the table is absent, so an export
// without kerning never yields a figure.
double ExportOnce(const TFontContainer& aFont) {
  TCustomTTFExportOptions options;
  // The peer's font carries no hinting either.
  options.IncludeHinting = tsvNever;
  TMemoryStream stream;
  const double seconds = bench::SecondsOf([&] {
    TOpenTypeExporter exporter(aFont, options, nullptr);
    exporter.ExportToStream(stream);
    // Freed within the timed span, so the cleanup counts towards the export that caused it.
    TGarbageCollector::Instance().FreeAll();
  });
  // The font must carry its kerning: a GPOS record in the table directory.
  const auto& bytes = stream.Bytes();
  // The directory is a 12-byte header followed by 16-byte records, so 32 records end at byte 524.
  // The minimum keeps the range inside a shorter stream.
  const std::string directory(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 12 + 16 * 32));
  if (directory.find("GPOS") == std::string::npos) throw std::runtime_error("no GPOS written");
  return seconds;
}

// Builds the font once, outside the clock, and hands the same pairs to the peer as JSON. Each
// round runs our exports and then a new Python process, and the row covers the single times of all
// rounds together.
void CompareKerning(int aRounds, const std::filesystem::path& aDir, int aPairs) {
  const std::vector<testing::TTestPair> pairs = KernPairs(aPairs);
  TFontContainer font;
  BuildKernFont(font, pairs);
  const std::filesystem::path file = aDir / "pairs.json";
  {
    // The block closes the stream, so the pairs are completely on disk before the peer opens the
    // file.
    std::ofstream out(file);
    out << "[";
    for (size_t i = 0; i < pairs.size(); ++i)
      out << (i ? "," : "") << "[" << std::get<0>(pairs[i]) << "," << std::get<1>(pairs[i]) << ","
          << std::get<2>(pairs[i]) << "]";
    out << "]";
  }
  // Three rounds give 15 times on each side.
  constexpr int kRepetitions = 5;
  std::vector<double> ours, peer;
  for (int round = 0; round < aRounds; ++round) {
    for (int r = 0; r < kRepetitions; ++r) ours.push_back(ExportOnce(font));
    // The script times itself, so starting Python and importing fontTools are not in the figures.
    const std::vector<double> times =
        bench::TPythonPeer::Script(kKernPeer, {file.string(), std::to_string(kRepetitions)}).ReadNumbers();
    peer.insert(peer.end(), times.begin(), times.end());
  }
  // The ratios are ours over fontTools, so a value below 1 means ours is faster.
  std::printf("%-40s %10.3f %10.3f %10.3f %10.3f %8.4f %8.4f\n",
              ("export, latn_kern of " + std::to_string(aPairs) + " pairs").c_str(), bench::Median(ours) * 1e3,
              bench::Minimum(ours) * 1e3, bench::Median(peer) * 1e3, bench::Minimum(peer) * 1e3,
              bench::Median(ours) / bench::Median(peer), bench::Minimum(ours) / bench::Minimum(peer));
}

// --- 2. class-pair subtables

struct TClassSubtable {
  // fValues[a][b] is the kerning between first class a and second class b, so it has one row per
  // entry of fFirst and one column per entry of fSecond.
  std::vector<std::vector<TGlyphID>> fFirst, fSecond;
  std::vector<std::vector<int16_t>> fValues;
};

// 2,000 subtables whose class definitions come from a small pool, so that
// many Coverage and ClassDef tables are alike.
std::vector<std::vector<TClassSubtable>> ClassLookups() {
  std::vector<std::vector<TClassSubtable>> lookups(kLookups);
  uint32_t state = 99;
  // Advances the shared state and returns it; the 32-bit overflow is part of the generator. The
  // order of the calls decides the data, so an added or moved call changes everything after it.
  auto next = [&state] { return state = state * 1664525 + 1013904223; };
  for (int l = 0; l < kLookups; ++l) {
    for (int s = 0; s < kSubtablesPerLookup; ++s) {
      TClassSubtable sub;
      // The pattern, 0 to 39, settles the first classes completely, so at most 40 different sets
      // of them occur among the 2,000 subtables.
      const int pattern = static_cast<int>(next() >> 16) % 40;
      const int base = pattern * 12;
      // Three to five classes of two neighbouring glyphs. Pattern 7 has base 84 and four classes:
      // 84 and 85, 86 and 87, 88 and 89, 90 and 91. The largest set reaches base + 9, so patterns
      // 12 apart never share a glyph.
      for (int c = 0; c < 3 + pattern % 3; ++c)
        sub.fFirst.push_back({static_cast<TGlyphID>(base + 2 * c), static_cast<TGlyphID>(base + 2 * c + 1)});
      // One of 30 starting points, 0 to 290 in steps of 10.
      const int secondBase = (static_cast<int>(next() >> 16) % 30) * 10;
      // Four to seven classes, each pairing a glyph with the one 8 further on. As c ends at 6, no
      // glyph falls into two classes. Pattern 7 with base 50 gives seven: 50 and 58 up to 56 and
      // 64.
      for (int c = 0; c < 4 + pattern % 4; ++c)
        sub.fSecond.push_back({static_cast<TGlyphID>(secondBase + c), static_cast<TGlyphID>(secondBase + c + 8)});
      for (size_t a = 0; a < sub.fFirst.size(); ++a) {
        sub.fValues.emplace_back();
        // The top byte modulo 40 is 0 to 39, so the values run from -10 to -49.
        for (size_t b = 0; b < sub.fSecond.size(); ++b)
          sub.fValues.back().push_back(static_cast<int16_t>(-10 - static_cast<int>(next() >> 24) % 40));
      }
      lookups[l].push_back(std::move(sub));
    }
  }
  return lookups;
}

// Turns each list of subtables into one lookup of the set and attaches it to the kern feature of
// the latn script. The set owns the lookups, while the class lists are copied, so aLookups can be
// used again for the next repetition.
void FillClassSet(TOpenTypeFeatureSet& aSet, const std::vector<std::vector<TClassSubtable>>& aLookups) {
  for (const auto& subs : aLookups) {
    auto lookup = std::make_unique<testing::TTestClassPairLookup>(&aSet);
    for (const TClassSubtable& sub : subs) {
      // The cast is unchecked and relies on this lookup type creating TTestClassPairSub subtables.
      auto& added = static_cast<testing::TTestClassPairSub&>(*lookup->AddSubTable());
      added.fFirstClasses = sub.fFirst;
      added.fSecondClasses = sub.fSecond;
      added.fValues = sub.fValues;
    }
    // Taken before the move, which leaves the unique_ptr empty; the feature needs the pointer
    // afterwards.
    TAbstractFeatureSetLookup* raw = lookup.get();
    aSet.Lookups().Add(std::move(lookup));
    aSet.AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(OTSignature("kern")), raw,
                            false);
  }
  aSet.RebuildIds();
}

// Times are in seconds, fSize in bytes. The steps are measured in runs of their own, so they need
// not add up to fTotal.
struct TClassFigures {
  double fTotal = 0, fMeasure = 0, fRegister = 0, fPack = 0, fPatch = 0;
  int64_t fSize = 0;
};

// The whole table, then its steps one by one on the same lookups: the
// builder's measuring, the subtables registering into one optimiser, its
// packing (measuring mode) and a real ProcessAll (packing and patching).
TClassFigures WriteClassTable(const std::vector<std::vector<TClassSubtable>>& aLookups) {
  TClassFigures figures;
  TFontContainer font;
  // The peer is given the same 600 glyphs. The highest id in the class data is 473, from pattern
  // 39.
  font.SetGlyphCount(600);
  TOpenTypeFeatureSet& set = font.FeatureSet();
  FillClassSet(set, aLookups);
  TOpenTypeFeatureFontStream table;
  figures.fTotal = bench::SecondsOf([&] { set.SaveToFontStream(table); });
  figures.fSize = table.Size();
  figures.fMeasure = bench::SecondsOf([&] {
    // The list lives inside the lambda, so destroying it is timed as well.
    TLookupObjectList list;
    list.Build(set);
  });
  TOpenTypeFeatureFontStream area;
  TTableOptimizer optimizer(area, 0);
  figures.fRegister = bench::SecondsOf([&] {
    for (TAbstractFeatureSetLookup* lookup : set.Lookups())
      for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
        // Set anew before each save: the subtable is about to be written at the current end of the
        // area.
        optimizer.fSubOffset = area.Size();
        sub->SaveToFontStream(area, &optimizer);
      }
  });
  // A second optimiser receives the same subtables outside the clock. The first one stays as it
  // was registered, ready for ProcessAll below.
  TTableOptimizer measuring;
  TOpenTypeFeatureFontStream scratch;
  for (TAbstractFeatureSetLookup* lookup : set.Lookups())
    for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) sub->SaveToFontStream(scratch, &measuring);
  // The returned size is dropped; the call is made for the packing it sets off.
  figures.fPack = bench::SecondsOf([&] { measuring.StreamSize(); });
  const double processAll = bench::SecondsOf([&] {
    try {
      optimizer.ProcessAll(area, area.Size());
    } catch (const TableOptimizerOffsetException&) {
      // One area of all subtables overflows; the time is what counts.
    }
  });
  // Patching has no clock of its own and is what remains of ProcessAll without the packing time:
  // 12 ms less 9 ms leaves 3 ms. The two come from separate runs, so noise could turn the
  // difference negative, and it is then held at zero.
  figures.fPatch = std::max(0.0, processAll - figures.fPack);
  return figures;
}

// Writes the generated lookups as JSON, then lets both sides build the same table in turns. Every
// repetition of ours fills a new font and feature set, outside the timed steps, so none starts
// from the results of an earlier one.
void CompareClassPairs(int aRounds, const std::filesystem::path& aDir) {
  const auto lookups = ClassLookups();
  const std::filesystem::path file = aDir / "classes.json";
  {
    std::ofstream out(file);
    out << "[";
    for (size_t l = 0; l < lookups.size(); ++l) {
      out << (l ? "," : "") << "[";
      for (size_t s = 0; s < lookups[l].size(); ++s) {
        const TClassSubtable& sub = lookups[l][s];
        // Writes a list of classes as nested arrays, such as [[84,85],[86,87]].
        auto list = [&out](const std::vector<std::vector<TGlyphID>>& aClasses) {
          out << "[";
          for (size_t c = 0; c < aClasses.size(); ++c) {
            out << (c ? "," : "") << "[";
            for (size_t g = 0; g < aClasses[c].size(); ++g) out << (g ? "," : "") << aClasses[c][g];
            out << "]";
          }
          out << "]";
        };
        // Each subtable becomes an object with the keys first, second and values, the names by
        // which the peer's script looks them up.
        out << (s ? "," : "") << "{\"first\":";
        list(sub.fFirst);
        out << ",\"second\":";
        list(sub.fSecond);
        out << ",\"values\":[";
        for (size_t a = 0; a < sub.fValues.size(); ++a) {
          out << (a ? "," : "") << "[";
          for (size_t b = 0; b < sub.fValues[a].size(); ++b) out << (b ? "," : "") << sub.fValues[a][b];
          out << "]";
        }
        out << "]}";
      }
      out << "]";
    }
    out << "]";
  }
  constexpr int kRepetitions = 2;
  std::vector<double> ours, peer, measure, registering, packing, patching;
  int64_t ourSize = 0, peerSize = 0;
  for (int round = 0; round < aRounds; ++round) {
    for (int r = 0; r < kRepetitions; ++r) {
      const TClassFigures figures = WriteClassTable(lookups);
      ours.push_back(figures.fTotal);
      measure.push_back(figures.fMeasure);
      registering.push_back(figures.fRegister);
      packing.push_back(figures.fPack);
      patching.push_back(figures.fPatch);
      // Overwritten each time; the input does not change, so the last size stands for all.
      ourSize = figures.fSize;
    }
    std::vector<double> times =
        bench::TPythonPeer::Script(kClassPeer, {file.string(), std::to_string(kRepetitions), "600"}).ReadNumbers();
    // The last number is the negated table size. It is taken off before the rest joins the times,
    // where it would distort the minimum and the median.
    peerSize = static_cast<int64_t>(-times.back());
    times.pop_back();
    peer.insert(peer.end(), times.begin(), times.end());
  }
  std::printf("%-40s %10.3f %10.3f %10.3f %10.3f %8.4f %8.4f\n", "GPOS of 2,000 class-pair subtables",
              bench::Median(ours) * 1e3, bench::Minimum(ours) * 1e3, bench::Median(peer) * 1e3,
              bench::Minimum(peer) * 1e3, bench::Median(ours) / bench::Median(peer),
              bench::Minimum(ours) / bench::Minimum(peer));
  // int64_t may be long or long long depending on the platform, so the casts make the arguments
  // fit %lld.
  std::printf("  bytes: ours %lld, fontTools %lld\n", static_cast<long long>(ourSize), static_cast<long long>(peerSize));
  std::printf("  ours by step (median ms): measuring %.3f, registering %.3f, packing %.3f, patching %.3f\n",
              bench::Median(measure) * 1e3, bench::Median(registering) * 1e3, bench::Median(packing) * 1e3,
              bench::Median(patching) * 1e3);
}

int Run(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // Held until Run returns, so it spans every export below.
  testing::TScopedTestExportOperations operations;
  // Done before the first font or lookup is built.
  testing::RegisterTestLookups();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("layout_writers_compare_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The two heading rows use the column widths of the result rows, so all three formats have to
  // change together.
  std::printf("%-40s %10s %10s %10s %10s %8s %8s\n", "", "ours med", "ours min", "fT med", "fT min", "ratio", "ratio");
  std::printf("%-40s %10s %10s %10s %10s %8s %8s\n", "", "ms", "ms", "ms", "ms", "med", "min");
  CompareKerning(rounds, dir, 520);
  CompareKerning(rounds, dir, 5000);
  CompareClassPairs(rounds, dir);
  // Runs after the last peer has ended, as the peers read their input from this folder.
  std::filesystem::remove_all(dir);
  std::printf("(%d rounds; ours and fontTools alternating)\n", rounds);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  // Run can throw, for instance when an export has no GPOS, so it is called through the guard.
  return glyphtide::bench::GuardedMain("layout_writers_compare", [&] { return glyphtide::Run(argc, argv); });
}
