// Fills every glyph of DejaVu Sans at 400 pixels per em, ours and
// FreeType's in one run, taking turns round by round; medians, minima and
// ratios of the time per glyph:
//   coverage  ours as FreeType fills: the 8-bit coverage of the outline
//             (TOutlineBase::DrawCoverage: path, FreeType's grey fill) into
//             a cleared bitmap of the glyph's size
//   ours      the 32-bit drawing into pool bitmaps (TOutlineBase::DrawOnBitmap:
//             path, FreeType span fill coloured into ARGB32, background clear)
//   raster    FreeType's rasteriser alone: FT_Outline_Get_Bitmap of the
//             scaled outlines into a cleared 8-bit bitmap of the same size
//   load      the whole FT_Load_Glyph + FT_Render_Glyph path
// The peer of both of ours is raster, the same 8-bit fill.
//
// usage: glyph_fill_compare [--only=coverage|ours|raster|load] [--digest] [FONT] [ROUNDS] [PIXELS_PER_EM]
//   --only    runs that one phase ROUNDS times (for perf stat and callgrind)
//   --digest  prints a digest of every pixel our 32-bit fill leaves, per
//             glyph and over the font, so that two builds can be compared,
//             and the glyphs whose coverage fill differs from the alpha of
//             the 32-bit fill or from FT_Outline_Get_Bitmap's bitmap
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "outline/drawing/bitmap_pool.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/coverage_bitmap.h"
#include "outline/drawing/position_scale_transform.h"
#include "outline/tests/outline_test_font.h"

