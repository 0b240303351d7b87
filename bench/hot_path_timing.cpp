// hot_path_timing overlap <q|c> ROUNDS
// hot_path_timing conversion CUBICS_FILE TOLERANCE ROUNDS
// hot_path_timing trace PBM_DIR ROUNDS
// hot_path_timing decode PAGE_FILE ROUNDS
//
// The C++ side of bench/compare_hot_paths.py: times our hot paths and the
// in-process peers on the same input, interleaved round by round, and
// prints one line "<who> <cpu seconds>" per tool and round.
//   overlap     the union of every fixture glyph of the kind with a shifted
//               copy of itself (ours), and of the same outlines flattened
//               to 32 chords per curve by Clipper (non-zero fill); a last
//               line sums the rounds up (medians, minima, ratio)
//   conversion  every cubic of CUBICS_FILE (lines "x0 y0 x1 y1 x2 y2 x3 y3",
//               "contour" between contours) as quadratic pieces (ours)
//   trace       every raw PBM cell of PBM_DIR traced as the cells-to-glyphs
//               step does (ours) and by potrace's library with its defaults
//   decode      the page picture loaded as the template-to-font run loads
//               it, into a new bitmap each round that is freed after it
//               (ours; from the second round on, a page after another) and
//               into the bitmap of the round before (reused)
#include <polyclipping/clipper.hpp>
#include <potracelib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/cubic_to_quadratic.h"
#include "geometry/outline_contours.h"
#include "handwriting/bitmap_to_contours.h"
#include "handwriting/page_images.h"
#include "overlap_fixture.h"
#include "trace_cells_io.h"

namespace glyphtide {
namespace {

constexpr int32_t kChords = 32;
constexpr double kClipperScale = 1000;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

ClipperLib::Path FlattenForClipper(const TContour& aContour) {
  ClipperLib::Path path;
  const auto add = [&](const TCoordinatePoint& p) {
    path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.X * kClipperScale)),
                    static_cast<ClipperLib::cInt>(std::llround(p.Y * kClipperScale))});
  };
  aContour.IterateSegments(
      [&](TContourSegment& s, void*, bool&) {
        add(s.Point1());
        if (s.SegmentType == stQuadratic) {
          const TBezierQuadratic q = s.ToBezierRecQuadratic();
          for (int k = 1; k < kChords; ++k) add(QuadraticPointAt(q, double(k) / kChords));
        } else if (s.SegmentType == stCubic) {
          const TBezierCubic c = s.ToBezierRecCubic();
          for (int k = 1; k < kChords; ++k) add(CubicPointAt(c, double(k) / kChords));
        }
      },
      nullptr);
  return path;
}

int Overlap(bool aCubic, int aRounds) {
  std::vector<TFixtureOutline> glyphs = LoadFixtureOutlines();
  std::erase_if(glyphs, [&](const TFixtureOutline& g) { return (g.Kind == bcCubicCFF) != aCubic; });
  if (glyphs.empty()) return 1;
  const double shift = aCubic ? 45 : 90;
  std::vector<ClipperLib::Paths> flattened;
  for (const TFixtureOutline& glyph : glyphs) {
    TOutlineContours source;
    AddFixtureContours(glyph, source, 0, 0);
    AddFixtureContours(glyph, source, shift, shift * 0.6);
    ClipperLib::Paths paths;
    for (int32_t i = 0; i < source.Count(); ++i) paths.push_back(FlattenForClipper(*source.Items(i)));
    flattened.push_back(std::move(paths));
  }
  std::printf("glyphs %zu\n", glyphs.size());
  std::vector<double> ours, clipper;
  for (int round = 0; round < aRounds; ++round) {
    double start = CpuSeconds();
    int failed = 0;
    for (const TFixtureOutline& glyph : glyphs) {
      TOutlineContours source;
      AddFixtureContours(glyph, source, 0, 0);
      AddFixtureContours(glyph, source, shift, shift * 0.6);
      TContourMSIManager manager(glyph.Kind, 0);
      if (!manager.TryOverlapAdd(source, TMSIOperation::opUnion)) ++failed;
    }
    ours.push_back(CpuSeconds() - start);
    std::printf("ours %.6f failed=%d\n", ours.back(), failed);
    start = CpuSeconds();
    for (const ClipperLib::Paths& paths : flattened) {
      ClipperLib::Clipper clipper;
      clipper.AddPaths(paths, ClipperLib::ptSubject, true);
      ClipperLib::Paths solution;
      clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    }
    clipper.push_back(CpuSeconds() - start);
    std::printf("clipper %.6f\n", clipper.back());
    std::fflush(stdout);
  }
  if (aRounds > 0)
    std::printf("summary: ours median %.2f min %.2f ms, clipper median %.2f min %.2f ms, ratio median %.2f min %.2f\n",
                1e3 * bench::Median(ours), 1e3 * bench::Minimum(ours), 1e3 * bench::Median(clipper),
                1e3 * bench::Minimum(clipper), bench::Median(ours) / bench::Median(clipper),
                bench::Minimum(ours) / bench::Minimum(clipper));
  return 0;
}

