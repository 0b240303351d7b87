// Shapes Debian's GPL-3 text three times over (2,022 lines) in DejaVu Sans
// with 'kern' and 'liga', ours beside HarfBuzz in this process, line by line
// in turns: ours with the trace on, ours with it off, HarfBuzz. Before
// timing, every line's glyph ids and advances must equal HarfBuzz's in both
// trace modes. The font's 'latn' ligatures and kerning classes are read with
// fontTools, the ligatures into ligature substitution lookups, the kerning
// classes into a bench-only lookup (shape_bench_lookups.h). Then the
// shaping stages on the fonts' own layout tables and MemberKerning
// (shape_bench_stages.h).
//
// usage: shape_bench [ROUNDS] [lookups|stages|kerning|paragraphs [en|ar|hi]|growth]
//        shape_bench 1 dump FILE   (our output of the paragraphs part, to compare)
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "bench/shape_bench_lookups.h"
#include "bench/shape_bench_paragraphs.h"
#include "bench/shape_bench_stages.h"
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/opentype_importer.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/feature.h"
#include "layout/model/feature_ex_list.h"
#include "layout/shaping/glyph_run.h"
#include "variations/font_masters.h"
#include "harfbuzz_shaper.h"

namespace {

using namespace glyphtide;
using namespace glyphtide::bench;

// Our importer, the Python reader and HarfBuzz open this same file, because glyph ids are compared
// directly and have meaning only within one font.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kText = "/usr/share/common-licenses/GPL-3";

// The 'latn' default language system's 'liga' and 'kern' lookups, in
// lookup-list order: ligatures by first glyph, class pair subtables.
constexpr const char* kReader = R"(
import json, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
order = {name: i for i, name in enumerate(font.getGlyphOrder())}
def lookups(table, tag):
    t = font[table].table
    script = next(s.Script for s in t.ScriptList.ScriptRecord if s.ScriptTag == "latn")
    indexes = set()
    for f in script.DefaultLangSys.FeatureIndex:
        record = t.FeatureList.FeatureRecord[f]
        if record.FeatureTag == tag:
            indexes.update(record.Feature.LookupListIndex)
    return [(i, t.LookupList.Lookup[i]) for i in sorted(indexes)]
out = {"liga": [], "kern": []}
for i, lookup in lookups("GSUB", "liga"):
    assert lookup.LookupType == 4
    subs = []
    for s in lookup.SubTable:
        subs.append([[order[first], [[order[g] for g in l.Component], order[l.LigGlyph]]] for first, ligs in s.ligatures.items() for l in ligs])
    out["liga"].append({"flags": lookup.LookupFlag, "subtables": subs})
for i, lookup in lookups("GPOS", "kern"):
    assert lookup.LookupType == 2
    subs = []
    for s in lookup.SubTable:
        assert s.Format == 2 and s.ValueFormat1 == 4 and s.ValueFormat2 == 0
        class1 = {order[g]: c for g, c in s.ClassDef1.classDefs.items()}
        class2 = {order[g]: c for g, c in s.ClassDef2.classDefs.items()}
        values = [r.Class2Record[c].Value1.XAdvance or 0 for r in s.Class1Record for c in range(s.Class2Count)]
        subs.append({"coverage": [order[g] for g in s.Coverage.glyphs], "class1": list(class1.items()),
                     "class2": list(class2.items()), "class2count": s.Class2Count, "values": values})
    out["kern"].append({"flags": lookup.LookupFlag, "subtables": subs})
print(json.dumps(out))
)";

// The part of a shaping result that both engines can give. Entry i of both vectors belongs to the
// same glyph, and a different glyph count alone makes two results unequal.
struct TShaped {
  std::vector<int32_t> fGlyphs;
  std::vector<int32_t> fAdvances;
  bool operator==(const TShaped&) const = default;
};

// Everything shaping leaves in our records, for trace on against trace off.
using TRecordStates = std::vector<std::vector<int32_t>>;

