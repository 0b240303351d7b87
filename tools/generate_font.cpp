// generate_font [options] OUTPUT.ttf PAGE...: a TrueType font from picture
// files of a filled-in built-in template, with no window. The settings are
// the defaults, read from a fresh temporary folder: nothing of the user's
// is read or touched.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fontdata/font_data_module.h"
#include "generate_font_options.h"
#include "generate_font_run.h"
#include "services/service_registration.h"

using namespace glyphtide;

namespace {

// A folder of its own under the system's temporary folder.
std::filesystem::path MakeSettingsFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "generate_font-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  TGenerateFontOptions options;
  std::string error;
  if (!ParseGenerateFontOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), kGenerateFontUsage);
    return 2;
  }
  RegisterServices();
  // The character data, as the program has it: glyph names and the rest.
  InitFontData();
  const std::filesystem::path settings = MakeSettingsFolder();
  if (settings.empty()) {
    std::fprintf(stderr, "generate_font: no temporary folder for the settings\n");
    return 1;
  }
  const TGenerateFontResult result = GenerateFont(options, settings);
  std::error_code ignored;
  std::filesystem::remove_all(settings, ignored);
  for (const std::string& line : ResultLines(result)) std::printf("%s\n", line.c_str());
  return result.Succeeded ? 0 : 1;
}
