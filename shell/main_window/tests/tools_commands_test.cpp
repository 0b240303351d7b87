// The Tools menu's two dialogs opened by the window in the caller's order:
// created, filled, initialised, shown, finalised only after OK, then the
// window takes their results.
#include <QListWidget>
#include <QPlainTextEdit>

#include "container/font_container.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "main_window_fixture.h"
#include "services/sample_texts.h"
#include "services/widgets/qt_text.h"
#include "shell/options/options_form.h"
#include "shell/template_editor/template_editor_form.h"

namespace glyphtide {
namespace {

using testing::MainWindowTest;
using testing::Show;

// Runs the dialog twice with opposite results. Cancel comes first, so that the old trademark still
// being there proves the edit was dropped, then OK has to carry both the trademark and the added
// sample into the window.
TEST_F(MainWindowTest, OptionsOkWritesTheSettingsAndTakesTheSamplesBack) {
  TMainFormGlyphtide& window = MakeWindow();
  EXPECT_TRUE(window.miToolsOptions->isEnabled());
  window.Settings().FontTrademark = u"Before";
  const int samplesBefore = window.cbSampleText2->count();
  int shown = 0;
  window.ToolsHooks.ShowOptions = [&](TOptionsForm& aDialog) {
    // The expectations in this hook would pass unnoticed if it never ran, so the calls are counted
    // and checked after the trigger.
    ++shown;
    // Filled and initialised before it is shown.
    EXPECT_EQ(aDialog.edNamingTrademark->text(), "Before");
    EXPECT_GT(aDialog.Samples().Count(), 0);
    EXPECT_NE(aDialog.DefaultLogo, nullptr);
    aDialog.edNamingTrademark->setText("Cancelled");
    return int(mrCancel);
  };
  window.miToolsOptions->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Show(window.Settings().FontTrademark), "Before");
  window.ToolsHooks.ShowOptions = [&](TOptionsForm& aDialog) {
    // The spaces around the word are there to be trimmed: the setting is expected as plain
    // "After".
    aDialog.edNamingTrademark->setText(" After ");
    aDialog.btnSampleAdd->click();
    return int(mrOk);
  };
  window.miToolsOptions->trigger();
  EXPECT_EQ(Show(window.Settings().FontTrademark), "After");
  EXPECT_EQ(window.cbSampleText2->count(), samplesBefore + 1);
  // The new sample lands just before the final entry. With 5 entries before there are 6 now, and
  // it is at index 4, not 5.
  EXPECT_EQ(window.cbSampleText2->itemText(samplesBefore - 1), "New sample text");
}

TEST_F(MainWindowTest, TemplateEditorOkTakesTheListAndSelectsItsTemplate) {
  TMainFormGlyphtide& window = MakeWindow();
  EXPECT_TRUE(window.miToolsTemplateEditor->isEnabled());
  // A choice other than the first entry shows that the editor opens on the window's template and
  // not merely on its own default.
  window.cbTemplateEmpty->setCurrentIndex(1);
  const int count = window.cbTemplateEmpty->count();
  window.ToolsHooks.ShowTemplateEditor = [&](TTemplateEditorForm& aDialog) {
    EXPECT_EQ(aDialog.SelectedIndex(), 1);
    aDialog.btnAdd->click();
    return int(mrCancel);
  };
  window.miToolsTemplateEditor->trigger();
  // The template added before Cancel must not reach the window's list.
  EXPECT_EQ(window.cbTemplateEmpty->count(), count);
  window.ToolsHooks.ShowTemplateEditor = [&](TTemplateEditorForm& aDialog) {
    aDialog.btnAdd->click();
    aDialog.edTemplateTitle->setText("Added by the editor");
    return int(mrOk);
  };
  window.miToolsTemplateEditor->trigger();
  ASSERT_EQ(window.cbTemplateEmpty->count(), count + 1);
  // Indexes start at 0, so the old count is the index of the entry just added.
  EXPECT_EQ(window.cbTemplateEmpty->currentIndex(), count);
  EXPECT_TRUE(window.cbTemplateEmpty->currentText().startsWith("Added by the editor"));
  // The store holds it.
  TFontTemplates stored;
  // A separate list read from the store shows what was saved, independent of the list the window
  // holds in memory.
  stored.LoadFromFile();
  ASSERT_EQ(stored.Count(), count + 1);
  EXPECT_EQ(Show(stored.Items(count)->Name()), "Added by the editor");
}

// The window on a user template with a page on screen and an unsaved font.
class TemplateEditorAdoptionTest : public MainWindowTest {
 protected:
  // Adds the user template "Mine" through the editor first, while there is no page or font the
  // window could ask about, and only then gives it the work that the tests put at risk.
  void SetUp() override {
    MainWindowTest::SetUp();
    TMainFormGlyphtide& window = MakeWindow();
    fBuiltIns = window.TheFontTemplates->Count();
    Edit([](TTemplateEditorForm& aDialog) {
      aDialog.btnAdd->click();
      aDialog.edTemplateTitle->setText("Mine");
    });
    // The new template follows the built-in ones, so its index equals their count.
    ASSERT_EQ(window.ActiveFontTemplateIndex, fBuiltIns);
    window.FTemplateImage = testing::TestPage(40, 60);
    window.UpdateCompletedTemplate();
    // An empty container is enough, since the tests only ask whether the window still holds this
    // same object.
    window.fFontContainer = std::make_unique<TFontContainer>();
    window.FIsNewGeneratedFont = true;
    fFont = window.fFontContainer.get();
  }
  // The editor closed with OK after aEdit.
  void Edit(const std::function<void(TTemplateEditorForm&)>& aEdit) {
    // The hook keeps aEdit by reference, so it is good only for the trigger inside this call; each
    // later opening needs its own Edit. It clicks the dialog's real OK button and passes on the
    // result the dialog set, so the form's own handling of OK is part of the test.
    Window().ToolsHooks.ShowTemplateEditor = [&](TTemplateEditorForm& aDialog) {
      aEdit(aDialog);
      aDialog.btnOk->click();
      return aDialog.result();
    };
    Window().miToolsTemplateEditor->trigger();
  }
  // The page, the font and the user template are still the window's.
  void ExpectWorkKept(const char* aCase) {
    TMainFormGlyphtide& window = Window();
    EXPECT_FALSE(window.FTemplateImage.Empty()) << aCase;
    EXPECT_EQ(window.fFontContainer.get(), fFont) << aCase;
    ASSERT_NE(window.ActiveFontTemplate, nullptr) << aCase;
    EXPECT_EQ(Show(window.ActiveFontTemplate->Name()), "Mine") << aCase;
    // Taking an edited list may replace the template objects, so the pointer and the index are
    // checked to mean the same entry.
    EXPECT_EQ(window.ActiveFontTemplate, window.TheFontTemplates->Items(window.ActiveFontTemplateIndex)) << aCase;
    EXPECT_EQ(window.cbTemplateEmpty->currentIndex(), window.ActiveFontTemplateIndex) << aCase;
    EXPECT_TRUE(window.btnFontGenerate->isEnabled()) << aCase;
  }

