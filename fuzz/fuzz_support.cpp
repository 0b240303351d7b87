#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "fontdata/embedded_resources.h"
#include "fontdata/font_data_module.h"
#include "fontdata/glyph_names.h"
#include "fontdata/warning_collector.h"
#include "foundation/garbage_collector.h"
#include "services/service_registration.h"

namespace glyphtide::fuzz {

void TSeedWriter::Add(std::span<const uint8_t> aBytes) {
  std::ofstream file(fFolder / ("seed-" + std::to_string(++fCount)), std::ios::binary);
  file.write(reinterpret_cast<const char*>(aBytes.data()), std::streamsize(aBytes.size()));
}

void TSeedWriter::Add(std::string_view aBytes) {
  Add(std::span(reinterpret_cast<const uint8_t*>(aBytes.data()), aBytes.size()));
}

void TSeedWriter::Add(uint8_t aSelector, std::span<const uint8_t> aBytes) {
  std::vector<uint8_t> seed{aSelector};
  seed.insert(seed.end(), aBytes.begin(), aBytes.end());
  Add(seed);
}

namespace {
bool gFontDataRequested = false;
}  // namespace

std::vector<uint8_t> AccentFontBytes() {
  TqvcResourceGroupInline group(u"qvcResourceGroupInline1");
  LoadEmbeddedResource(group, group.Name());
  TMemoryStream font;
  group.SaveResourceToStream(u"accents.ttf", font);
  return font.TakeBytes();
}

bool RequestFontData() {
  gFontDataRequested = true;
  return true;
}

namespace {

std::filesystem::path gTemporaryHome;

void RemoveTemporaryHome() {
  if (gTemporaryHome.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(gTemporaryHome, ignored);
}

// Per-user folders of the run's own, as the test programs have; removed at
// exit.
void UseTemporaryHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "glyphtide-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  gTemporaryHome = pattern;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    std::filesystem::create_directories(gTemporaryHome / name);
    setenv(name, (gTemporaryHome / name).c_str(), 1);
  }
  atexit(RemoveTemporaryHome);
}

}  // namespace

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace glyphtide;
  fuzz::UseTemporaryHome();
  RegisterServices();
  // Objects handed to the deferred freeing are freed at once, on the
  // input's own thread: an input then frees all it took before it ends, so
  // libFuzzer has no reason to rerun it for a leak check (a scan of the
  // whole heap), and a fault in a destructor belongs to its input.
  TGarbageCollector::Instance().SetActive(false);
  if (fuzz::gFontDataRequested) {
    InitFontData();
    // Made on first use otherwise, which would charge the first input.
    DerivedGlyphNames();
  }
  if (const char* folder = getenv("GLYPHTIDE_FUZZ_SEEDS")) {
    std::filesystem::create_directories(folder);
    fuzz::TSeedWriter seeds(folder);
    fuzz::WriteFuzzSeeds(seeds);
    std::fflush(nullptr);
    fuzz::RemoveTemporaryHome();
    _exit(0);  // seeds written: no fuzzing, and no leak check of the services
  }
  return 0;
}
