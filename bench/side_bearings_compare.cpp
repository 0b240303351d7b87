// The side-bearing job on the glyphs traced from pages of a built-in
// template ("Basic and Extended Characters" by default) after the clean-up
// stages, as a generation runs it. Round by round, interleaved: our glyph
// rasters (TOpticalMetrics::BuildChar, 400 px at 200 px per em; the pair
// measurement's search structures are built later, by the first pair that
// needs them, and counted in the job) beside
// FreeType rendering the same glyphs at 200 px per em (FT_Load_Glyph +
// FT_Render_Glyph, unhinted, from the font exported to memory), then the
// whole job beside FontForge's autoWidth (python3-fontforge, separation
// 0.15 em, every glyph with ink and a code point of the traced font).
// Medians and minima; the pairs the job measures and the time per pair. The
// character data is loaded first, as the program loads it at start. With --plain, the all-pairs reference measurement of a sample
// of the glyph pairs (every 7th glyph against every 7th), for its time per pair.
//
// With pages drawn in DejaVu Sans (handwriting/tests/draw_template_page.py
// --write), the sanity figure: the finished advances of the letters and
// digits against DejaVu's own times 1720.3 / 1493 (the cap-height ratio of
// cells drawn so at 300 dpi), median and worst relative difference; beside
// it the same with the traced font's own cap-height average.
//
// --kerning: then Add Kerning's build (the optical kerning job with the
// window's settings, on the spaced font) beside FontForge's automatic class
// kerning of the same glyphs (python3-fontforge: addKerningClass with a
// separation and a class distance, which forms the classes and kerns
// them), interleaved: times, pairs measured and cached, classes and pairs
// kept, and where our time goes.
//
// --threads N sets the measuring threads (0: one per core). --metrics FILE
// writes the finished LSB, RSB and advance of every character and the kern
// values of every second glyph against every second, so that two builds can
// be compared with diff; with --kerning also every pair of Add Kerning's lookup.
//
// Usage: side_bearings_compare [--template NAME] [--rounds N] [--threads N] [--plain] [--kerning] [--metrics FILE] PAGE...
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "bench/quiet_generation_run.h"
#include <unistd.h>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontdata/unicode_scripts.h"
#include "fontio/open_type_exporter.h"
#include "foundation/streams.h"
#include "foundation/text.h"
#include "handwriting/add_kerning.h"
#include "handwriting/container_cell_target.h"
#include "handwriting/font_templates.h"
#include "handwriting/generation_finishing.h"
#include "handwriting/generation_run.h"
#include "handwriting/optical_metrics.h"
#include "handwriting/optical_metrics_thread.h"
#include "handwriting/page_analysis.h"
#include "handwriting/page_cells.h"
#include "handwriting/page_images.h"
#include "layout/lookups/gpos_pair.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"

using namespace glyphtide;

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point aStart) {
  return std::chrono::duration<double, std::milli>(TClock::now() - aStart).count();
}

// The pages traced into aFont and cleaned up as the generation does before
// its spacing; the number of traced glyphs, -1 on a page without a frame.
int32_t TracePages(TFontContainer& aFont, const TFontTemplate& aTemplate, const std::vector<std::string>& aPages) {
  aFont.Init(aTemplate.IsSymbol, 0);
  TContainerCellTarget target(aFont);
  for (size_t p = 0; p < aPages.size(); ++p) {
    TBitmap32 page;
    LoadPageImage(page, aPages[p], 0);
    bench::TQuietGenerationRun run(aTemplate, int32_t(p) + 1);
    run.SetThreshold(DetectPageThreshold(page));
    TBlackAndWhiteGrid mask;
    mask.SetSize(page.Width(), page.Height());
    FindTemplateFrame(page, mask, BlackThresholdCorners(run.Threshold()));
    const TFrameRecord corners = FindFrameCorners(mask, aTemplate.PageHeader());
    if (!corners.Valid || !CellAreaUsable(corners, aTemplate.TableRows)) return -1;
    TPageCells(run, target, stNone, 100).ProcessCells(page, mask, corners);
  }
  const int32_t traced = aFont.Count();
  TGenerationFinishing finishing(aFont, aTemplate, TGenerationSettings{});
  finishing.RemoveUnwantedSpots();
  finishing.OptimizeOutlines(stNone);
  finishing.AddMissingLetterCase();
  finishing.AddDerivedCharacters();
  finishing.SetNamingAndStyle(u"Bench Hand", fsfsRegular, u"");
  return traced;
}

