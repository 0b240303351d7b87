// The simple substitution subtables (GSUB types 1 to 4, extensions
// unwrapped) of five Debian fonts, as fontTools compiles them: read,
// prepared (PrepareForFontSave, PrepareForSave) and written by us, beside
// fontTools decompiling and compiling the same bytes. Rounds of ours and of
// the peer alternate; medians, minima and the ratios.
//
//   build-bench/bench/gsub_simple_compare [rounds]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/tables/table_optimizer.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

// A font's place in this list is its number everywhere else: the extraction script prints it,
// TSubTable::Font stores it and TCorpus::Glyphs is indexed by it.
constexpr const char* kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSerifTibetan-Regular.ttf",
};

// Compiles every subtable of the fonts (argv[2:]) into argv[1]; prints
// "<font> <glyphs> <type> <file>" per subtable.
constexpr char kExtract[] = R"(
import os, sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.otBase import CountReference, OTTableWriter
for f, path in enumerate(sys.argv[2:]):
    font = TTFont(path)
    glyphs = len(font.getGlyphOrder())
    n = 0
    for lookup in font['GSUB'].table.LookupList.Lookup:
        for st in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 7:
                kind, st = st.ExtensionLookupType, st.ExtSubTable
            if kind not in (1, 2, 3, 4):
                continue
            writer = OTTableWriter(localState={'LookupType': CountReference({'LookupType': None}, 'LookupType')}, tableTag='GSUB')
            st.compile(writer, font)
            name = os.path.join(sys.argv[1], '%d_%05d.bin' % (f, n))
            open(name, 'wb').write(writer.getAllData())
            print(f, glyphs, kind, name)
            n += 1
)";

// One line per request: the seconds fontTools takes to decompile and
// compile every subtable of the listing argv[1].
constexpr char kPeer[] = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables.otBase import CountReference, OTTableReader, OTTableWriter
CLASSES = {1: ot.SingleSubst, 2: ot.MultipleSubst, 3: ot.AlternateSubst, 4: ot.LigatureSubst}
fonts, subtables = {}, []
for line in open(sys.argv[1]):
    f, glyphs, kind, name = line.split()
    if f not in fonts:
        fonts[f] = TTFont()
        fonts[f].setGlyphOrder(['g%d' % i for i in range(int(glyphs))])
    subtables.append((fonts[f], CLASSES[int(kind)], open(name, 'rb').read()))
for request in sys.stdin:
    start = time.perf_counter()
    for font, cls, data in subtables:
        st = cls()
        st.decompile(OTTableReader(data, tableTag='GSUB'), font)
        writer = OTTableWriter(localState={'LookupType': CountReference({'LookupType': None}, 'LookupType')}, tableTag='GSUB')
        st.compile(writer, font)
        writer.getAllData()
    print(time.perf_counter() - start, flush=True)
)";

// Valid for types 1 to 4 only, since the type less one indexes the array unchecked: type 4 gives
// entry 3, the ligature class. The extraction script keeps to this range by skipping other kinds
// after unwrapping type 7.
const char16_t* LookupClass(int32_t aType) {
  static const char16_t* const kClasses[] = {u"TGSUBSingleLookup", u"TGSUBMultipleLookup", u"TGSUBAlternateLookup",
                                             u"TGSUBLigatureLookup"};
  return kClasses[aType - 1];
}

// One compiled subtable: Font indexes TCorpus::Glyphs, Type is the kind inside an extension rather
// than 7, and Bytes is what fontTools wrote for this subtable alone.
struct TSubTable {
  size_t Font = 0;
  int32_t Type = 0;
  std::vector<uint8_t> Bytes;
};

// Everything our side needs, held in memory so that the timed rounds read no files.
struct TCorpus {
  std::vector<int32_t> Glyphs;  // per font
  std::vector<TSubTable> SubTables;
};

// Runs the extraction script, which leaves one file per subtable in aDir, then saves its output as
// aListing for the peer and parses the same text for us. Both sides therefore work through the
// same bytes in the same order.
TCorpus Extract(const std::filesystem::path& aDir, const std::filesystem::path& aListing) {
  std::vector<std::string> arguments{aDir.string()};
  for (const char* font : kFonts) arguments.emplace_back(font);
  const std::string listing = bench::TPythonPeer::Script(kExtract, arguments).ReadAll();
  // The unnamed stream is closed at the end of this statement, so the listing is complete on disk
  // before the peer opens it.
  std::ofstream(aListing) << listing;
  TCorpus corpus;
  std::istringstream lines(listing);
  size_t font = 0;
  int32_t glyphs = 0, type = 0;
  std::string file;
  // Fields are split at white space, here and in the peer script, so the file paths must contain
  // none. The first record that doesn't parse ends the loop.
  while (lines >> font >> glyphs >> type >> file) {
    // Grows on the first record of a font. If font 1 had no simple subtable and font 2 had one,
    // the size would go from 1 to 3 and leave a count of 0 for font 1.
    if (corpus.Glyphs.size() <= font) corpus.Glyphs.resize(font + 1);
    corpus.Glyphs[font] = glyphs;
    corpus.SubTables.push_back({font, type, ReadFileBytes(file)});
  }
  return corpus;
}

