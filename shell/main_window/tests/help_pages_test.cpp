// The help pages: every topic has its page in the data folder, the pages
// link only to pages that exist, and the Help buttons, the Help menu and
// F1 open their own topic's page as links open.
#include "shell/main_window/help_pages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <QShortcut>

#include "foundation/error_message.h"
#include "foundation/system_utils.h"
#include "services/web_links.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/welcome_dialog.h"
#include "shell/generation/adjust_metrics_form.h"
#include "shell/generation/font_generate_setup_form.h"
#include "shell/main_window/tests/main_window_fixture.h"
#include "shell/options/advanced_edit_form.h"
#include "shell/options/options_form.h"
#include "shell/template_editor/guideline_ratio_form.h"
#include "shell/template_editor/template_editor_form.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using glyphtide::testing::MainWindowTest;
using glyphtide::testing::ScopedEnv;
using glyphtide::testing::Show;

// The pages as the source tree holds them: the data folder installed.
const fs::path kDataDirs = fs::path(GLYPHTIDE_SOURCE_DIR) / "shell" / "main_window" / "data";

std::string ReadAll(const fs::path& aFile) {
  std::ifstream in(aFile);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every topic a dialog names, with the page written for it.
const struct {
  int context;
  const char* page;
} kDialogTopics[] = {
    {kHelpContextContents, "index.html"},
    {kHelpContextEmptyTemplate, "step-1-empty-template.html"},
    {kHelpContextCompletedTemplate, "step-2-completed-template.html"},
    {kHelpContextFont, "step-3-font.html"},
    {TFontGenerateSetupForm::kHelpContext, "font-setup.html"},
    {kHelpContextGeneration, "generating.html"},
    {TAdjustMetricsForm::kHelpContext, "adjust-metrics.html"},
    {TOptionsForm::kHelpContexts[TOptionsForm::pgGeneral], "options-general.html"},
    {TOptionsForm::kHelpContexts[TOptionsForm::pgTemplate], "options-template.html"},
    {TOptionsForm::kHelpContexts[TOptionsForm::pgRebrand], "options-rebrand.html"},
    {TOptionsForm::kHelpContexts[TOptionsForm::pgPersonalize], "options-personalize.html"},
    {TOptionsForm::kHelpContexts[TOptionsForm::pgSample], "options-sample.html"},
    {TOptionsForm::kHelpContexts[TOptionsForm::pgWarnings], "options-warnings.html"},
    {TTemplateEditorForm::kHelpContext, "template-editor.html"},
    {TGuidelineRatioForm::kHelpContext, "guide-lines.html"},
    {TAdvancedEditForm::kHelpContext, "naming.html"},
};

// The first match of aPattern in aText; empty when none.
std::smatch Match(const std::string& aText, const char* aPattern) {
  std::smatch match;
  std::regex_search(aText, match, std::regex(aPattern));
  return match;
}

TEST(HelpPages, EveryTopicResolvesToItsOwnPageInTheDataFolder) {
  ScopedEnv dataDirs("XDG_DATA_DIRS", kDataDirs.string());
  std::set<std::string> pages;
  for (const auto& topic : kDialogTopics) {
    SCOPED_TRACE(topic.context);
    EXPECT_EQ(Show(HelpPageName(topic.context)), topic.page);
    fs::path found;
    ASSERT_TRUE(FindHelpPage(topic.context, found));
    EXPECT_EQ(found.filename(), topic.page);
    EXPECT_EQ(found.parent_path().filename(), "Help");
    const std::string html = ReadAll(found);
    // The title names the page once: its heading, then the help's name
    // unless the heading is that name.
    const std::smatch title = Match(html, R"re(<title>([^<]*)</title>)re");
    const std::smatch heading = Match(html, R"re(<h1>([^<]*)</h1>)re");
    ASSERT_EQ(title.size(), 2u);
    ASSERT_EQ(heading.size(), 2u);
    const std::string expected = heading[1] == "Glyphtide Help" ? "Glyphtide Help" : heading[1].str() + " - Glyphtide Help";
    EXPECT_EQ(title[1], expected);
    EXPECT_GT(html.size(), 400u);
    pages.insert(topic.page);
  }
  // One page per topic, and the table holds no others.
  EXPECT_EQ(pages.size(), std::size(kDialogTopics));
  EXPECT_EQ(HelpTopics().size(), std::size(kDialogTopics));
  // A topic without a page of its own gets the contents.
  EXPECT_EQ(Show(HelpPageName(4711)), "index.html");
}

TEST(HelpPages, EveryLinkOfThePagesLeadsToAPageThatShips) {
  const fs::path folder = kDataDirs / "glyphtide" / "Help";
  const std::regex link(R"re((?:href|src)="([^"#:]+)")re");
  std::set<std::string> linked;
  int32_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".html") continue;
    ++files;
    const std::string html = ReadAll(entry.path());
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
      const std::string target = (*it)[1];
      EXPECT_TRUE(fs::is_regular_file(folder / target)) << entry.path().filename() << " links to " << target;
      linked.insert(target);
    }
  }
  EXPECT_EQ(files, int32_t(std::size(kDialogTopics)));
  // Every page is reached from another one.
  for (const auto& topic : kDialogTopics)
    if (topic.context != kHelpContextContents) EXPECT_EQ(linked.count(topic.page), 1u) << topic.page;
}