// The engine as the metrics stage sets it up.
void SetUpEngine(TOpticalMetrics& aEngine) {
  aEngine.SetUpemPerc(0.25);
  aEngine.SetFaultFactor1(25);
}

struct TFreeTypeFont {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  std::vector<uint8_t> Bytes;
  ~TFreeTypeFont() {
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
  }
};

bool OpenExported(TFontContainer& aFont, TFreeTypeFont& aOut) {
  TCustomTTFExportOptions options;
  options.IncludeHinting = tsvNever;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  aOut.Bytes.assign(stream.Memory(), stream.Memory() + stream.Size());
  if (FT_Init_FreeType(&aOut.Library) ||
      FT_New_Memory_Face(aOut.Library, aOut.Bytes.data(), FT_Long(aOut.Bytes.size()), 0, &aOut.Face))
    return false;
  return FT_Set_Pixel_Sizes(aOut.Face, 0, 200) == 0;
}

// The job's results after they are applied, and a table of kern values.
void WriteMetrics(const char* aPath, TFontContainer& aFont, const TCharMetricsObjectList& aResults,
                  const std::vector<std::pair<int32_t, uint32_t>>& aGlyphs, int32_t aThreads) {
  FILE* out = std::fopen(aPath, "w");
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", aPath);
    return;
  }
  ApplyCharMetrics(aFont, aResults);
  for (int32_t i = 0; i < aResults.Count(); ++i) {
    const TCharMetrics& m = aResults[i];
    TGlyphContainer* glyph = nullptr;
    const int32_t advance =
        aFont.GlyphByCodepoint(m.CodePoint, glyph) && glyph->DefaultMetrics() ? glyph->DefaultMetrics()->IntValueAW() : -1;
    std::fprintf(out, "U+%04X lsb %d rsb %d advance %d\n", unsigned(m.CodePoint), m.lsb, m.rsb, advance);
  }
  TOpticalMetrics engine(aFont, *aFont.FontMasters().DefaultMaster());
  SetUpEngine(engine);
  engine.MeasuringThreads = aThreads;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (size_t i = 0; i < aGlyphs.size(); i += 2)
    for (size_t j = 0; j < aGlyphs.size(); j += 2) pairs.emplace_back(int32_t(aGlyphs[i].second), int32_t(aGlyphs[j].second));
  engine.MeasureCharPairsAhead(pairs);
  for (const auto& [left, right] : pairs) {
    const TKernPair* pair = engine.KernValueOfChars(left, right);
    std::fprintf(out, "U+%04X U+%04X %s %d\n", unsigned(left), unsigned(right), pair && pair->Found ? "found" : "none",
                 pair ? pair->Value : 0);
  }
  std::fclose(out);
}

// FontForge's automatic class kerning: per request line, the font opened
// afresh and one class-kerning subtable made from the glyphs of the name
// file (code points); answers "ms first-classes second-classes non-zero-pairs".
constexpr const char* kFontForgePeer = R"(
import sys, time
import fontforge
font_path, names_path, separation = sys.argv[1], sys.argv[2], int(sys.argv[3])
codes = [int(c) for c in open(names_path).read().split()]
for line in sys.stdin:
    font = fontforge.open(font_path)
    names = tuple(font[c].glyphname for c in codes if c in font)
    font.addLookup("kern", "gpos_pair", None, (("kern", (("latn", ("dflt",)),)),))
    start = time.perf_counter()
    font.addKerningClass("kern", "kern-1", separation, 10, names, names)
    ms = (time.perf_counter() - start) * 1000
    firsts, seconds, offsets = font.getKerningClass("kern-1")
    print(ms, len(firsts), len(seconds), sum(1 for o in offsets if o), flush=True)
    font.close()
)";

