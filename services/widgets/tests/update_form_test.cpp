// The update dialog against the loopback HTTPS server: the schedule, the
// answer's pages and links, a download that verifies and one that does not.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gmock/gmock.h>

#include <filesystem>

#include "foundation/registry_store.h"
#include "foundation/text.h"
#include "foundation/text_paths.h"
#include "services/download_thread.h"
#include "services/message_dialog.h"
#include "services/pending_update.h"
#include "services/tests/loopback_https.h"
#include "services/web_links.h"
#include "services/widgets/update_form.h"

namespace glyphtide {
namespace {

using ::testing::HasSubstr;
using testing::Show;

// SetUp only prepares fConfig; StartServer is what puts it in force, with the test key and the
// address of the local server. Tests that ask a server or download therefore call StartServer
// before they create a form or build an installer element.
class UpdateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removes what an earlier test or run recorded, so that the day of the last check and the
    // pending installer start out missing.
    std::filesystem::remove(TRegistryStore::FileOf(rrCurrentUser));
    ASSERT_TRUE(fKey.Ok()) << "openssl could not make the test key";
    // 25 bytes of script and 50,000 of filler, 50,025 in all. InstallerXml takes its digest from
    // these bytes.
    fInstallerBytes = "#!/bin/sh\necho installer\n" + std::string(50000, 'i');
    testing::WriteFileBytes(fDir.path() / "setup.bin", fInstallerBytes);
    fPrevious = UpdateServiceConfig();
    fConfig = fPrevious;
    fConfig.TrustedKey = fKey.PublicKey();
    fConfig.DownloadFolder = fDir.path() / "cache" / "Quorvane" / "Glyphtide";
    fConfig.RunningVersion = u"8.0.0.0";
    fConfig.Edition = u"x64";
    fOpener = SetWebLinkOpener([this](const TText& aAddress) {
      fOpened.push_back(aAddress);
      return true;
    });
  }
  // The kept form goes first, while the configuration and the opener it was tested with are still
  // in place.
  void TearDown() override {
    TUpdateForm::FreeFormEx();
    SetUpdateServiceConfig(fPrevious);
    SetWebLinkOpener(std::move(fOpener));
  }

  // An installer element for the file served at aPath, signed for aVersion.
  std::string InstallerXml(int aId, const std::string& aPath, const std::string& aVersion) {
    // The digest and the signature come from the genuine bytes, whatever aPath serves. That is how
    // the forged file gets a valid signature and still fails on its content. The server must be
    // running, as its address goes into the element.
    TInstallerClaim claim{u"gt", FromUtf8(aVersion), u"x64", Sha256OfBytes(fInstallerBytes), {}};
    const TText signature = fKey.Sign(SignedInstallerLine(claim));
    return "<installer id=\"" + std::to_string(aId) + "\" version=\"" + aVersion + "\"><url>" + fServer->URL(aPath) +
           "</url><sha256>" + ToUtf8(claim.Digest) + "</sha256><signature>" + ToUtf8(signature) +
           "</signature></installer>";
  }
  // The text links to the installers 1, 2 and 9, but the elements come from the caller and no test
  // supplies one for 9. A command such as [j=install$1] turns into the target $install$1.
  std::string Answer(const std::string& aHaveUpdate, const std::string& aInstallers) {
    return "<versioninfo version=\"0.1\"><haveupdate>" + aHaveUpdate +
           "</haveupdate><updateinfo>[h2]Glyphtide 8.1[/h2][br][j=install$1]Download[/j] "
           "[j=install$2]Forged[/j] [j=install$9]Unknown[/j] [a=https://www.quorvane.com/news]News[/a] "
           "[a=file:///etc/passwd]File[/a]</updateinfo>" +
           aInstallers + "</versioninfo>";
  }