// The window's help opens pages through the opener of links.
class HelpWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    fDataDirs = std::make_unique<ScopedEnv>("XDG_DATA_DIRS", kDataDirs.string());
    fPrevious = SetWebLinkOpener([this](const TText& aAddress) {
      fOpened.push_back(fs::path(aAddress).filename().string());
      return true;
    });
  }
  void TearDown() override {
    SetWebLinkOpener(std::move(fPrevious));
    MainWindowTest::TearDown();
    fDataDirs.reset();
  }
  std::vector<std::string> fOpened;

 private:
  std::unique_ptr<ScopedEnv> fDataDirs;
  TWebLinkOpener fPrevious;
};

TEST_F(HelpWindowTest, EachHelpButtonOpensItsTopicsPage) {
  TMainFormGlyphtide& window = MakeWindow();
  TAppSettings& settings = window.Settings();
  TScriptedPrompts& prompts = Prompts();
  const auto pressHelp = [this](QPushButton* aButton) {
    fOpened.clear();
    aButton->click();
    return fOpened.size() == 1 ? fOpened[0] : std::string("(") + std::to_string(fOpened.size()) + " opened)";
  };
  EXPECT_EQ(pressHelp(CreateForm<TFontGenerateSetupForm>(settings)->btnHelp), "font-setup.html");
  // The adjust-metrics dialog needs a font: MetricsWindowTest presses its Help.
  EXPECT_EQ(pressHelp(CreateForm<TTemplateEditorForm>(settings, prompts)->btnHelp), "template-editor.html");
  EXPECT_EQ(pressHelp(CreateForm<TGuidelineRatioForm>()->btnHelp), "guide-lines.html");
  EXPECT_EQ(pressHelp(CreateForm<TAdvancedEditForm>(settings, prompts)->btnHelp), "naming.html");
  auto options = CreateForm<TOptionsForm>(settings, prompts);
  const char* optionPages[] = {"options-general.html",     "options-template.html", "options-rebrand.html",
                               "options-personalize.html", "options-sample.html",   "options-warnings.html"};
  ASSERT_EQ(options->pcOptions->count(), int(std::size(optionPages)));
  for (int page = 0; page < options->pcOptions->count(); ++page) {
    options->pcOptions->setCurrentIndex(page);
    EXPECT_EQ(pressHelp(options->btnHelp), optionPages[page]) << page;
  }
  EXPECT_TRUE(Prompts().Asked.empty());
}

TEST_F(HelpWindowTest, TheMenuOpensTheContentsAndF1TheStepsPage) {
  TMainFormGlyphtide& window = MakeWindow();
  window.show();
  window.miHelpContents->trigger();
  EXPECT_EQ(fOpened, std::vector<std::string>{"index.html"});
  const struct {
    void (TMainFormGlyphtide::*show)();
    const char* page;
  } steps[] = {{&TMainFormGlyphtide::ShowEmptyTemplateStep, "step-1-empty-template.html"},
               {&TMainFormGlyphtide::ShowCompletedTemplateStep, "step-2-completed-template.html"},
               {&TMainFormGlyphtide::ShowFontStep, "step-3-font.html"}};
  for (const auto& step : steps) {
    fOpened.clear();
    (window.*step.show)();
    auto* f1 = window.findChild<QShortcut*>("scStepHelp");
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->key(), QKeySequence(QKeySequence::HelpContents));
    emit f1->activated();
    EXPECT_EQ(fOpened, std::vector<std::string>{step.page});
  }
  // The welcome dialog's help link asks for the contents the same way.
  fOpened.clear();
  OpenHelpContents(kHelpContextContents);
  EXPECT_EQ(fOpened, std::vector<std::string>{"index.html"});
  EXPECT_TRUE(Prompts().Asked.empty());
}

