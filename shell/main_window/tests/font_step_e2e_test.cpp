// The main road on the real window: the empty pages of "Basic and Extended
// Characters" saved as pictures, written in, scanned as one two-frame TIFF
// and opened in the window; Generate through the real dialogs, Save Font,
// Install, close. The saved font passes ots-sanitize, fontTools
// reads its characters and names, and it equals byte for byte what
// generate_font writes from the same TIFF with the same settings.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <QImage>

#include "font_step_window_fixture.h"
#include "foundation/text_paths.h"
#include "glyphtide_tool_paths.h"
#include "handwriting/fixed_generation_clocks.h"
#include "handwriting/generation_finishing.h"
#include "handwriting/page_images.h"
#include "handwriting/template_characters.h"
#include "shell/main_window/tests/written_template_cells.h"
#include "shell/mp_pages.h"
#include "shell/preview/print_preview.h"
#include "shell/templates/page_picture.h"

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

// How many of WANTED the font maps and how many of them have ink, whether
// U+005E has ink, names 1, 4 and 6, and fsType; FONT is the file.
const char kReadBack[] = R"(
from fontTools.ttLib import TTFont
f = TTFont(FONT)
cmap = f.getBestCmap()
glyf = f['glyf']
names = {r.nameID: r.toUnicode() for r in f['name'].names if r.platformID == 3}
inked = lambda c: c in cmap and glyf[cmap[c]].numberOfContours > 0
print(len([c for c in WANTED if c in cmap]), len([c for c in WANTED if inked(c)]), inked(0x5E),
      names[1], names[4], names[6], f['OS/2'].fsType)
)";

// Pictures PAGES as the frames of the TIFF file TIFF at 300 dpi.
const char kTwoFrameTiff[] = R"(
from PIL import Image
frames = [Image.open(p).convert('RGB') for p in PAGES]
frames[0].save(TIFF, save_all=True, append_images=frames[1:], compression='tiff_deflate', dpi=(300, 300))
)";

class FontStepMainRoad : public testing::FontStepWindowTest {};

TEST_F(FontStepMainRoad, FromDrawnPagesToAnInstalledFont) {
  Window().FTemplateImage = TBitmap32();
  SelectTemplateNamed(u"Basic and Extended Characters");
  TMainFormGlyphtide& window = Window();
  const TFontTemplate& fontTemplate = *window.ActiveFontTemplate;
  ASSERT_EQ(fontTemplate.NumPages(), 2);
  // The empty template saved as 300-dpi pictures, as the user saves it.
  const std::filesystem::path first = Root() / "page.png";
  AnswerSave(first);
  window.btnEmptyTemplateSaveAs->click();
  const std::filesystem::path pages[] = {first, Root() / "page page 2.png"};
  // Filled in by hand, then scanned into one file of two frames.
  int32_t written = 0;
  for (int32_t k = 0; k < 2; ++k) {
    QImage page(ToQString(FromPath(pages[k])));
    ASSERT_FALSE(page.isNull()) << pages[k];
    ASSERT_EQ(page.size(), PagePictureSize(window.ppTemplate->PaperSize(), 300));
    page = page.convertToFormat(QImage::Format_RGB32);
    written += testing::WriteTemplateCells(page, window.ppTemplate->PaperSize(), window.Settings(), fontTemplate, k + 1);
    ASSERT_TRUE(page.save(ToQString(FromPath(pages[k])), "PNG"));
  }
  // Every character and the signature.
  ASSERT_EQ(written, CharacterCount(*fontTemplate.Characters) + 1);
  const std::filesystem::path tiff = Root() / "pages.tif";
  std::string combined;
  ASSERT_EQ(testing::RunPython("PAGES = [r'''" + pages[0].string() + "''', r'''" + pages[1].string() +
                                   "''']\nTIFF = r'''" + tiff.string() + "'''\n" + kTwoFrameTiff,
                               combined),
            0)
      << combined;
  ASSERT_EQ(CountPageImages(tiff), 2);
  // Opened in the window as the user opens it.
  TFileAnswer opened;
  opened.Accepted = true;
  opened.FileNames = {tiff};
  Prompts().FileAnswers.push_back(opened);
  const size_t askedBefore = Prompts().Asked.size();
  window.btnCompletedTemplateLoadMP->click();
  ASSERT_EQ(window.FilesToBeOpened.size(), 1u);
  window.ApplicationIdle();
  EXPECT_TRUE(window.FilesToBeOpened.empty());
  ASSERT_TRUE(window.FMPPages->GetAllValid());
  EXPECT_EQ(window.FMPPages->GetItem(1).FOrgFilename, tiff);
  // The file dialog and nothing else.
  EXPECT_EQ(Prompts().Asked.size(), askedBefore + 1);

  // Generate through the real dialogs, every clock fixed.
  RealStages = true;
  RealNameLookup = true;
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
  int status = 0;
  const std::string sanitized = RunCommand("ots-sanitize " + Quoted(saved), status);
  EXPECT_EQ(status, 0) << sanitized;
  const TTemplateCharacters& characters = *window.ActiveFontTemplate->Characters;
  ASSERT_EQ(CharacterCount(characters), 216);
  std::string wanted = "WANTED = [";
  for (int32_t i = 0; i < CharacterCount(characters); ++i) wanted += std::to_string(CharacterAt(characters, i)) + ",";
  std::string read;
  ASSERT_EQ(testing::RunPython("FONT = r'''" + saved.string() + "'''\n" + wanted + "]\n" + kReadBack, read), 0) << read;
  EXPECT_EQ(read, "216 216 True E2E Hand E2E Hand E2EHand 8\n");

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
