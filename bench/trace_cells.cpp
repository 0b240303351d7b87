// trace_cells INPUT_DIR OUTPUT_DIR [--repeat K] [--with-potrace]
//
// Traces every PNG or PBM picture of INPUT_DIR (black ink on white) as the
// cells-to-glyphs step does (threshold 159, one unit per pixel, no filter)
// and writes OUTPUT_DIR/<name>.svg with the outline as one path in pixel
// coordinates. Prints one line per picture and the summary
//   cells=N points=P contours=C total_ms=T
// With --repeat K each picture is traced K times and its time is the
// median; total_ms is the sum of the per-cell times.
//
// With --with-potrace each picture is also traced by potrace's library
// (default parameters) from the same ink (the tracer's threshold), the two
// taking turns round by round; OUTPUT_DIR/<name>.txt then holds our points
// ("x y on" lines, "Z" after each contour, y down) and
// OUTPUT_DIR/<name>.potrace.txt potrace's path ("M x y", "L x y",
// "C x1 y1 x2 y2 x y", "Z", y down), and the summary adds potrace_ms, the
// sum of potrace's per-cell medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <potracelib.h>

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
  bool WithPotrace = false;
};

struct TCellResult {
  int32_t Points = 0;
  int32_t Contours = 0;
  double Milliseconds = 0;
  double PotraceMilliseconds = 0;
};

bool ParseOptions(int argc, char** argv, TOptions& aOptions) {
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      aOptions.Repeat = std::atoi(argv[++i]);
      if (aOptions.Repeat < 1) return false;
    } else if (std::strcmp(argv[i], "--with-potrace") == 0) {
      aOptions.WithPotrace = true;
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

// potrace's bitmap of the ink the tracer takes (grey up to 159 over
// white), rows bottom-up.
struct TPotraceBitmap {
  explicit TPotraceBitmap(const TBitmap32& aCell) {
    constexpr int kBits = 8 * sizeof(potrace_word);
    const int dy = (aCell.Width() + kBits - 1) / kBits;
    Words.assign(size_t(dy) * size_t(aCell.Height()), 0);
    for (int y = 0; y < aCell.Height(); ++y) {
      potrace_word* row = &Words[size_t(aCell.Height() - 1 - y) * size_t(dy)];
      for (int x = 0; x < aCell.Width(); ++x) {
        const TColor32 c = aCell.Pixel(x, y);
        const int lum = (int(GreenComponent(c)) * 174 + int(RedComponent(c)) * 61 + int(BlueComponent(c)) * 21) >> 8;
        const int grey = 255 - ((int(AlphaComponent(c)) * (255 - lum)) >> 8);
        if (grey <= 159) row[x / kBits] |= potrace_word(1) << (kBits - 1 - x % kBits);
      }
    }
    Bitmap.w = aCell.Width();
    Bitmap.h = aCell.Height();
    Bitmap.dy = dy;
    Bitmap.map = Words.data();
  }
  std::vector<potrace_word> Words;
  potrace_bitmap_t Bitmap{};
};

void AppendPotracePoint(std::string& aText, const potrace_dpoint_t& p, int32_t aHeight) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %.17g %.17g", p.x, aHeight - p.y);
  aText += buffer;
}

std::string PotracePathText(const potrace_state_t& aState, int32_t aHeight) {
  std::string text;
  for (const potrace_path_t* path = aState.plist; path; path = path->next) {
    const potrace_curve_t& c = path->curve;
    if (c.n == 0) continue;
    text += "M";
    AppendPotracePoint(text, c.c[c.n - 1][2], aHeight);
    text += "\n";
    for (int i = 0; i < c.n; ++i) {
      if (c.tag[i] == POTRACE_CORNER) {
        text += "L";
        AppendPotracePoint(text, c.c[i][1], aHeight);
        text += "\nL";
        AppendPotracePoint(text, c.c[i][2], aHeight);
      } else {
        text += "C";
        for (int k = 0; k < 3; ++k) AppendPotracePoint(text, c.c[i][k], aHeight);
      }
      text += "\n";
    }
    text += "Z\n";
  }
  return text;
}

