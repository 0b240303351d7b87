/*
 * Tests which buttons, captions, default button and escape result a translated message dialog
 * gets, without showing a window. The fixture loads a small German language file and installs a
 * presenter that stores the request and returns fAnswer, so a test calls TranslatedMessageDlg and
 * then inspects fRequests. Presenter and language outlive a single test, which is why TearDown
 * puts both back.
 */
#include "services/message_dialog.h"

#include <fstream>

#include "services/language_manager.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

class MessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(fDir.path() / "lang.de", std::ios::binary)
        << "_meta.locale = \"de\";\nSnippets.GlobalMsgDlgYes = \"&Ja\";\nSnippets.GlobalMsgDlgCancel = \"Abbrechen\";\n"
           "Snippets.GlobalMsgDlgOK = \"OK\";\nSnippets.GlobalMsgDlgHelp = \"&Hilfe\";\n";
    LanguageManager().Load(fDir.path());
    LanguageManager().TrySetLang(u"de");
    // The setter hands back the presenter it replaces, kept for TearDown. The lambda captures
    // this, so it must be uninstalled before the fixture is destroyed.
    fPrevious = SetMessageDlgPresenter([this](const TMessageDlgRequest& aRequest) {
      fRequests.push_back(aRequest);
      return fAnswer;
    });
  }
  void TearDown() override {
    SetMessageDlgPresenter(std::move(fPrevious));
    LanguageManager().TrySetLang(u"en");
  }
  testing::TempDir fDir;
  TMessageDlgPresenter fPrevious;
  std::vector<TMessageDlgRequest> fRequests;
  int fAnswer = mrYes;
};

TEST_F(MessageDialogTest, ButtonsInKindOrderWithTranslatedCaptions) {
  // No is passed before Yes, yet the request lists Yes first: the order follows the button kind,
  // not the argument.
  EXPECT_EQ(TranslatedMessageDlg(u"Replace?", mtConfirmation, {mbNo, mbYes}, 7), mrYes);
  ASSERT_EQ(fRequests.size(), 1u);
  const TMessageDlgRequest& r = fRequests[0];
  EXPECT_EQ(r.fMessage, u"Replace?");
  EXPECT_EQ(r.fType, mtConfirmation);
  EXPECT_EQ(r.fHelpContext, 7);
  EXPECT_EQ(r.fButtons, (std::vector<TMsgDlgBtn>{mbYes, mbNo}));
  EXPECT_EQ(r.fCaptions, (TButtonCaptions{u"&Ja", u"&No"}));  // German lacks only "GlobalMsgDlgNo"
  EXPECT_EQ(r.fDefaultButton, mbYes);
  EXPECT_EQ(LanguageManager().GetCustomButtonCaptions({mbHelp, mbOK}), (TButtonCaptions{u"OK", u"&Hilfe"}));
}

TEST_F(MessageDialogTest, DefaultAndEscapeButtons) {
  struct Case {
    TMsgDlgButtons buttons;
    std::optional<TMsgDlgBtn> defaultButton;
    int escapeResult;
  };
  // Escape gives mrCancel when Cancel is present, otherwise No's result, otherwise that of a lone
  // OK. Abort/Retry/Ignore and a lone Close still give mrCancel although they have no Cancel
  // button.
  const Case cases[] = {
      {{mbYes, mbNo, mbCancel}, mbYes, mrCancel}, {{mbOK, mbCancel}, mbOK, mrCancel},
      {{mbAbort, mbRetry, mbIgnore}, mbRetry, mrCancel}, {{mbNo, mbCancel}, std::nullopt, mrCancel},
      {{mbYes, mbNo}, mbYes, mrNo}, {{mbOK}, mbOK, mrOk}, {{mbClose}, std::nullopt, mrCancel},
  };
  for (const Case& c : cases) {
    TranslatedMessageDlg(u"?", mtWarning, c.buttons);
    EXPECT_EQ(fRequests.back().fDefaultButton, c.defaultButton);
    EXPECT_EQ(EscapeResultOf(fRequests.back().fButtons), c.escapeResult);
  }
}

TEST_F(MessageDialogTest, HeadlessAnswerIsTheEscapeButton) {
  // An empty presenter leaves nobody to ask, so the call returns the escape result by itself.
  // fPrevious still holds the original for TearDown.
  SetMessageDlgPresenter({});
  EXPECT_EQ(TranslatedMessageDlg(u"headless question", mtConfirmation, {mbYes, mbNo, mbCancel}), mrCancel);
  EXPECT_EQ(TranslatedMessageDlg(u"headless question", mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_EQ(TranslatedMessageDlg(u"headless note", mtInformation, {mbOK}), mrOk);
  EXPECT_EQ(ModalResultOf(mbYes), 6);
  EXPECT_EQ(ModalResultOf(mbNo), 7);
  EXPECT_EQ(ModalResultOf(mbCancel), 2);
}

}  // namespace
}  // namespace glyphtide