// FontForge's automatic spacing: per request line, the font opened afresh
// and autoWidth run on every glyph with ink and a code point;
// answers "ms glyphs".
constexpr const char* kFontForgeWidthPeer = R"(
import sys, time
import fontforge
font_path, separation = sys.argv[1], int(sys.argv[2])
for line in sys.stdin:
    font = fontforge.open(font_path)
    font.selection.none()
    count = 0
    for g in font.glyphs():
        if g.unicode > 0 and not g.foreground.isEmpty():
            font.selection.select(("more",), g.glyphname)
            count += 1
    start = time.perf_counter()
    font.autoWidth(separation)
    ms = (time.perf_counter() - start) * 1000
    print(ms, count, flush=True)
    font.close()
)";

// The traced font written to a file for the peers; empty on failure.
std::string ExportForPeer(TFontContainer& aFont, const std::string& aPath) {
  TCustomTTFExportOptions options;
  options.IncludeHinting = tsvNever;
  options.ExistingFiles = efaOverwrite;
  TOpenTypeExporter(aFont, options, nullptr).ExportToFile(aPath);
  return std::filesystem::exists(aPath) ? aPath : std::string();
}

// Add Kerning's build beside FontForge, on the font spaced by aResults.
// The pairs of Add Kerning's lookup: the classes' first code points and the value.
void AppendKerningPairs(const char* aPath, TGPOSPairLookup& aLookup) {
  FILE* out = std::fopen(aPath, "a");
  if (!out) return;
  for (int32_t s = 0; s < aLookup.SubTables().Count(); ++s)
    if (TGPOSPairLookupSub* sub = aLookup.SubTable(s))
      for (const TGPOSPair* pair : sub->Items()) {
        const TGPOSValueLayers& layers = pair->LayersFirst();
        std::fprintf(out, "kern U+%04X U+%04X %d\n", unsigned(pair->ClassFirst()->PrimaryGlyph()->FirstCodePoint()),
                     unsigned(pair->ClassSecond()->PrimaryGlyph()->FirstCodePoint()),
                     layers.Count() > 0 ? int(layers.Items(0)->Value().XAdvance()) : 0);
      }
  std::fclose(out);
}

