// The item variation store beside fontTools, interleaved round by round:
//   1. GetDelta of every row of Inter's GDEF store at 1,000 seeded locations,
//      beside VarStoreInstancer over the same rows and locations;
//   2. ProcessCollectedEntries on 65,535 entries (Inter's advance deltas,
//      repeated with seeded changes) beside OnlineVarStoreBuilder and
//      VarStore.optimize().
// Medians, minima and the ratio of medians; the sizes of both stores.
//
// usage: varstore_compare [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "fontdata/font_reader.h"
#include "variations/item_variation_store.h"
#include "variations/variation_axes.h"

namespace {

using namespace glyphtide;

// Times two jobs on Inter's variation data, each in this process and in one long-lived Python
// peer, and prints the figures. Run loads the GDEF and HVAR stores, then writes the seeded
// locations and entries to two files in /tmp so that the peer reads the same input. It waits for
// the peer to be ready before the first round. AdvanceEntries makes the grouping entries once, and
// GroupRound puts them through a fresh store in each round. The exit status is 0 only if both
// sides reach the same sum of deltas.
constexpr const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
constexpr int kLocations = 1000;
constexpr int kEntries = 65535;

// The script parses its three arguments before it prints ready, then answers each line of stdin
// with one line: seconds by its own clock, then the delta sum for "deltas" or the compiled store's
// size for any other word. An axis with a peak of 0 does not restrict a region, so it is left out
// of the support. Each delta is rounded before it is added, which keeps the total an integer.
constexpr const char* kPeer = R"(
import sys, time, random
from fontTools.ttLib import TTFont
from fontTools.varLib.varStore import VarStoreInstancer, OnlineVarStoreBuilder
from fontTools.ttLib.tables.otBase import OTTableWriter
font = TTFont(sys.argv[1])
axes = font['fvar'].axes
gdef = font['GDEF'].table.VarStore
locations = [tuple(map(float, line.split())) for line in open(sys.argv[2])]
entries = []
for line in open(sys.argv[3]):
    regions, deltas = line.split(';')
    entries.append(([int(r) for r in regions.split()], [int(d) for d in deltas.split()]))
hvar = font['HVAR'].table.VarStore
tags = [a.axisTag for a in axes]
region_supports = []
for region in hvar.VarRegionList.Region:
    support = {}
    for tag, axis in zip(tags, region.VarRegionAxis):
        if axis.PeakCoord != 0:
            support[tag] = (axis.StartCoord, axis.PeakCoord, axis.EndCoord)
    region_supports.append(support)
rows = [(major, minor) for major, data in enumerate(gdef.VarData) for minor in range(len(data.Item))]
print('ready', flush=True)
for line in sys.stdin:
    job = line.strip()
    start = time.perf_counter()
    if job == 'deltas':
        total = 0
        for w, s in locations:
            instancer = VarStoreInstancer(gdef, axes, {'wght': w, 'slnt': s})
            for major, minor in rows:
                total += round(instancer[(major << 16) + minor])
        print(time.perf_counter() - start, total, flush=True)
    else:
        builder = OnlineVarStoreBuilder(tags)
        for regions, deltas in entries:
            builder.setSupports([region_supports[r] for r in regions])
            builder.storeDeltas(deltas)
        store = builder.finish()
        store.optimize()
        w = OTTableWriter()
        store.compile(w, font)
        size = len(w.getAllData())
        print(time.perf_counter() - start, size, flush=True)
)";