namespace {

using namespace glyphtide;
using Clock = std::chrono::steady_clock;

struct TGlyphJob {
  const TOutlineBase* fOutline;
  int32_t fGlyphId;
  int32_t fWidth, fHeight;
  TOutlinePositionScaleTransformData fTransform;
  FT_Outline fScaled{};  // FreeType's outline, scaled and placed the same way
};

TOutlineDrawOptions FillOptions() {
  TOutlineDrawOptions options;
  options.GlyphOutlineMode = gomFMX_Winding;
  options.FillOutline = true;
  options.FillColor = claBlack;
  options.FillBackground = true;
  return options;
}

// FNV-1a over the pixels of a bitmap, row by row.
uint64_t PixelDigest(TCanvasBitmap& aBitmap, uint64_t aHash) {
  TBitmapData data;
  if (!aBitmap.Map(maRead, data)) return aHash;
  for (int32_t y = 0; y < data.Height; ++y) {
    const uint32_t* row = data.ScanLine(y);
    for (int32_t x = 0; x < data.Width; ++x) aHash = (aHash ^ row[x]) * 0x100000001B3ull;
  }
  aBitmap.Unmap(maRead);
  return aHash;
}

// Whether every pixel's alpha is the coverage.
bool AlphaIsCoverage(TCanvasBitmap& aBitmap, const TCoverageBitmap& aCoverage) {
  TBitmapData data;
  if (!aBitmap.Map(maRead, data)) return aCoverage.Empty();
  bool same = data.Width == aCoverage.Width() && data.Height == aCoverage.Height();
  for (int32_t y = 0; same && y < data.Height; ++y)
    for (int32_t x = 0; same && x < data.Width; ++x) same = data.ScanLine(y)[x] >> 24 == aCoverage.At(x, y);
  aBitmap.Unmap(maRead);
  return same;
}

struct TArguments {
  std::string fOnly;
  bool fDigest = false;
  std::vector<std::string> fPositional;
};

TArguments ParseArguments(int argc, char** argv) {
  TArguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--only=", 0) == 0)
      arguments.fOnly = argument.substr(7);
    else if (argument == "--digest")
      arguments.fDigest = true;
    else
      arguments.fPositional.push_back(argument);
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  const TArguments arguments = ParseArguments(argc, argv);
  const std::vector<std::string>& positional = arguments.fPositional;
  const std::string fontPath =
      positional.size() > 0 ? positional[0] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const int rounds = positional.size() > 1 ? std::atoi(positional[1].c_str()) : 11;
  const double ppem = positional.size() > 2 ? std::atof(positional[2].c_str()) : 400;

  testing::TGlyfFile file(fontPath);
  testing::TTestFont font;
  testing::LoadGlyfFont(file, font);

  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath.c_str(), 0, &face)) {
    std::fprintf(stderr, "cannot open %s with FreeType\n", fontPath.c_str());
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
  const double scale = ppem / face->units_per_EM;

  std::vector<TGlyphJob> jobs;
  for (int32_t gid = 0; gid < font.GlyphCount(); ++gid) {
    const TOutlineBase& outline = font[gid].fOutline;
    if (!outline.HasOutlines()) continue;
    const TDoubleRect box = outline.BoundingBoxInk();
    TGlyphJob job{&outline,
                  gid,
                  int32_t(std::ceil((box.Right - box.Left) * scale)) + 4,
                  int32_t(std::ceil((box.Bottom - box.Top) * scale)) + 4,
                  {}};
    job.fTransform.Scale = scale;
    job.fTransform.Origin = {float(2 - box.Left * scale), float(job.fHeight - 2 + box.Top * scale)};
    if (FT_Load_Glyph(face, FT_UInt(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) ||
        FT_Outline_New(library, face->glyph->outline.n_points, face->glyph->outline.n_contours, &job.fScaled))
      continue;
    FT_Outline_Copy(&face->glyph->outline, &job.fScaled);
    // Font units to 26.6 pixels, origin placed as ours (y up from the bitmap's bottom).
    for (int i = 0; i < job.fScaled.n_points; ++i) {
      FT_Vector& v = job.fScaled.points[i];
      v.x = std::lround(v.x * scale * 64 + job.fTransform.Origin.X * 64);
      v.y = std::lround(v.y * scale * 64 + (job.fHeight - job.fTransform.Origin.Y) * 64);
    }
    jobs.push_back(job);
  }
  const TOutlineDrawOptions options = FillOptions();
  std::vector<uint8_t> gray;
  TCoverageBitmap coverage;

  auto fillGray = [&](TGlyphJob& aJob) {
    gray.resize(size_t(aJob.fWidth) * size_t(aJob.fHeight));
    std::memset(gray.data(), 0, gray.size());
    FT_Bitmap bitmap{};
    bitmap.rows = unsigned(aJob.fHeight);
    bitmap.width = unsigned(aJob.fWidth);
    bitmap.pitch = aJob.fWidth;
    bitmap.buffer = gray.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Get_Bitmap(library, &aJob.fScaled, &bitmap);
  };
  auto runCoverage = [&] {
    const auto start = Clock::now();
    for (const TGlyphJob& job : jobs) {
      coverage.Reset(job.fWidth, job.fHeight);
      job.fOutline->DrawCoverage(coverage, options, job.fTransform);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(jobs.size());
  };
  auto runOurs = [&] {
    const auto start = Clock::now();
    for (const TGlyphJob& job : jobs) {
      TPoolBitmapLock lock(GlobalBitmapPool(), job.fWidth, job.fHeight);
      job.fOutline->DrawOnBitmap(lock.Bitmap().Canvas(), options, job.fTransform);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(jobs.size());
  };
  auto runRaster = [&] {
    const auto start = Clock::now();
    for (TGlyphJob& job : jobs) fillGray(job);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(jobs.size());
  };
  auto runLoadRender = [&] {
    const auto start = Clock::now();
    for (const TGlyphJob& job : jobs)
      if (!FT_Load_Glyph(face, FT_UInt(job.fGlyphId), FT_LOAD_NO_HINTING))
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(jobs.size());
  };

  if (arguments.fDigest) {
    uint64_t font = 0xCBF29CE484222325ull;
    int32_t apartFromAlpha = 0, apartFromFreeType = 0;
    for (TGlyphJob& job : jobs) {
      TPoolBitmapLock lock(GlobalBitmapPool(), job.fWidth, job.fHeight);
      job.fOutline->DrawOnBitmap(lock.Bitmap().Canvas(), options, job.fTransform);
      coverage.Reset(job.fWidth, job.fHeight);
      job.fOutline->DrawCoverage(coverage, options, job.fTransform);
      if (!AlphaIsCoverage(lock.Bitmap(), coverage)) {
        std::printf("%d coverage differs from the alpha of the 32-bit fill\n", job.fGlyphId);
        ++apartFromAlpha;
      }
      fillGray(job);
      if (!std::equal(gray.begin(), gray.end(), coverage.Row(0))) ++apartFromFreeType;
      const uint64_t glyph = PixelDigest(lock.Bitmap(), 0xCBF29CE484222325ull);
      std::printf("%d %dx%d %016llx\n", job.fGlyphId, job.fWidth, job.fHeight, static_cast<unsigned long long>(glyph));
      font = (font ^ glyph) * 0x100000001B3ull;
    }
    std::printf("font %016llx\n", static_cast<unsigned long long>(font));
    std::printf("coverage fill: %d glyphs differ from the 32-bit fill's alpha, %d from FT_Outline_Get_Bitmap (its "
                "outlines rounded from font units, ours from the transformed path)\n",
                apartFromAlpha, apartFromFreeType);
    return 0;
  }
  if (!arguments.fOnly.empty()) {
    std::function<double()> phase;
    if (arguments.fOnly == "coverage")
      phase = runCoverage;
    else if (arguments.fOnly == "ours")
      phase = runOurs;
    else if (arguments.fOnly == "raster")
      phase = runRaster;
    else if (arguments.fOnly == "load")
      phase = runLoadRender;
    else {
      std::fprintf(stderr, "unknown phase %s\n", arguments.fOnly.c_str());
      return 2;
    }
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) times.push_back(phase());
    std::printf("%s: median %.2f  min %.2f microseconds per glyph\n", arguments.fOnly.c_str(), bench::Median(times),
                bench::Minimum(times));
    return 0;
  }
  runCoverage();
  runOurs();
  runRaster();
  runLoadRender();
  const std::vector<std::vector<double>> times =
      bench::RunInterleaved(rounds, {runCoverage, runOurs, runRaster, runLoadRender});
  const std::vector<double>& ours8 = times[0];
  const std::vector<double>& ours = times[1];
  const std::vector<double>& raster = times[2];
  const std::vector<double>& loadRender = times[3];
  std::printf("%zu glyphs of %s at %.0f px per em, %d rounds, microseconds per glyph\n", jobs.size(), fontPath.c_str(),
              ppem, rounds);
  auto line = [&](const char* aName, const std::vector<double>& aTimes) {
    std::printf("%-38s median %8.2f  min %8.2f\n", aName, bench::Median(aTimes), bench::Minimum(aTimes));
  };
  line("ours: DrawCoverage, 8-bit", ours8);
  line("ours: DrawOnBitmap into pool, 32-bit", ours);
  line("FreeType FT_Outline_Get_Bitmap", raster);
  line("FreeType FT_Load_Glyph+Render", loadRender);
  std::printf("ratio ours 8-bit / FT_Outline_Get_Bitmap:  median %.3f  min %.3f\n",
              bench::Median(ours8) / bench::Median(raster), bench::Minimum(ours8) / bench::Minimum(raster));
  std::printf("ratio ours 32-bit / FT_Outline_Get_Bitmap: median %.3f  min %.3f\n",
              bench::Median(ours) / bench::Median(raster), bench::Minimum(ours) / bench::Minimum(raster));
  std::printf("ratio ours 32-bit / FT_Load_Glyph+Render:  median %.3f  min %.3f\n",
              bench::Median(ours) / bench::Median(loadRender), bench::Minimum(ours) / bench::Minimum(loadRender));
  for (TGlyphJob& job : jobs) FT_Outline_Done(library, &job.fScaled);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