  // aAnswer is what the server returns to an update check. Tests that hand their answer straight
  // to AnswerReceived pass an empty string and use the server for the files only.
  void StartServer(const std::string& aAnswer) {
    std::string forged = fInstallerBytes;
    // Flips one bit in the filler. The length stays the same, so only the digest can tell the
    // files apart.
    forged[100] ^= 1;
    testing::WriteFileBytes(fDir.path() / "forged.bin", forged);
    testing::WriteFileBytes(fDir.path() / "answer.xml", aAnswer);
    fServer = std::make_unique<testing::LoopbackHttpsServer>(fDir.path(), R"({
      "/files/setup.bin": {"file": ")" + (fDir.path() / "setup.bin").string() +
                                                                              R"("},
      "/files/forged.bin": {"file": ")" + (fDir.path() / "forged.bin").string() +
                                                                              R"("},
      "/files/stalled.bin": {"file": ")" + (fDir.path() / "setup.bin").string() +
                                                                              R"(", "mode": "stall", "seconds": 60},
      "/process.php": {"file": ")" + (fDir.path() / "answer.xml").string() + R"("}
    })");
    ASSERT_EQ(fServer->Failure(), "");
    fConfig.ServerURL = FromUtf8(fServer->URL("/process.php"));
    // The server brings its own certificate authority, which both transfers have to accept.
    fConfig.AnswerTransfer.CAFile = fConfig.InstallerTransfer.CAFile = fServer->CAFile();
    fConfig.AnswerTransfer.LowSpeedSeconds = fConfig.InstallerTransfer.LowSpeedSeconds = 5;
    SetUpdateServiceConfig(fConfig);
  }

  // The caller owns this form, unlike those from CreateFormEx, which are reached through Kept().
  std::unique_ptr<TUpdateFormGT> NewForm() { return CreateForm<TUpdateFormGT>(TUpdateCheckSettings{7, u"de"}); }

  // Serves the event loop until aDone holds, at most 30 s.
  template <class TDone>
  static bool Wait(TDone aDone) {
    // Answers and downloads reach the form through the event loop, so it has to be served and not
    // merely waited for. aDone is asked once more at the end, so a condition met right at the
    // limit still counts; it is called often and should change nothing.
    QElapsedTimer timer;
    timer.start();
    while (!aDone() && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return aDone();
  }

  // Tests name a link by its target, as its number depends on the order in the markup. The first
  // match wins. A target that is missing gives -1, and the failure then shows in the checks after
  // the jump.
  static int LinkOf(const TUpdateForm& aForm, const TText& aTarget) {
    const auto& urls = aForm.URLs();
    for (size_t i = 0; i < urls.size(); ++i) {
      if (urls[i] == aTarget) return static_cast<int>(i);
    }
    return -1;
  }

  // Has to stay in front of fKey, whose initializer uses the folder. Members are destroyed in
  // reverse order, so the folder also outlasts the server.
  testing::TempDir fDir;
  testing::TestSigningKey fKey{fDir.path()};
  std::string fInstallerBytes;
  std::unique_ptr<testing::LoopbackHttpsServer> fServer;
  TUpdateServiceConfig fPrevious;
  TUpdateServiceConfig fConfig;
  TWebLinkOpener fOpener;
  std::vector<TText> fOpened;
  TUpdateRegistry fRegistry;
};

// The form is created and kept all the same, but its timer does not run. ReadInt returns the -1
// passed to it when the value is missing, so -1 means that no day was recorded.
TEST_F(UpdateFormTest, IntervalZeroNeverChecksInTheBackground) {
  TUpdateForm::CreateFormEx<TUpdateFormGT>(nullptr, true, {0, u"en"});
  ASSERT_NE(TUpdateForm::Kept(), nullptr);
  EXPECT_TRUE(TUpdateForm::Kept()->InBackground());
  EXPECT_FALSE(TUpdateForm::Kept()->Timer1.isActive());
  EXPECT_EQ(fRegistry.ReadInt(u"LastUpdateCheck", -1), -1);
}

// With no earlier check on record, the seven days are counted from today and a check is not due at
// once.
TEST_F(UpdateFormTest, TheFirstBackgroundStartOnlyRecordsToday) {
  TUpdateForm::CreateFormEx<TUpdateFormGT>(nullptr, true, {7, u"en"});
  EXPECT_FALSE(TUpdateForm::Kept()->Timer1.isActive());
  EXPECT_EQ(fRegistry.ReadInt(u"LastUpdateCheck", -1), DayNumber(Now()));
}

// The answer claims an update, yet its format version 0.2 is refused before that counts. No day is
// recorded for the failed check.
TEST_F(UpdateFormTest, AnUnsupportedAnswerShowsItsReason) {
  auto form = NewForm();
  form->AnswerReceived("<versioninfo version=\"0.2\"><haveupdate>true</haveupdate></versioninfo>");
  EXPECT_EQ(form->CurrentPage(), TUpdateForm::tsUpdateAvailable);
  EXPECT_THAT(Show(form->StatusText()), HasSubstr("Unsupported versioninfo format"));
  EXPECT_THAT(Show(form->StatusText()), HasSubstr("[h2]Update check failed[/h2]"));
  EXPECT_EQ(fRegistry.ReadInt(u"LastUpdateCheck", -1), -1);
}

