// generate_font end to end: drawn template pages in, a TrueType font out,
// checked with ots-sanitize, FreeType and fontTools; and its error lines.
// The pages hold a few letters only, but for the web font check of a whole
// character set: its optical spacing takes half a minute under the sanitizers.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "fontio/tests/web_font_oracles.h"
#include "foundation/file_streams.h"
#include "generation_fixtures.h"
#include "glyphtide_tool_paths.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "foundation/streams.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

struct TToolRun {
  int ExitCode = -1;
  std::vector<std::string> Lines;
};

TToolRun RunTool(const std::string& aArguments) {
  TToolRun run;
  const std::string command = std::string(GENERATE_FONT_PATH) + " " + aArguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string output;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Lines = testing::SplitLines(output);
  return run;
}

std::string Quoted(const std::filesystem::path& aPath) { return "'" + aPath.string() + "'"; }

std::string PageArguments(const std::vector<std::filesystem::path>& aPages) {
  std::string text;
  for (const auto& page : aPages) text += " " + Quoted(page);
  return text;
}

constexpr const char* kNames = R"(
from fontTools.ttLib import TTFont
f = TTFont(FONT)
os2 = f['OS/2']
cmap = f.getBestCmap()
print(f['name'].getDebugName(4))
print(f['name'].getDebugName(6))
written = hex(os2.ulUnicodeRange1)
os2.recalcUnicodeRanges(f)
print(os2.usWeightClass, (os2.fsSelection >> 5) & 1, repr(os2.achVendID), written, hex(os2.ulUnicodeRange1))
print(len(f.getGlyphOrder()), int(0x41 in cmap), int(0x61 in cmap), int(0x58 in cmap), int(0x20 in cmap), int(0x5A in cmap))
)";

class GenerateFontTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fDir = new testing::TempDir;
    fTemplate = testing::BuiltInTemplate(u"Basic and Extended Characters").release();
    fPages = new std::vector<std::filesystem::path>(
        testing::DrawTemplatePages(*fTemplate, fDir->path(), "--dpi 150 --write --only AHMOSadhnopx"));
  }
  static void TearDownTestSuite() {
    delete fPages;
    delete fTemplate;
    delete fDir;
  }
  static std::filesystem::path Folder() { return fDir->path(); }

  static testing::TempDir* fDir;
  static TFontTemplate* fTemplate;
  static std::vector<std::filesystem::path>* fPages;
};

testing::TempDir* GenerateFontTool::fDir = nullptr;
TFontTemplate* GenerateFontTool::fTemplate = nullptr;
std::vector<std::filesystem::path>* GenerateFontTool::fPages = nullptr;

TEST_F(GenerateFontTool, BoldFontPassesOtsFreeTypeAndFontTools) {
  ASSERT_EQ(fPages->size(), 2u);
  const auto output = Folder() / "MyHand-Bold.ttf";
  WriteFileBytes(output, {1, 2, 3});  // exported over
  const TToolRun run = RunTool("--name 'My Hand' --style bold " + Quoted(output) + PageArguments(*fPages));
  ASSERT_EQ(run.ExitCode, 0) << (run.Lines.empty() ? "" : run.Lines.back());
  ASSERT_GE(run.Lines.size(), 2u);
  std::smatch last;
  ASSERT_TRUE(std::regex_match(run.Lines.back(), last, std::regex(R"(pages=(\d+) glyphs=(\d+) total_ms=[0-9.]+)")))
      << run.Lines.back();
  EXPECT_EQ(last[1], "2");
  const int glyphs = std::stoi(last[2]);
  std::vector<std::string> stages;
  for (size_t i = 0; i + 1 < run.Lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(run.Lines[i], m, std::regex(R"(stage ([a-z-]+) ms=[0-9.]+)"))) << run.Lines[i];
    stages.push_back(m[1]);
  }
  EXPECT_EQ(stages, (std::vector<std::string>{"decode", "pages", "clean-up", "derived", "naming", "spacing", "export"}));

  EXPECT_EQ(testing::RunOts(output), "ots 0");
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, output.c_str(), 0, &face), 0);
  EXPECT_EQ(face->num_glyphs, glyphs);
  EXPECT_STREQ(face->family_name, "My Hand");
  EXPECT_STREQ(face->style_name, "Bold");
  EXPECT_EQ(FT_Load_Char(face, 'A', FT_LOAD_NO_SCALE), 0);
  EXPECT_GT(face->glyph->outline.n_contours, 0);
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const auto lines = testing::SplitLines(testing::RunFontTools(output, kNames));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "My Hand Bold");
  EXPECT_EQ(lines[1], "MyHand-Bold");
  // The Unicode ranges of the characters the font holds, as the program's
  // export computes them.
  EXPECT_EQ(lines[2], "700 1 'QV  ' 0x23 0x23");
  // x written, X by the case filling, Z not written.
  EXPECT_EQ(lines[3], std::to_string(glyphs) + " 1 1 1 1 0");
}

