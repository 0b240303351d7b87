// Automatic kerning classes on the 'kern' pairs of DejaVu Sans (2,727) and
// FreeSerif (10,527, the first subtable), beside fontTools compacting the
// same pairs (otlLib.optimize.gpos.compact_pair_pos, level 9, on a format-2
// subtable of one-glyph classes); then KernToGPOS and the PairPos write of
// FreeSerif's pairs beside fontTools' buildPairPosGlyphs and compile. The
// two take turns round by round: medians, minima, ratios; where our time
// goes (the converter's step timers, one extra run); both results' classes
// and bytes.
//
// usage: kern_classes_bench [ROUNDS]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "fontdata/kern_table.h"
#include "fontdata/warning_collector.h"
#include "fontio/opentype_importer.h"
#include "foundation/performance_manager.h"
#include "foundation/thread_ids.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/kerning_converter.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/lookups/pair_class_converter.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/table_optimizer.h"

namespace {

using namespace glyphtide;

// The position in this array is the font index used everywhere below: the peer gets the paths in
// the same order, so "compact 1" and fonts[1] mean the same font. The closing build measurement
// takes index 1 and its heading names FreeSerif, so that font has to stay second.
const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"};

// Requests: "compact N" compacts font N's pairs, "build N" builds and
// compiles them flat; each answers seconds, then what it made.
constexpr const char* kPeer = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableWriter
from fontTools.otlLib import builder
from fontTools.otlLib.optimize.gpos import compact_pair_pos
fonts = []
for path in sys.argv[1:]:
    f = TTFont(path)
    pairs = {}
    for (a, b), v in f['kern'].kernTables[0].kernTable.items():
        pairs[(a, b)] = v
    fonts.append((f, pairs))
print(" ".join(str(len(p)) for f, p in fonts), flush=True)

# The bytes of the subtables, compiled inside one lookup (its header
# of 6 + 2 x subtables bytes taken off).
def size(f, subs):
    w = OTTableWriter(tableTag="GPOS")
    builder.buildLookup(list(subs)).compile(w, f)
    return len(w.getAllData()) - 6 - 2 * len(subs)

def value(v):
    r = otTables.ValueRecord()
    r.XAdvance = v
    return r

for line in sys.stdin:
    kind, index = line.split()
    f, pairs = fonts[int(index)]
    glyph_map = f.getReverseGlyphMap()
    if kind == "compact":
        classed = {((a,), (b,)): (value(v), None) for (a, b), v in pairs.items()}
        sub = builder.buildPairPosClassesSubtable(classed, glyph_map)
        start = time.perf_counter()
        made = compact_pair_pos(f, 9, [sub])
        seconds = time.perf_counter() - start
        classes = sum(s.Class1Count for s in made)
        print(seconds, len(made), classes, size(f, made), flush=True)
    else:
        start = time.perf_counter()
        glyph_pairs = {(a, b): (value(v), None) for (a, b), v in pairs.items()}
        made = builder.buildPairPosGlyphs(glyph_pairs, glyph_map)
        total = size(f, made)
        print(time.perf_counter() - start, len(made), 0, total, flush=True)
)";

// These have to equal the names under which the converter keeps its timers. A name that FindTimer
// does not find is left out of the printed line, not shown as zero.
const char16_t* const kTimers[] = {
    u"KernConverter.BuildSearchTree",       u"TKernPairSearchTree.SortLookup",
    u"KernConverter.BuildGrid",             u"KernConverter.FindPair",
    u"KernConverter.ProcessGrid",           u"KernConverter.CalculateReferences",
    u"KernConverter.MarkGrid",              u"KernConverter.DoAlgorithm",
    u"KernConverter.CalculateWeights",      u"KernConverter.BuildGroupsFromGrid",
    u"KernConverter.SearchTree.ExtractPairsAndRemove", u"KernConverter.SearchTree.RemoveMarked",
};

// fFlat points at a lookup inside fFont's feature set and is valid only as long as fFont is.
// fTable holds the same pairs once more, as the input of KernToGPOS. main keeps each font behind a
// unique_ptr, so a growing vector does not move the container.
struct TKernFont {
  TFontContainer fFont;
  TGPOSPairLookup* fFlat = nullptr;
  TTableKern fTable;
};

// fBytes adds up subtables written one by one, without a lookup header around them; the peer's
// size() takes that header off for the same reason.
struct TWrittenFigures {
  int32_t fSubTables = 0;
  int64_t fBytes = 0;
};

