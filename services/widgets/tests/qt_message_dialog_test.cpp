/*
 * Checks how a message request becomes a Qt message box and how its buttons become results, with
 * German as the language. Boxes from BuildQtMessageBox are inspected without being shown;
 * TranslatedMessageDlg runs modally after InstallQtMessageDialogs, so a timer queued beforehand
 * has to press the button. Language and hooks outlast a test, which is why the fixture sets
 * English again and empties both hooks.
 */
#include "glyphtide_source_dir.h"
#include "services/widgets/qt_message_dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "foundation/error_message.h"
#include "services/language_manager.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Qt orders the buttons by platform, so callers look for a caption and not for a position.
QStringList Captions(const TQtMessageBox& aBox) {
  QStringList captions;
  for (QAbstractButton* button : aBox.fBox->buttons()) captions << button->text();
  return captions;
}

// The captions are taken from the language in force at this moment, so it has to be set first.
TMessageDlgRequest Request(TMsgDlgButtons aButtons) {
  TMessageDlgRequest request;
  request.fMessage = u"Save the changes?";
  request.fType = mtConfirmation;
  request.fButtons = aButtons.Members();
  request.fCaptions = LanguageManager().GetCustomButtonCaptions(aButtons);
  request.fDefaultButton = DefaultButtonOf(aButtons);
  return request;
}

class QtMessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LanguageManager().Load(GLYPHTIDE_TEST_DATA);
    LanguageManager().TrySetLang(u"de");
  }
  void TearDown() override {
    LanguageManager().TrySetLang(u"en");
    SetMessageDlgPresenter({});
    SetErrorMessageProc({});
  }
};

TEST_F(QtMessageDialogTest, ButtonsCaptionsAndDefault) {
  const TQtMessageBox yesNoCancel = BuildQtMessageBox(Request({mbCancel, mbNo, mbYes}));
  EXPECT_EQ(Captions(yesNoCancel).size(), 3);
  EXPECT_TRUE(Captions(yesNoCancel).contains("&Ja"));
  EXPECT_TRUE(Captions(yesNoCancel).contains("&No"));  // German lacks "GlobalMsgDlgNo"
  ASSERT_NE(yesNoCancel.fBox->defaultButton(), nullptr);
  EXPECT_EQ(yesNoCancel.fBox->defaultButton()->text(), "&Ja");
  EXPECT_EQ(yesNoCancel.fBox->escapeButton()->text(), "Abbrechen");
  const TQtMessageBox noCancel = BuildQtMessageBox(Request({mbNo, mbCancel}));
  // Without Yes in the set there is no default, and no button may take that role by itself.
  EXPECT_EQ(noCancel.fBox->defaultButton(), nullptr);
  for (QAbstractButton* button : noCancel.fBox->buttons()) {
    EXPECT_FALSE(static_cast<QPushButton*>(button)->isDefault());
  }
}

// Presses the button captioned aCaption of the modal box once it shows;
// the text of the box lands in aShown.
void PressWhenShown(const QString& aCaption, QString* aShown = nullptr) {
  // aCaption has to match exactly, ampersand included; if no button matches, nothing is pressed
  // and the box stays open. aShown must outlive the box.
  QTimer::singleShot(0, [aCaption, aShown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    if (aShown) *aShown = box->text();
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == aCaption) button->click();
    }
  });
}

TEST_F(QtMessageDialogTest, ClickedButtonGivesItsModalResult) {
  InstallQtMessageDialogs();
  PressWhenShown("&Ja");
  EXPECT_EQ(TranslatedMessageDlg(u"Replace?", mtConfirmation, {mbYes, mbNo, mbCancel}), 6);
  PressWhenShown("&No");
  EXPECT_EQ(TranslatedMessageDlg(u"Replace?", mtConfirmation, {mbYes, mbNo}), 7);
  // Closing the window without a button gives the result of Cancel, 2.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_EQ(TranslatedMessageDlg(u"Replace?", mtConfirmation, {mbYes, mbNo, mbCancel}), 2);
  QString shown;
  PressWhenShown("OK", &shown);
  ShowErrorMessage(u"through the message box");
  EXPECT_EQ(shown, "through the message box");
}

}  // namespace
}  // namespace glyphtide