TEST_F(GenerateFontTool, ErrorsWriteNoFile) {
  std::filesystem::create_directories(Folder() / "sheared");
  std::filesystem::create_directories(Folder() / "unwritten");
  const auto sheared = testing::DrawTemplatePages(*fTemplate, Folder() / "sheared", "--dpi 100 --pages 1 --shear 2");
  const auto unwritten = testing::DrawTemplatePages(*fTemplate, Folder() / "unwritten", "--dpi 100 --pages 1");
  struct TCase {
    std::string Arguments;
    std::string Line;
  } cases[] = {
      {PageArguments({sheared[0]}), "error code=8 page=1 message=Unable to process template page 1."},
      {PageArguments(unwritten), "error code=4 page=-1 message=Empty template pages"},
      {PageArguments({*fPages->begin(), *fPages->begin(), *fPages->begin()}),
       "error code=5 page=-1 message=Wrong number of pages; expecting 2 but received 3."},
      {"--template 'No Such Template'" + PageArguments(*fPages), "error code=999 page=-1 message=No built-in"},
  };
  for (const TCase& c : cases) {
    const auto output = Folder() / "failed.ttf";
    const TToolRun run = RunTool(Quoted(output) + " " + c.Arguments);
    EXPECT_EQ(run.ExitCode, 1) << c.Line;
    ASSERT_EQ(run.Lines.size(), 1u) << c.Line;
    EXPECT_EQ(run.Lines[0].rfind(c.Line, 0), 0u) << run.Lines[0];
    EXPECT_FALSE(std::filesystem::exists(output)) << c.Line;
  }
  EXPECT_EQ(RunTool("--filter rough out.ttf page.png").ExitCode, 2);
}

// hb-shape of every pair of mapped characters: the first glyph's advance per
// pair, one line of "first second advance" per pair and font, and the
// GPOS size of each font.
constexpr const char* kPairAdvances = R"(
import json, subprocess, sys
from fontTools.ttLib import TTFont
for path in sys.argv[1:]:
    font = TTFont(path)
    chars = sorted(c for c in font.getBestCmap() if c > 0x20)
    pairs = [(a, b) for a in chars for b in chars]
    text = path + '.txt'
    open(text, 'w', encoding='utf-8').write(''.join(chr(a) + chr(b) for a, b in pairs))
    out = subprocess.run(['hb-shape', '--output-format=json', '--no-glyph-names', '--text-file=' + text, path],
                         check=True, capture_output=True, text=True).stdout
    glyphs = [g for line in out.splitlines() if line.strip() for g in json.loads(line)]
    hmtx = font['hmtx'].metrics
    order = font.getGlyphOrder()
    kerned = sum(1 for k in range(len(pairs)) if glyphs[2 * k]['ax'] != hmtx[order[glyphs[2 * k]['g']]][0])
    print('font', len(pairs), kerned, len(font.getTableData('GPOS')))
    for k, (a, b) in enumerate(pairs):
        print(a, b, glyphs[2 * k]['ax'])
)";

struct TShapedPairs {
  int32_t Pairs = 0;
  int32_t Kerned = 0;
  int32_t GposBytes = 0;
  std::vector<std::string> Advances;
};

std::vector<TShapedPairs> ShapePairs(const std::vector<std::filesystem::path>& aFonts) {
  std::string script = std::string("import sys\nsys.argv = ['pairs'");
  for (const auto& font : aFonts) script += ", r'''" + font.string() + "'''";
  std::string output;
  EXPECT_EQ(testing::RunPython(script + "]\n" + kPairAdvances, output), 0) << output.substr(0, 2000);
  std::vector<TShapedPairs> shaped;
  for (const std::string& line : testing::SplitLines(output)) {
    if (line.rfind("font ", 0) == 0) {
      shaped.emplace_back();
      std::sscanf(line.c_str(), "font %d %d %d", &shaped.back().Pairs, &shaped.back().Kerned, &shaped.back().GposBytes);
    } else if (!shaped.empty() && !line.empty()) {
      shaped.back().Advances.push_back(line);
    }
  }
  return shaped;
}