int Conversion(const char* aFile, double aTolerance, int aRounds) {
  std::ifstream file(aFile);
  std::vector<std::vector<TBezierCubic>> contours(1);
  std::string line;
  while (std::getline(file, line)) {
    if (line == "contour") {
      if (!contours.back().empty()) contours.emplace_back();
      continue;
    }
    std::istringstream in(line);
    TBezierCubic c;
    if (in >> c.PointA.X >> c.PointA.Y >> c.PointB.X >> c.PointB.Y >> c.PointC.X >> c.PointC.Y >> c.PointD.X >>
        c.PointD.Y)
      contours.back().push_back(c);
  }
  for (int round = 0; round < aRounds; ++round) {
    const double start = CpuSeconds();
    int64_t points = 0;
    for (const auto& cubics : contours) {
      TContour converted(bcQuadraticTTF);
      for (const TBezierCubic& cubic : cubics) ApproximateCubicWithQuadratics(converted, cubic, aTolerance);
      points += converted.Count();
    }
    std::printf("ours %.6f points=%lld\n", CpuSeconds() - start, static_cast<long long>(points));
    std::fflush(stdout);
  }
  return 0;
}

// The ink of a raw PBM picture as potrace's bitmap: rows of words, the
// leftmost pixel in the highest bit.
struct TPotraceBitmap {
  std::vector<potrace_word> Words;
  potrace_bitmap_t Bitmap{};
};

bool ReadPotraceBitmap(const std::filesystem::path& aFile, TPotraceBitmap& aResult) {
  std::ifstream file(aFile, std::ios::binary);
  std::string magic;
  int width = 0, height = 0;
  if (!(file >> magic >> width >> height) || magic != "P4" || width <= 0 || height <= 0) return false;
  file.get();
  constexpr int kBits = 8 * sizeof(potrace_word);
  const int dy = (width + kBits - 1) / kBits;
  aResult.Words.assign(size_t(dy) * size_t(height), 0);
  const size_t rowBytes = size_t(width + 7) / 8;
  std::vector<unsigned char> row(rowBytes);
  for (int y = 0; y < height; ++y) {
    if (!file.read(reinterpret_cast<char*>(row.data()), std::streamsize(rowBytes))) return false;
    // potrace's rows run bottom-up, as its own PBM reader stores them.
    potrace_word* words = &aResult.Words[size_t(height - 1 - y) * size_t(dy)];
    for (int x = 0; x < width; ++x)
      if (row[size_t(x) / 8] & (0x80 >> (x % 8))) words[x / kBits] |= potrace_word(1) << (kBits - 1 - x % kBits);
  }
  aResult.Bitmap = {width, height, dy, aResult.Words.data()};
  return true;
}

int Trace(const char* aFolder, int aRounds) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(aFolder))
    if (entry.path().extension() == ".pbm") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<TBitmap32> cells(files.size());
  std::vector<TPotraceBitmap> bitmaps(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    LoadPbmPicture(cells[i], files[i]);
    if (!ReadPotraceBitmap(files[i], bitmaps[i])) return 1;
  }
  std::printf("cells %zu\n", files.size());
  potrace_param_t* parameters = potrace_param_default();
  for (int round = 0; round < aRounds; ++round) {
    double start = CpuSeconds();
    int64_t points = 0;
    for (const TBitmap32& cell : cells) {
      TBitmapToContours tracer;
      ConfigureForCells(tracer);
      tracer.ConversionBitmapOrg() = cell;
      tracer.ExecuteWithoutMultiThreadingEx();
      for (int32_t i = 0; i < tracer.Contours().Count(); ++i) points += tracer.Contours()[i]->Count();
    }
    std::printf("ours %.6f points=%lld\n", CpuSeconds() - start, static_cast<long long>(points));
    start = CpuSeconds();
    for (const TPotraceBitmap& bitmap : bitmaps) {
      potrace_state_t* state = potrace_trace(parameters, &bitmap.Bitmap);
      if (!state || state->status != POTRACE_STATUS_OK) return 1;
      potrace_state_free(state);
    }
    std::printf("potrace %.6f\n", CpuSeconds() - start);
    std::fflush(stdout);
  }
  potrace_param_free(parameters);
  return 0;
}

int Decode(const char* aFile, int aRounds) {
  TBitmap32 reused;
  for (int round = 0; round < aRounds; ++round) {
    double start = CpuSeconds();
    LoadPageImage(reused, aFile, 0);
    std::printf("reused %.6f\n", CpuSeconds() - start);
    start = CpuSeconds();
    {
      TBitmap32 page;  // freed within the time, as a run frees each page
      LoadPageImage(page, aFile, 0);
    }
    std::printf("ours %.6f\n", CpuSeconds() - start);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "overlap" && argc == 4) return glyphtide::Overlap(std::string(argv[2]) == "c", std::atoi(argv[3]));
  if (mode == "conversion" && argc == 5) return glyphtide::Conversion(argv[2], std::atof(argv[3]), std::atoi(argv[4]));
  if (mode == "trace" && argc == 4) return glyphtide::Trace(argv[2], std::atoi(argv[3]));
  if (mode == "decode" && argc == 4) return glyphtide::Decode(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr,
               "usage: hot_path_timing overlap <q|c> ROUNDS\n"
               "       hot_path_timing conversion CUBICS_FILE TOLERANCE ROUNDS\n"
               "       hot_path_timing trace PBM_DIR ROUNDS\n"
               "       hot_path_timing decode PAGE_FILE ROUNDS\n");
  return 2;
}