TEST_F(UpdateFormTest, ADueBackgroundCheckAsksTheServerAndRecordsTheDay) {
  StartServer(Answer("false", ""));
  // Thirty days ago is well past the interval of seven, so the check is due.
  fRegistry.WriteInt(u"LastUpdateCheck", DayNumber(Now()) - 30);
  TUpdateForm::CreateFormEx<TUpdateFormGT>(nullptr, true, {7, u"en"});
  TUpdateForm* form = TUpdateForm::Kept();
  EXPECT_TRUE(form->Timer1.isActive());
  // Waits for the text of the answer, as HasUpdates stays false here and could not show that it
  // arrived.
  ASSERT_TRUE(Wait([] { return TUpdateForm::Kept()->UpdateInfo().UpdateText().size() > 0; }));
  EXPECT_FALSE(form->UpdateInfo().HasUpdates());
  EXPECT_EQ(fRegistry.ReadInt(u"LastUpdateCheck", -1), DayNumber(Now()));
  EXPECT_EQ(form->CurrentPage(), TUpdateForm::tsUpdateCheck);  // nothing is shown in background
  EXPECT_FALSE(form->isVisible());
}

TEST_F(UpdateFormTest, AnInstallLinkDownloadsVerifiesAndRecordsTheInstaller) {
  StartServer("");
  auto form = NewForm();
  form->AnswerReceived(
      Answer("true", InstallerXml(1, "/files/setup.bin", "8.1.0.5") + InstallerXml(2, "/files/forged.bin", "8.1.0.5")));
  ASSERT_EQ(form->CurrentPage(), TUpdateForm::tsUpdateAvailable);
  // The answer has no element for installer 9, so the jump must neither start a download nor leave
  // the page.
  form->rvContentJump(LinkOf(*form, u"$install$9"));
  EXPECT_FALSE(form->Downloading());
  EXPECT_EQ(form->CurrentPage(), TUpdateForm::tsUpdateAvailable);
  form->rvContentJump(LinkOf(*form, u"file:///etc/passwd"));
  form->rvContentJump(LinkOf(*form, u"https://www.quorvane.com/news"));
  // Of the two addresses only the web one is opened; the file address is dropped.
  EXPECT_EQ(fOpened, std::vector<TText>{u"https://www.quorvane.com/news"});

  form->rvContentJump(LinkOf(*form, u"$install$1"));
  EXPECT_TRUE(form->Downloading());
  ASSERT_TRUE(Wait([&form] { return !form->Downloading(); }));
  ASSERT_EQ(form->CurrentPage(), TUpdateForm::tsDownloadFinished) << Show(form->StatusText());
  const std::filesystem::path file = fConfig.DownloadFolder / "setup.bin";
  EXPECT_EQ(form->TempName(), file);
  EXPECT_EQ(testing::Sha256Sum(file), ToUtf8(Sha256OfBytes(fInstallerBytes)));
  EXPECT_EQ(fRegistry.ReadString(u"Path", u""), FromPath(file));
  EXPECT_EQ(fRegistry.ReadString(u"Version", u""), u"8.1.0.5");
  // What the download recorded must in turn satisfy the check for a pending update, which reads
  // the same store.
  EXPECT_TRUE(CheckPendingUpdate(fRegistry, fConfig, InstallerLauncher(), false, {}));
}

// Notes the path and starts nothing. The launcher is handed over to SetInstallerLauncher, so the
// test keeps the list itself and lends it by reference; the list must outlive the launcher.
class TRecordingLauncher : public IInstallerLauncher {
 public:
  explicit TRecordingLauncher(std::vector<std::filesystem::path>& aLaunched) : fLaunched(aLaunched) {}
  bool Launch(const std::filesystem::path& aInstaller) override {
    fLaunched.push_back(aInstaller);
    return true;
  }

 private:
  std::vector<std::filesystem::path>& fLaunched;
};

