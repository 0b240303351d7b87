/*
 * Checks the naming field editor: repair of line breaks, loading and saving text files, and how
 * its result returns to the options dialog. File prompts are answered from fPrompts.FileAnswers,
 * which must be filled before the click that asks. The settings object is shared between editor
 * and dialog, so a remembered folder can be checked after either closes. The modal case drives the
 * editor from a timer, since the click that opens it does not return until it closes.
 */
#include "shell/options/advanced_edit_form.h"

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QMimeData>
#include <QTimer>
#include <gtest/gtest.h>

#include "services/app_settings.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/prompts.h"
#include "shell/options/options_form.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

class AdvancedEditFormTest : public ::testing::Test {
 protected:
  TAppSettings fSettings;
  TScriptedPrompts fPrompts;
  testing::TempDir fDir;
};

TEST_F(AdvancedEditFormTest, PastedLineFeedsEnableFixLineBreaksUntilFixed) {
  auto form = CreateForm<TAdvancedEditForm>(fSettings, fPrompts);
  form->SetText(u"one\r\ntwo");
  EXPECT_FALSE(form->btnFixLineBreaks->isEnabled());
  form->Memo1->moveCursor(QTextCursor::End);
  // Pasted line feeds must stay bare in Text(), which is what turns the button on.
  QMimeData pasted;
  pasted.setText("\nthree\nfour");
  form->Memo1->insertFromMimeData(&pasted);
  EXPECT_EQ(Show(form->Text()), Show(u"one\r\ntwo\nthree\nfour"));
  EXPECT_TRUE(form->btnFixLineBreaks->isEnabled());
  form->btnFixLineBreaks->click();
  EXPECT_EQ(Show(form->Text()), Show(u"one\r\ntwo\r\nthree\r\nfour"));
  EXPECT_FALSE(form->btnFixLineBreaks->isEnabled());
  // A bare CR too, typed text keeps the button off.
  form->SetText(u"a\rb");
  EXPECT_TRUE(form->btnFixLineBreaks->isEnabled());
  form->SetText(u"");
  // Breaks inserted as plain text, unlike pasted ones, come back as CR LF and so need no repair.
  form->Memo1->insertPlainText("typed\nlines");
  EXPECT_EQ(Show(form->Text()), Show(u"typed\r\nlines"));
  EXPECT_FALSE(form->btnFixLineBreaks->isEnabled());
}

TEST_F(AdvancedEditFormTest, LoadRemembersTheFolderAndSaveWritesTheLines) {
  const auto file = fDir.path() / "licence.txt";
  // UTF-16LE with its mark: A, line feed, B. The length 6 is given because the zero bytes would
  // otherwise end the string.
  std::ofstream(file, std::ios::binary) << "\xFF\xFE" << std::string("A\0\n\0B\0", 6);
  auto form = CreateForm<TAdvancedEditForm>(fSettings, fPrompts);
  fSettings.OpenDialogInitialDirNamingField = u"/start";
  fPrompts.FileAnswers = {{true, {file}}};
  form->LoadClick();
  ASSERT_EQ(fPrompts.Asked.size(), 1u);
  EXPECT_EQ(fPrompts.Asked[0].Request.InitialDir, std::filesystem::path("/start"));
  EXPECT_EQ(Show(fPrompts.Asked[0].Request.Filter), "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  EXPECT_EQ(Show(fSettings.OpenDialogInitialDirNamingField), fDir.path().string());
  // The bare line feed of the file comes back as CR LF, so loaded lines are joined anew.
  EXPECT_EQ(Show(form->Text()), Show(u"A\r\nB"));
  const auto saved = fDir.path() / "saved";
  fPrompts.FileAnswers = {{true, {saved}}};
  form->SaveClick();
  // The answer was "saved" without an extension; the editor must have added .txt.
  std::ifstream in(fDir.path() / "saved.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The file starts with the UTF-8 mark, and the last line gets a CR LF too.
  EXPECT_EQ(bytes, "\xEF\xBB\xBF" "A\r\nB\r\n");
}

TEST_F(AdvancedEditFormTest, CancelKeepsTheFieldThoughTheFolderChanged) {
  const auto file = fDir.path() / "notice.txt";
  std::ofstream(file, std::ios::binary) << "Loaded text";
  auto options = CreateForm<TOptionsForm>(fSettings, fPrompts);
  options->Initialize();
  options->edNamingTrademark->setText("Mine");
  fPrompts.FileAnswers = {{true, {file}}};
  TText caption;
  TText loaded;
  // Queued before the click, because click() runs the editor's modal loop and the lambda has to
  // run inside it.
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<TAdvancedEditForm*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    caption = FromQString(editor->windowTitle());
    editor->LoadClick();
    loaded = editor->Text();
    editor->btnCancel->click();
  });
  options->findChild<QPushButton*>("btnEditNamingTrademark")->click();
  EXPECT_EQ(Show(caption), "Edit Naming Field: Trademark");
  EXPECT_EQ(Show(loaded), "Loaded text");
  EXPECT_EQ(options->edNamingTrademark->text(), "Mine");
  // The folder is stored when the file is loaded, so Cancel drops the text but not the folder.
  EXPECT_EQ(Show(fSettings.OpenDialogInitialDirNamingField), fDir.path().string());
  // OK takes the text untrimmed.
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<TAdvancedEditForm*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    editor->SetText(u" New mark ");
    editor->btnOk->click();
  });
  options->findChild<QPushButton*>("btnEditNamingTrademark")->click();
  EXPECT_EQ(options->edNamingTrademark->text(), " New mark ");
}

}  // namespace
}  // namespace glyphtide
