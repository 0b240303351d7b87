// Times the stages of a generation on picture files of a built-in
// template: decode, frame search (threshold, frame, corners), cells
// (extraction and tracing together) and tracing alone, clean-up (spots,
// case, accents, naming), spacing and the export to memory; beside it
// potrace (its library, default parameters) on the same filtered cells and
// fontTools' fontBuilder making a TTF of potrace's outlines (cubics made
// quadratic by cu2qu; its own clock, without Python's start). Rounds
// interleave ours and the peer; medians and minima per stage. The cells
// stage traces on --trace-threads threads (default: as the program does);
// extraction is the one-thread cells stage less tracing alone. The pages
// also go through the generation thread (decode, frame, cells), with the
// next page decoded ahead and without.
//
// Usage: generation_stages [--template NAME] [--rounds N] [--trace-threads N] PAGE...
#include <potracelib.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "bench/quiet_generation_run.h"
#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontdata/font_data_module.h"
#include "foundation/streams.h"
#include "foundation/text.h"
#include "handwriting/cell_trace_pool.h"
#include "handwriting/cell_tracing.h"
#include "handwriting/container_cell_target.h"
#include "handwriting/generation_finishing.h"
#include "handwriting/font_templates.h"
#include "handwriting/generation_run.h"
#include "handwriting/page_analysis.h"
#include "handwriting/page_cells.h"
#include "handwriting/page_images.h"
#include "handwriting/template_page_stage.h"
#include "handwriting/template_to_font_thread.h"

using namespace glyphtide;

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point aStart) {
  return std::chrono::duration<double, std::milli>(TClock::now() - aStart).count();
}

// potrace's outlines of the cells as the peer's input: one line per cell,
// "U+XXXX" then each path as "M x y", "C x1 y1 x2 y2 x y" and "L x y" in
// font units.
void AppendPotraceGlyph(std::string& aOut, int32_t aCodepoint, const potrace_state_t& aState, double aScale) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(aCodepoint));
  aOut += buffer;
  auto point = [&](const char* aOp, const potrace_dpoint_t& p) {
    std::snprintf(buffer, sizeof buffer, " %s %.1f %.1f", aOp, p.x * aScale, p.y * aScale);
    aOut += buffer;
  };
  for (const potrace_path_t* path = aState.plist; path; path = path->next) {
    const potrace_curve_t& c = path->curve;
    // An empty curve has no last segment, and the index n - 1 below would fall before the array.
    if (c.n == 0) continue;
    // potrace's curves are closed and store no start point: the end of the last segment is where
    // the first one begins.
    point("M", c.c[c.n - 1][2]);
    for (int i = 0; i < c.n; ++i) {
      // A corner segment uses only its second and third points, the vertex and the end, so it
      // becomes two lines. Any other segment is a cubic with two control points and an end.
      if (c.tag[i] == POTRACE_CORNER) {
        point("L", c.c[i][1]);
        point("L", c.c[i][2]);
      } else {
        point("C", c.c[i][0]);
        std::snprintf(buffer, sizeof buffer, " %.1f %.1f %.1f %.1f", c.c[i][1].x * aScale, c.c[i][1].y * aScale,
                      c.c[i][2].x * aScale, c.c[i][2].y * aScale);
        aOut += buffer;
      }
    }
    aOut += " Z";
  }
  aOut += "\n";
}

