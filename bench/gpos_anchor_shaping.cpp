// DejaVu Sans subset by fontTools to 'mark' and 'mkmk' with every glyph
// mapped to U+E000 + id (anchor_shaping_oracle.py prepare), imported; its
// 'latn' mark lookups read from fontTools' subtables. The text: 1,000 lines
// of 50 base-mark pairs the cmap reaches. Before timing, every line's
// glyphs and mark offsets must be HarfBuzz's; then line by line in turns,
// the order swapped every line: ours (trace off) and HarfBuzz.
#include "bench/gpos_anchor_shaping.h"

#include <hb.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/opentype_importer.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature.h"
#include "layout/model/feature_ex_list.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/shaping/glyph_run.h"
#include "variations/font_masters.h"
#include "glyphtide_source_dir.h"
#include "harfbuzz_shaper.h"

namespace glyphtide::bench {

namespace {

const std::string kOracle = GLYPHTIDE_SOURCE_DIR + "/layout/lookups/tests/data/anchor_shaping_oracle.py";
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kLines = 1000;
// Two characters a pair make 100 characters a line and 100,000 over all lines.
constexpr int kPairsPerLine = 50;

// Reads in blocks of 64 KiB until fread returns 0, so an empty file gives an empty vector, while
// one that cannot be opened throws.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& aPath) {
  std::FILE* file = std::fopen(aPath.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot read " + aPath.string());
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  return bytes;
}

// What the oracle script reports about the subset. Scripts maps a script tag to its lookup
// indexes, and those indexes are the keys of LookupTypes and LookupFlags. Pairs holds a script tag
// with two glyph ids.
struct TPrepared {
  std::vector<int32_t> Marks;
  std::vector<int32_t> LatinLookups;
  std::map<int32_t, int32_t> LookupTypes;
  std::map<int32_t, int32_t> LookupFlags;
  std::map<std::string, std::vector<int32_t>> Scripts;
  std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> Pairs;
};

// Sorts the script's lines by their first word and ignores words it doesn't know. The subset font
// and the subtable files are left in the paths passed in, for the caller to read afterwards.
TPrepared Prepare(const std::string& aSubset, const std::string& aFolder) {
  TPythonPeer peer = TPythonPeer::File(kOracle, {"prepare", kFont, aSubset, aFolder});
  TPrepared out;
  for (const std::string& line : peer.ReadLines()) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "script") {
      std::string tag;
      fields >> tag;
      // Reads numbers until extraction fails at the end of the line, so a script with no lookups
      // adds no entry at all.
      for (int32_t i = 0; fields >> i;) out.Scripts[tag].push_back(i);
    } else if (word == "lookup") {
      int32_t index = 0, type = 0, flags = 0;
      fields >> index >> type >> flags;
      out.LookupTypes[index] = type;
      out.LookupFlags[index] = flags;
    } else if (word == "marks") {
      for (int32_t i = 0; fields >> i;) out.Marks.push_back(i);
    } else if (word == "input") {
      std::string tag, ids;
      fields >> tag >> ids;
      const size_t comma = ids.find(',');
      // The ids are joined by a comma: "input latn 36,900" gives the pair (36, 900). stoi stops at
      // the first character that is no digit, so further ids after a second comma would be left
      // out.
      out.Pairs.push_back({tag, {std::stoi(ids.substr(0, comma)), std::stoi(ids.substr(comma + 1))}});
    }
  }
  // Throws if no 'latn' lookups were reported, since nothing could be measured then.
  out.LatinLookups = out.Scripts.at("latn");
  return out;
}

// Our side of the comparison: the constructor rebuilds the mark lookups inside the font's feature
// set, Shape runs one line, and Result reads back the run that the last Shape left. The font must
// outlive this object, which holds a reference to it, and fMarkEx points at the member fMark, so a
// copy would point into the original.
class TOurs {
 public:
  TOurs(TFontContainer& aFont, const TPrepared& aPrepared, const std::filesystem::path& aFolder)
      : fFont(aFont), fMark(&aFont.FeatureSet(), TOpenTypeFeatureTagRec(OTSignature("mark"))),
        fMarkEx(&aFont.FeatureSet()), fRun(aFont) {
    fMark.SetName(u"mark");
    fMarkEx.SourceFeature = &fMark;
    // The marks are declared from the oracle's list, before any line is shaped.
    for (const int32_t mark : aPrepared.Marks) aFont.Glyph(mark)->SetOTType(gotMark);
    // The lookups are added and kept in the order of this list, which is also the order in which
    // Shape applies them.
    for (const int32_t index : aPrepared.LatinLookups) {
      const int32_t type = aPrepared.LookupTypes.at(index);
      TAbstractFeatureSetLookup* lookup =
          aFont.FeatureSet().AddLookup(TOpenTypeFeatureSet::GetGPOSLookupType(static_cast<uint16_t>(type)));
      lookup->SetFlags(TOTLFLookupFlags(aPrepared.LookupFlags.at(index)));
      char prefix[16];
      // Subtable files start with the lookup index in five digits: lookup 7 owns those beginning
      // with "00007_". The underscore ends the number.
      std::snprintf(prefix, sizeof prefix, "%05d_", index);
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(aFolder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) files.push_back(entry.path());
      // Directory order is unspecified, and within an OpenType lookup the first subtable that
      // applies wins, so the files are put in name order before loading.
      std::sort(files.begin(), files.end());
      for (const std::filesystem::path& file : files) {
        const std::vector<uint8_t> bytes = ReadBytes(file);
        TOpenTypeFeatureFontStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Writing leaves the position at the end of the stream; loading has to begin at the start
        // of the subtable.
        stream.Seek(0, soBeginning);
        lookup->AddSubTable()->LoadFromFontStream(stream);
      }
      fLookups.push_back(lookup);
    }
  }

