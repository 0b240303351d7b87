/*
 * Runs the software-update dialog from the server request to the choice to install. A one-second
 * timer starts the answer worker; its result is parsed, rendered as marked-up status text, and its
 * links are kept by number. An install link starts the download worker, which checks the file
 * through a verifier callback before the download is registered and the restart page appears.
 * Finished workers are parked until the event loop runs again, because they are still inside their
 * own callback. The restart button only sets a process-wide flag, which the exit function reads
 * and clears.
 */
#include "services/widgets/update_form.h"

#include <filesystem>

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include "foundation/date_time.h"
#include "foundation/exception_handler.h"
#include "foundation/format.h"
#include "foundation/integer_text.h"
#include "foundation/maker_web_address.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/message_buttons.h"
#include "services/message_dialog.h"
#include "services/pending_update.h"
#include "services/update_download_folder.h"
#include "services/update_request.h"
#include "services/version_info.h"
#include "services/web_links.h"
#include "services/widgets/header_picture.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/rich_text_styles.h"
#include "services/widgets/rich_ubb_parser.h"

namespace glyphtide {

namespace {

constexpr char16_t kProductName[] = u"Glyphtide";
// Must stay lower case, because rvContentJump compares it with the lower-cased link target.
constexpr char16_t kInstallPrefix[] = u"$install";
// The user sees this fixed text when verification fails; the worker's own message goes to lblDebug
// and the stored exception details.
constexpr char16_t kSignatureFailed[] = u"Signature check failed (0x0000004)";

// Shared by the whole process, so the choice outlives the dialog that made it.
bool gInstallUpdateOnExit = false;

// Drops everything up to and including "://", hence the 3. An address without a scheme comes back
// whole, and a path after the host would be kept.
TText MakerHost() {
  TText host = kMakerWebAddress;
  const size_t scheme = host.find(u"://");
  return scheme == TText::npos ? host : host.substr(scheme + 3);
}

// Adds the NoCache value as a query parameter. With the value 5, setup.exe becomes
// setup.exe?nocache=5 and setup.exe?a=1 becomes setup.exe?a=1&nocache=5. An empty value leaves the
// URL as it is.
TText InstallerAddress(const TInstallerInfo& aInstaller) {
  if (aInstaller.NoCache.empty()) return aInstaller.URL;
  const char16_t separator = aInstaller.URL.find(u'?') == TText::npos ? u'?' : u'&';
  return aInstaller.URL + separator + u"nocache=" + PercentEncode(aInstaller.NoCache);
}

QLabel* NewLabel(QWidget* aParent, const char* aName, const QString& aText = {}) {
  auto* label = new QLabel(aText, aParent);
  label->setObjectName(aName);
  label->setWordWrap(true);
  return label;
}

}  // namespace

bool InstallUpdateOnExit() { return gInstallUpdateOnExit; }
void SetInstallUpdateOnExit(bool aValue) { gInstallUpdateOnExit = aValue; }

// A template that callers finish with Format. The second argument is itself "%s", so this first
// pass fills in the product name and leaves one placeholder for the error text.
const TText& TUpdateForm::UpdateCheckFailedText() {
  static const TText text =
      u"[h2]Update check failed[/h2][br][br]Cannot check for updates. " +
      Format(
          u"Please make sure that:[br] [li] You are connected to the internet [li] %s is allowed to make outgoing "
          u"connections in your firewall.[br][br]The error was:[br][br]%s",
          {TText(kProductName), TText(u"%s")});
  return text;
}

// Also a template: the closing "%s" is left for the caller's error. The link target is the full
// address, while the visible text is only what MakerHost returns.
const TText& TUpdateForm::UpdateFailedText() {
  static const TText text =
      u"[h2]Update failed[/h2][br][br]The installation of the update failed.[br][br]Please visit our website at [a=" +
      TText(kMakerWebAddress) + u"]" + MakerHost() +
      u"[/a] and download the update from there.[br][br]The error returned was:[br][br]%s";
  return text;
}

// Holds at most one dialog for the process. CreateFormEx empties it before making another, and a
// background dialog lives here after that call returns.
std::unique_ptr<TUpdateForm>& TUpdateForm::KeptDialog() {
  static std::unique_ptr<TUpdateForm> kept;
  return kept;
}

void TUpdateForm::FreeFormEx() { KeptDialog().reset(); }

// CreateControls has to come before the texts and ShowPage, because it assigns the control
// pointers they use. The service configuration is read once here and serves the dialog for its
// whole life.
TUpdateForm::TUpdateForm(TUpdateCheckSettings aSettings, QWidget* aOwner)
    : TQVBaseForm(aOwner), fSettings(std::move(aSettings)), fConfig(UpdateServiceConfig()) {
  setObjectName("UpdateForm");
  setWindowTitle("Software Update");
  CreateControls();
  btnRestart->setText(ToQString(Format(u"Restart %s Now", {TText(kProductName)})));
  // The indexed placeholder %0:s lets one argument fill both places in the sentence.
  lblDownloadF1->setText(ToQString(
      Format(u"The installer was downloaded successfully and is ready to be installed.\r\nClick the 'Restart %0:s Now' "
             u"button to restart %0:s and begin the installation.",
             {TText(kProductName)})));
  lblDownloadF2->setText(ToQString(
      Format(u"If you click the 'Cancel' button %0:s will be updated next time you run it.", {TText(kProductName)})));
  lblDownloadProgress->setText(ToQString(DownloadProgressText(0, 0, 0)));
  ShowPage(tsUpdateCheck);
  // The one-second delay lets the caller get on, or the modal dialog appear, before the request
  // starts. Being single-shot, the timer makes one check per start.
  Timer1.setInterval(1000);
  Timer1.setSingleShot(true);
  connect(&Timer1, &QTimer::timeout, this, &TUpdateForm::Timer1Timer);
  RenderStatus();
}

// Detaches the callbacks first, so that aborting a worker cannot call back into a form that is
// being destroyed.
TUpdateForm::~TUpdateForm() {
  Timer1.stop();
  for (TProgressThreadEx* worker : {static_cast<TProgressThreadEx*>(fDownloadThreadEx.get()),
                                    static_cast<TProgressThreadEx*>(fAnswerThread.get())}) {
    if (!worker) continue;
    worker->OnFinished = nullptr;
    worker->OnProgress = nullptr;
    worker->Abort();
  }
  // Free the workers before the file is deleted below, since the download worker writes to it.
  fDownloadThreadEx.reset();
  fAnswerThread.reset();
  fEnded.clear();
  // fInstallerInfo is set only by a completed download, so an unfinished or rejected file is
  // removed and a registered one stays for the later installation.
  if (!fTempName.empty() && !fInstallerInfo) TSystemUtils::TryDeleteFile(fTempName);
}

// Builds the header, the four stacked pages and the bottom row. Qt parents own the widgets, so the
// member pointers must not be deleted by hand.
void TUpdateForm::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  imgHeader = NewLabel(this, "imgHeader");
  imgHeader->setScaledContents(true);
  imgHeader->setFixedHeight(kHeaderPictureHeight);
  layout->addWidget(imgHeader);
  pcPages = new QStackedWidget(this);
  pcPages->setObjectName("pcPages");
  layout->addWidget(pcPages, 1);