// One potrace run from the prepared bitmap; the path text when asked for.
double PotraceOnce(const TPotraceBitmap& aBitmap, const potrace_param_t& aParameters, int32_t aHeight,
                   std::string* aText) {
  const auto start = std::chrono::steady_clock::now();
  potrace_state_t* state = potrace_trace(&aParameters, &aBitmap.Bitmap);
  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!state || state->status != POTRACE_STATUS_OK) throw std::runtime_error("potrace failed");
  if (aText) *aText = PotracePathText(*state, aHeight);
  potrace_state_free(state);
  return milliseconds;
}

double Median(std::vector<double> aTimes) {
  std::sort(aTimes.begin(), aTimes.end());
  const size_t middle = aTimes.size() / 2;
  return aTimes.size() % 2 ? aTimes[middle] : (aTimes[middle - 1] + aTimes[middle]) / 2;
}

// A new file rather than an old one cut short: ext4 writes a truncated
// file back at once when it is closed.
void WriteNewFile(const fs::path& aFile, const std::string& aText) {
  std::error_code ignored;
  fs::remove(aFile, ignored);
  std::ofstream(aFile, std::ios::binary) << aText;
}

TCellResult TraceCell(const TBitmap32& aCell, const fs::path& aSvgFile, const TOptions& aOptions) {
  TCellResult result;
  std::string svg;
  std::vector<double> times, potraceTimes;
  std::unique_ptr<TPotraceBitmap> bitmap;
  potrace_param_t* parameters = nullptr;
  if (aOptions.WithPotrace) {
    bitmap = std::make_unique<TPotraceBitmap>(aCell);
    parameters = potrace_param_default();
  }
  std::string potraceText;
  for (int i = 0; i < aOptions.Repeat; ++i) {
    // The two take turns in which goes first.
    if (parameters && i % 2 == 1)
      potraceTimes.push_back(PotraceOnce(*bitmap, *parameters, aCell.Height(), i == 0 ? &potraceText : nullptr));
    times.push_back(TraceOnce(aCell, i == 0 ? &svg : nullptr, result));
    if (parameters && i % 2 == 0)
      potraceTimes.push_back(PotraceOnce(*bitmap, *parameters, aCell.Height(), i == 0 ? &potraceText : nullptr));
  }
  result.Milliseconds = Median(times);
  WriteNewFile(aSvgFile, svg);
  if (parameters) {
    potrace_param_free(parameters);
    result.PotraceMilliseconds = Median(potraceTimes);
    WriteNewFile(fs::path(aSvgFile).replace_extension(".potrace.txt"), potraceText);
    TBitmapToContours tracer;
    ConfigureForCells(tracer);
    tracer.ConversionBitmapOrg() = aCell;
    tracer.ExecuteWithoutMultiThreadingEx();
    WriteNewFile(fs::path(aSvgFile).replace_extension(".txt"), ContoursToPointText(tracer.Contours(), aCell.Height()));
  }
  return result;
}

int Run(const TOptions& aOptions) {
  fs::create_directories(aOptions.Output);
  int64_t cells = 0, points = 0, contours = 0;
  double total = 0, potraceTotal = 0;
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
    const TCellResult result = TraceCell(cell, svgFile, aOptions);
    std::printf("%s %dx%d contours=%d points=%d ms=%.3f potrace_ms=%.3f\n", file.filename().string().c_str(),
                cell.Width(), cell.Height(), result.Contours, result.Points, result.Milliseconds,
                result.PotraceMilliseconds);
    potraceTotal += result.PotraceMilliseconds;
    ++cells;
    points += result.Points;
    contours += result.Contours;
    total += result.Milliseconds;
  }
  std::printf("cells=%lld points=%lld contours=%lld total_ms=%.3f", static_cast<long long>(cells),
              static_cast<long long>(points), static_cast<long long>(contours), total);
  if (aOptions.WithPotrace) std::printf(" potrace_ms=%.3f", potraceTotal);
  std::printf("\n");
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  glyphtide::TOptions options;
  if (!glyphtide::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: trace_cells INPUT_DIR OUTPUT_DIR [--repeat K] [--with-potrace]\n");
    return 2;
  }
  try {
    return glyphtide::Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trace_cells: %s\n", e.what());
    return 1;
  }
}