void CompareKerning(TFontContainer& aFont, const TCharMetricsObjectList& aResults, int aRounds, int32_t aThreads,
                    double aSideBearingMs, const char* aMetricsPath) {
  RegisterLookupClasses();
  ApplyCharMetrics(aFont, aResults);
  const std::string dir = std::filesystem::temp_directory_path() / ("kerning_compare_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string fontPath = dir + "/spaced.ttf", namesPath = dir + "/names.txt";
  if (ExportForPeer(aFont, fontPath).empty()) {
    std::fprintf(stderr, "cannot write the spaced font for FontForge\n");
    return;
  }
  // The glyphs the job takes as candidates: Latin, mapped, not digits.
  std::vector<std::string> names;
  {
    FILE* out = std::fopen(namesPath.c_str(), "w");
    for (int32_t i = 0; i < aFont.Count(); ++i) {
      const int32_t cp = aFont.Glyph(i)->FirstCodePoint();
      if (cp < 1 || (cp >= '0' && cp <= '9') || UnicodeScripts()->GetScript(cp).ToString() != u"latn") continue;
      std::fprintf(out, "%d\n", cp);
      names.push_back(ToUtf8(aFont.Glyph(i)->Name()));
    }
    std::fclose(out);
  }
  const TAddKerningSettings settings;
  const int32_t separation = aFont.GlobalMetrics().UnitsPerEm() * 15 / 100;
  bench::TPythonPeer fontForge = bench::TPythonPeer::Script(kFontForgePeer, {fontPath, namesPath, std::to_string(separation)});
  TOpticalKerningFigures figures;
  int32_t measured = 0;
  std::vector<double> ours, theirs, references, classing, classPairs;
  std::string theirLine;
  int r = 0;
  const auto runOurs = [&] {
    TOpticalMetrics engine(aFont, *aFont.FontMasters().DefaultMaster());
    ConfigureKerningEngine(engine, settings);
    engine.MeasuringThreads = aThreads;
    std::unique_ptr<TGPOSPairLookup> lookup = NewKerningLookup(aFont);
    TOpticalKerningThread job;
    job.Lookup = lookup.get();
    job.OpticalMetrics = &engine;
    TGlyphClassList& classes = aFont.FeatureSet().GlyphClasses();
    const int32_t before = classes.Count();
    const auto start = TClock::now();
    job.ExecuteByGlyphtide();
    ours.push_back(MsSince(start));
    figures = job.Figures();
    measured = engine.PairCount();
    if (aMetricsPath && r == 0) AppendKerningPairs(aMetricsPath, *lookup);
    references.push_back(figures.ReferencePairsMs);
    classing.push_back(figures.ClassesMs);
    classPairs.push_back(figures.ClassPairsMs);
    // The job's classes go with the lookup: every round starts alike.
    while (classes.Count() > before) classes.Delete(classes.Count() - 1);
  };
  const auto runTheirs = [&] {
    theirLine = fontForge.Ask("run");
    theirs.push_back(std::stod(theirLine));
  };
  for (r = 0; r < aRounds; ++r) {
    if (r % 2 == 0) {
      runOurs();
      runTheirs();
    } else {
      runTheirs();
      runOurs();
    }
  }
  fontForge.Finish();
  std::filesystem::remove_all(dir);
  std::printf("Add Kerning build, %zu candidate glyphs     median %8.1f ms  min %8.1f ms\n", names.size(),
              bench::Median(ours), bench::Minimum(ours));
  std::printf("  pairs measured and cached %d; classes %d first, %d second; class pairs %d, kept %d\n", measured,
              figures.LeftClasses, figures.RightClasses, figures.ClassPairs, figures.PairsKept);
  std::printf("  time: reference pairs median %.1f ms, classes %.1f ms, class pairs %.1f ms\n",
              bench::Median(references), bench::Median(classing), bench::Median(classPairs));
  std::printf("FontForge addKerningClass (separation %d, class distance 10)  median %8.1f ms  min %8.1f ms\n", separation,
              bench::Median(theirs), bench::Minimum(theirs));
  std::printf("  FontForge's last run: ms, first classes, second classes, non-zero pairs: %s\n", theirLine.c_str());
  std::printf("ratio Add Kerning / FontForge            median %8.2f     min %8.2f\n",
              bench::Median(ours) / bench::Median(theirs), bench::Minimum(ours) / bench::Minimum(theirs));
  std::printf("ratio Add Kerning / side-bearing job     median %8.2f\n", bench::Median(ours) / aSideBearingMs);
}

double RelativeDifference(double aOurs, double aTheirs) { return std::abs(aOurs - aTheirs) / aTheirs; }

void PrintDejaVuFigure(TFontContainer& aFont, const TCharMetricsObjectList& aResults) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) ||
      FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face)) {
    std::fprintf(stderr, "no DejaVu Sans for the sanity figure\n");
    return;
  }
  ApplyCharMetrics(aFont, aResults);
  constexpr double kDejaVuCapHeight = 1493;
  const double ownRatio = aFont.CalcCapHeightAverage(*aFont.FontMasters().DefaultMaster()) / kDejaVuCapHeight;
  std::vector<double> fixed, own;
  for (const char16_t c : std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) {
    TGlyphContainer* glyph = nullptr;
    if (!aFont.GlyphByCodepoint(c, glyph) || !glyph->DefaultMetrics() ||
        FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
      continue;
    const double theirs = double(face->glyph->advance.x), ours = glyph->DefaultMetrics()->IntValueAW();
    fixed.push_back(RelativeDifference(ours, theirs * 1720.3 / kDejaVuCapHeight));
    own.push_back(RelativeDifference(ours, theirs * ownRatio));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (fixed.empty()) return;
  const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  std::printf("advances of %zu letters and digits against DejaVu x 1720.3/1493: median %.3f  worst %.3f\n",
              fixed.size(), bench::Median(fixed), worst(fixed));
  std::printf("the same against DejaVu x own cap height %.1f/1493:            median %.3f  worst %.3f\n",
              ownRatio * kDejaVuCapHeight, bench::Median(own), worst(own));
}

}  // namespace