  int32_t fBuiltIns = 0;
  // Owned by the window and used here only for comparing addresses; once the window drops the font
  // it must not be dereferenced.
  TFontContainer* fFont = nullptr;
};

TEST_F(TemplateEditorAdoptionTest, OkOnTheActiveTemplateUnchangedAsksNothingAndKeepsTheWork) {
  // Asked grows over the whole test, so a silent step is one that leaves its size unchanged.
  const size_t asked = Prompts().Asked.size();
  Edit([](TTemplateEditorForm&) {});
  EXPECT_EQ(Prompts().Asked.size(), asked);
  ExpectWorkKept("unchanged");
  // Another template added, the active one still chosen.
  Edit([](TTemplateEditorForm& aDialog) {
    // Adding a template selects it, so the former row is noted and chosen again before OK.
    const int row = aDialog.lbTemplates->currentRow();
    aDialog.btnAdd->click();
    aDialog.lbTemplates->setCurrentRow(row);
  });
  EXPECT_EQ(Prompts().Asked.size(), asked);
  ExpectWorkKept("another added");
  // "Mine" and the template just added.
  EXPECT_EQ(Window().TheFontTemplates->Count(), fBuiltIns + 2);
}

// Each round adds a template, which the editor selects, so OK asks the window to switch. Refusing
// at either question must keep the active template and the work, though the longer list is still
// taken.
TEST_F(TemplateEditorAdoptionTest, ChoosingAnotherTemplateAsksAndCancelChangesNothing) {
  TMainFormGlyphtide& window = Window();
  // Cancel at the font question, then No at the page question: the edited
  // list (with the new template) is taken, the active template stays.
  Prompts().MessageAnswers = {mrCancel, mrNo};
  Prompts().WarningAnswers = {{mrNo, true}};
  for (const char* answer : {"font question cancelled", "page question refused"}) {
    const size_t asked = Prompts().Asked.size();
    Edit([](TTemplateEditorForm& aDialog) { aDialog.btnAdd->click(); });
    EXPECT_GT(Prompts().Asked.size(), asked) << answer;
    ExpectWorkKept(answer);
  }
  // "Mine" and one template from each of the two refused rounds.
  EXPECT_EQ(window.TheFontTemplates->Count(), fBuiltIns + 3);
  // No to saving, Yes to losing the page: the chosen template comes.
  Prompts().MessageAnswers = {mrNo};
  Prompts().WarningAnswers = {{mrYes, true}};
  Edit([](TTemplateEditorForm& aDialog) { aDialog.lbTemplates->setCurrentRow(0); });
  EXPECT_EQ(window.ActiveFontTemplateIndex, 0);
  EXPECT_EQ(window.ActiveFontTemplate, window.TheFontTemplates->Items(0));
  EXPECT_TRUE(window.FTemplateImage.Empty());
  EXPECT_EQ(window.fFontContainer, nullptr);
}

// Makes the same edit twice, refused and then accepted. Here the active template itself changes,
// so a refusal has to leave its old characters in the window's list.
TEST_F(TemplateEditorAdoptionTest, EditingTheActiveTemplateAsksAndRefusalKeepsTheWindowsList) {
  TMainFormGlyphtide& window = Window();
  // A range of hexadecimal codepoints, A to C, which is the count of 3 checked below.
  const TText characters = u"$41-$43";
  const auto editCharacters = [&](TTemplateEditorForm& aDialog) {
    aDialog.pcCharacters->setCurrentIndex(1);
    aDialog.mmCodepoints->setPlainText(ToQString(characters));
  };
  Prompts().MessageAnswers = {mrNo};
  Prompts().WarningAnswers = {{mrNo, true}};
  Edit(editCharacters);
  ExpectWorkKept("edit refused");
  // A count of 3 here would mean that the refused edit had been applied.
  EXPECT_NE(CharacterCount(*window.ActiveFontTemplate->Characters), 3);
  EXPECT_NE(Prompts().Asked.back().Message.find(u"not applied"), TText::npos) << Show(Prompts().Asked.back().Message);
  // Accepted: the edited template with empty pages and no font.
  Prompts().MessageAnswers = {mrNo};
  Prompts().WarningAnswers = {{mrYes, true}};
  Edit(editCharacters);
  ASSERT_NE(window.ActiveFontTemplate, nullptr);
  EXPECT_EQ(CharacterCount(*window.ActiveFontTemplate->Characters), 3);
  EXPECT_TRUE(window.FTemplateImage.Empty());
  EXPECT_EQ(window.fFontContainer, nullptr);
}

}  // namespace
}  // namespace glyphtide
