// The program's start on an X server beside a minimal Qt 6 main window:
// from the exec of the process to the map of its first top-level window
// and to its first paint (the screen at the window's middle no longer the
// server's black),
// then from SIGTERM to the end of the process. Ours is the glyphtide
// program (settings in a home folder of the run's own, kept from round to
// round as a returning user's), the peer this program started with --peer
// (a QApplication and an 800 x 600 QMainWindow). Rounds alternate after one
// unmeasured start of each; medians, minima and the ratio of medians.
//
//   xvfb-run -a build-bench/bench/window_startup_compare [rounds] [program]
// (the program defaults to build-bench/shell/glyphtide beside this one).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

#include "bench/bench_statistics.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct TStartTimes {
  double MappedMs = 0, ShownMs = 0, EndedMs = 0;
};

int RunPeer(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(800, 600);
  window.show();
  return application.exec();
}

// The X connection that sees every top-level window being mapped.
class TMapWatch {
 public:
  TMapWatch() {
    fConnection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(fConnection)) throw std::runtime_error("no X display");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    fRoot = screen->root;
    xcb_change_window_attributes(fConnection, fRoot, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(fConnection);
  }
  ~TMapWatch() { xcb_disconnect(fConnection); }

  // Waits for the next map of a window that is not override-redirect and
  // not one of Qt's small helpers.
  xcb_window_t WaitForMap() {
    while (xcb_generic_event_t* event = xcb_wait_for_event(fConnection)) {
      const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
      const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect;
      const xcb_window_t window = map->window;
      std::free(event);
      if (mapped && Larger(window, 50)) return window;
    }
    throw std::runtime_error("the X connection ended");
  }

  // Waits until the middle of aWindow holds a painted pixel: an unpainted
  // window of the server is black.
  void WaitForPaint(xcb_window_t aWindow) {
    for (;;) {
      const auto geometry = xcb_get_geometry_reply(fConnection, xcb_get_geometry(fConnection, aWindow), nullptr);
      if (!geometry) throw std::runtime_error("the window went");
      // The screen at the window's middle: the window's own contents may
      // live in a visual of its own.
      const int16_t x = int16_t(geometry->x + geometry->width / 2), y = int16_t(geometry->y + geometry->height / 2);
      std::free(geometry);
      xcb_get_image_reply_t* image = xcb_get_image_reply(
          fConnection, xcb_get_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, fRoot, x, y, 1, 1, ~0u), nullptr);
      bool painted = false;
      if (image) {
        const uint8_t* data = xcb_get_image_data(image);
        for (int i = 0; i < xcb_get_image_data_length(image); ++i) painted |= data[i] != 0;
        std::free(image);
      }
      if (painted) return;
      usleep(1000);
    }
  }

  // Whether aWindow is wider and taller than aSide (Qt's 1 x 1 helper is not).
  bool Larger(xcb_window_t aWindow, int aSide) {
    const auto geometry = xcb_get_geometry_reply(fConnection, xcb_get_geometry(fConnection, aWindow), nullptr);
    if (!geometry) return false;
    const bool larger = geometry->width > aSide && geometry->height > aSide;
    std::free(geometry);
    return larger;
  }

  // Drops the events of earlier rounds.
  void Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(fConnection)) std::free(event);
  }

 private:
  xcb_connection_t* fConnection = nullptr;
  xcb_window_t fRoot = 0;
};

double MsSince(Clock::time_point aStart) {
  return std::chrono::duration<double, std::milli>(Clock::now() - aStart).count();
}

TStartTimes StartOnce(TMapWatch& aWatch, const std::vector<std::string>& aCommand) {
  aWatch.Drain();
  std::vector<char*> arguments;
  for (const std::string& argument : aCommand) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0)
    throw std::runtime_error("cannot start " + aCommand[0]);
  TStartTimes times;
  const xcb_window_t window = aWatch.WaitForMap();
  times.MappedMs = MsSince(start);
  aWatch.WaitForPaint(window);
  times.ShownMs = MsSince(start);
  const Clock::time_point stop = Clock::now();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  times.EndedMs = MsSince(stop);
  return times;
}

void Print(const char* aName, const std::vector<double>& aMs) {
  std::printf("  %-24s median %8.1f ms   min %8.1f ms\n", aName, glyphtide::bench::Median(aMs),
              glyphtide::bench::Minimum(aMs));
}

int Compare(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  const std::string program =
      argc > 2 ? std::string(argv[2]) : (self.parent_path().parent_path() / "shell" / "glyphtide").string();
  QTemporaryDir home;
  if (!home.isValid()) throw std::runtime_error("no temporary folder");
  setenv("HOME", home.path().toLocal8Bit().constData(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  TMapWatch watch;
  const std::vector<std::string> ours = {program}, peer = {self.string(), "--peer"};
  StartOnce(watch, ours);  // the first run's settings and caches
  StartOnce(watch, peer);
  std::vector<double> oursMapped, oursShown, oursEnded, peerMapped, peerShown, peerEnded;
  for (int round = 0; round < rounds; ++round) {
    const TStartTimes a = StartOnce(watch, ours);
    const TStartTimes b = StartOnce(watch, peer);
    oursMapped.push_back(a.MappedMs);
    peerMapped.push_back(b.MappedMs);
    oursShown.push_back(a.ShownMs);
    oursEnded.push_back(a.EndedMs);
    peerShown.push_back(b.ShownMs);
    peerEnded.push_back(b.EndedMs);
  }
  std::printf("%d rounds, %s\n", rounds, program.c_str());
  std::printf("exec to the first window mapped\n");
  Print("ours", oursMapped);
  Print("minimal Qt main window", peerMapped);
  std::printf("  ratio of medians %.2f\n", glyphtide::bench::Median(oursMapped) / glyphtide::bench::Median(peerMapped));
  std::printf("exec to the first window painted\n");
  Print("ours", oursShown);
  Print("minimal Qt main window", peerShown);
  std::printf("  ratio of medians %.2f\n", glyphtide::bench::Median(oursShown) / glyphtide::bench::Median(peerShown));
  std::printf("SIGTERM to the end of the process\n");
  Print("ours", oursEnded);
  Print("minimal Qt main window", peerEnded);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--peer") return RunPeer(argc, argv);
  try {
    return Compare(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window_startup_compare: %s\n", e.what());
    return 1;
  }
}
