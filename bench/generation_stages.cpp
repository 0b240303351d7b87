// Times the page stages of a generation on picture files of a built-in
// template: decode, frame search (threshold, frame, corners), cells
// (extraction and tracing together) and tracing alone, and beside it
// potrace (its library, default parameters) on the same filtered cells.
// Rounds interleave ours and the peer; medians and minima per stage.
//
// Usage: generation_stages [--template NAME] [--rounds N] PAGE...
#include <potracelib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/text.h"
#include "handwriting/cell_tracing.h"
#include "handwriting/font_templates.h"
#include "handwriting/generation_run.h"
#include "handwriting/page_analysis.h"
#include "handwriting/page_cells.h"
#include "handwriting/page_images.h"

using namespace glyphtide;

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point aStart) {
  return std::chrono::duration<double, std::milli>(TClock::now() - aStart).count();
}

// A run that keeps every filtered cell.
class TBenchRun : public IGenerationRun {
 public:
  TBenchRun(const TFontTemplate& aTemplate, int32_t aPage) : fTemplate(aTemplate), fPage(aPage) {}
  bool Stopped() const override { return fError; }
  void ReportError(int32_t aCode, int32_t, TTextView aMessage) override {
    std::fprintf(stderr, "error %d: %s\n", aCode, ToUtf8(aMessage).c_str());
    fError = true;
  }
  void ReportProgress(TTextView, int32_t) override {}
  void ShowCellContent(const TBitmap32& aCell) override { Cells.push_back(aCell); }
  int32_t ProgressPosition() const override { return 0; }
  int32_t Threshold() const override { return fThreshold; }
  void SetThreshold(int32_t aThreshold) override { fThreshold = aThreshold; }
  int32_t CurrentPageIndex() const override { return fPage; }
  const TFontTemplate& Template() const override { return fTemplate; }
  void CellPause() override {}
  std::vector<TBitmap32> Cells;

 private:
  const TFontTemplate& fTemplate;
  int32_t fPage;
  int32_t fThreshold = -1;
  bool fError = false;
};

class TCountTarget : public ICellGlyphTarget {
 public:
  void AddCellGlyph(int32_t, std::unique_ptr<TOutlineContours>) override { ++Glyphs; }
  int32_t Glyphs = 0;
};

// potrace's bitmap of a black-and-white cell, rows bottom-up.
struct TPotraceBitmap {
  explicit TPotraceBitmap(const TBitmap32& aCell) {
    constexpr int kBits = 8 * sizeof(potrace_word);
    const int dy = (aCell.Width() + kBits - 1) / kBits;
    Words.assign(size_t(dy) * size_t(aCell.Height()), 0);
    for (int y = 0; y < aCell.Height(); ++y) {
      potrace_word* row = &Words[size_t(aCell.Height() - 1 - y) * size_t(dy)];
      for (int x = 0; x < aCell.Width(); ++x)
        if (PixelLuminance(aCell.Pixel(x, y)) < 128) row[x / kBits] |= potrace_word(1) << (kBits - 1 - x % kBits);
    }
    Bitmap.w = aCell.Width();
    Bitmap.h = aCell.Height();
    Bitmap.dy = dy;
    Bitmap.map = Words.data();
  }
  std::vector<potrace_word> Words;
  potrace_bitmap_t Bitmap{};
};

struct TFigures {
  std::map<std::string, std::vector<double>> Ms;
  void Add(const std::string& aStage, double aMs) { Ms[aStage].push_back(aMs); }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::u16string templateName = u"Basic and Extended Characters";
  int rounds = 5;
  std::vector<std::filesystem::path> pages;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--template") && i + 1 < argc)
      templateName = FromUtf8(argv[++i]);
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else
      pages.emplace_back(argv[i]);
  }
  if (pages.empty()) {
    std::fprintf(stderr, "usage: generation_stages [--template NAME] [--rounds N] PAGE...\n");
    return 2;
  }
  TFontTemplates list;
  list.AddBuiltInTemplates();
  const TFontTemplate* tmpl = nullptr;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.Items(i)->Name() == templateName) tmpl = list.Items(i);
  if (!tmpl) {
    std::fprintf(stderr, "no built-in template %s\n", ToUtf8(templateName).c_str());
    return 2;
  }
  TFigures figures;
  potrace_param_t* parameters = potrace_param_default();
  int32_t glyphs = 0, cells = 0;
  for (int round = 0; round < rounds; ++round) {
    double decode = 0, frame = 0, cellStage = 0, tracing = 0, peer = 0;
    glyphs = cells = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      auto start = TClock::now();
      TBitmap32 page;
      LoadPageImage(page, pages[p], 0);
      decode += MsSince(start);

      TBenchRun run(*tmpl, int32_t(p) + 1);
      start = TClock::now();
      run.SetThreshold(DetectPageThreshold(page));
      TBlackAndWhiteGrid mask;
      mask.SetSize(page.Width(), page.Height());
      FindTemplateFrame(page, mask, BlackThresholdCorners(run.Threshold()));
      const TFrameRecord corners = FindFrameCorners(mask, tmpl->PageHeader());
      frame += MsSince(start);
      if (!corners.Valid || !CellAreaUsable(corners, tmpl->TableRows)) {
        std::fprintf(stderr, "page %zu: no frame\n", p + 1);
        return 1;
      }
      TCountTarget target;
      start = TClock::now();
      TPageCells(run, target, stNone, 100).ProcessCells(page, mask, corners);
      cellStage += MsSince(start);
      glyphs += target.Glyphs;
      cells += int32_t(run.Cells.size());

      const TPageCellValues values = PageCellValues(*tmpl, corners, 100);
      start = TClock::now();
      for (const TBitmap32& cell : run.Cells) TraceCell(cell, values.Scale, 0);
      tracing += MsSince(start);
      start = TClock::now();
      for (const TBitmap32& cell : run.Cells) {
        if (cell.Empty()) continue;
        TPotraceBitmap bitmap(cell);
        potrace_state_t* state = potrace_trace(parameters, &bitmap.Bitmap);
        potrace_state_free(state);
      }
      peer += MsSince(start);
    }
    figures.Add("decode", decode);
    figures.Add("frame", frame);
    figures.Add("cells (extraction + tracing)", cellStage);
    figures.Add("extraction", cellStage - tracing);
    figures.Add("tracing", tracing);
    figures.Add("potrace on the same cells", peer);
    figures.Add("ours in all", decode + frame + cellStage);
  }
  potrace_param_free(parameters);
  std::printf("%zu pages, %d cells, %d glyphs, %d rounds\n", pages.size(), cells, glyphs, rounds);
  for (const char* stage : {"decode", "frame", "extraction", "tracing", "cells (extraction + tracing)",
                            "ours in all", "potrace on the same cells"}) {
    const auto& v = figures.Ms[stage];
    std::printf("%-30s median %9.1f ms  min %9.1f ms\n", stage, Median(v), *std::min_element(v.begin(), v.end()));
  }
  std::printf("tracing / potrace (medians)     %.2f\n",
              Median(figures.Ms["tracing"]) / std::max(1e-9, Median(figures.Ms["potrace on the same cells"])));
  return 0;
}