  auto* check = new QWidget(pcPages);
  check->setObjectName("tsUpdateCheck");
  auto* checkLayout = new QVBoxLayout(check);
  lblCheckStatus = NewLabel(check, "lblCheckStatus", "Connecting to update server");
  pbCheck = new QProgressBar(check);
  pbCheck->setObjectName("pbCheck");
  pbCheck->setRange(0, 0);  // marquee
  checkLayout->addWidget(lblCheckStatus);
  checkLayout->addWidget(pbCheck);
  checkLayout->addStretch(1);

  auto* available = new QWidget(pcPages);
  available->setObjectName("tsUpdateAvailable");
  auto* availableLayout = new QVBoxLayout(available);
  availableLayout->setContentsMargins(0, 0, 0, 0);
  rvContent = new TRichView(available);
  rvContent->setObjectName("rvContent");
  // Links react to the mouse, but the text can be neither selected nor edited; clicks arrive in
  // rvContentJump.
  rvContent->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  rvContent->SetStyles(SharedRichTextStyles() ? *SharedRichTextStyles() : DefaultRichTextStyles());
  availableLayout->addWidget(rvContent);
  connect(rvContent, &TRichView::Jump, this, &TUpdateForm::rvContentJump);

  auto* download = new QWidget(pcPages);
  download->setObjectName("tsDownloadUpdate");
  auto* downloadLayout = new QVBoxLayout(download);
  lblDownloadTitle = NewLabel(download, "lblDownloadTitle", "Downloading installation file");
  lblDownloadProgress = NewLabel(download, "lblDownloadProgress");
  // Stays hidden until StartDownload shows it.
  lblDownloadProgress->setVisible(false);
  pbDownload = new QProgressBar(download);
  pbDownload->setObjectName("pbDownload");
  pbDownload->setRange(0, 100);
  downloadLayout->addWidget(lblDownloadTitle);
  downloadLayout->addWidget(lblDownloadProgress);
  downloadLayout->addWidget(pbDownload);
  downloadLayout->addStretch(1);

