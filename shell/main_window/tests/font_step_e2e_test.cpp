// The main road on the real window: drawn pages of "Basic and Extended
// Characters" as one two-frame TIFF, Generate through the real dialogs,
// Save Font, Install, close. The saved font passes ots-sanitize, fontTools
// reads its characters and names, and it equals byte for byte what
// generate_font writes from the same TIFF with the same settings.
#include <cstdio>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "font_step_window_fixture.h"
#include "handwriting/fixed_generation_clocks.h"
#include "handwriting/generation_finishing.h"
#include "handwriting/page_images.h"
#include "handwriting/template_characters.h"
#include "shell/mp_pages.h"

namespace glyphtide {
namespace {

using testing::Show;

std::string RunCommand(const std::string& aCommand, int& aStatus) {
  std::string output;
  FILE* pipe = popen((aCommand + " 2>&1").c_str(), "r");
  if (!pipe) {
    aStatus = -1;
    return output;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  aStatus = pclose(pipe);
  return output;
}

std::string Quoted(const std::filesystem::path& aPath) { return "'" + aPath.string() + "'"; }

std::string Bytes(const std::filesystem::path& aFile) {
  std::ifstream input(aFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// How many of WANTED the font maps, whether U+005E has ink, names 1, 4
// and 6, and fsType; FONT is the file.
const char kReadBack[] = R"(
from fontTools.ttLib import TTFont
f = TTFont(FONT)
cmap = f.getBestCmap()
glyf = f['glyf']
names = {r.nameID: r.toUnicode() for r in f['name'].names if r.platformID == 3}
print(len([c for c in WANTED if c in cmap]), 0x5E in cmap and glyf[cmap[0x5E]].numberOfContours > 0,
      names[1], names[4], names[6], f['OS/2'].fsType)
)";

class FontStepMainRoad : public testing::FontStepWindowTest {};

TEST_F(FontStepMainRoad, FromDrawnPagesToAnInstalledFont) {
  Window().FTemplateImage = TBitmap32();
  SelectTemplateNamed(u"Basic and Extended Characters");
  TMainFormGlyphtide& window = Window();
  ASSERT_EQ(window.ActiveFontTemplate->NumPages(), 2);
  // The pages as the user would scan them.
  const std::filesystem::path xml = Root() / "template.xml";
  window.ActiveFontTemplate->SaveToFile(xml);
  const std::filesystem::path tiff = Root() / "pages.tif";
  int status = 0;
  const std::string drawn =
      RunCommand("/usr/bin/python3 " + Quoted(GLYPHTIDE_SOURCE_DIR "/handwriting/tests/draw_template_page.py") + " " +
                     Quoted(xml) + " " + Quoted(Root() / "page") + " --dpi 300 --write --tiff " + Quoted(tiff),
                 status);
  ASSERT_EQ(status, 0) << drawn;
  ASSERT_EQ(CountPageImages(tiff), 2);
  for (int32_t k = 0; k < 2; ++k) {
    TBitmap32 page;
    LoadPageImage(page, tiff, k);
    window.FMPPages->GetItem(k).SaveTemp(page);
  }
  window.UpdateGUI();
  ASSERT_TRUE(window.FMPPages->GetAllValid());

  // Generate through the real dialogs, every clock fixed.
  RealStages = true;
  SetupName = u"E2E Hand";
  window.FontStepHooks.PrepareFont = [](TFontContainer& aFont) { UseFixedClocks(aFont); };
  const auto prepare = window.FontStepHooks.PrepareGeneration;
  window.FontStepHooks.PrepareGeneration = [prepare](TGenerateOutlinesForm& aDialog) {
    prepare(aDialog);
    TFontContainer* font = aDialog.fFontContainer;
    const TFontTemplate* fontTemplate = aDialog.TheFontTemplate;
    const TSmoothType filter = aDialog.Filter;
    aDialog.SetStagesFactory([font, fontTemplate, filter](TTemplateToFontThread& aThread) {
      auto stages = std::make_unique<TContainerStages>(aThread, *font, *fontTemplate, aThread.Settings(), filter);
      UseFixedClocks(stages->ContainerFinishing().Naming());
      return stages;
    });
  };
  Generate();
  ASSERT_TRUE(window.FontPreview.Active);

  const std::filesystem::path saved = Root() / "E2E Hand.ttf";
  AnswerSave(saved);
  ASSERT_TRUE(window.SaveFontCommand());
  const std::string sanitized = RunCommand("ots-sanitize " + Quoted(saved), status);
  EXPECT_EQ(status, 0) << sanitized;
  const TTemplateCharacters& characters = *window.ActiveFontTemplate->Characters;
  ASSERT_EQ(CharacterCount(characters), 216);
  std::string wanted = "WANTED = [";
  for (int32_t i = 0; i < CharacterCount(characters); ++i) wanted += std::to_string(CharacterAt(characters, i)) + ",";
  std::string read;
  ASSERT_EQ(testing::RunPython("FONT = r'''" + saved.string() + "'''\n" + wanted + "]\n" + kReadBack, read), 0) << read;
  EXPECT_EQ(read, "216 True E2E Hand E2E Hand E2EHand 8\n");

  // The headless tool writes the same bytes.
  const std::filesystem::path tool = Root() / "tool.ttf";
  const std::string toolOutput = RunCommand(std::string(GENERATE_FONT_PATH) + " --name 'E2E Hand' --filter none " +
                                                "--fixed-clocks " + Quoted(tool) + " " + Quoted(tiff),
                                            status);
  ASSERT_EQ(status, 0) << toolOutput;
  if (Bytes(tool) != Bytes(saved)) {
    std::string tables;
    testing::RunPython("from fontTools.ttLib import TTFont\na = TTFont(r'''" + saved.string() +
                           "''')\nb = TTFont(r'''" + tool.string() +
                           "''')\nprint([t for t in sorted(set(a.keys()) | set(b.keys())) if t == 'GlyphOrder' or "
                           "a.reader.tables.get(t) is None or b.reader.tables.get(t) is None or "
                           "a.reader[t] != b.reader[t]])\n",
                       tables);
    ADD_FAILURE() << "the program's and the tool's fonts differ in " << tables;
  }

  ASSERT_TRUE(window.InstallFontCommand());
  const std::string listed = testing::TInstalledFonts::FcList();
  EXPECT_NE(listed.find((FontsFolder() / "E2E Hand.ttf").string() + ": E2E Hand:fullname=E2E Hand"), std::string::npos)
      << listed;
  const size_t asked = Prompts().Asked.size();
  EXPECT_TRUE(Window().close());
  EXPECT_EQ(Prompts().Asked.size(), asked);
}

}  // namespace
}  // namespace glyphtide
