// Context lookups beside their peers.
//
// 1. The 2,462 context, chained context and reverse chaining subtables of
//    eight Debian fonts (extensions unwrapped), as fontTools compiles them
//    alone: read by us into fresh lookups whose records resolve to the
//    font's own lookup list, prepared and written, beside fontTools
//    decompiling and compiling the same bytes. Rounds alternate; medians,
//    minima, ratio.
// 2. A handwriting-style 'calt': 150 class-based rules cycling three
//    substitutes of 50 letters by the substitute before them, in a font
//    that fontTools builds; GPL-3 shaped by us (imported font, plain mode,
//    trace off) and by HarfBuzz in this process, per line in turns. Every
//    line's glyph ids must agree first.
//
//   build-bench/bench/context_bench [ROUNDS] [subtables|calt]
#include <hb.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
#include "container/glyph_container.h"
#include "fontio/opentype_importer.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/lookups/tests/lookup_list_reader.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/ot_feature_tag_list.h"
#include "layout/shaping/feature_stages.h"
#include "layout/shaping/glyph_run.h"
#include "layout/tables/table_optimizer.h"
#include "variations/font_masters.h"
#include "harfbuzz_shaper.h"

namespace glyphtide {
namespace {

using bench::Median;
using bench::Minimum;
using bench::SecondsOf;

constexpr const char* kGpl = "/usr/share/common-licenses/GPL-3";
// Put before each kTables name that does not start with a slash, so the trailing slash has to
// stay.
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
// Row order fixes the numbering: the extractor counts the pairs from 0 as it prints them, and
// Extract stores the tables in that order, so rows can move without renumbering. The stated size
// has to equal the number of rows, because a surplus element would hold null pointers that Extract
// reads through font[0].
constexpr std::array<std::pair<const char*, const char*>, 14> kTables = {{
    {"NotoSansDevanagari-Regular.ttf", "GSUB"},
    {"NotoSansDevanagari-Regular.ttf", "GPOS"},
    {"NotoNastaliqUrdu-Regular.ttf", "GSUB"},
    {"NotoNastaliqUrdu-Regular.ttf", "GPOS"},
    {"NotoSansSyriac-Regular.ttf", "GSUB"},
    {"NotoSansSyriac-Regular.ttf", "GPOS"},
    {"NotoSerifTibetan-Regular.ttf", "GSUB"},
    {"NotoSerifTibetan-Regular.ttf", "GPOS"},
    {"NotoSansCoptic-Regular.ttf", "GSUB"},
    {"NotoSansGurmukhi-Regular.ttf", "GSUB"},
    {"NotoSansGurmukhi-Regular.ttf", "GPOS"},
    {"NotoSansTelugu-Regular.ttf", "GSUB"},
    {"NotoSansTelugu-Regular.ttf", "GPOS"},
    {"/usr/share/fonts/truetype/freefont/FreeSans.ttf", "GSUB"},
}};

// argv: OUT, then FONT TAG pairs. Per table: "table <index> <tag> <glyphs>
// <LookupList offset> <file>" (the table's bytes), then per context
// subtable "sub <index> <lookup type> <file>" (the subtable compiled alone).
constexpr char kExtract[] = R"(
import os, struct, sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.otBase import CountReference, OTTableWriter
CONTEXT = {"GSUB": (5, 6, 8), "GPOS": (7, 8)}
EXTENSION = {"GSUB": 7, "GPOS": 9}
out = sys.argv[1]
pairs = sys.argv[2:]
for t in range(0, len(pairs), 2):
    path, tag = pairs[t], pairs[t + 1]
    font = TTFont(path)
    data = font.reader[tag]
    name = os.path.join(out, "%d.table" % (t // 2))
    open(name, "wb").write(data)
    print("table", t // 2, tag, len(font.getGlyphOrder()), struct.unpack(">H", data[8:10])[0], name)
    n = 0
    for lookup in font[tag].table.LookupList.Lookup:
        for st in lookup.SubTable:
            kind = lookup.LookupType
            if kind == EXTENSION[tag]:
                kind, st = st.ExtensionLookupType, st.ExtSubTable
            if kind not in CONTEXT[tag]:
                continue
            writer = OTTableWriter(localState={"LookupType": CountReference({"LookupType": None}, "LookupType")},
                                   tableTag=tag)
            st.compile(writer, font)
            sub = os.path.join(out, "%d_%05d.bin" % (t // 2, n))
            open(sub, "wb").write(writer.getAllData())
            print("sub", t // 2, kind, sub)
            n += 1
)";

// argv[1]: the listing. One line per request: the seconds fontTools takes
// to decompile and compile every subtable.
constexpr char kPeer[] = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables.otBase import CountReference, OTTableReader, OTTableWriter
CLASSES = {("GSUB", 5): ot.ContextSubst, ("GSUB", 6): ot.ChainContextSubst, ("GSUB", 8): ot.ReverseChainSingleSubst,
           ("GPOS", 7): ot.ContextPos, ("GPOS", 8): ot.ChainContextPos}
tables, subtables = {}, []
for line in open(sys.argv[1]):
    words = line.split()
    if words[0] == "table":
        font = TTFont()
        font.setGlyphOrder(["g%d" % i for i in range(int(words[3]))])
        tables[words[1]] = (font, words[2])
    else:
        font, tag = tables[words[1]]
        subtables.append((font, tag, CLASSES[(tag, int(words[2]))], open(words[3], "rb").read()))
for request in sys.stdin:
    start = time.perf_counter()
    for font, tag, cls, data in subtables:
        st = cls()
        st.decompile(OTTableReader(data, tableTag=tag), font)
        writer = OTTableWriter(localState={"LookupType": CountReference({"LookupType": None}, "LookupType")},
                               tableTag=tag)
        st.compile(writer, font)
        writer.getAllData()
    print(time.perf_counter() - start, flush=True)
)";

struct TTableCase {
  bool GPOS = false;
  int32_t Glyphs = 0;
  // Where the LookupList starts, counted from the start of Bytes. The extractor reads it from
  // bytes 8 and 9 of the table as a big-endian 16-bit number.
  size_t ListOffset = 0;
  std::vector<uint8_t> Bytes;
};

struct TContextSubTable {
  // Index into TContextCorpus::Tables, which also tells whether Type is a GSUB or a GPOS number.
  size_t Table = 0;
  // The type left after an extension is unwrapped: 5, 6 or 8 in GSUB, 7 or 8 in GPOS. The number 8
  // occurs in both with different meanings, reverse chaining in GSUB and chained context in GPOS,
  // so it cannot be read without the table's GPOS flag.
  uint16_t Type = 0;
  std::vector<uint8_t> Bytes;
};

struct TContextCorpus {
  std::vector<TTableCase> Tables;
  std::vector<TContextSubTable> SubTables;
};

// Runs the extractor to its end and keeps its listing twice: parsed into the corpus for our side,
// and saved to aListing, from which the Python peer loads the same files. All bytes are in memory
// on return, so our rounds read nothing from disk.
TContextCorpus Extract(const std::filesystem::path& aDir, const std::filesystem::path& aListing) {
  std::vector<std::string> arguments{aDir.string()};
  for (const auto& [font, tag] : kTables) {
    arguments.emplace_back(font[0] == '/' ? std::string(font) : std::string(kNoto) + font);
    arguments.emplace_back(tag);
  }
  const std::string listing = bench::TPythonPeer::Script(kExtract, arguments).ReadAll();
  std::ofstream(aListing) << listing;
  TContextCorpus corpus;
  std::istringstream lines(listing);
  // The first word of a line decides how many fields follow. "sub 0 6 FILE", for example, gives
  // Table 0, Type 6 and the bytes of FILE. Fields are split at white space, so a file path with a
  // space in it would shift everything after it.
  for (std::string kind; lines >> kind;) {
    if (kind == "table") {
      size_t index = 0;
      std::string tag, file;
      TTableCase table;
      // The index is read to get past it and is not stored: tables arrive numbered 0, 1, 2 and so
      // on, so the place in corpus.Tables already equals it, and the sub lines rely on that.
      lines >> index >> tag >> table.Glyphs >> table.ListOffset >> file;
      table.GPOS = tag == "GPOS";
      table.Bytes = ReadFileBytes(file);
      corpus.Tables.push_back(std::move(table));
    } else {
      TContextSubTable sub;
      std::string file;
      lines >> sub.Table >> sub.Type >> file;
      sub.Bytes = ReadFileBytes(file);
      corpus.SubTables.push_back(std::move(sub));
    }
  }
  return corpus;
}

// A table's lookups read into a font of its glyph count, for the records
// of the timed subtables to resolve to.
struct TReadTable {
  // Declared before Lookups so that it is destroyed after it, since the list is built on this
  // font's feature set. Both are held by pointer, so their addresses stay the same when a
  // TReadTable moves inside a growing vector.
  std::unique_ptr<TFontContainer> Font;
  std::unique_ptr<TLookupList> Lookups;
  TOpenTypeFeatureSet& Set() const { return Font->FeatureSet(); }
};

TReadTable ReadTable(const TTableCase& aTable) {
  TReadTable read{std::make_unique<TFontContainer>(), nullptr};
  read.Font->SetGlyphCount(aTable.Glyphs);
  read.Font->FontMasters().AddDefault();
  // Lookups go in as ReadLookupList returns them. The order matters because a context record names
  // the lookup it applies by its position in the font's lookup list.
  read.Lookups = std::make_unique<TLookupList>(&read.Set());
  for (TAbstractFeatureSetLookup* lookup :
       testing::ReadLookupList(read.Set(), aTable.Bytes, aTable.ListOffset, aTable.GPOS))
    read.Lookups->AddRef(lookup);
  return read;
}

// The bytes written; a plain context subtable goes out as the chained one
// of its rules, as context lookups are written.
int64_t WriteSubTable(TAbstractFeatureSetLookup& aLookup, TAbstractFeatureSetLookupSub& aSub) {
  // Lives outside the branch below because written may point to it until the function ends.
  std::unique_ptr<TAbstractChainedContextLookupSub> chained;
  TAbstractFeatureSetLookupSub* written = &aSub;
  // A plain context subtable is copied into a temporary chained one of the matching table kind,
  // and that copy is saved in its place. A subtable that fails this cast is saved as it is. The
  // conversion happens within the timed part, so its cost counts as ours.
  if (auto* plain = dynamic_cast<TAbstractContextLookupSub*>(&aSub)) {
    if (aLookup.IsGPOS())
      chained = std::make_unique<TGPOSChainedContextLookupSub>(aLookup.FeatureSet(), &aLookup);
    else
      chained = std::make_unique<TGSUBChainedContextLookupSub>(aLookup.FeatureSet(), &aLookup);
    chained->AssignTL14(*plain);
    // Runs after the rules are copied, as before that the temporary subtable has no references to
    // resolve.
    chained->ResolveReferences(nullptr);
    written = chained.get();
  }
  TOpenTypeFeatureFontStream out;
  TTableOptimizer optimizer(out, 0);
  written->SaveToFontStream(out, &optimizer);
  // Starts where the saved subtable ended. The size is taken after this call, so that whatever
  // ProcessAll writes is counted too.
  optimizer.ProcessAll(out, out.Position());
  return out.Size();
}

// Every subtable read into a new lookup, its records resolved, then all
// prepared and written; the fonts are made outside the time.
double OursOnce(const TContextCorpus& aCorpus, int64_t& aWritten) {
  // Has to come before the registry is asked for classes below. It runs once per round and again
  // in RunCalt, so registering repeatedly must do no harm.
  RegisterLookupClasses();
  // Fonts are made afresh for each round because the timed part adds its lookups to their feature
  // sets. With reused fonts, the lookups of earlier rounds would pile up and each round would have
  // more to renumber than the last.
  std::vector<TReadTable> tables;
  for (const TTableCase& table : aCorpus.Tables) tables.push_back(ReadTable(table));
  // Reset so that the caller gets the bytes of one round, not a running total.
  aWritten = 0;
  return SecondsOf([&] {
    std::vector<TAbstractFeatureSetLookup*> made;
    for (const TContextSubTable& sub : aCorpus.SubTables) {
      TReadTable& table = tables[sub.Table];
      TOpenTypeFeatureSet& set = table.Set();
      const bool gpos = aCorpus.Tables[sub.Table].GPOS;
      std::unique_ptr<TAbstractFeatureSetObject> object =
          TLookupClassRegistry::Create(gpos ? GPOSLookupClass(sub.Type) : GSUBLookupClass(sub.Type), &set);
      // The cast is checked while object still owns the instance, so an object of an unexpected
      // class is freed when the exception leaves. After release(), ownership passes to the set's
      // lookup list, and made holds plain pointers that own nothing.
      auto* lookup = dynamic_cast<TAbstractFeatureSetLookup*>(object.get());
      if (lookup == nullptr) throw std::runtime_error("no lookup class for a context subtable");
      object.release();
      set.Lookups().Add(std::unique_ptr<TAbstractFeatureSetLookup>(lookup));
      TOpenTypeFeatureFontStream in;
      in.WriteBuffer(sub.Bytes.data(), int64_t(sub.Bytes.size()));
      // Writing leaves the position at the end, so the stream is rewound for the loader to start
      // at the first byte.
      in.Seek(0, soBeginning);
      lookup->AddSubTable()->LoadFromFontStream(in);
      // Has to follow the load, which brings in the records to resolve. They are matched against
      // the lookups that ReadTable read from the same font, not against the lookups made in this
      // loop.
      lookup->ResolveReferences(table.Lookups.get());
      made.push_back(lookup);
    }
    // Done once per font, after the last subtable is in and before any is written, so that the ids
    // take in every lookup and class added above. Renumbering inside the first loop would repeat
    // the work for each subtable.
    for (TReadTable& table : tables) {
      table.Set().MoveRevToActualLookups();
      table.Set().Lookups().RebuildIds();
      table.Set().GlyphClasses().RebuildIds();
    }
    // Walks made and not the fonts' lookup lists, so that the lookups ReadTable loaded as targets
    // are not written or counted. Subtables are counted after both preparations, so what is
    // written is what those leave in the lookup.
    for (TAbstractFeatureSetLookup* lookup : made) {
      lookup->PrepareForFontSave();
      lookup->PrepareForSave();
      for (int32_t part = 0; part < lookup->SubTables().Count(); ++part)
        aWritten += WriteSubTable(*lookup, *lookup->SubTables()[part]);
    }
  });
}

void RunSubTables(int aRounds) {
  // A writable array, since mkdtemp replaces the six X characters in place with the name it
  // creates.
  char pattern[] = "/tmp/context_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
  const std::filesystem::path dir(pattern);
  const TContextCorpus corpus = Extract(dir, dir / "listing.txt");
  int64_t bytesIn = 0, bytesOut = 0;
  for (const TContextSubTable& sub : corpus.SubTables) bytesIn += int64_t(sub.Bytes.size());
  // Started after Extract, which writes the listing that the script opens. One process serves all
  // rounds. It loads the subtables before it reads its first request and starts its clock after
  // reading one, so neither start-up nor file reading enters its times.
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, {(dir / "listing.txt").string()});
  std::vector<double> ours, theirs;
  for (int round = 0; round < aRounds; ++round) {
    auto mine = [&] { ours.push_back(OursOnce(corpus, bytesOut)); };
    // The answer is the time measured inside Python, so the exchange of request and reply is not
    // counted.
    auto peers = [&] { theirs.push_back(std::stod(peer.Ask("go"))); };
    // Even rounds start with ours and odd rounds with fontTools, so that neither side always runs
    // second. With the default of 9 rounds, ours goes first in five.
    if (round % 2 == 0) {
      mine();
      peers();
    } else {
      peers();
      mine();
    }
  }
  // The peer is ended before its folder is removed.
  peer.Finish();
  std::filesystem::remove_all(dir);
  std::printf(
      "%zu context, chained and reverse subtables of %zu tables (%lld bytes, %lld written by us), "
      "%d rounds:\n",
      corpus.SubTables.size(), corpus.Tables.size(), static_cast<long long>(bytesIn), static_cast<long long>(bytesOut),
      aRounds);
  // The factor is our median time over theirs, so a value below 1 means ours is faster: 50 ms
  // against 200 ms prints 0.250x.
  std::printf("  ours      median %8.2f ms  min %8.2f ms  %6.3fx fontTools' time\n", Median(ours) * 1e3,
              Minimum(ours) * 1e3, Median(ours) / Median(theirs));
  std::printf("  fontTools median %8.2f ms  min %8.2f ms\n", Median(theirs) * 1e3, Minimum(theirs) * 1e3);
}

// argv[1]: the font to write. 50 letters with three substitutes each
// ("a.1" ...); 'calt' of one chained lookup of 150 rules: a letter after a
// letter or its substitute 3 becomes its substitute 1, after a substitute
// k < 3 its substitute k + 1, through single substitution lookups. Prints the format of the rules' subtable.
constexpr char kCaltFont[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen
letters = [chr(c) for c in range(ord("a"), ord("z") + 1)] + [chr(c) for c in range(ord("A"), ord("X") + 1)]
base = {c: ("u%04X" % ord(c)) for c in letters}
names = [".notdef"] + ["u%04X" % c for c in range(32, 127)]
alternates = {k: [base[c] + ".%d" % k for c in letters] for k in (1, 2, 3)}
order = names + alternates[1] + alternates[2] + alternates[3]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({c: "u%04X" % c for c in range(32, 127)})
pen = TTGlyphPen(None)
pen.moveTo((50, 0)); pen.lineTo((50, 500)); pen.lineTo((400, 500)); pen.closePath()
box = pen.glyph()
fb.setupGlyf({n: box for n in order})
fb.setupHorizontalMetrics({n: (450 + 10 * (i % 7), 50) for i, n in enumerate(order)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Calt Cycle", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
fea = ["languagesystem DFLT dflt;", "languagesystem latn dflt;"]
for k in (1, 2, 3):
    fea.append("@alt%d = [%s];" % (k, " ".join(alternates[k])))
    fea.append("lookup to%d { %s } to%d;" % (k, " ".join("sub %s by %s;" % (base[c], base[c] + ".%d" % k)
                                                         for c in letters), k))
fea.append("@start = [@alt3 %s];" % " ".join(base[c] for c in letters))
rules = []
for c in letters:
    for k, after in ((1, "@start"), (2, "@alt1"), (3, "@alt2")):
        rules.append("sub %s %s' lookup to%d;" % (after, base[c], k))
fea.append("feature calt { lookup cycle { %s } cycle; } calt;" % " ".join(rules))
addOpenTypeFeaturesFromString(fb.font, "\n".join(fea))
fb.save(sys.argv[1])
from fontTools.ttLib import TTFont
gsub = TTFont(sys.argv[1])["GSUB"].table
for lookup in gsub.LookupList.Lookup:
    if lookup.LookupType == 6:
        print("format", " ".join(str(st.Format) for st in lookup.SubTable), "rules", len(rules))
)";

// Returns the lines without their line ends. Empty lines are kept, so the index plus 1 is the line
// number of the text, as used in the message about a difference.
std::vector<std::u16string> GplLines() {
  std::ifstream in(kGpl);
  if (!in) throw std::runtime_error(std::string("cannot read ") + kGpl);
  std::vector<std::u16string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(FromUtf8(line));
  return lines;
}

// Shapes one line at a time with 'calt' as the one feature. The glyph run is kept between lines
// and cleared at the start of Shape, so Glyphs() tells of the latest line only. The font is held
// by reference and has to outlive the object.
class TOurCalt {
 public:
  explicit TOurCalt(TFontContainer& aFont) : fFont(aFont), fRun(aFont) {
    fTags.AddFeature(TOpenTypeFeatureTagRec(OTSignature("calt")));
  }
  void Shape(const std::u16string& aLine) {
    const TFontMaster& master = *fFont.FontMasters().DefaultMaster();
    fRun.SetTraceEnabled(false);
    fRun.ClearAndInit(false);
    fRun.AddString(aLine, master);
    fRun.Prepare(0);
    // ApplyToRun gets a copy for each line, which keeps fTags as the constructor built it whatever
    // happens to the list during shaping. The copying is part of our measured time.
    TOpenTypeFeatureTagRecList tags;
    tags.Assign(fTags);
    for (int32_t s = 0; s < fRun.Count(); ++s) ApplyToRun(fFont.FeatureSet(), fRun.Segment(s), tags, 0, false);
  }
  // Joins the glyph ids of all segments in order, giving one flat list to compare with HarfBuzz's
  // for the whole line.
  std::vector<int32_t> Glyphs() const {
    std::vector<int32_t> ids;
    for (int32_t s = 0; s < fRun.Count(); ++s)
      for (int32_t i = 0; i < fRun.Segment(s).Count(); ++i)
        ids.push_back(fRun.Segment(s).Record(i).Glyph()->GlyphIndex());
    return ids;
  }

 private:
  TFontContainer& fFont;
  TOpenTypeFeatureTagRecList fTags;
  TGlyphRun fRun;
};

void RunCalt(int aRounds) {
  char pattern[] = "/tmp/context_bench_calt_XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
  const std::filesystem::path dir(pattern);
  const std::string path = (dir / "calt.ttf").string();
  // Reading the script's output to its end makes sure the font is saved before it is imported
  // below. The text, the rules' subtable formats and the count of 50 x 3 = 150 rules, goes into
  // the report.
  const std::string built = bench::TPythonPeer::Script(kCaltFont, {path}).ReadAll();
  RegisterLookupClasses();
  TFontContainer font;
  TOpenTypeImporter(font).ImportFromFile(path);
  TOurCalt ours(font);
  // Features that HarfBuzz would apply by itself are switched off, because our side applies 'calt'
  // alone. Leaving them on would add work to one side of the comparison.
  bench::THarfBuzzShaper harfBuzz(path, {"calt", "-liga", "-kern", "-ccmp", "-locl", "-mark", "-mkmk", "-clig", "-rlig",
                                          "-rclt", "-curs", "-ltra", "-ltrm"});
  const std::vector<std::u16string> lines = GplLines();
  size_t characters = 0, substituted = 0;
  // Follows from the glyph order in kCaltFont: .notdef is 0, the 95 characters are 1 to 95, and
  // the 150 substitutes are 96 to 245. An id of 96 or more is therefore a substitute. The number
  // has to change with that order.
  const int32_t plainGlyphs = 96;  // .notdef and U+0020..U+007E
  // This untimed pass compares all lines before any timing starts, and stops at the first
  // difference. It also lets both shapers run over the whole text once, so first-use costs stay
  // out of the rounds.
  for (size_t i = 0; i < lines.size(); ++i) {
    characters += lines[i].size();
    ours.Shape(lines[i]);
    harfBuzz.Shape(lines[i]);
    if (ours.Glyphs() != harfBuzz.Glyphs())
      throw std::runtime_error("line " + std::to_string(i + 1) + " differs from HarfBuzz's");
    for (int32_t id : ours.Glyphs()) substituted += id >= plainGlyphs;
  }
  std::vector<double> oursTimes, theirTimes;
  for (int round = 0; round < aRounds; ++round) {
    double mine = 0, theirs = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      auto a = [&] { mine += SecondsOf([&] { ours.Shape(lines[i]); }); };
      auto b = [&] { theirs += SecondsOf([&] { harfBuzz.Shape(lines[i]); }); };
      if ((i + size_t(round)) % 2 == 0) {
        a();
        b();
      } else {
        b();
        a();
      }
    }
    oursTimes.push_back(mine);
    theirTimes.push_back(theirs);
  }
  std::filesystem::remove_all(dir);
  // An empty script output prints as "?". The temporary string behind c_str() lives until the
  // printf call is complete, so the pointer stays valid for it.
  std::printf(
      "\n'calt' of 150 class rules (%s), GPL-3: %zu lines, %zu characters, %zu substituted; glyph ids "
      "equal HarfBuzz's on every line; %d rounds, per line in turns, trace off:\n",
      Trim(FromUtf8(built)).empty() ? "?" : ToUtf8(Trim(FromUtf8(built))).c_str(), lines.size(), characters,
      substituted, aRounds);
  // Both sides shape the same characters, so the ratio of rates is their median time over ours.
  // Here a value above 1 means ours is faster, the reverse of the factor in RunSubTables: 10 ms
  // against HarfBuzz's 20 ms prints 2.00x.
  std::printf("  ours     median %8.2f ms  min %8.2f ms  %10.0f characters/s  %5.2fx HarfBuzz's rate\n",
              Median(oursTimes) * 1e3, Minimum(oursTimes) * 1e3, double(characters) / Median(oursTimes),
              Median(theirTimes) / Median(oursTimes));
  std::printf("  HarfBuzz median %8.2f ms  min %8.2f ms  %10.0f characters/s\n", Median(theirTimes) * 1e3,
              Minimum(theirTimes) * 1e3, double(characters) / Median(theirTimes));
}

// aPart: "subtables", "calt" or empty for both.
int Run(int aRounds, const std::string& aPart) {
  // A part name that matches neither test runs nothing and still returns 0.
  if (aPart.empty() || aPart == "subtables") RunSubTables(aRounds);
  if (aPart.empty() || aPart == "calt") RunCalt(aRounds);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("context_bench", [&] {
    // The rounds come first, so a part can be named only after a number. Without arguments there
    // are 9 rounds of both parts. atoi gives 0 for a word, which max raises to 1, so there is at
    // least one time to take a median of.
    return glyphtide::Run(argc > 1 ? std::max(1, std::atoi(argv[1])) : 9, argc > 2 ? argv[2] : "");
  });
}