  auto* finished = new QWidget(pcPages);
  finished->setObjectName("tsDownloadFinished");
  auto* finishedLayout = new QVBoxLayout(finished);
  lblDownloadF1 = NewLabel(finished, "lblDownloadF1");
  lblDownloadF2 = NewLabel(finished, "lblDownloadF2");
  btnRestart = new QPushButton(finished);
  btnRestart->setObjectName("btnRestart");
  finishedLayout->addWidget(lblDownloadF1);
  finishedLayout->addWidget(lblDownloadF2);
  finishedLayout->addWidget(btnRestart, 0, Qt::AlignLeft);
  finishedLayout->addStretch(1);
  connect(btnRestart, &QPushButton::clicked, this, &TUpdateForm::btnRestartClick);

  // The order must match TPage, because ShowPage and CurrentPage convert between the enumeration
  // and the page index directly. A new page needs the same position in both.
  for (QWidget* page : {check, available, download, finished}) pcPages->addWidget(page);

  auto* bottom = new QHBoxLayout;
  lblDebug = NewLabel(this, "lblDebug");
  lblDebug2 = NewLabel(this, "lblDebug2");
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  // Push buttons in a QDialog are auto-default unless told otherwise; without this line, Enter
  // could press Cancel.
  btnCancel->setAutoDefault(false);
  bottom->addWidget(lblDebug, 1);
  bottom->addWidget(lblDebug2, 1);
  bottom->addWidget(btnCancel);
  layout->addLayout(bottom);
  connect(btnCancel, &QPushButton::clicked, this, &TUpdateForm::btnCancelClick);
  resize(520, 380);
}

// Redraws the picture for the label's present size, so it is not merely stretched by the scaled
// contents.
void TUpdateForm::resizeEvent(QResizeEvent* aEvent) {
  TQVBaseForm::resizeEvent(aEvent);
  imgHeader->setPixmap(DrawHeaderPicture(imgHeader->size(), u"Software Update"));
}

void TUpdateForm::ShowPage(TPage aPage) { pcPages->setCurrentIndex(aPage); }

// The flag is set before the timer starts because Timer1Timer puts it into the request and
// AnswerReceived uses it to decide what to show. If no check is due, the dialog simply stays
// hidden.
void TUpdateForm::StartBackgroundCheck() {
  fInBackground = true;
  if (BackgroundCheckDue(fRegSettings, fSettings.UpdateCheckInterval, Now())) Timer1.start();
}

// An update that is already pending leads straight to the restart page without asking the server.
// Otherwise the timer is started first and fires inside the event loop of exec, which blocks until
// the dialog closes.
void TUpdateForm::RunInteractive() {
  fInBackground = false;
  if (CheckPendingUpdate(fRegSettings, fConfig, InstallerLauncher(), false, {})) {
    ShowPage(tsDownloadFinished);
  } else {
    Timer1.start();
  }
  exec();
}

