// The settings file: its bytes decoded and parsed, and loaded by the base
// settings from a file in a folder of the run's own, then saved. Seeds are
// files of our writer.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "services/base_app_settings.h"
#include "services/settings_json.h"

namespace glyphtide::fuzz {
namespace {

const std::filesystem::path& SettingsFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("glyphtide-fuzz-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(SettingsFolder(), ignored);
    });
    return path;
  }();
  return folder;
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  TBaseAppSettings settings(SettingsFolder());
  aSeeds.Add(BuildSettingsBytes(settings.Members()));
  aSeeds.Add(std::string_view("{\"a\": [1, {\"b\": null}], \"c\": 1.5e300, \"d\": \"\\ud83d\\ude00\", \"c\": true}"));
  std::error_code ignored;  // the seed run ends without exit handlers
  std::filesystem::remove_all(SettingsFolder(), ignored);
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  const std::string_view bytes(reinterpret_cast<const char*>(aData), aSize);
  fuzz::Refusable([&] {
    std::string utf8;
    TSettingsObject object;
    if (DecodeSettingsBytes(bytes, utf8)) ParseSettingsObject(utf8, object);
  });
  fuzz::Refusable([&] {
    TBaseAppSettings settings(fuzz::SettingsFolder());
    std::ofstream(settings.SettingsFileName(), std::ios::binary | std::ios::trunc) << bytes;
    settings.LoadFromFile();
    settings.SaveToFile();
  });
  // An unusable file leaves a copy beside it.
  std::error_code ignored;
  std::filesystem::remove_all(fuzz::SettingsFolder(), ignored);
  std::filesystem::create_directories(fuzz::SettingsFolder(), ignored);
  return 0;
}
