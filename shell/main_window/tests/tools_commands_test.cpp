// The Tools menu's two dialogs opened by the window in the caller's order:
// created, filled, initialised, shown, finalised only after OK, then the
// window takes their results.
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

TEST_F(MainWindowTest, OptionsOkWritesTheSettingsAndTakesTheSamplesBack) {
  TMainFormGlyphtide& window = MakeWindow();
  EXPECT_TRUE(window.miToolsOptions->isEnabled());
  window.Settings().FontTrademark = u"Before";
  const int samplesBefore = window.cbSampleText2->count();
  int shown = 0;
  window.ToolsHooks.ShowOptions = [&](TOptionsForm& aDialog) {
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
    aDialog.edNamingTrademark->setText(" After ");
    aDialog.btnSampleAdd->click();
    return int(mrOk);
  };
  window.miToolsOptions->trigger();
  EXPECT_EQ(Show(window.Settings().FontTrademark), "After");
  EXPECT_EQ(window.cbSampleText2->count(), samplesBefore + 1);
  EXPECT_EQ(window.cbSampleText2->itemText(samplesBefore - 1), "New sample text");
}

TEST_F(MainWindowTest, TemplateEditorOkTakesTheListAndSelectsItsTemplate) {
  TMainFormGlyphtide& window = MakeWindow();
  EXPECT_TRUE(window.miToolsTemplateEditor->isEnabled());
  window.cbTemplateEmpty->setCurrentIndex(1);
  const int count = window.cbTemplateEmpty->count();
  window.ToolsHooks.ShowTemplateEditor = [&](TTemplateEditorForm& aDialog) {
    EXPECT_EQ(aDialog.SelectedIndex(), 1);
    aDialog.btnAdd->click();
    return int(mrCancel);
  };
  window.miToolsTemplateEditor->trigger();
  EXPECT_EQ(window.cbTemplateEmpty->count(), count);
  window.ToolsHooks.ShowTemplateEditor = [&](TTemplateEditorForm& aDialog) {
    aDialog.btnAdd->click();
    aDialog.edTemplateTitle->setText("Added by the editor");
    return int(mrOk);
  };
  window.miToolsTemplateEditor->trigger();
  ASSERT_EQ(window.cbTemplateEmpty->count(), count + 1);
  EXPECT_EQ(window.cbTemplateEmpty->currentIndex(), count);
  EXPECT_TRUE(window.cbTemplateEmpty->currentText().startsWith("Added by the editor"));
  // The store holds it.
  TFontTemplates stored;
  stored.LoadFromFile();
  ASSERT_EQ(stored.Count(), count + 1);
  EXPECT_EQ(Show(stored.Items(count)->Name()), "Added by the editor");
}

}  // namespace
}  // namespace glyphtide