void TUpdateForm::Timer1Timer() {
  Timer1.stop();
  // One check at a time: assigning a new worker would destroy the one still running.
  if (fAnswerThread) return;
  const TText url = BuildUpdateRequestURL(fConfig, fInBackground ? 1 : 0, fSettings.Language);
  fAnswerThread = std::make_unique<TUpdateAnswerThread>(url, fConfig.AnswerTransfer);
  fAnswerThread->OnFinished = [this](TProgressThreadEx&, TProgressThreadState aState, const TText&) {
    CheckFinished(aState);
  };
  fAnswerThread->Start();
}

// Taking the worker out of the member first makes Checking() false and allows another check. A
// user's abort shows nothing; for other failures the worker's Failure text wins over its general
// finished text.
void TUpdateForm::CheckFinished(TProgressThreadState aState) {
  std::unique_ptr<TUpdateAnswerThread> worker = std::move(fAnswerThread);
  if (aState == tfCompleted && worker->Failure().empty()) {
    AnswerReceived(worker->Answer());
  } else if (aState != tfAbortedByUser) {
    const TText reason = worker->Failure().empty() ? worker->FinishedText() : worker->Failure();
    ShowStatus(Format(UpdateCheckFailedText(), {reason}));
  }
  // Comes last because the answer and the failure text are read from the worker above.
  Retire(std::move(worker));
}

void TUpdateForm::Retire(std::unique_ptr<TProgressThreadEx> aWorker) {
  // A worker is freed only after its finished call has returned.
  fEnded.push_back(std::move(aWorker));
  // The zero timer runs once control is back in the event loop. With the form as its context, it
  // is dropped if the form is destroyed first.
  QTimer::singleShot(0, this, [this] { fEnded.clear(); });
}

// Reads the answer, and only one that parses is recorded as a successful check, so a malformed
// answer does not postpone the next one. In background, an answer without updates changes neither
// page nor status text.
void TUpdateForm::AnswerReceived(const std::string& aAnswer) {
  lblCheckStatus->setText("Checking for new versions");
  try {
    fUpdateInfo.LoadFromStream(aAnswer);
  } catch (const EUpdateInfoError& e) {
    ShowStatus(Format(UpdateCheckFailedText(), {e.Message()}));
    return;
  }
  RecordSuccessfulCheck(fRegSettings, Now());
  if (fUpdateInfo.HasUpdates() || !fInBackground) ShowStatus(fUpdateInfo.UpdateText());
  // Shown from the event loop: this runs inside the worker's finished call.
  if (fUpdateInfo.HasUpdates() && fInBackground && !isVisible()) QTimer::singleShot(0, this, [this] { exec(); });
}

// Only fills the status page and does not open the dialog, so a failure during a background check
// stays unseen.
void TUpdateForm::ShowStatus(const TText& aText) {
  fStatusText = aText;
  RenderStatus();
  ShowPage(tsUpdateAvailable);
  btnCancel->setText(ToQString(TranslateSnippet(ButtonSnippet(mbClose))));
}

// Stores the URL at the index equal to its link number, padding gaps with empty entries. With one
// URL stored, number 3 grows the list to three entries and then inserts the fourth; entries 1 and
// 2 stay empty and rvContentJump ignores them.
void TUpdateForm::RegisterURL(int aURLID, const TText& aURL) {
  if (aURLID < 0) return;
  const auto at = static_cast<size_t>(aURLID);
  if (at > fURLs.size()) fURLs.resize(at);
  fURLs.insert(fURLs.begin() + static_cast<std::ptrdiff_t>(at), aURL);
}

// Clears the URLs and resets the link counter together, because a click's link number is used as
// an index into fURLs. The callback must be set before Parse, which reports the links.
void TUpdateForm::RenderStatus() {
  fURLs.clear();
  rvContent->Clear();
  rvContent->SetLinkCounter(0);
  TRichUBBParser parser(*rvContent);
  parser.OnRegisterURL = [this](TRichUBBParser&, int aURLID, const TText& aURL) { RegisterURL(aURLID, aURL); };
  parser.LoadFromString(fStatusText);
  parser.Parse();
  UpdateScrollBar();
}