// Read, prepare and write every subtable into fresh fonts; the fonts are
// made and freed outside the time.
double OursOnce(const TCorpus& aCorpus) {
  // Declared outside the timed lambda, so the fonts and the lookups added to them live until after
  // the measurement.
  std::vector<std::unique_ptr<TFontContainer>> fonts;
  for (const int32_t glyphs : aCorpus.Glyphs) {
    auto font = std::make_unique<TFontContainer>();
    font->SetGlyphCount(glyphs);
    font->FontMasters().AddDefault();
    fonts.push_back(std::move(font));
  }
  int64_t written = 0;
  // The corpus is handled one subtable at a time, each in a lookup of its own that is loaded,
  // prepared and written before the next begins.
  const double seconds = bench::SecondsOf([&] {
    for (const TSubTable& sub : aCorpus.SubTables) {
      TAbstractFeatureSetLookup& lookup = *fonts[sub.Font]->FeatureSet().AddLookup(LookupClass(sub.Type));
      TOpenTypeFeatureFontStream in;
      in.WriteBuffer(sub.Bytes.data(), int64_t(sub.Bytes.size()));
      // Writing left the position behind the last byte; loading has to start at the first.
      in.Seek(0, soBeginning);
      lookup.AddSubTable()->LoadFromFontStream(in);
      // Both preparations come between loading and writing, so their cost is part of the figure.
      lookup.PrepareForFontSave();
      lookup.PrepareForSave();
      // The count is taken after the preparation, so the loop covers however many subtables it
      // leaves, not just the one loaded.
      for (int32_t part = 0; part < lookup.SubTables().Count(); ++part) {
        TOpenTypeFeatureFontStream out;
        TTableOptimizer optimizer(out, 0);
        lookup.SubTables()[part]->SaveToFontStream(out, &optimizer);
        // Runs after the subtable has been saved, because the position passed here is where that
        // save ended. The size is read only afterwards, so it includes whatever this step appends.
        optimizer.ProcessAll(out, out.Position());
        written += out.Size();
      }
    }
  });
  // A round that wrote no bytes measured no work, so it is an error rather than a very good time.
  if (written == 0) throw std::runtime_error("nothing written");
  return seconds;
}

int Run(int argc, char** argv) {
  // Seven rounds by default; an argument of 0 or one that isn't a number becomes 1, so the medians
  // have at least one value.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // Must precede the first round, where AddLookup is given its classes by name.
  RegisterLookupClasses();
  // The process id keeps runs at the same time out of each other's files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gsub_simple_compare." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const TCorpus corpus = Extract(dir, dir / "listing.txt");
  // Started only once the listing exists. The script loads all the subtables before it waits for
  // requests, so its start-up and file reading stay out of the seconds it reports.
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, {(dir / "listing.txt").string()});
  // Each callable returns the seconds of one round. The peer does a round for every line it
  // receives, whatever the text, and answers with a single number.
  const std::vector<std::vector<double>> times = bench::RunInterleaved(
      rounds, {[&] { return OursOnce(corpus); }, [&] { return std::stod(peer.Ask("round")); }});
  peer.Finish();
  std::filesystem::remove_all(dir);
  // The results follow the order of the callables above: ours first, then fontTools.
  const std::vector<double>& ours = times[0];
  const std::vector<double>& theirs = times[1];
  std::printf("%zu subtables of %zu fonts: read, prepared and written\n", corpus.SubTables.size(), corpus.Glyphs.size());
  std::printf("%-12s %12s %12s\n", "", "median ms", "minimum ms");
  std::printf("%-12s %12.2f %12.2f\n", "ours", bench::Median(ours) * 1e3, bench::Minimum(ours) * 1e3);
  std::printf("%-12s %12.2f %12.2f\n", "fontTools", bench::Median(theirs) * 1e3, bench::Minimum(theirs) * 1e3);
  // Ours divided by fontTools, so smaller is better: 5 ms beside 50 ms prints 0.1000. The goal is
  // only printed; missing it doesn't change the exit code.
  std::printf("%-12s %12.4f %12.4f   (goal: at most 0.1)\n", "ratio", bench::Median(ours) / bench::Median(theirs),
              bench::Minimum(ours) / bench::Minimum(theirs));
  std::printf("(%d rounds; ours and fontTools alternating)\n", rounds);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("gsub_simple_compare", [&] { return glyphtide::Run(argc, argv); });
}