// Both preparation calls work on the lookup itself, so this is called only on lookups that the
// round deletes afterwards. The subtable count is read after them and so describes the lookup as
// it is written.
TWrittenFigures WriteLookup(TGPOSPairLookup& aLookup) {
  aLookup.PrepareForFontSave();
  aLookup.PrepareForSave();
  TWrittenFigures figures;
  for (int32_t i = 0; i < aLookup.SubTables().Count(); ++i) {
    // A stream and an optimizer of its own for each subtable: data that two subtables have in
    // common is counted in both.
    TOpenTypeFeatureFontStream stream;
    TTableOptimizer optimizer(stream, 0);
    aLookup.SubTable(i)->SaveToFontStream(stream, &optimizer);
    // The size is taken only after this call, so that whatever the optimizer adds to the stream is
    // counted too.
    optimizer.ProcessAll(stream, stream.Position());
    figures.fBytes += stream.Size();
    ++figures.fSubTables;
  }
  return figures;
}

// A copy of the flat lookup, converted; the seconds of AutoClass alone.
double AutoClassRound(TKernFont& aFont, TPerformanceManagerInstance* aTimers, int32_t& aItems, int32_t& aClassPairs,
                      TWrittenFigures* aWritten) {
  TOpenTypeFeatureSet& set = aFont.fFont.FeatureSet();
  // The conversion changes the subtable's items in place. Without a fresh clone, the second round
  // would start from the classes the first one made. The cloning stays outside the clock, just as
  // the peer builds its one-glyph-class subtable before starting its own.
  auto* copy = dynamic_cast<TGPOSPairLookup*>(set.CloneLookup(aFont.fFlat));
  TGPOSPairLookupSub& sub = *copy->SubTable(0);
  double seconds = 0;
  if (aTimers == nullptr) {
    seconds = bench::SecondsOf([&] { sub.AutoClass(); });
  } else {
    // The steps are called one by one here because the timers have to be set on the converter
    // object itself. The caller uses this branch for the step times and figures and drops the
    // seconds it returns.
    seconds = bench::SecondsOf([&] {
      sub.BreakReferencedClasses();
      sub.RemoveDuplicatePairs();
      TAdvancedPairToClassKernConverter converter(set);
      converter.SetTimers(aTimers);
      converter.ConvertPairLookupSub(sub);
    });
  }
  // Counted before WriteLookup, whose preparation calls work on this same lookup.
  aItems = sub.Items().Count();
  aClassPairs = 0;
  // A pair counts as soon as one side is a real class: one glyph against a class of three counts
  // once, glyph against glyph does not. The rest of aItems are therefore plain glyph pairs.
  for (const TGPOSPair* pair : sub.Items())
    if (!pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass()) ++aClassPairs;
  if (aWritten != nullptr) *aWritten = WriteLookup(*copy);
  // Leaves the set with the flat lookup but without the copy, so rounds do not pile up lookups.
  // copy and sub dangle from here on, which is why all figures are taken above.
  set.DeleteLookup(copy);
  return seconds;
}

// KernToGPOS of the table and the write of the new lookup.
double KernToGPOSRound(TKernFont& aFont, TWrittenFigures& aWritten) {
  TOpenTypeFeatureSet& set = aFont.fFont.FeatureSet();
  // Declared outside the lambda so that the lookup can be deleted after the clock has stopped.
  TGPOSPairLookup* made = nullptr;
  // Conversion and write share one clock because the peer's "build" request also times making the
  // values, building the subtables and compiling them together.
  const double seconds = bench::SecondsOf([&] {
    made = TKerningConverter().KernToGPOS(set, aFont.fTable);
    aWritten = WriteLookup(*made);
  });
  set.DeleteLookup(made);
  return seconds;
}

}  // namespace

