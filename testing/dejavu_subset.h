// A small font of real outlines for the shell's tests: a fontTools subset
// of DejaVu Sans written to a file, and its character map.
#pragma once

#include <sstream>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/sfnt_container_loader.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

// The characters of the test font; the blank too.
inline constexpr char kSubsetText[] = "HOVnoavexPriwT147.,' ";

// Writes the subset to aFile and answers its character map (code point,
// glyph index) in code point order.
inline std::vector<std::pair<int32_t, int32_t>> WriteDejaVuSubset(const std::filesystem::path& aFile,
                                                                  const std::string& aText = kSubsetText) {
  const std::string script = "from fontTools import subset\nfrom fontTools.ttLib import TTFont\n"
                             "o = subset.Options()\no.layout_features = []\no.notdef_outline = True\n"
                             "f = TTFont(r'''" + kDejaVuSans.string() + "''')\n"
                             "s = subset.Subsetter(o)\ns.populate(text=\"\"\"" + aText + "\"\"\")\n"
                             "s.subset(f)\nf.save(r'''" + aFile.string() + "''')\n"
                             "f = TTFont(r'''" + aFile.string() + "''')\n"
                             "for cp, name in sorted(f.getBestCmap().items()): print(cp, f.getGlyphID(name))\n";
  std::string output;
  std::vector<std::pair<int32_t, int32_t>> map;
  if (RunPython(script, output) != 0) {
    ADD_FAILURE() << "fontTools could not subset DejaVu Sans: " << output;
    return map;
  }
  std::istringstream lines(output);
  int32_t cp = 0, glyph = 0;
  while (lines >> cp >> glyph) map.emplace_back(cp, glyph);
  return map;
}

// Appends the subset's glyphs to aFont (a default master made when it has
// none) and maps its characters.
inline void LoadDejaVuSubset(TFontContainer& aFont, const std::filesystem::path& aFile,
                             const std::vector<std::pair<int32_t, int32_t>>& aMap) {
  const int32_t first = aFont.Count();
  LoadSfntGlyphs(ReadSfntFile(aFile.string()), aFont);
  for (const auto& [cp, glyph] : aMap) aFont.AddCharacter(cp, first + glyph);
}

}  // namespace glyphtide::testing