// The clock starts after the file is read but before its lines are parsed. Each line becomes one
// glyph, named from its code: U+E003 gives uniE003. The cubics are converted with a tolerance of
// one unit and reversed, because potrace runs outer contours counter-clockwise and TrueType
// expects them clockwise. The printed count includes .notdef.
constexpr const char* kFontBuilderPeer = R"(
import sys, time
from io import BytesIO
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.pens.cu2quPen import Cu2QuPen
lines = open(sys.argv[1]).read().split('\n')
start = time.perf_counter()
order, cmap, glyphs, metrics = ['.notdef'], {}, {}, {'.notdef': (1024, 0)}
glyphs['.notdef'] = TTGlyphPen(None).glyph()
for line in lines:
    if not line: continue
    t = line.split()
    name = 'uni' + t[0][2:]
    if name in glyphs: name += '.alt%d' % len(order)
    pen = TTGlyphPen(None)
    q = Cu2QuPen(pen, 1.0, reverse_direction=True)
    i, open_ = 1, False
    while i < len(t):
        op = t[i]
        if op == 'M':
            q.moveTo((float(t[i+1]), float(t[i+2]))); i += 3; open_ = True
        elif op == 'L':
            q.lineTo((float(t[i+1]), float(t[i+2]))); i += 3
        elif op == 'C':
            v = [float(x) for x in t[i+1:i+7]]
            q.curveTo((v[0], v[1]), (v[2], v[3]), (v[4], v[5])); i += 7
        else:
            q.closePath(); i += 1; open_ = False
    g = pen.glyph()
    order.append(name)
    glyphs[name] = g
    cmap.setdefault(int(t[0][2:], 16), name)
    g.recalcBounds(None)
    metrics[name] = (int(getattr(g, 'xMax', 0)) + 80, int(getattr(g, 'xMin', 0)))