// Shapes one line at a time with the font's own ligature and kerning lookups, rebuilt from JSON,
// on a run that is reused from line to line. Shape replaces the run's content, so States and
// Result describe the latest line and must be read before the next Shape. The font is held by
// reference and must outlive the shaper.
class TOurShaper {
 public:
  // Expects the JSON that kReader prints. The lookups keep the order of its arrays, which kReader
  // sorts by lookup index, and Apply runs them in that order.
  TOurShaper(TFontContainer& aFont, const nlohmann::json& aLookups)
      : fFont(aFont), fLiga(&aFont.FeatureSet(), TOpenTypeFeatureTagRec(OTSignature("liga"))),
        fKern(&aFont.FeatureSet(), TOpenTypeFeatureTagRec(OTSignature("kern"))), fLigaEx(&aFont.FeatureSet()),
        fKernEx(&aFont.FeatureSet()), fRun(aFont) {
    fLiga.SetName(u"liga");
    fKern.SetName(u"kern");
    fLigaEx.SourceFeature = &fLiga;
    fKernEx.SourceFeature = &fKern;
    TGlyphClassList& classes = aFont.FeatureSet().GlyphClasses();
    for (const auto& l : aLookups["liga"]) {
      auto lookup = std::make_unique<TGSUBLigatureLookup>(&aFont.FeatureSet());
      lookup->SetFlags(l["flags"].get<uint16_t>());
      for (const auto& s : l["subtables"]) {
        auto* sub = static_cast<TGSUBLigatureLookupSub*>(lookup->AddSubTable());
        // In set order: the first ligature of a first glyph that matches wins.
        for (const auto& entry : s) {
          // An entry holds the first glyph, then the other components and the ligature glyph: [10,
          // [[11, 12], 50]] gives the input 10, 11, 12 and the output 50.
          auto item = std::make_unique<TGSUBSimpleItem>(&aFont.FeatureSet());
          item->Input().AddRef(classes.ForceByGlyphId(entry[0].get<int32_t>()));
          for (const int32_t component : entry[1][0].get<std::vector<int32_t>>())
            item->Input().AddRef(classes.ForceByGlyphId(component));
          item->Output().AddRef(classes.ForceByGlyphId(entry[1][1].get<int32_t>()));
          sub->Items().Add(std::move(item));
        }
      }
      fGSUB.push_back(std::move(lookup));
    }
    for (const auto& l : aLookups["kern"]) {
      auto lookup = std::make_unique<TBenchPairLookup>(&aFont.FeatureSet());
      lookup->SetFlags(l["flags"].get<uint16_t>());
      for (const auto& s : l["subtables"]) {
        // The cast relies on TBenchPairLookup naming TBenchClassPairSub as the subtable type its
        // NewSubTable makes.
        auto* sub = static_cast<TBenchClassPairSub*>(lookup->AddSubTable());
        // Coverage is kept apart from the classes because class 0 does not tell the two cases
        // apart: a covered first glyph of class 0 can be kerned, an uncovered glyph cannot.
        for (int32_t g : s["coverage"]) sub->fCoverage[g] = true;
        for (const auto& p : s["class1"]) sub->fClass1[p[0].get<int32_t>()] = p[1].get<int32_t>();
        for (const auto& p : s["class2"]) sub->fClass2[p[0].get<int32_t>()] = p[1].get<int32_t>();
        sub->fClass2Count = s["class2count"].get<int32_t>();
        // The values come row by row, first every second-glyph class for first-glyph class 0, then
        // for class 1 and so on. ApplyToRun computes its index from this order.
        for (int32_t v : s["values"]) sub->fXAdvances.push_back(static_cast<int16_t>(v));
      }
      fGPOS.push_back(std::move(lookup));
    }
  }

  // The phases' seconds are added to aPhases when given (5 entries).
  void Shape(const std::u16string& aLine, bool aTrace, std::vector<double>* aPhases = nullptr) {
    // Without aPhases the work runs directly and no clock is read, so the timed rounds in Run do
    // not pay for the phase timers.
    auto phase = [&](size_t aIndex, auto&& aWork) {
      if (aPhases == nullptr) return aWork();
      (*aPhases)[aIndex] += SecondsOf(aWork);
    };
    phase(0, [&] {
      fRun.SetTraceEnabled(aTrace);
      fRun.ClearAndInit(false);
    });
    phase(1, [&] { fRun.AddString(aLine, *fFont.FontMasters().DefaultMaster()); });
    phase(2, [&] { fRun.Prepare(0); });
    // Substitution is finished on a segment before positioning starts on it, because pairs must be
    // matched on the final glyphs: an f and an i joined into a ligature are no longer two glyphs
    // to kern.
    for (int32_t s = 0; s < fRun.Count(); ++s) {
      TGlyphRunSegment& segment = fRun.Segment(s);
      phase(3, [&] { Apply(segment, fGSUB, fLigaEx); });
      phase(4, [&] { Apply(segment, fGPOS, fKernEx); });
    }
  }