// The text poppler reads from aPdf; pdftotext's exit status.
int PdfText(const fs::path& aPdf, std::string& aText) {
  FILE* pipe = popen(("pdftotext -layout '" + aPdf.string() + "' - 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) aText.append(buffer, read);
  return pclose(pipe);
}

// The manual the build makes from the help pages opens from Help > User
// Manual and from the welcome dialog's manual link through the opener the
// Help buttons use; it holds every help page.
TEST_F(MainWindowTest, TheUserManualOpensFromTheMenuAndTheWelcomeDialog) {
  const fs::path built = TSystemUtils::AppFileName().parent_path() / "shell" / "GlyphtideManual.pdf";
  ASSERT_TRUE(fs::is_regular_file(built)) << "the build makes " << built;
  testing::TempDir data;
  fs::create_directories(data.path() / "glyphtide");
  const fs::path installed = data.path() / "glyphtide" / "GlyphtideManual.pdf";
  fs::copy_file(built, installed);
  const ScopedEnv dataDirs("XDG_DATA_DIRS", data.path().string());
  std::vector<fs::path> opened;
  TWebLinkOpener previous = SetWebLinkOpener([&opened](const TText& aAddress) {
    opened.emplace_back(aAddress);
    return true;
  });
  std::vector<TText> errors;
  TErrorMessageProc previousErrors = SetErrorMessageProc([&errors](TTextView aMessage) { errors.emplace_back(aMessage); });
  TMainFormGlyphtide& window = MakeWindow();
  window.miHelpUserManual->trigger();
  auto welcome = CreateForm<TWelcomeForm>(window.Settings());
  welcome->rvContentJump(2);  // "printable PDF manual"
  EXPECT_EQ(opened, (std::vector<fs::path>{installed, installed}));
  EXPECT_TRUE(errors.empty()) << Show(errors[0]);

  // A PDF that poppler reads, with every page's heading in it.
  std::string text;
  ASSERT_EQ(PdfText(built, text), 0) << text;
  const std::regex heading(R"re(<h1>([^<]*)</h1>)re");
  int32_t pages = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kDataDirs / "glyphtide" / "Help")) {
    if (entry.path().extension() != ".html") continue;
    const std::string html = ReadAll(entry.path());
    std::smatch match;
    ASSERT_TRUE(std::regex_search(html, match, heading)) << entry.path();
    EXPECT_NE(text.find(match[1].str()), std::string::npos) << match[1].str();
    ++pages;
  }
  EXPECT_GE(pages, 16);

  // Without it the message names where an installed program keeps it.
  fs::remove(installed);
  opened.clear();
  window.miHelpUserManual->trigger();
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(Show(errors[0]), "Can not open user manual. File not found. " + installed.string());
  welcome.reset();
  SetErrorMessageProc(std::move(previousErrors));
  SetWebLinkOpener(std::move(previous));
}

// Without the pages the window names where an installed program keeps them.
TEST_F(MainWindowTest, WithoutTheHelpPagesTheMessageSaysWhereItLooked) {
  glyphtide::testing::ScopedEnv noData("XDG_DATA_DIRS", (fHome.path() / "nothing").string());
  TMainFormGlyphtide& window = MakeWindow();
  window.miHelpContents->trigger();
  ASSERT_EQ(Prompts().Asked.size(), 1u);
  const std::string message = Show(Prompts().Asked[0].Message);
  const fs::path expected =
      TSystemUtils::GetProgramDataFolders().front() / "Help" / "index.html";
  EXPECT_NE(message.find(" could not open the help page " + expected.string()), std::string::npos) << message;
  EXPECT_EQ(Prompts().Asked[0].Type, mtInformation);
}

}  // namespace
}  // namespace glyphtide