// Loading is kept apart from measuring: our fonts are imported and their kern tables filled first,
// and the peer reports its pair counts only after reading its own fonts. The timed rounds start
// after that.
int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, so "abc", "0" and "-3" all run one round. At least
  // one is needed, since the medians and the printed answer come from the rounds.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  RegisterLookupClasses();  // for the copies of the lookups
  TWarningCapture warnings;
  std::vector<std::unique_ptr<TKernFont>> fonts;
  for (const char* path : kFonts) {
    auto font = std::make_unique<TKernFont>();
    TOpenTypeImporter importer(font->fFont);
    importer.ImportFromFile(path);
    // dynamic_cast gives null for a lookup of another class as well as for a null pointer, so the
    // one test below covers both.
    font->fFlat =
        dynamic_cast<TGPOSPairLookup*>(font->fFont.FeatureSet().Lookups().FindByName(TKerningConverter::kLookupName));
    if (font->fFlat == nullptr) {
      std::fprintf(stderr, "%s: no 'kern' pairs imported\n", path);
      return 1;
    }
    // Turns each imported pair back into a kern entry of left glyph, right glyph and the default
    // master's advance. Taking the primary glyph of each side relies on the flat subtable having
    // one-glyph classes.
    for (const TGPOSPair* pair : font->fFlat->SubTable(0)->Items())
      font->fTable.AddKerningPairNew(pair->ClassFirst()->PrimaryGlyphIndex(), pair->ClassSecond()->PrimaryGlyphIndex(),
                                     pair->LayersFirst().DefaultMaster()->Value().XAdvance());
    fonts.push_back(std::move(font));
  }
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, {kFonts[0], kFonts[1]});
  // This line has to be read before the first Ask; otherwise the pair counts would be taken for
  // the answer to the first request.
  std::printf("fontTools pairs: %s\n", peer.ReadLine().c_str());

  for (size_t f = 0; f < fonts.size(); ++f) {
    std::vector<double> ours, theirs;
    int32_t items = 0, classPairs = 0;
    std::string answer;
    for (int r = 0; r < rounds; ++r) {
      // Null for the timers and the figures: the rounds measure plain AutoClass and write nothing.
      ours.push_back(AutoClassRound(*fonts[f], nullptr, items, classPairs, nullptr));
      answer = peer.Ask("compact " + std::to_string(f));
      // stod stops at the first space: "0.25 4 57 9000" gives 0.25, while the whole line stays in
      // answer to be printed below.
      theirs.push_back(std::stod(answer));
    }
    TWrittenFigures written;
    TPerformanceManagerInstance timers;
    // Runs after the rounds, so the timers cannot slow the measured calls. It also sets the item,
    // class pair and byte figures printed below.
    AutoClassRound(*fonts[f], &timers, items, classPairs, &written);
    std::printf("\n%s: AutoClass of %d glyph pairs, %d rounds\n", kFonts[f], fonts[f]->fFlat->SubTable(0)->Items().Count(),
                rounds);
    std::printf("  ours      median %9.2f ms  min %9.2f ms: %d items, %d class pairs, %d subtables, %lld bytes\n",
                bench::Median(ours) * 1e3, bench::Minimum(ours) * 1e3, items, classPairs, written.fSubTables,
                static_cast<long long>(written.fBytes));
    std::printf("  fontTools median %9.2f ms  min %9.2f ms: [seconds subtables classes1 bytes] %s\n",
                bench::Median(theirs) * 1e3, bench::Minimum(theirs) * 1e3, answer.c_str());
    // Below 1 we are faster: medians of 5 ms and 100 ms print 0.050x.
    std::printf("  ours / fontTools: %.3fx\n", bench::Median(ours) / bench::Median(theirs));
    std::printf("  where our time goes (one run, ms):");
    for (const char16_t* name : kTimers)
      if (const TPerformanceObject* timer = timers.FindTimer(name, GetCurrentThreadId()))
        std::printf(" %s %lld;", ToUtf8(name).c_str(), static_cast<long long>(timer->TimerTotal));
    std::printf("\n");
  }

  std::vector<double> ours, theirs;
  TWrittenFigures written;
  std::string answer;
  for (int r = 0; r < rounds; ++r) {
    // The index here and in the "build 1" request must name the same font. written is overwritten
    // each round, so the last round's figures are printed.
    ours.push_back(KernToGPOSRound(*fonts[1], written));
    answer = peer.Ask("build 1");
    theirs.push_back(std::stod(answer));
  }
  peer.Finish();
  std::printf("\nKernToGPOS and PairPos write of FreeSerif's %d pairs, %d rounds\n", fonts[1]->fTable.Count(), rounds);
  std::printf("  ours      median %9.2f ms  min %9.2f ms: %d subtables, %lld bytes\n", bench::Median(ours) * 1e3,
              bench::Minimum(ours) * 1e3, written.fSubTables, static_cast<long long>(written.fBytes));
  std::printf("  fontTools median %9.2f ms  min %9.2f ms (buildPairPosGlyphs + compile): %s\n",
              bench::Median(theirs) * 1e3, bench::Minimum(theirs) * 1e3, answer.c_str());
  std::printf("  ours / fontTools: %.3fx (goal <= 0.1x)\n", bench::Median(ours) / bench::Median(theirs));
  std::printf("%zu warnings\n", warnings.Count());
  return 0;
}