  // Flattens the run into plain numbers, one row per record, so that a state can outlive the run's
  // next Shape and be compared with ==.
  TRecordStates States() const {
    TRecordStates states;
    for (int32_t s = 0; s < fRun.Count(); ++s)
      for (int32_t i = 0; i < fRun.Segment(s).Count(); ++i) {
        const TGlyphPositioning& r = fRun.Segment(s).Record(i);
        const TGlyphPositioning* pair = r.PlacementGlyphAdjkPos();
        // A paired record is stored as its index in the segment, with -1 for none, because its
        // address could differ between two shapings that are otherwise equal.
        states.push_back({s, r.Glyph()->GlyphIndex(), r.OriginalCodepoint(), r.XAdvance(), r.YAdvance(),
                          r.XPlacementVal(), r.XPlacementMrk(), r.YPlacement(), r.LigatureIndex(), r.ComponentIndex(),
                          r.IncludeGSUB, pair != nullptr ? fRun.Segment(s).IndexOf(pair) : -1,
                          fRun.Segment(s).RunIndex()});
      }
    return states;
  }

  TShaped Result() const {
    TShaped shaped;
    for (int32_t s = 0; s < fRun.Count(); ++s)
      for (int32_t i = 0; i < fRun.Segment(s).Count(); ++i) {
        const TGlyphPositioning& record = fRun.Segment(s).Record(i);
        shaped.fGlyphs.push_back(record.Glyph()->GlyphIndex());
        // HarfBuzz's advance already contains the kerning, so the adjustment is added to the
        // glyph's own width: a width of 1300 with an XAdvance of -80 is compared as 1220.
        shaped.fAdvances.push_back(record.AdvanceWidth() + record.XAdvance());
      }
    return shaped;
  }

 private:
  // Takes each lookup over the whole segment before the next one starts, so a later lookup sees
  // what the earlier ones did. The debug data is told the feature and the lookup first, in both
  // trace modes.
  static void Apply(TGlyphRunSegment& aSegment, const std::vector<std::unique_ptr<TAbstractFeatureSetLookup>>& aLookups,
                    const TOpenTypeFeatureEx& aFeature) {
    for (const auto& lookup : aLookups) {
      aSegment.DebugData().StoreFeature(aFeature);
      aSegment.DebugData().StoreLookup(lookup.get(), -1);
      lookup->ApplyToRunFull(aSegment, 0);
    }
  }

  TFontContainer& fFont;
  TOpenTypeFeature fLiga, fKern;
  TOpenTypeFeatureEx fLigaEx, fKernEx;
  std::vector<std::unique_ptr<TAbstractFeatureSetLookup>> fGSUB, fGPOS;
  // Declared last and therefore destroyed first: its debug data has been handed the lookups and
  // features above, which must still exist then.
  TGlyphRun fRun;
};

std::vector<std::u16string> ReadLines() {
  std::ifstream in(kText);
  if (!in) throw std::runtime_error(std::string("cannot read ") + kText);
  std::vector<std::u16string> once;
  // Each byte becomes one UTF-16 unit without decoding, which is right for ASCII text only. Blank
  // lines stay in as empty strings, so they are shaped and counted like the others.
  for (std::string line; std::getline(in, line);) once.push_back(std::u16string(line.begin(), line.end()));
  std::vector<std::u16string> lines;
  for (int i = 0; i < 3; ++i) lines.insert(lines.end(), once.begin(), once.end());
  return lines;
}

