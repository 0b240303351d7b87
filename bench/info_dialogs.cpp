// Measures, on the offscreen platform: showing the translated welcome
// dialog (construction, translation, markup, fitting), and saving a 600 dpi
// letter page (5100 x 6600) as BMP, GIF, JPEG and PNG beside PIL's save of
// the same pixels, taking turns round by round. Prints medians and minima.
//   info_dialogs <lang folder> [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "bench/python_peer.h"
#include "services/language_manager.h"
#include "services/widgets/qt_localization.h"
#include "services/widgets/welcome_dialog.h"
#include "shell/picture_saving.h"
#include "shell/shell_application.h"

namespace {

using namespace glyphtide;
using Clock = std::chrono::steady_clock;

constexpr int32_t kPageWidth = 5100, kPageHeight = 6600;
// Indexed by the format value in main, so the order must match psfBmp to psfPng; the names are
// also file extensions and the keys of PIL's times.
const char* const kFormatNames[] = {"bmp", "gif", "jpeg", "png"};

double Ms(Clock::time_point aStart) { return std::chrono::duration<double, std::milli>(Clock::now() - aStart).count(); }

// Takes a copy to sort, so the caller's times stay in round order. With an even count the median
// is the upper middle value: of 20 times, the one at index 10.
void Print(const char* aName, std::vector<double> aTimes) {
  std::sort(aTimes.begin(), aTimes.end());
  std::printf("%-16s median %9.2f ms  min %9.2f ms\n", aName, aTimes[aTimes.size() / 2], aTimes.front());
}

// A scanned page: white paper, grey guide lines and dark strokes (few colours).
TBitmap32 LetterPage() {
  TBitmap32 page(kPageWidth, kPageHeight);
  page.Clear(clWhite32);
  // Eleven guide lines, at y = 300, 900 and so on up to 6300.
  for (int32_t y = 300; y < kPageHeight; y += 600) {
    for (int32_t x = 0; x < kPageWidth; ++x) page.SetPixel(x, y, Color32(180, 180, 180));
  }
  for (int32_t y = 0; y < kPageHeight; ++y) {
    // The stroke moves 7 pixels right per row and wraps at the page edge. Row 728 starts at x =
    // 5096, where the bound on dx leaves 4 of the 6 pixels; row 729 starts again at x = 3. Drawn
    // last, the strokes cover the guide lines where they cross.
    const int32_t x = (y * 7) % kPageWidth;
    for (int32_t dx = 0; dx < 6 && x + dx < kPageWidth; ++dx) page.SetPixel(x + dx, y, Color32(20, 20, 40));
  }
  return page;
}

// Starts a new Python process each round. Only im.save lies between its clock readings, so
// starting Python and loading page.rgb aren't counted. Returns milliseconds by format name.
std::map<std::string, double> PilRound(const std::string& aFolder) {
  const std::string script = "import time\nfrom PIL import Image\nd = '" + aFolder +
                             "/'\nim = Image.frombytes('RGB', (5100, 6600), open(d + 'page.rgb', 'rb').read())\n"
                             "for name, kind, extra in (('bmp', 'BMP', {}), ('gif', 'GIF', {'comment': b'Glyphtide Template'}),"
                             " ('jpeg', 'JPEG', {'quality': 85, 'dpi': (600, 600)}), ('png', 'PNG', {})):\n"
                             "    start = time.perf_counter(); im.save(d + 'pil.' + name, kind, **extra)\n"
                             "    print(name, (time.perf_counter() - start) * 1000)\n";
  std::map<std::string, double> times;
  for (const std::string& line : bench::TPythonPeer::Script(script, {}).ReadLines()) {
    char name[16];
    double ms;
    // The width of 15 leaves room for the terminator in name. Lines that aren't a name and a
    // number are skipped, so a format without a time is missing from the map.
    if (std::sscanf(line.c_str(), "%15s %lf", name, &ms) == 2) times[name] = ms;
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: info_dialogs <lang folder> [rounds]\n");
    return 2;
  }
  // Must come before the application object, which picks the Qt platform when it is constructed.
  // The final 0 keeps a value already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TShellApplication application(argc, argv);
  LanguageManager().Load(argv[1]);
  InstallQtLocalization();
  LanguageManager().TrySetLang(u"de");
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

  std::vector<double> welcome;
  // Always 20 dialogs; the rounds argument applies to the saving only. Settings are made before
  // the clock starts, and the form is freed after its time is taken.
  for (int i = 0; i < 20; ++i) {
    TAppSettings settings;
    const Clock::time_point start = Clock::now();
    auto form = CreateForm<TWelcomeForm>(settings);
    welcome.push_back(Ms(start));
  }
  Print("welcome dialog", welcome);

  QTemporaryDir folder;
  const std::string path = folder.path().toStdString();
  const TBitmap32 page = LetterPage();
  const QImage rgb = Bitmap32ToImage(page);
  // PIL's frombytes needs exactly 5100 * 6600 * 3 bytes. A row of 15300 bytes is a multiple of 4,
  // so Qt's row alignment adds no padding. The unnamed stream closes with this statement, before
  // Python reads the file.
  std::ofstream(path + "/page.rgb", std::ios::binary)
      .write(reinterpret_cast<const char*>(rgb.constBits()), static_cast<std::streamsize>(rgb.sizeInBytes()));
  std::map<std::string, std::vector<double>> ours, pil;
  for (int round = 0; round < rounds; ++round) {
    for (int32_t format = psfBmp; format <= psfPng; ++format) {
      const Clock::time_point start = Clock::now();
      SaveBitmap32AsImage(page, path + "/ours." + kFormatNames[format], format, 600);
      ours[kFormatNames[format]].push_back(Ms(start));
    }
    // PIL saves all four formats after ours in each round, so slow drifts of the machine affect
    // both sides alike.
    for (const auto& [name, ms] : PilRound(path)) pil[name].push_back(ms);
  }
  for (const char* name : kFormatNames) {
    // Without any PIL time there is nothing to divide by, so the format is left out, our figures
    // included.
    if (pil[name].empty()) continue;
    Print((std::string("ours ") + name).c_str(), ours[name]);
    Print((std::string("PIL ") + name).c_str(), pil[name]);
    // Sorted copies, with the median picked as in Print, so the ratios agree with the figures
    // above them. Below 1 means ours is faster.
    std::vector<double> a = ours[name], b = pil[name];
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::printf("%-16s ratio of medians %.2f, of minima %.2f\n", name, a[a.size() / 2] / b[b.size() / 2],
                a.front() / b.front());
  }
  return 0;
}