// A file that cannot be opened gives an empty vector, not an exception.
std::vector<uint8_t> ReadBytes(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of one table of an sfnt file.
std::vector<uint8_t> SfntTable(const std::vector<uint8_t>& aFont, const char* aTag) {
  TFontReader reader(aFont);
  reader.Skip(4);
  const uint16_t count = reader.ReadUInt16();
  // Past searchRange, entrySelector and rangeShift, to the first 16-byte table record.
  reader.Skip(6);
  for (uint16_t i = 0; i < count; ++i) {
    const TTag tag = reader.ReadTag();
    // The checksum is not verified.
    reader.Skip(4);
    const uint32_t offset = reader.ReadUInt32();
    const uint32_t length = reader.ReadUInt32();
    // The length is compared with what is left after the offset, because the 32-bit sum could
    // wrap: 0xFFFFFFF0 + 0x20 gives 0x10. The offset is tested first so that the subtraction
    // cannot go below zero. A matching record that fails the test is passed over, and the search
    // ends in the exception.
    if (tag == TTag(aTag) && offset <= aFont.size() && length <= aFont.size() - offset)
      return {aFont.begin() + offset, aFont.begin() + offset + length};
  }
  throw std::runtime_error(std::string("no table ") + aTag);
}

// aOffsetAt is the position in the table of the 32-bit offset to the store, which counts from the
// start of the table: 14 in GDEF, 4 in HVAR.
void LoadStore(const std::vector<uint8_t>& aTable, size_t aOffsetAt, TItemVariationStore& aStore, const char16_t* aName) {
  TFontReader reader(aTable);
  TFontReader store = reader.SubReaderFrom(reader.PeekUInt32(aOffsetAt));
  if (!aStore.LoadFromStream(store, 2, aName)) throw std::runtime_error("damaged store");
}

// The vectors run in parallel: fDeltas[k] applies to region fRegions[k] of HVAR's region list.
struct TEntry {
  std::vector<int32_t> fRegions, fDeltas;
};

// Inter's per-row advance deltas (the rows of its HVAR store), repeated with
// seeded changes up to kEntries.
std::vector<TEntry> AdvanceEntries(const TItemVariationStore& aHVAR) {
  std::vector<TEntry> rows;
  for (const auto& subtable : aHVAR.ItemVariationDataSubtables())
    for (const auto& row : subtable->DeltaSets) {
      TEntry entry;
      // Columns become region numbers here and zero deltas drop out: RegionIndexes {0, 2, 5} with
      // the row {12, 0, -3} gives regions {0, 5} and deltas {12, -3}. A row of zeros gives an
      // empty entry, which is kept.
      for (int32_t k = 0; k < row->Count(); ++k)
        if ((*row)[k] != 0) {
          entry.fRegions.push_back(subtable->RegionIndexes[k]);
          entry.fDeltas.push_back((*row)[k]);
        }
      rows.push_back(entry);
    }
  // The fixed seed and the plain remainders give the same entries in every run, so sizes can be
  // compared between runs.
  std::mt19937 random(65535);
  std::vector<TEntry> result;
  while (static_cast<int>(result.size()) < kEntries) {
    TEntry entry = rows[random() % rows.size()];
    // About half of the non-empty entries get one delta moved by -10 to 10. The change may bring a
    // delta to 0; its region then stays in the entry. An empty entry stops at the first test and
    // draws no further number.
    if (!entry.fDeltas.empty() && random() % 2 == 0) entry.fDeltas[random() % entry.fDeltas.size()] += int32_t(random() % 21) - 10;
    result.push_back(entry);
  }
  return result;
}

// The three steps are timed inside the whole, so the returned seconds also cover the making and
// the destruction of the store.
double GroupRound(const TItemVariationStore& aHVAR, const std::vector<TEntry>& aEntries, const TVariationAxes& aAxes,
                  size_t& aBytes, double& aCollect, double& aProcess, double& aWrite) {
  return bench::SecondsOf([&] {
    TItemVariationStore store;
    aCollect = bench::SecondsOf([&] {
      // The entries carry HVAR's region numbers, so its regions go in first and in the same order.
      for (int32_t r = 0; r < aHVAR.VariationRegionList().Count(); ++r)
        store.ForceRegion(aHVAR.VariationRegionList().Items(r));
      for (const TEntry& e : aEntries) {
        auto entry = std::make_unique<TItemVariationOptimizeEntry>();
        for (size_t k = 0; k < e.fRegions.size(); ++k) {
          entry->fRegionIndexes.Add(e.fRegions[k]);
          entry->fDeltaSet.Add(e.fDeltas[k]);
        }
        store.CollectVariation(std::move(entry));
      }
    });
    // Grouping needs the complete set of entries, so it runs after the last CollectVariation and
    // before the store is saved.
    aProcess = bench::SecondsOf([&] { store.ProcessCollectedEntries(); });
    aWrite = bench::SecondsOf([&] {
      TMemoryStream bytes;
      store.SaveToStream(bytes, aAxes, u"HVAR");
      aBytes = static_cast<size_t>(bytes.Size());
    });
  });
}

// A ratio below 1 means that ours is the faster.
void Report(const char* aWhat, const std::vector<double>& aOurs, const std::vector<double>& aTheirs) {
  const double ours = bench::Median(aOurs), theirs = bench::Median(aTheirs);
  std::printf("%s: ours median %.6f s min %.6f s; fontTools median %.6f s min %.6f s; ratio %.4f\n", aWhat, ours,
              bench::Minimum(aOurs), theirs, bench::Minimum(aTheirs), ours / theirs);
}

int Run(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, so the medians always have a value to
  // work on.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::vector<uint8_t> font = ReadBytes(kInter);
  TItemVariationStore gdef, hvar;
  LoadStore(SfntTable(font, "GDEF"), 14, gdef, u"GDEF");
  LoadStore(SfntTable(font, "HVAR"), 4, hvar, u"HVAR");
  TVariationAxes axes;
  // The order of the tags has to match the order of the coordinates in the tuples below: wght,
  // then slnt.
  for (const char* tag : {"wght", "slnt"}) axes.AddVariationAxis().InitByTag(tag);
  axes.RebuildIds();

  std::mt19937 random(1000);
  // Normalized coordinates in steps of 1/16384, from -1 to 1: 8192 becomes 0.5.
  std::uniform_int_distribution<int> f2dot14(-16384, 16384);
  std::vector<TVarTuple> locations;
  // The process id keeps the files of runs at the same time apart.
  const std::string base = "/tmp/varstore_compare." + std::to_string(getpid());
  std::ofstream locationFile(base + ".locations");
  for (int i = 0; i < kLocations; ++i) {
    const double w = f2dot14(random) / 16384.0, s = f2dot14(random) / 16384.0;
    locations.push_back(TVarTuple({w, s}));
    locationFile << w << ' ' << s << '\n';
  }
  locationFile.close();
  const std::vector<TEntry> entries = AdvanceEntries(hvar);
  std::ofstream entryFile(base + ".entries");
  // The example entry above is written as "0 5 ; 12 -3". An empty entry is a lone semicolon, which
  // the peer splits into two empty lists.
  for (const TEntry& e : entries) {
    for (int32_t r : e.fRegions) entryFile << r << ' ';
    entryFile << ';';
    for (int32_t d : e.fDeltas) entryFile << ' ' << d;
    entryFile << '\n';
  }
  // Both files are closed before the peer starts, so no text is left in a buffer.
  entryFile.close();

  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, {kInter, base + ".locations", base + ".entries"});
  // Takes the ready line. It keeps the peer's imports and parsing out of the rounds, and the first
  // Ask would otherwise get this line as its answer.
  peer.ReadLine();
  long long ourTotal = 0, theirTotal = 0;
  size_t ourBytes = 0, theirBytes = 0;
  double collect = 0, process = 0, write = 0;
  std::vector<double> collects, processes, writes;
  // The order of the jobs fixes the indexes into figures: 0 and 1 are the deltas, 2 and 3 the
  // grouping, ours first in each pair.
  const auto figures = bench::RunInterleaved(rounds, {
      [&] {
        return bench::SecondsOf([&] {
          long long total = 0;
          for (const TVarTuple& tuple : locations)
            for (int32_t outer = 0; outer < gdef.ItemVariationDataSubtables().Count(); ++outer)
              for (int32_t inner = 0; inner < gdef.ItemVariationDataSubtables()[outer].DeltaSets.Count(); ++inner)
                total += gdef.GetDelta(tuple, outer, inner);
          // The sum leaves the lambda for the comparison at the end, which also keeps the calls
          // from being optimized away.
          ourTotal = total;
        });
      },
      [&] {
        // The time is the one the peer measured, so the exchange over the pipe is not counted.
        std::istringstream answer(peer.Ask("deltas"));
        double seconds = 0;
        answer >> seconds >> theirTotal;
        return seconds;
      },
      [&] {
        const double seconds = GroupRound(hvar, entries, axes, ourBytes, collect, process, write);
        collects.push_back(collect);
        processes.push_back(process);
        writes.push_back(write);
        return seconds;
      },
      [&] {
        std::istringstream answer(peer.Ask("group"));
        double seconds = 0;
        answer >> seconds >> theirBytes;
        return seconds;
      },
  });
  peer.Finish();
  std::remove((base + ".locations").c_str());
  std::remove((base + ".entries").c_str());
  std::printf("GetDelta over %d rows of Inter's GDEF store at %d locations (sums %lld and %lld)\n",
              [&] { int n = 0; for (const auto& s : gdef.ItemVariationDataSubtables()) n += s->DeltaSets.Count(); return n; }(),
              kLocations, ourTotal, theirTotal);
  Report("  GetDelta", figures[0], figures[1]);
  std::printf("Grouping %d entries: our store %zu bytes, fontTools' %zu bytes\n", kEntries, ourBytes, theirBytes);
  Report("  ProcessCollectedEntries", figures[2], figures[3]);
  std::printf("  ours by step (medians): collect %.6f s, ProcessCollectedEntries %.6f s, write %.6f s\n",
              bench::Median(collects), bench::Median(processes), bench::Median(writes));
  // Only the delta sums decide the exit status; the two store sizes may differ.
  return ourTotal == theirTotal ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("varstore_compare", [&] { return Run(argc, argv); });
}