// Checks first and times afterwards. The first line that differs, between the trace modes or from
// HarfBuzz, ends the function with 1, so times are printed only for output that matched on every
// line.
int Run(int aRounds) {
  const std::vector<std::u16string> lines = ReadLines();
  size_t characters = 0;
  for (const auto& line : lines) characters += line.size();
  TPythonPeer reader = TPythonPeer::Script(kReader, {kFont});
  // ReadAll throws when the script exits with an error, so a failed assert in kReader ends the
  // benchmark before anything is parsed.
  const nlohmann::json lookups = nlohmann::json::parse(reader.ReadAll());
  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile(kFont);
  TOurShaper ours(font, lookups);
  // Our side applies only 'kern' and 'liga'. HarfBuzz turns on further features by default, and
  // those named with a minus are switched off so that both engines do the same work.
  THarfBuzzShaper harfBuzz(kFont, {"kern", "liga", "-ccmp", "-locl", "-mark", "-mkmk", "-calt", "-clig", "-rlig", "-curs"});

  size_t ligatures = 0, kerned = 0;
  std::vector<TRecordStates> traced;
  // The pass with the trace on must come first: it fills traced, and the second pass compares its
  // own records with traced[i].
  for (bool trace : {true, false}) {
    for (size_t i = 0; i < lines.size(); ++i) {
      ours.Shape(lines[i], trace);
      if (trace) traced.push_back(ours.States());
      if (!trace && ours.States() != traced[i]) {
        std::fprintf(stderr, "line %zu: the records differ with the trace off\n", i + 1);
        return 1;
      }
      harfBuzz.Shape(lines[i]);
      const TShaped a = ours.Result(), b{harfBuzz.Glyphs(), harfBuzz.XAdvances()};
      if (!(a == b)) {
        std::fprintf(stderr, "line %zu (trace %s) differs from HarfBuzz: %zu glyphs against %zu\n", i + 1,
                     trace ? "on" : "off", a.fGlyphs.size(), b.fGlyphs.size());
        return 1;
      }
      if (trace) {
        ligatures += lines[i].size() - a.fGlyphs.size();
        // Counts glyphs whose final advance differs from the font's default width. A pair found in
        // the kerning table with the value 0 therefore does not count.
        for (size_t g = 0; g < a.fGlyphs.size(); ++g)
          kerned += a.fAdvances[g] != font.Glyph(a.fGlyphs[g])->DefaultMetrics()->IntValueAW();
      }
    }
  }
  std::printf("%zu lines, %zu characters: glyph ids and advances equal HarfBuzz's with the trace on and off, "
              "every record the same in both modes (%zu ligatures, %zu kerned glyphs)\n",
              lines.size(), characters, ligatures, kerned);

  std::vector<double> on, off, hb;
  for (int round = 0; round < aRounds; ++round) {
    double tOn = 0, tOff = 0, tHb = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const bool forwards = (i + size_t(round)) % 2 == 0;
      auto oursOn = [&] { tOn += SecondsOf([&] { ours.Shape(lines[i], true); }); };
      auto oursOff = [&] { tOff += SecondsOf([&] { ours.Shape(lines[i], false); }); };
      auto theirs = [&] { tHb += SecondsOf([&] { harfBuzz.Shape(lines[i]); }); };
      if (forwards) {
        oursOn();
        oursOff();
        theirs();
      } else {
        theirs();
        oursOff();
        oursOn();
      }
    }
    // A round's figure is the sum over all lines, so the median below is taken over rounds and not
    // over single lines.
    on.push_back(tOn);
    off.push_back(tOff);
    hb.push_back(tHb);
  }
  // The factor divides by the median of hb, so HarfBuzz's own row shows 1.00 and a row of 2.00
  // took twice as long.
  auto report = [&](const char* aName, const std::vector<double>& aTimes) {
    std::printf("%-16s median %8.2f ms  min %8.2f ms  %10.0f characters/s  %6.2fx HarfBuzz's time\n", aName,
                Median(aTimes) * 1e3, Minimum(aTimes) * 1e3, double(characters) / Median(aTimes),
                Median(aTimes) / Median(hb));
  };
  std::printf("%d rounds over all lines:\n", aRounds);
  report("ours, trace on", on);
  report("ours, trace off", off);
  report("HarfBuzz", hb);

  // A separate pass for the breakdown, since reading the clock around each phase adds time that
  // would distort the figures above. The shares are parts of the five phases' sum, so they leave
  // out what lies between the phases.
  for (bool trace : {true, false}) {
    std::vector<double> phases(5, 0.0);
    for (const auto& line : lines) ours.Shape(line, trace, &phases);
    double total = 0;
    for (double p : phases) total += p;
    std::printf("where the time goes, trace %s: ClearAndInit %.0f%%, AddString %.0f%%, Prepare %.0f%%, "
                "GSUB %.0f%%, GPOS %.0f%%\n",
                trace ? "on " : "off", 100 * phases[0] / total, 100 * phases[1] / total, 100 * phases[2] / total,
                100 * phases[3] / total, 100 * phases[4] / total);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return GuardedMain("shape_bench", [&] {
    InitFontData();  // the Unicode data every part's segments need
    // atoi gives 0 for text that is not a number, and max lifts 0 and negative values to one
    // round. Without an argument there are 15.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string part = argc > 2 ? argv[2] : "";
    // With no part named, the lookups, stages, kerning and paragraphs parts run in this order, and
    // a non-zero code from one of the first three stops the rest.
    if (part.empty() || part == "lookups")
      if (const int code = Run(rounds); code != 0) return code;
    if (part.empty() || part == "stages")
      if (const int code = RunShapingStages(rounds); code != 0) return code;
    if (part.empty() || part == "kerning")
      if (const int code = RunMemberKerning(rounds); code != 0) return code;
    // Growth and dump run only when named. The dump does not use the round count, but the argument
    // must still be there to keep the positions.
    if (part == "growth") return RunGrowth(rounds);
    if (part == "dump") return DumpParagraphs(argc > 3 ? argv[3] : "shape_bench_dump.txt");
    // The language is passed on only when the paragraphs part is named; a run of all parts gives
    // an empty string, which selects every sample.
    return part.empty() || part == "paragraphs" ? RunParagraphs(rounds, part == "paragraphs" && argc > 3 ? argv[3] : "") : 0;
  });
}
