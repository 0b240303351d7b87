// font_roundtrip end to end on colour fonts written by fontTools: a COLR
// version 0 font (layers) and a version 1 font (paints) come back with
// their COLR and CPAL (fontTools compares the tables, ots-sanitize accepts
// the file), and no warning says colour was left out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "glyphtide_source_dir.h"
#include "glyphtide_tool_paths.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// Appended to testing/colour_font_fixture.py: argv[1] is the font to
// write, argv[2] the COLR version (0: layers, 1: paints).
constexpr char kBuildColour[] = R"(
import sys
palettes = [[(1, 0, 0, 1), (0, 0, 1, 1), (0, 0.5, 0, 1)], [(0, 0, 0, 1), (1, 1, 1, 1), (1, 0, 1, 1)]]
if sys.argv[2] == '0':
    colour = {'A': [('A.back', 0), ('A.front', 1)], 'B': [('B.ring', 2)]}
else:
    colour = {
        'A': {'Format': 1, 'Layers': [
            {'Format': 10, 'Glyph': 'A.back', 'Paint': {'Format': 2, 'PaletteIndex': 0, 'Alpha': 1.0}},
            {'Format': 10, 'Glyph': 'A.front', 'Paint': {'Format': 2, 'PaletteIndex': 1, 'Alpha': 0.5}}]},
        'B': {'Format': 10, 'Glyph': 'B.ring', 'Paint': {'Format': 2, 'PaletteIndex': 2, 'Alpha': 1.0}},
    }
build_colour_font(sys.argv[1], 'Colour', palettes, colour)
print('ok')
)";

// The colour tables of argv[2] against those of argv[1]: the tags, COLR's
// version, its layers by glyph name (version 0) or its bytes and the glyph
// order (version 1), and CPAL's palettes.
constexpr char kCompareColour[] = R"(
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
print(' '.join(sorted(t for t in b.keys() if t in ('COLR', 'CPAL', 'SVG '))))
def colour(font):
    colr = font['COLR']
    if colr.version == 0:
        return sorted((g, [(l.name, l.colorID) for l in layers]) for g, layers in colr.ColorLayers.items())
    return colr.compile(font), font.getGlyphOrder()
if 'COLR' in b:
    print(b['COLR'].version, colour(a) == colour(b), a['CPAL'].palettes == b['CPAL'].palettes)
)";

struct TToolRun {
  int ExitCode = -1;
  std::string Output;
};

TToolRun RunRoundTrip(const fs::path& aInput, const fs::path& aOutput) {
  TToolRun run;
  const std::string command =
      std::string(FONT_ROUNDTRIP_PATH) + " '" + aInput.string() + "' '" + aOutput.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.Output += buffer;
  const int status = pclose(pipe);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string OtsOf(const fs::path& aFont) {
  std::string output;
  const int code = testing::RunPython(
      "import subprocess, sys\n"
      "r = subprocess.run(['ots-sanitize', sys.argv[1], '/dev/null'], capture_output=True, text=True)\n"
      "print(('ots %d %s' % (r.returncode, r.stderr.strip())).strip())\n",
      {aFont.string()}, output);
  return code == 0 ? testing::SplitLines(output).back() : output;
}

TEST(FontRoundTripTool, ColourFontsComeBackWithTheirColourTables) {
  const std::string fixture = testing::ReadText(GLYPHTIDE_SOURCE_DIR + "/testing/colour_font_fixture.py");
  ASSERT_FALSE(fixture.empty()) << "testing/colour_font_fixture.py is missing";
  testing::TempDir dir;
  for (const char* version : {"0", "1"}) {
    SCOPED_TRACE(std::string("COLR version ") + version);
    const fs::path source = dir.path() / (std::string("colour") + version + ".ttf");
    const fs::path result = dir.path() / (std::string("colour") + version + "_ours.ttf");
    std::string output;
    ASSERT_EQ(testing::RunPython(fixture + kBuildColour, {source.string(), version}, output), 0) << output;
    const TToolRun run = RunRoundTrip(source, result);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output.find("not written"), std::string::npos) << run.Output;
    EXPECT_EQ(OtsOf(result), "ots 0");
    output.clear();
    ASSERT_EQ(testing::RunPython(kCompareColour, {source.string(), result.string()}, output), 0) << output;
    EXPECT_EQ(output, std::string("COLR CPAL\n") + version + " True True\n");
  }
}

}  // namespace
}  // namespace glyphtide