int main(int argc, char** argv) {
  std::u16string templateName = u"Basic and Extended Characters";
  int rounds = 5;
  bool plain = false;
  bool kerning = false;
  int32_t threads = 0;
  const char* metricsPath = nullptr;
  std::vector<std::string> pages;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--template") && i + 1 < argc)
      templateName = FromUtf8(argv[++i]);
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
      threads = std::max(0, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--plain"))
      plain = true;
    else if (!std::strcmp(argv[i], "--kerning"))
      kerning = true;
    else if (!std::strcmp(argv[i], "--metrics") && i + 1 < argc)
      metricsPath = argv[++i];
    else
      pages.emplace_back(argv[i]);
  }
  if (pages.empty()) {
    std::fprintf(stderr, "usage: side_bearings_compare [--template NAME] [--rounds N] [--threads N] [--plain] [--kerning] [--metrics FILE] PAGE...\n");
    return 2;
  }
  TFontTemplates list;
  list.AddBuiltInTemplates();
  const TFontTemplate* tmpl = bench::FindTemplate(list, templateName);
  if (!tmpl) {
    std::fprintf(stderr, "no built-in template %s\n", ToUtf8(templateName).c_str());
    return 2;
  }
  // The character data, loaded at start as the program does: the job's
  // letter lists and the clean-up's case and naming read it.
  InitFontData();
  TFontContainer font;
  const int32_t traced = TracePages(font, *tmpl, pages);
  if (traced < 0) {
    std::fprintf(stderr, "a page without a frame\n");
    return 1;
  }
  // The mapped glyphs with ink, by their code points (FreeType finds them so).
  std::vector<std::pair<int32_t, uint32_t>> glyphs;
  for (int32_t i = 0; i < font.Count(); ++i) {
    TGlyphContainer& glyph = *font.Glyph(i);
    if (!glyph.MainOutline()->HasOutlines() || !glyph.MappedToUnicodeCodepoint()) continue;
    glyphs.emplace_back(i, uint32_t(glyph.FirstCodePoint()));
  }
  TFreeTypeFont freetype;
  if (!OpenExported(font, freetype)) {
    std::fprintf(stderr, "FreeType cannot open the exported font\n");
    return 1;
  }
  TBaseLayer& layer = *font.FontMasters().DefaultMaster();
  auto ourRasters = [&] {
    TOpticalMetrics engine(font, layer);
    const auto start = TClock::now();
    for (const auto& [index, unused] : glyphs) engine.BuildChar(index);
    return MsSince(start) * 1000 / double(glyphs.size());
  };
  auto freeTypeRasters = [&] {
    const auto start = TClock::now();
    for (const auto& [unused, cp] : glyphs)
      if (!FT_Load_Char(freetype.Face, cp, FT_LOAD_NO_HINTING)) FT_Render_Glyph(freetype.Face->glyph, FT_RENDER_MODE_NORMAL);
    return MsSince(start) * 1000 / double(glyphs.size());
  };
  int32_t pairs = 0;
  TCharMetricsObjectList results;
  auto job = [&] {
    TOpticalMetrics engine(font, layer);
    SetUpEngine(engine);
    engine.MeasuringThreads = threads;
    results.Clear();
    TOpticalMetricsThread thread;
    thread.OpticalMetrics = &engine;
    thread.vCharMetricsList = &results;
    const auto start = TClock::now();
    thread.ExecuteByGlyphtide();
    const double ms = MsSince(start);
    pairs = engine.PairCount();
    return ms;
  };
  // FontForge's autoWidth on the same glyphs, before our spacing is applied.
  const std::string peerDir = std::filesystem::temp_directory_path() / ("side_bearings_compare_" + std::to_string(getpid()));
  std::filesystem::create_directories(peerDir);
  const std::string tracedPath = ExportForPeer(font, peerDir + "/traced.ttf");
  if (tracedPath.empty()) {
    std::fprintf(stderr, "cannot write the traced font for FontForge\n");
    return 1;
  }
  const int32_t separation = font.GlobalMetrics().UnitsPerEm() * 15 / 100;
  bench::TPythonPeer widthPeer = bench::TPythonPeer::Script(kFontForgeWidthPeer, {tracedPath, std::to_string(separation)});
  std::vector<double> ours, theirs, jobs, autoWidths;
  std::string autoWidthLine;
  auto fontForgeWidths = [&] {
    autoWidthLine = widthPeer.Ask("run");
    autoWidths.push_back(std::stod(autoWidthLine));
  };
  for (int r = 0; r < rounds; ++r) {
    if (r % 2 == 0) {
      ours.push_back(ourRasters());
      theirs.push_back(freeTypeRasters());
      jobs.push_back(job());
      fontForgeWidths();
    } else {
      theirs.push_back(freeTypeRasters());
      ours.push_back(ourRasters());
      fontForgeWidths();
      jobs.push_back(job());
    }
  }
  widthPeer.Finish();
  std::filesystem::remove_all(peerDir);
  std::printf("%s: %zu pages, %d traced glyphs, %d glyphs after clean-up, %zu rastered, %d rounds\n",
              ToUtf8(templateName).c_str(), pages.size(), traced, font.Count(), glyphs.size(), rounds);
  std::printf("raster per glyph, ours (BuildChar)       median %8.1f us  min %8.1f us\n", bench::Median(ours), bench::Minimum(ours));
  std::printf("raster per glyph, FreeType 200 px/em      median %8.1f us  min %8.1f us\n", bench::Median(theirs),
              bench::Minimum(theirs));
  std::printf("ratio ours / FreeType                    median %8.2f     min %8.2f\n", bench::Median(ours) / bench::Median(theirs),
              bench::Minimum(ours) / bench::Minimum(theirs));
  std::printf("side-bearing job                         median %8.1f ms  min %8.1f ms\n", bench::Median(jobs), bench::Minimum(jobs));
  std::printf("pairs %d, job time per pair               median %8.1f us  min %8.1f us\n", pairs,
              bench::Median(jobs) * 1000 / pairs, bench::Minimum(jobs) * 1000 / pairs);
  std::printf("FontForge autoWidth (separation %d)      median %8.1f ms  min %8.1f ms  (ms, glyphs: %s)\n", separation,
              bench::Median(autoWidths), bench::Minimum(autoWidths), autoWidthLine.c_str());
  std::printf("ratio side-bearing job / autoWidth       median %8.2f     min %8.2f\n",
              bench::Median(jobs) / bench::Median(autoWidths), bench::Minimum(jobs) / bench::Minimum(autoWidths));
  PrintDejaVuFigure(font, results);
  if (metricsPath) WriteMetrics(metricsPath, font, results, glyphs, threads);
  if (kerning) CompareKerning(font, results, rounds, threads, bench::Median(jobs), metricsPath);
  if (plain) {
    // Every 7th glyph against every 7th, measured by trying every pair of edge pixels.
    TOpticalMetrics engine(font, layer);
    SetUpEngine(engine);
    int32_t sampled = 0;
    double ms = 0;
    for (size_t i = 0; i < glyphs.size(); i += 7)
      for (size_t j = i % 7; j < glyphs.size(); j += 7) {
        engine.BuildChar(glyphs[i].first);
        engine.BuildChar(glyphs[j].first);
        TCharacterRaster& left = *engine.FindRaster(glyphs[i].first);
        TCharacterRaster& right = *engine.FindRaster(glyphs[j].first);
        const auto start = TClock::now();
        left.CalculateOpticalDistancePlain(right, engine.ScaleFactor(), engine.FaultFactor1());
        ms += MsSince(start);
        ++sampled;
      }
    std::printf("plain all-pairs measurement, %d sampled pairs: %8.1f us per pair\n", sampled, ms * 1000 / sampled);
  }
  return 0;
}