// The vertical scroll bar shows when the last line in view is more than two
// lines before the end of the status; otherwise it stays hidden.
void TUpdateForm::UpdateScrollBar() {
  QTextDocument& document = *rvContent->document();
  const int height = rvContent->viewport()->height();
  // Wraps the text to the present viewport width first, since the line count depends on it.
  document.setTextWidth(rvContent->viewport()->width());
  int lines = 0, lastVisible = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const qreal top = document.documentLayout()->blockBoundingRect(block).top();
    const QTextLayout* layout = block.layout();
    for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
      ++lines;
      // A line's rectangle is relative to its block, so the block's top is added to get its place
      // in the document. Only lines that fit completely count as visible.
      if (top + layout->lineAt(i).rect().bottom() <= height) lastVisible = lines;
    }
  }
  rvContent->setVerticalScrollBarPolicy(lastVisible < lines - 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Numbers outside the list and the empty padding entries do nothing. The prefix test ignores case,
// and targets without the prefix open as web addresses.
void TUpdateForm::rvContentJump(int aLinkNumber) {
  if (aLinkNumber < 0 || static_cast<size_t>(aLinkNumber) >= fURLs.size()) return;
  const TText& target = fURLs[static_cast<size_t>(aLinkNumber)];
  if (target.empty()) return;
  if (StartsWith(LowerCase(target), kInstallPrefix)) {
    HandleInstallLink(target);
  } else {
    OpenWebAddress(target);
  }
}

// Cuts off the prefix by length and then one optional "$", so "$install$42" and "$install42" both
// give installer 42.
void TUpdateForm::HandleInstallLink(TTextView aTarget) {
  TTextView rest = aTarget.substr(TTextView(kInstallPrefix).size());
  if (StartsWith(rest, u"$")) rest.remove_prefix(1);
  int64_t id = -1;
  TIntegerTextFormat format;
  format.Hexadecimal = false;
  // These limits keep the parsed value within 32 bits, so the cast below loses nothing.
  format.Min = INT32_MIN;
  format.Max = INT32_MAX;
  // Text that is not a number turns into -1; when the lookup returns null, no download starts.
  if (!TryParseIntegerText(rest, format, id)) id = -1;
  if (const TInstallerInfo* installer = fUpdateInfo.GetInstallerInfo(static_cast<int32_t>(id))) {
    StartDownload(*installer);
  }
}

void TUpdateForm::StartDownload(const TInstallerInfo& aInstaller) {
  // A second click while a download runs is ignored, so the running worker and its target file are
  // not replaced.
  if (fDownloadThreadEx) return;
  ShowPage(tsDownloadUpdate);
  lblDownloadProgress->setVisible(true);
  try {
    PrepareUpdateDownloadFolder(fConfig.DownloadFolder);
  } catch (const Exception& e) {
    ShowStatus(Format(UpdateFailedText(), {e.Message()}));
    return;
  }
  // Forgets the earlier completed download, so the destructor treats the new file as unfinished
  // until this download completes.
  fInstallerInfo.reset();
  // The callbacks run after this function has returned, so they capture this copy rather than the
  // caller's reference.
  const TInstallerInfo installer = aInstaller;
  fTempName = fConfig.DownloadFolder / ToPath(SanitizedInstallerName(installer.URL));
  fDownloadThreadEx =
      std::make_unique<TDownloadThreadEx>(InstallerAddress(installer), fTempName, fConfig.InstallerTransfer);
  // Captures the installer and configuration by value, so verification does not depend on the
  // form's members.
  fDownloadThreadEx->Verifier = [installer, config = fConfig](const std::filesystem::path& aFileName, TText& aMessage) {
    return VerifyDownloadedInstaller(aFileName, installer, config, aMessage);
  };
  fDownloadThreadEx->OnProgress = [this](TProgressThreadEx&, const TText& aText, int32_t aPercent) {
    DownloadProgress(aText, aPercent);
  };
  fDownloadThreadEx->OnFinished = [this, installer](TProgressThreadEx&, TProgressThreadState aState,
                                                    const TText& aText) {
    // Must be set before DownloadFinished, which dereferences it when the state is tfCompleted.
    if (aState == tfCompleted) fInstallerInfo = installer;
    DownloadFinished(aState, aText);
  };
  fDownloadThreadEx->Start();
}

void TUpdateForm::DownloadProgress(const TText& aText, int32_t aPercent) {
  pbDownload->setValue(aPercent);
  lblDownloadProgress->setText(ToQString(aText));
}

// Emptying the member makes Downloading() false, so reject can close the dialog again. The
// verification result is read before Retire takes the worker.
void TUpdateForm::DownloadFinished(TProgressThreadState aState, const TText& aText) {
  std::unique_ptr<TDownloadThreadEx> worker = std::move(fDownloadThreadEx);
  const bool verificationFailed = worker->VerificationFailed();
  Retire(std::move(worker));
  switch (aState) {
    case tfCompleted:
      // Records the finished file in the update registry before offering the restart, so that the
      // pending-update check at exit or the next start can find it.
      RegisterDownload(fRegSettings, *fInstallerInfo, fTempName, fConfig);
      ShowPage(tsDownloadFinished);
      break;
    case tfAbortedByUser:
      // The worker deleted its partial file; an earlier download of the
      // same installer stays.
      QDialog::reject();
      break;
    default:
      if (verificationFailed) {
        // Keeps the file name and the detailed message for diagnosis, while the user gets the
        // shorter fixed text.
        TExceptionHandler::StoreInfo(u"InstallerName", FromPath(fTempName));
        TExceptionHandler::StoreInfo(u"vDebugInfo1", aText);
        TExceptionHandler::StoreException(u"TUpdateForm.DownloadAndInstall Issue!");
        lblDebug->setText(ToQString(aText));
        ShowStatus(Format(UpdateFailedText(), {TText(kSignatureFailed)}));
      } else {
        ShowStatus(Format(UpdateCheckFailedText(), {aText}));
      }
      break;
  }
}

void TUpdateForm::btnCancelClick() { reject(); }

// During a download this only asks the worker to stop. DownloadFinished then receives
// tfAbortedByUser and calls QDialog::reject itself. A check still under way does not delay
// closing.
void TUpdateForm::reject() {
  if (fDownloadThreadEx) {
    fDownloadThreadEx->Abort();  // the dialog closes when the worker reports the abort
    return;
  }
  QDialog::reject();
}

// Sets the flag before closing anything, because InstallPendingUpdateAtExit depends on it. The
// owner's top-level window closes through a zero timer, after this click handler has returned;
// without an owner, only the dialog closes.
void TUpdateForm::btnRestartClick() {
  SetInstallUpdateOnExit(true);
  accept();
  if (QWidget* owner = parentWidget()) QTimer::singleShot(0, owner->window(), &QWidget::close);
}

// Works without the dialog, using its own registry object. Only the Yes button counts as consent,
// so No or any other way of closing the question gives false.
bool OfferPendingUpdateAtStart() {
  TUpdateRegistry registry;
  const auto consent = [](const TPendingUpdate& aUpdate) {
    const TText question = Format(u"An update of %s to version %s has been downloaded.\n\nInstall it now?",
                                  {TText(kProductName), aUpdate.Version});
    return TranslatedMessageDlg(question, mtConfirmation, {mbYes, mbNo}) == mrYes;
  };
  return CheckPendingUpdate(registry, UpdateServiceConfig(), InstallerLauncher(), true, consent);
}

void InstallPendingUpdateAtExit() {
  if (!InstallUpdateOnExit()) return;
  // Cleared before the installer is launched, so a second call during shutdown does nothing.
  SetInstallUpdateOnExit(false);
  TUpdateRegistry registry;
  // Passes an empty consent callback, because the click on the restart button has already given
  // the answer.
  CheckPendingUpdate(registry, UpdateServiceConfig(), InstallerLauncher(), true, {});
}

}  // namespace glyphtide