fb = FontBuilder(2048, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap(cmap)
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics(metrics)
fb.setupHorizontalHeader(ascent=1800, descent=-500)
fb.setupNameTable({'familyName': 'Peer', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
out = BytesIO()
fb.save(out)
print('%.3f %d' % ((time.perf_counter() - start) * 1000, len(order)))
)";

// The peer's time in ms, from its own clock; -1 when it fails.
double RunFontBuilderPeer(const std::filesystem::path& aGlyphs) {
  try {
    const std::vector<std::string> lines =
        bench::TPythonPeer::Script(kFontBuilderPeer, {aGlyphs.string()}).ReadLines();
    double ms = -1;
    int count = 0;
    // Both numbers must be present; a line cut short counts as a failure rather than as a time.
    if (lines.empty() || std::sscanf(lines[0].c_str(), "%lf %d", &ms, &count) != 2) return -1;
    return ms;
  } catch (const std::exception&) {
    // A peer that cannot be run does not end the benchmark, so our own stages are still measured.
    return -1;
  }
}

// potrace's bitmap of a black-and-white cell, rows bottom-up.
struct TPotraceBitmap {
  explicit TPotraceBitmap(const TBitmap32& aCell) {
    constexpr int kBits = 8 * sizeof(potrace_word);
    // Words per row, rounded up: with 64-bit words a cell 100 pixels wide needs (100 + 63) / 64 =
    // 2.
    const int dy = (aCell.Width() + kBits - 1) / kBits;
    Words.assign(size_t(dy) * size_t(aCell.Height()), 0);
    for (int y = 0; y < aCell.Height(); ++y) {
      // Flips the rows: in a cell 50 pixels high, row 0 of the picture is stored as row 49 here.
      potrace_word* row = &Words[size_t(aCell.Height() - 1 - y) * size_t(dy)];
      // potrace keeps the leftmost pixel in the highest bit. With 64-bit words, pixel 70 goes to
      // word 1, bit 63 - 6 = 57. Pixels darker than the middle of the range are set as ink.
      for (int x = 0; x < aCell.Width(); ++x)
        if (PixelLuminance(aCell.Pixel(x, y)) < 128) row[x / kBits] |= potrace_word(1) << (kBits - 1 - x % kBits);
    }
    Bitmap.w = aCell.Width();
    Bitmap.h = aCell.Height();
    Bitmap.dy = dy;
    // The bitmap borrows the storage of Words, so this object must stay in place while potrace
    // reads it; in a copy, map would still point at the words of the original.
    Bitmap.map = Words.data();
  }
  std::vector<potrace_word> Words;
  potrace_bitmap_t Bitmap{};
};

struct TFigures {
  // One series per stage name, created on first use and given one value per round. The names are
  // plain text, so main has to print with exactly the spelling it added them under.
  std::map<std::string, std::vector<double>> Ms;
  void Add(const std::string& aStage, double aMs) { Ms[aStage].push_back(aMs); }
};

// The finishing stages left out: the thread's page part alone.
class TNoFinishing : public IGenerationFinishing {
 public:
  void RemoveUnwantedSpots() override {}
  void OptimizeOutlines(TSmoothType) override {}
  void AddMissingLetterCase() override {}
  void AddDerivedCharacters() override {}
  void SetNamingAndStyle(TTextView, TFontSubfamilyStyle, TTextView) override {}
  void CalculateFontMetrics(const std::function<void(int32_t)>&) override {}
  void SetRangesAndVendor() override {}
};

// Decoding and the page stage of every page through the generation thread,
// the next page read ahead or not; ms.
double ThreadPagesMs(const TFontTemplate& aTemplate, const std::vector<std::filesystem::path>& aPages,
                     int32_t aTraceThreads, bool aReadAhead) {
  // A new font for every call, so that no glyphs from an earlier round are present.
  TFontContainer font;
  font.Init(aTemplate.IsSymbol, 0);
  TContainerCellTarget target(font);
  // The same smoothing and size arguments as the direct cells stage in main, so that the two can
  // be compared.
  TTemplatePageStage stage(target, stNone, 100);
  stage.TraceThreads = aTraceThreads;
  TNoFinishing finishing;
  TTemplateToFontThread thread(font, aTemplate, nullptr, aPages, u"Bench Hand", fsfsRegular, u"",
                               TGenerationSettings{});
  // The thread gets the addresses of these locals. They are declared before it and are therefore
  // destroyed after it, an order that must be kept.
  thread.SetPageStage(&stage);
  thread.SetFinishing(&finishing);
  thread.SetThreshold(-1);
  // No pause between cells, so that the figure holds work and not waiting.
  thread.CellPauseMs = 0;
  thread.ReadPagesAhead = aReadAhead;
  // Set by the error callback and read only after WaitFor has returned.
  bool failed = false;
  thread.OnError = [&](TTemplateToFontThread&, int32_t aCode, int32_t, TTextView aMessage) {
    std::fprintf(stderr, "thread error %d: %s\n", aCode, ToUtf8(aMessage).c_str());
    failed = true;
  };
  // Setting up the font, the stage and the thread object is left out; starting the thread and
  // waiting for its end are counted.
  const auto start = TClock::now();
  thread.Start();
  thread.WaitFor();
  const double ms = MsSince(start);
  return failed ? -1 : ms;
}

}  // namespace

int main(int argc, char** argv) {
  std::u16string templateName = u"Basic and Extended Characters";
  int rounds = 5;
  int32_t traceThreads = DefaultTraceThreads();
  std::vector<std::filesystem::path> pages;
  // An option takes its value by advancing i, so the value is not seen again as a page. Counts
  // below 1, and text that is not a number, become 1.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--template") && i + 1 < argc)
      templateName = FromUtf8(argv[++i]);
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--trace-threads") && i + 1 < argc)
      traceThreads = std::max(1, std::atoi(argv[++i]));
    else
      pages.emplace_back(argv[i]);
  }
  if (pages.empty()) {
    std::fprintf(stderr, "usage: generation_stages [--template NAME] [--rounds N] [--trace-threads N] PAGE...\n");
    return 2;
  }
  TFontTemplates list;
  list.AddBuiltInTemplates();
  const TFontTemplate* tmpl = bench::FindTemplate(list, templateName);
  if (!tmpl) {
    std::fprintf(stderr, "no built-in template %s\n", ToUtf8(templateName).c_str());
    return 2;
  }
  // The character data, loaded at start as the program does: the spacing's
  // letter lists and the clean-up's case and naming read it.
  InitFontData();
  TFigures figures;
  potrace_param_t* parameters = potrace_param_default();
  // mkdtemp writes the generated name over the X characters, so this has to be a writable array
  // and not a pointer to a literal.
  char folderPattern[] = "/tmp/generation_stages-XXXXXX";
  if (!mkdtemp(folderPattern)) return 1;
  const std::filesystem::path folder = folderPattern;
  const std::filesystem::path peerGlyphs = folder / "glyphs.txt";
  int32_t glyphs = 0, cells = 0, written = 0;
  size_t fontBytes = 0;
  for (int round = 0; round < rounds; ++round) {
    // Sums over all pages of the round; each stage adds a single sample per round, however many
    // pages were given.
    double decode = 0, frame = 0, cellStage = 0, oneThreadCells = 0, tracing = 0, peer = 0;
    // Reset every round, so the summary line reports the counts of one round and not a total.
    glyphs = cells = 0;
    std::string peerInput;
    int32_t peerGlyphCount = 0;
    // All pages of a round go into this one font, because the finishing stages and the export
    // below work on the complete set of glyphs.
    TFontContainer font;
    font.Init(tmpl->IsSymbol, 0);
    TContainerCellTarget target(font);
    for (size_t p = 0; p < pages.size(); ++p) {
      auto start = TClock::now();
      TBitmap32 page;
      LoadPageImage(page, pages[p], 0);
      decode += MsSince(start);

      // Page numbers start at 1, while the loop counts from 0. The cells kept in this run are the
      // input for both tracing alone and potrace.
      bench::TQuietGenerationRun run(*tmpl, int32_t(p) + 1, true);
      start = TClock::now();
      // The threshold comes first: the frame search takes its limits from it, and the one-thread
      // run below copies it so that it works on the same cells.
      run.SetThreshold(DetectPageThreshold(page));
      TBlackAndWhiteGrid mask;
      mask.SetSize(page.Width(), page.Height());
      FindTemplateFrame(page, mask, BlackThresholdCorners(run.Threshold()));
      const TFrameRecord corners = FindFrameCorners(mask, tmpl->PageHeader());
      frame += MsSince(start);
      // Cells are located from the corners, so without a usable frame nothing after this point
      // could be measured, and the program ends with 1.
      if (!corners.Valid || !CellAreaUsable(corners, tmpl->TableRows)) {
        std::fprintf(stderr, "page %zu: no frame\n", p + 1);
        return 1;
      }
      // The font grows from page to page, so this page's glyphs are the difference between two
      // counts.
      const int32_t before = font.Count();
      start = TClock::now();
      TPageCells(run, target, stNone, 100, traceThreads).ProcessCells(page, mask, corners);
      cellStage += MsSince(start);
      glyphs += font.Count() - before;
      cells += int32_t(run.Cells.size());
      {
        // The second pass gets its own font; in the shared one it would add the page's glyphs
        // again and change the later stages. It runs on one thread because extraction is found by
        // subtraction, and elapsed time on several threads cannot be reduced by tracing time
        // measured on one.
        TFontContainer scratch;
        scratch.Init(tmpl->IsSymbol, 0);
        TContainerCellTarget scratchTarget(scratch);
        bench::TQuietGenerationRun oneThreadRun(*tmpl, int32_t(p) + 1, true);
        oneThreadRun.SetThreshold(run.Threshold());
        start = TClock::now();
        TPageCells(oneThreadRun, scratchTarget, stNone, 100, 1).ProcessCells(page, mask, corners);
        oneThreadCells += MsSince(start);
      }

      const TPageCellValues values = PageCellValues(*tmpl, corners, 100);
      start = TClock::now();
      // Traces the cells one after another on this thread and drops the results; only the time is
      // wanted.
      for (const TBitmap32& cell : run.Cells) TraceCell(cell, values.Scale, 0);
      tracing += MsSince(start);
      // potrace's time includes packing each cell into its bitmap format. Writing the outlines as
      // text and freeing the states come after the clock is read.
      start = TClock::now();
      std::vector<potrace_state_t*> states;
      for (const TBitmap32& cell : run.Cells) {
        if (cell.Empty()) continue;
        TPotraceBitmap bitmap(cell);
        states.push_back(potrace_trace(parameters, &bitmap.Bitmap));
      }
      peer += MsSince(start);
      for (potrace_state_t* state : states) {
        // Cells in which potrace found no path are left out. The others get consecutive
        // private-use codes from U+E000, so each glyph has its own name and character in the
        // peer's font.
        if (state && state->status == POTRACE_STATUS_OK && state->plist)
          AppendPotraceGlyph(peerInput, 0xE000 + peerGlyphCount++, *state, values.Scale * 1.5);
        potrace_state_free(state);
      }
    }
    // The stages after the pages, as the thread runs them.
    TGenerationFinishing finishing(font, *tmpl, TGenerationSettings{});
    // Clean-up runs once over the whole font, with the same name and style that ThreadPagesMs
    // passes to its thread.
    auto start = TClock::now();
    finishing.RemoveUnwantedSpots();
    finishing.OptimizeOutlines(stNone);
    finishing.AddMissingLetterCase();
    finishing.AddDerivedCharacters();
    finishing.SetNamingAndStyle(u"Bench Hand", fsfsRegular, u"");
    const double cleanUp = MsSince(start);
    // Spacing covers the metrics together with the ranges and vendor step that follows them.
    start = TClock::now();
    finishing.CalculateFontMetrics({});
    finishing.SetRangesAndVendor();
    const double spacing = MsSince(start);
    TCustomTTFExportOptions options;
    options.IncludeHinting = tsvNever;
    TOpenTypeExporter exporter(font, options, nullptr);
    TMemoryStream stream;
    // The exporter is built before the clock starts, so this figure covers the call to
    // ExportToStream alone.
    start = TClock::now();
    exporter.ExportToStream(stream);
    const double exportMs = MsSince(start);
    fontBytes = size_t(stream.Size());
    // Counts the glyphs of the exporter's own working copy and so can be read only after the
    // export.
    written = exporter.WorkingCopy().Count();

    {
      std::FILE* f = std::fopen(peerGlyphs.c_str(), "w");
      std::fputs(peerInput.c_str(), f);
      // Closing flushes the text; the peer, a separate process, opens the file next.
      std::fclose(f);
    }
    const double builder = RunFontBuilderPeer(peerGlyphs);
    // Alternating which goes first, so that neither always finds the caches warm.
    for (bool ahead : {round % 2 == 0, round % 2 != 0})
      figures.Add(ahead ? "thread pages, read ahead" : "thread pages, one by one",
                  ThreadPagesMs(*tmpl, pages, traceThreads, ahead));
    figures.Add("decode", decode);
    figures.Add("frame", frame);
    figures.Add("cells (extraction + tracing)", cellStage);
    figures.Add("cells on one thread", oneThreadCells);
    // Not measured directly: if one thread needs 100 ms for the cells and tracing alone takes 60
    // ms, extraction is given as 40 ms.
    figures.Add("extraction", oneThreadCells - tracing);
    figures.Add("tracing", tracing);
    figures.Add("clean-up", cleanUp);
    figures.Add("spacing", spacing);
    figures.Add("export", exportMs);
    // Adds up the stages a real generation goes through once. The one-thread cells, tracing alone
    // and the thread's pages repeat work already counted here and stay out.
    figures.Add("ours in all", decode + frame + cellStage + cleanUp + spacing + exportMs);
    figures.Add("potrace on the same cells", peer);
    figures.Add("fontBuilder on potrace's outlines", builder);
    figures.Add("peer (potrace + fontBuilder)", peer + builder);
  }
  // With an error code remove_all does not throw, so a folder that cannot be deleted does not cost
  // the figures.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  potrace_param_free(parameters);
  std::printf("%zu pages, %d cells, %d traced glyphs, %d glyphs written, %zu bytes, %d rounds, %d trace threads\n",
              pages.size(), cells, glyphs, written, fontBytes, rounds, traceThreads);
  // The list sets the printed order, which the map would sort by name. A name spelled differently
  // from the one added above would silently create an empty series.
  for (const char* stage : {"decode", "frame", "extraction", "tracing", "cells on one thread",
                            "cells (extraction + tracing)", "clean-up",
                            "spacing", "export", "ours in all",
                            "thread pages, one by one", "thread pages, read ahead", "potrace on the same cells",
                            "fontBuilder on potrace's outlines", "peer (potrace + fontBuilder)"}) {
    const auto& v = figures.Ms[stage];
    std::printf("%-30s median %9.1f ms  min %9.1f ms\n", stage, bench::Median(v), bench::Minimum(v));
  }
  // The lower bound keeps the division from dividing by zero; below 1 means that we are faster.
  std::printf("ours / peer in all (medians)    %.2f\n",
              bench::Median(figures.Ms["ours in all"]) / std::max(1e-9, bench::Median(figures.Ms["peer (potrace + fontBuilder)"])));
  // Both sides trace the same cells one after another, so the number of trace threads does not
  // affect this ratio.
  std::printf("tracing / potrace (medians)     %.2f\n",
              bench::Median(figures.Ms["tracing"]) / std::max(1e-9, bench::Median(figures.Ms["potrace on the same cells"])));
  return 0;
}
