// SANE's "test" backend as the scanner of a test: a configuration folder
// whose dll.conf lists only "test" and whose test.conf holds the case's
// settings. SANE keeps the folder it first found for the whole process, so
// there is one folder per test program, named by SANE_CONFIG_DIR, and each
// case rewrites its test.conf before SANE starts.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "shell/scanning/sane_api.h"
#include "testing/test_support.h"

namespace glyphtide::testing_scan {

struct TTestBackendCase {
  std::string Picture = "Solid black";  // "Solid white", "Grid", "Color pattern"
  std::string Mode = "Gray";            // or "Color"
  int Depth = 8;
  bool ThreePass = false;
  std::string ThreePassOrder = "RGB";
  bool HandScanner = false;
  bool FuzzyParameters = false;
  int PplLoss = 0;
  int ReadLimitSize = 0;  // 0: no limit
  int ReadDelayMicroseconds = 0;
  std::string ReadStatus = "Default";
  int Resolution = 50;
  int WidthMm = 40;
  int HeightMm = 50;
};

// SANE with a pause before each cancel. The test backend's reader thread is
// cancelled asynchronously; cancelled inside an allocation it would leave
// the sanitizer's allocator locked for good. The pause lets it get past its
// start-up allocation to where it waits on its pipe; under ThreadSanitizer,
// which slows every thread several times, it takes longer to get there.
#if defined(__SANITIZE_THREAD__)
#define GLYPHTIDE_TEST_BACKEND_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GLYPHTIDE_TEST_BACKEND_TSAN 1
#endif
#endif

class TTestSaneLibrary : public TSaneLibrary {
 public:
  void Cancel(SANE_Handle aHandle) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseBeforeCancelMs));
    TSaneLibrary::Cancel(aHandle);
  }

 private:
#ifdef GLYPHTIDE_TEST_BACKEND_TSAN
  static constexpr int kPauseBeforeCancelMs = 3000;
#else
  static constexpr int kPauseBeforeCancelMs = 300;
#endif
};

class TTestBackend {
 public:
  static constexpr const char* kDevice = "test:0";
  static constexpr const char* kBackendLibrary = "/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1";

  explicit TTestBackend(const TTestBackendCase& aCase) {
    const std::filesystem::path& folder = Folder();
    std::ofstream(folder / "dll.conf") << "test\n";
    std::ofstream conf(folder / "test.conf");
    conf << "number_of_devices 1\n"
         << "mode " << aCase.Mode << "\n"
         << "depth " << aCase.Depth << "\n"
         << "hand-scanner " << Bool(aCase.HandScanner) << "\n"
         << "three-pass " << Bool(aCase.ThreePass) << "\n"
         << "three-pass-order " << aCase.ThreePassOrder << "\n"
         << "resolution " << aCase.Resolution << "\n"
         << "test-picture \"" << aCase.Picture << "\"\n"
         << "read-limit " << Bool(aCase.ReadLimitSize > 0) << "\n"
         << "read-limit-size " << (aCase.ReadLimitSize > 0 ? aCase.ReadLimitSize : 1) << "\n"
         << "read-delay " << Bool(aCase.ReadDelayMicroseconds > 0) << "\n"
         << "read-delay-duration " << (aCase.ReadDelayMicroseconds > 0 ? aCase.ReadDelayMicroseconds : 1000) << "\n"
         << "read-status-code \"" << aCase.ReadStatus << "\"\n"
         << "fuzzy-parameters " << Bool(aCase.FuzzyParameters) << "\n"
         << "ppl-loss " << aCase.PplLoss << "\n"
         << "tl_x 0.0\ntl_y 0.0\n"
         << "br_x " << aCase.WidthMm << ".0\n"
         << "br_y " << aCase.HeightMm << ".0\n";
    conf.close();
    fLibrary = std::make_unique<TTestSaneLibrary>();
  }

  ISaneApi& Api() { return *fLibrary; }

 private:
  static const char* Bool(bool aValue) { return aValue ? "true" : "false"; }

  static const std::filesystem::path& Folder() {
    static const glyphtide::testing::TempDir folder;
    static const glyphtide::testing::ScopedEnv env("SANE_CONFIG_DIR", folder.path().string());
    // Kept loaded after SANE ends, so that its own leak is named by its
    // module (test_backend.cpp).
    static void* keep = dlopen(kBackendLibrary, RTLD_LAZY | RTLD_LOCAL);
    (void)keep;
    return folder.path();
  }

  std::unique_ptr<TSaneLibrary> fLibrary;
};

}  // namespace glyphtide::testing_scan
