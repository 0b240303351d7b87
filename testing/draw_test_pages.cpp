// Draws the filled pages of a built-in template as the generation tests do
// (DejaVu Sans written into the cells), for smoke runs of the built tools.
//
//   draw_test_pages TEMPLATE FOLDER [DRAWER OPTIONS...]
//
// Prints the page files, one a line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "fontdata/font_data_module.h"
#include "foundation/text.h"
#include "generation_fixtures.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: draw_test_pages TEMPLATE FOLDER [DRAWER OPTIONS...]\n");
    return 2;
  }
  try {
    glyphtide::InitFontData();
    std::string options;
    for (int i = 3; i < argc; ++i) options += std::string(i > 3 ? " " : "") + argv[i];
    auto aTemplate = glyphtide::testing::BuiltInTemplate(glyphtide::FromUtf8(argv[1]));
    std::filesystem::create_directories(argv[2]);
    const auto pages = glyphtide::testing::DrawTemplatePages(*aTemplate, argv[2], options);
    if (pages.empty()) {
      std::fprintf(stderr, "draw_test_pages: no page drawn\n");
      return 1;
    }
    for (const auto& page : pages) std::printf("%s\n", page.string().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "draw_test_pages: %s\n", e.what());
    return 1;
  }
}