// The optical kerning job's class pairs, imported and run through AutoClass
// (broken into glyph pairs and classed anew), shape every pair as the
// tool's own export does.
TEST_F(GenerateFontTool, TheKerningJobsPairsShapeAlikeAfterAutoClass) {
  RegisterLookupClasses();  // the export's working copy of the set
  // Letters of like sides, so that pairs of equal values form rectangles.
  const auto folder = Folder() / "kerning";
  std::filesystem::create_directories(folder);
  const auto pages = testing::DrawTemplatePages(*fTemplate, folder, "--dpi 150 --write --only AHMNOQTVWYaceodhnmuvwy");
  const auto kerned = folder / "Kerned.ttf";
  const TToolRun run = RunTool("--kerning " + Quoted(kerned) + PageArguments(pages));
  ASSERT_EQ(run.ExitCode, 0) << (run.Lines.empty() ? "" : run.Lines.back());
  // The tool's own font, not only what our export makes of it again.
  EXPECT_EQ(testing::RunOts(kerned), "ots 0") << kerned;
  const auto plain = folder / "KernedAgain.ttf";
  const auto classed = folder / "KernedClasses.ttf";
  int32_t classPairs = 0;
  for (const auto& [output, autoClass] : {std::pair{plain, false}, std::pair{classed, true}}) {
    TFontContainer font;
    TOpenTypeImporter(font).ImportFromFile(kerned);
    int32_t subTables = 0;
    for (TAbstractFeatureSetLookup* lookup : font.FeatureSet().Lookups()) {
      auto* pairs = dynamic_cast<TGPOSPairLookup*>(lookup);
      if (pairs == nullptr) continue;
      for (int32_t i = 0; i < pairs->SubTables().Count(); ++i, ++subTables) {
        if (autoClass) pairs->SubTable(i)->AutoClass();
        for (const TGPOSPair* pair : pairs->SubTable(i)->Items())
          if (autoClass && (!pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass())) ++classPairs;
      }
    }
    ASSERT_GT(subTables, 0);
    TCustomTTFExportOptions options;
    options.ExistingFiles = efaOverwrite;
    TOpenTypeExporter(font, options, nullptr).ExportToFile(output);
    EXPECT_EQ(testing::RunOts(output), "ots 0") << output;
  }
  // The job's classes keep stem and non-stem sides apart, so on these 22
  // letters AutoClass may find no class pair to make; what it writes must
  // shape as the job's pairs either way (the classing itself is tested with
  // the pair lookups).
  const std::vector<TShapedPairs> shaped = ShapePairs({kerned, plain, classed});
  ASSERT_EQ(shaped.size(), 3u);
  EXPECT_GT(shaped[0].Kerned, 0);
  EXPECT_GT(shaped[0].Pairs, 400);
  for (size_t i = 1; i < shaped.size(); ++i) {
    EXPECT_EQ(shaped[i].Kerned, shaped[0].Kerned) << i;
    EXPECT_EQ(shaped[i].Advances, shaped[0].Advances) << i;
  }
  std::cout << shaped[0].Pairs << " pairs, " << shaped[0].Kerned << " kerned; GPOS bytes: tool " << shaped[0].GposBytes
            << ", imported " << shaped[1].GposBytes << ", after AutoClass " << shaped[2].GposBytes << " (" << classPairs
            << " class pairs)\n";
}

// The whole character set written by hand (as the generation benchmark
// traces it): its two web fonts restore it for ots-sanitize, fontTools and
// woff2_decompress.
TEST_F(GenerateFontTool, TheWebFontsOfAWholeCharacterSetRestoreIt) {
  const auto folder = Folder() / "whole";
  std::filesystem::create_directories(folder);
  const auto pages = testing::DrawTemplatePages(*fTemplate, folder, "--dpi 150 --write");
  ASSERT_FALSE(pages.empty());
  const auto output = folder / "Whole.ttf";
  const TToolRun run = RunTool(Quoted(output) + PageArguments(pages));
  ASSERT_EQ(run.ExitCode, 0) << (run.Lines.empty() ? "" : run.Lines.back());
  SCOPED_TRACE(run.Lines.back());
  testing::CheckWebFontOracles(output, folder);
}

}  // namespace
}  // namespace glyphtide
