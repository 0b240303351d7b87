/*
 * Prepares input for the generation tests: copies of built-in templates, page images, and a glyph
 * target that also fills a font container. For pages, a template is saved as XML, a Python script
 * draws it, and the resulting PNG files are collected. A setup step that fails throws, so a test
 * does not go on with missing input.
 */
#include "generation_fixtures.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

#include "container/font_container.h"
#include "glyphtide_source_dir.h"
#include "handwriting/font_templates.h"

namespace glyphtide::testing {

// The list is local, so the caller gets its own copy of the first template with exactly this name.
// An unknown name throws instead of giving null.
std::unique_ptr<TFontTemplate> BuiltInTemplate(TTextView aName) {
  TFontTemplates list;
  list.AddBuiltInTemplates();
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (list.Items(i)->Name() != aName) continue;
    const TFontTemplate& source = *list.Items(i);
    auto copy = std::make_unique<TFontTemplate>();
    copy->Assign(*list.Items(i));
    // The store form leaves out ranges marked automatic; the built-ins' are meant.
    copy->ulUnicodeRange1 = source.ulUnicodeRange1;
    copy->ulUnicodeRange2 = source.ulUnicodeRange2;
    copy->ulUnicodeRange3 = source.ulUnicodeRange3;
    copy->ulUnicodeRange4 = source.ulUnicodeRange4;
    copy->ulCodePageRange1 = source.ulCodePageRange1;
    copy->ulCodePageRange2 = source.ulCodePageRange2;
    return copy;
  }
  throw std::runtime_error("no built-in template " + ToUtf8(aName));
}

std::vector<std::filesystem::path> DrawTemplatePages(TFontTemplate& aTemplate, const std::filesystem::path& aFolder,
                                                     const std::string& aOptions) {
  const auto xml = aFolder / "template.xml";
  aTemplate.SaveToFile(xml);
  const std::filesystem::path drawer = std::filesystem::path(GLYPHTIDE_TEST_DATA).parent_path() / "draw_template_page.py";
  // The paths are quoted to survive blanks, while aOptions stays unquoted so that the shell splits
  // it into separate arguments.
  const std::string command = "/usr/bin/python3 '" + drawer.string() + "' '" + xml.string() + "' '" +
                              (aFolder / "page").string() + "' " + aOptions;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot start the page drawer");
  char buffer[64] = {};
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  // pclose waits for the script to end, so the page files are complete before they are looked for.
  const int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the page drawer failed: " + command);
  // The script prints its page count; text without a number counts as 0 pages.
  const int pages = std::atoi(std::string(buffer, n).c_str());
  std::vector<std::filesystem::path> files;
  for (int i = 1; i <= pages; ++i) {
    const auto file = aFolder / ("page-" + std::to_string(i) + ".png");
    // Pages without a file are skipped, so the result can be shorter than the count.
    if (std::filesystem::exists(file)) files.push_back(file);
  }
  return files;
}

void TCountingTarget::AddCellGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) {
  const TGlyphContainer* glyph = fContainer.AddGlyph();
  fContainer.AddCharacter(aCodepoint, glyph->GlyphIndex());
  // The recorder takes the contours; the container's glyph only has its code point.
  TRecordingTarget::AddCellGlyph(aCodepoint, std::move(aContours));
}

}  // namespace glyphtide::testing