  // aPhases: ClearAndInit, AddString, Prepare, GPOS seconds added when given.
  void Shape(const std::u16string& aLine, std::vector<double>* aPhases = nullptr) {
    // Without aPhases the work runs directly and no clock is read, so the timed comparison bears
    // no cost from the breakdown.
    auto phase = [&](size_t aIndex, auto&& aWork) {
      if (aPhases == nullptr) return aWork();
      (*aPhases)[aIndex] += SecondsOf(aWork);
    };
    phase(0, [&] {
      fRun.SetTraceEnabled(false);
      fRun.ClearAndInit(false);
    });
    phase(1, [&] { fRun.AddString(aLine, *fFont.FontMasters().DefaultMaster()); });
    phase(2, [&] { fRun.Prepare(0); });
    // Each lookup goes over the whole segment before the next one starts, so a later lookup sees
    // the positions set by earlier ones. The feature and lookup are stored in the segment's debug
    // data before each is applied.
    phase(3, [&] {
      for (int32_t s = 0; s < fRun.Count(); ++s) {
        TGlyphRunSegment& segment = fRun.Segment(s);
        segment.DebugData().StoreFeature(fMarkEx);
        for (TAbstractFeatureSetLookup* lookup : fLookups) {
          segment.DebugData().StoreLookup(lookup, -1);
          lookup->ApplyToRunFull(segment, 0);
        }
      }
    });
  }

  // Glyph id and offset as HarfBuzz gives them: a mark attached to the
  // glyph before it moves by its attachment less that glyph's advance.
  std::vector<int32_t> Result() const {
    // Three numbers a glyph: id, x, y. The comparison in RunAnchorShaping steps through the list
    // in threes.
    std::vector<int32_t> out;
    for (int32_t s = 0; s < fRun.Count(); ++s) {
      const TGlyphRunSegment& segment = fRun.Segment(s);
      for (int32_t i = 0; i < segment.Count(); ++i) {
        const TGlyphPositioning& record = segment.Record(i);
        int32_t x = 0, y = 0;
        // Only a glyph with a mark attachment and a glyph before it gets an offset; the others
        // stay at 0, 0.
        if (record.PlacementGlyphMarkPos() != nullptr && i > 0) {
          const TGlyphPositioning& base = segment.Record(i - 1);
          // HarfBuzz counts from the pen, which has already moved past the base. An attachment at
          // 300 on a base with advance 600 and no adjustment therefore gives x = -300.
          x = record.XPlacementMrk() - (base.AdvanceWidth() + base.XAdvance());
          y = record.YPlacement();
        }
        out.insert(out.end(), {record.Glyph()->GlyphIndex(), x, y});
      }
    }
    return out;
  }

 private:
  TFontContainer& fFont;
  TOpenTypeFeature fMark;
  TOpenTypeFeatureEx fMarkEx;
  std::vector<TAbstractFeatureSetLookup*> fLookups;
  TGlyphRun fRun;
};

