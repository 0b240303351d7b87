// trace_cells INPUT_DIR OUTPUT_DIR [--repeat K]
//
// Traces every PNG or PBM picture of INPUT_DIR (black ink on white) as the
// cells-to-glyphs step does (threshold 159, one unit per pixel, no filter)
// and writes OUTPUT_DIR/<name>.svg with the outline as one path in pixel
// coordinates. Prints one line per picture and the summary
//   cells=N points=P contours=C total_ms=T
// With --repeat K each picture is traced K times and its time is the
// median; total_ms is the sum of the per-cell times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "handwriting/bitmap_to_contours.h"
#include "handwriting/page_images.h"
#include "trace_cells_io.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

struct TOptions {
  fs::path Input;
  fs::path Output;
  int Repeat = 1;
};

struct TCellResult {
  int32_t Points = 0;
  int32_t Contours = 0;
  double Milliseconds = 0;
};

bool ParseOptions(int argc, char** argv, TOptions& aOptions) {
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      aOptions.Repeat = std::atoi(argv[++i]);
      if (aOptions.Repeat < 1) return false;
    } else {
      folders.push_back(argv[i]);
    }
  }
  if (folders.size() != 2) return false;
  aOptions.Input = folders[0];
  aOptions.Output = folders[1];
  return true;
}

std::string LowerExtension(const fs::path& aFile) {
  std::string extension = aFile.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension;
}

std::vector<fs::path> CellPictures(const fs::path& aFolder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(aFolder)) {
    const std::string extension = LowerExtension(entry.path());
    if (entry.is_regular_file() && (extension == ".png" || extension == ".pbm")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void LoadCell(TBitmap32& aCell, const fs::path& aFile) {
  if (LowerExtension(aFile) == ".pbm")
    LoadPbmPicture(aCell, aFile);
  else
    LoadPageImage(aCell, aFile, 0);
}

// One run as the cells-to-glyphs step makes it: a new tracer per cell.
double TraceOnce(const TBitmap32& aCell, std::string* aSvg, TCellResult& aResult) {
  const auto start = std::chrono::steady_clock::now();
  TBitmapToContours tracer;
  ConfigureForCells(tracer);
  tracer.ConversionBitmapOrg() = aCell;
  tracer.ExecuteWithoutMultiThreadingEx();
  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  aResult.Contours = tracer.Contours().Count();
  aResult.Points = 0;
  for (int32_t i = 0; i < tracer.Contours().Count(); ++i) aResult.Points += tracer.Contours()[i]->Count();
  if (aSvg) *aSvg = ContoursToSvg(tracer.Contours(), aCell.Width(), aCell.Height());
  return milliseconds;
}

TCellResult TraceCell(const TBitmap32& aCell, const fs::path& aSvgFile, int aRepeat) {
  TCellResult result;
  std::string svg;
  std::vector<double> times;
  for (int i = 0; i < aRepeat; ++i) times.push_back(TraceOnce(aCell, i == 0 ? &svg : nullptr, result));
  std::sort(times.begin(), times.end());
  const size_t middle = times.size() / 2;
  result.Milliseconds = times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
  // A new file rather than an old one cut short: ext4 writes a truncated
  // file back at once when it is closed.
  std::error_code ignored;
  fs::remove(aSvgFile, ignored);
  std::ofstream(aSvgFile, std::ios::binary) << svg;
  return result;
}

int Run(const TOptions& aOptions) {
  fs::create_directories(aOptions.Output);
  int64_t cells = 0, points = 0, contours = 0;
  double total = 0;
  int failures = 0;
  for (const fs::path& file : CellPictures(aOptions.Input)) {
    TBitmap32 cell;
    try {
      LoadCell(cell, file);
    } catch (const Exception& e) {
      std::fprintf(stderr, "%s: %s\n", file.filename().string().c_str(), e.what());
      ++failures;
      continue;
    }
    const fs::path svgFile = aOptions.Output / (file.stem().string() + ".svg");
    const TCellResult result = TraceCell(cell, svgFile, aOptions.Repeat);
    std::printf("%s %dx%d contours=%d points=%d ms=%.3f\n", file.filename().string().c_str(), cell.Width(),
                cell.Height(), result.Contours, result.Points, result.Milliseconds);
    ++cells;
    points += result.Points;
    contours += result.Contours;
    total += result.Milliseconds;
  }
  std::printf("cells=%lld points=%lld contours=%lld total_ms=%.3f\n", static_cast<long long>(cells),
              static_cast<long long>(points), static_cast<long long>(contours), total);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  glyphtide::TOptions options;
  if (!glyphtide::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: trace_cells INPUT_DIR OUTPUT_DIR [--repeat K]\n");
    return 2;
  }
  try {
    return glyphtide::Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trace_cells: %s\n", e.what());
    return 1;
  }
}