// There are two ways to consent. At the start of the program the user is asked, while pressing the
// restart button is itself the answer, so no question may follow at the exit.
TEST_F(UpdateFormTest, RestartNowIsTheConsentAndAtStartTheUserIsAskedFirst) {
  StartServer("");
  auto form = NewForm();
  form->AnswerReceived(Answer("true", InstallerXml(1, "/files/setup.bin", "8.1.0.5")));
  form->rvContentJump(LinkOf(*form, u"$install$1"));
  ASSERT_TRUE(Wait([&form] { return !form->Downloading(); }));
  ASSERT_EQ(form->CurrentPage(), TUpdateForm::tsDownloadFinished) << Show(form->StatusText());
  std::vector<std::filesystem::path> launched;
  auto previousLauncher = SetInstallerLauncher(std::make_unique<TRecordingLauncher>(launched));
  std::vector<TText> questions;
  // Used up from the front, one answer for each of the two questions expected.
  std::vector<int> answers = {mrNo, mrYes};
  auto previousPresenter = SetMessageDlgPresenter([&](const TMessageDlgRequest& aRequest) {
    questions.push_back(aRequest.fMessage);
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  // At start: No keeps the update pending, Yes starts it.
  EXPECT_FALSE(OfferPendingUpdateAtStart());
  EXPECT_TRUE(launched.empty());
  EXPECT_TRUE(OfferPendingUpdateAtStart());
  // The second question shows that answering No did not discard the update.
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_THAT(Show(questions[0]), HasSubstr("version 8.1.0.5"));
  EXPECT_EQ(launched.size(), 1u);
  // "Restart Now", then the program's end, without a further question.
  InstallPendingUpdateAtExit();
  EXPECT_EQ(launched.size(), 1u);  // nothing was agreed to yet
  form->btnRestart->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  // The button only sets this flag. The launch happens in InstallPendingUpdateAtExit, which also
  // clears it.
  EXPECT_TRUE(InstallUpdateOnExit());
  InstallPendingUpdateAtExit();
  EXPECT_FALSE(InstallUpdateOnExit());
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[1], fConfig.DownloadFolder / "setup.bin");
  EXPECT_EQ(questions.size(), 2u);
  // Both replacements refer to local lists, so they have to be taken out before those lists go out
  // of scope.
  SetMessageDlgPresenter(std::move(previousPresenter));
  SetInstallerLauncher(std::move(previousLauncher));
}

// The signature and the declared digest are in order and only one bit of the file differs, so the
// fault can be found only after the download.
TEST_F(UpdateFormTest, AForgedInstallerIsDeletedAndNothingRecorded) {
  StartServer("");
  auto form = NewForm();
  form->AnswerReceived(Answer("true", InstallerXml(2, "/files/forged.bin", "8.1.0.5")));
  form->rvContentJump(LinkOf(*form, u"$install$2"));
  ASSERT_TRUE(Wait([&form] { return !form->Downloading(); }));
  EXPECT_EQ(form->CurrentPage(), TUpdateForm::tsUpdateAvailable);
  EXPECT_THAT(Show(form->StatusText()), HasSubstr("Signature check failed (0x0000004)"));
  EXPECT_THAT(form->lblDebug->text().toStdString(), HasSubstr("Expected "));
  EXPECT_FALSE(std::filesystem::exists(fConfig.DownloadFolder / "forged.bin"));
  // The fallback comes back only when no path was written; an empty one could not be told from an
  // empty entry.
  EXPECT_EQ(fRegistry.ReadString(u"Path", u"NULL"), u"NULL");
}

TEST_F(UpdateFormTest, CancelDuringADownloadAbortsItAndDeletesThePartialFile) {
  StartServer("");
  auto form = NewForm();
  // The server sends the installer's first bytes, then nothing more.
  form->AnswerReceived(Answer("true", InstallerXml(1, "/files/stalled.bin", "8.1.0.5")));
  form->rvContentJump(LinkOf(*form, u"$install$1"));
  const std::filesystem::path target = fConfig.DownloadFolder / "stalled.bin";
  const std::filesystem::path partial = PartialDownloadName(target);
  ASSERT_TRUE(Wait([&partial] {
    std::error_code error;
    // On failure file_size returns the largest value of its type, which is greater than 0 as well.
    // So the error has to be tested too, or a file not yet created would end the wait.
    return std::filesystem::file_size(partial, error) > 0 && !error;
  })) << "no bytes arrived";
  ASSERT_TRUE(form->Downloading());
  // Bytes are already on disk at this point; cancelling earlier could leave no partial file whose
  // removal can be checked.
  form->btnCancel->click();
  // The abort does not take effect within the click, so the loop is served until the download has
  // ended.
  ASSERT_TRUE(Wait([&form] { return !form->Downloading(); }));
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_NE(form->CurrentPage(), TUpdateForm::tsDownloadFinished);
  EXPECT_FALSE(std::filesystem::exists(partial));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(fRegistry.ReadString(u"Path", u"NULL"), u"NULL");
}

// The status view shows its vertical scroll bar only when more than two
// lines lie below the view.
TEST_F(UpdateFormTest, TheScrollBarShowsForMoreThanTwoHiddenLines) {
  auto form = NewForm();
  form->resize(500, 400);
  // How many lines are hidden depends on the real size of the view, which it has only once the
  // form is shown.
  form->show();
  form->ShowStatus(u"One short line.");
  EXPECT_EQ(form->rvContent->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  TText many;
  for (int i = 0; i < 80; ++i) many += u"Line " + IntToText(i) + u"[br]";
  form->ShowStatus(many);
  EXPECT_EQ(form->rvContent->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // Going back to a short text has to hide the bar again, so the choice must be made anew for each
  // status.
  form->ShowStatus(u"Again short.");
  EXPECT_EQ(form->rvContent->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

}  // namespace
}  // namespace glyphtide