// kLines lines of kPairsPerLine base-mark pairs of the 'latn' lookups, the pairs
// taken with a stride so that each line mixes bases and marks.
std::vector<std::u16string> Lines(const TPrepared& aPrepared) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  const std::set<int32_t> marks(aPrepared.Marks.begin(), aPrepared.Marks.end());
  // Keeps pairs of scripts that use exactly the 'latn' lookups, as only those are loaded, and
  // drops those whose first glyph is itself a mark.
  for (const auto& [tag, pair] : aPrepared.Pairs)
    if (aPrepared.Scripts.at(tag) == aPrepared.LatinLookups && marks.count(pair.first) == 0) pairs.push_back(pair);
  if (pairs.empty()) throw std::runtime_error("no base-mark pair of the 'latn' lookups");
  std::vector<std::u16string> lines;
  size_t at = 0;
  for (int l = 0; l < kLines; ++l) {
    std::u16string line;
    for (int p = 0; p < kPairsPerLine; ++p) {
      // 7919 is prime, so unless the number of pairs is a multiple of it, each pair is visited
      // once before any repeats. With 1000 pairs the walk goes 919, 838, 757.
      at = (at + 7919) % pairs.size();
      // The subset's cmap puts glyph id n at U+E000 + n, so glyph 36 is U+E024. The private use
      // area holds 6400 code points from there, which bounds the ids that fit.
      line += char16_t(0xE000 + pairs[at].first);
      line += char16_t(0xE000 + pairs[at].second);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

int RunAnchorShaping(int aRounds) {
  // Font data is set up only if the caller has not done so already.
  if (GlobalDataModule() == nullptr) InitFontData();
  RegisterLookupClasses();
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("gpos_anchor_shaping." + std::to_string(getpid()));
  // Also creates the parent folder, where the subset font will be written, so it has to come
  // before Prepare.
  std::filesystem::create_directories(work / "subtables");
  const std::string subset = (work / "subset.ttf").string();
  const TPrepared prepared = Prepare(subset, (work / "subtables").string());
  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile(subset);
  TOurs ours(font, prepared, work / "subtables");
  THarfBuzzShaper harfBuzz(subset);
  const std::vector<std::u16string> lines = Lines(prepared);
  // Comes after the importer, our lookups and the HarfBuzz shaper have all been built from these
  // files.
  std::filesystem::remove_all(work);

  size_t characters = 0, attached = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    characters += lines[i].size();
    // This untimed pass both checks the results and takes each side through every line once before
    // the clock starts.
    ours.Shape(lines[i]);
    harfBuzz.Shape(lines[i]);
    const std::vector<int32_t> a = ours.Result(), b = harfBuzz.GlyphsAndOffsets();
    if (a != b) {
      size_t g = 0;
      while (g < std::min(a.size(), b.size()) && a[g] == b[g]) ++g;
      // Steps back to the start of the glyph's triple: a first difference at 7, a y value's
      // neighbour, becomes 6, which is glyph 2.
      g -= g % 3;
      std::fprintf(stderr, "line %zu differs from HarfBuzz: %zu glyphs against %zu", i + 1, a.size() / 3,
                   b.size() / 3);
      // If one list is merely longer than the other, no complete triple exists at g on both sides,
      // and only the two glyph counts are printed.
      if (g + 2 < a.size() && g + 2 < b.size())
        std::fprintf(stderr, "; glyph %zu: ours %d (%d, %d), HarfBuzz %d (%d, %d)", g / 3, a[g], a[g + 1], a[g + 2],
                     b[g], b[g + 1], b[g + 2]);
      std::fprintf(stderr, "\n");
      return 1;
    }
    // Counts glyphs with a nonzero offset, so a mark whose attachment comes out at 0, 0 is not
    // among them.
    for (size_t g = 0; g < a.size(); g += 3) attached += a[g + 1] != 0 || a[g + 2] != 0;
  }
  std::printf("%zu lines, %zu base-mark characters in DejaVu Sans's %zu 'latn' mark lookups: glyph ids and mark "
              "offsets equal HarfBuzz's (%zu glyphs offset)\n",
              lines.size(), characters, prepared.LatinLookups.size(), attached);

  std::vector<double> oursTimes, hbTimes;
  for (int round = 0; round < aRounds; ++round) {
    double tOurs = 0, tHb = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      auto mine = [&] { tOurs += SecondsOf([&] { ours.Shape(lines[i]); }); };
      auto theirs = [&] { tHb += SecondsOf([&] { harfBuzz.Shape(lines[i]); }); };
      if ((i + size_t(round)) % 2 == 0) {
        mine();
        theirs();
      } else {
        theirs();
        mine();
      }
    }
    oursTimes.push_back(tOurs);
    hbTimes.push_back(tHb);
  }
  // The rate uses the median time: 100,000 characters in 50 ms print as 2000000 characters/s.
  auto report = [&](const char* aName, const std::vector<double>& aTimes) {
    std::printf("%-16s median %8.2f ms  min %8.2f ms  %10.0f characters/s\n", aName, Median(aTimes) * 1e3,
                Minimum(aTimes) * 1e3, double(characters) / Median(aTimes));
  };
  std::printf("%d rounds over all lines:\n", aRounds);
  report("ours, trace off", oursTimes);
  report("HarfBuzz", hbTimes);
  // Speed is the inverse of time, so HarfBuzz's median stands on top: 40 ms against our 50 ms
  // gives 0.800x, and a value above 1 means ours is faster.
  std::printf("ours / HarfBuzz characters per second: %.3fx\n", Median(hbTimes) / Median(oursTimes));

  // The breakdown is a separate pass after the rounds, so its extra clock readings do not touch
  // the times reported above. The shares are of the four phases' sum, not of a whole-line time.
  std::vector<double> phases(4, 0.0);
  for (const auto& line : lines) ours.Shape(line, &phases);
  double total = 0;
  for (const double p : phases) total += p;
  std::printf("where our time goes: ClearAndInit %.0f%%, AddString %.0f%%, Prepare %.0f%%, mark lookups %.0f%%\n",
              100 * phases[0] / total, 100 * phases[1] / total, 100 * phases[2] / total, 100 * phases[3] / total);
  return 0;
}

}  // namespace glyphtide::bench
