// The software-update dialog: asks the update server, shows its answer,
// downloads the installer the user picks, proves it is the maker's and
// keeps it ready; "Restart Now" is the user's consent to run it at exit.
// Pages: 0 checking, 1 status (answer or failure), 2 downloading, 3 ready.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "services/download_thread.h"
#include "services/update_answer_thread.h"
#include "services/update_info.h"
#include "services/update_registry.h"
#include "services/update_service_config.h"
#include "services/widgets/base_form.h"
#include "services/widgets/rich_view.h"

namespace glyphtide {

// What the dialog reads of the settings.
struct TUpdateCheckSettings {
  int32_t UpdateCheckInterval = 7;  // days; 0 or less: no background check
  TText Language;
};

class TUpdateForm : public TQVBaseForm {
  Q_OBJECT
 public:
  enum TPage { tsUpdateCheck, tsUpdateAvailable, tsDownloadUpdate, tsDownloadFinished };

  TUpdateForm(TUpdateCheckSettings aSettings, QWidget* aOwner = nullptr);
  ~TUpdateForm() override;

  // Frees the kept dialog and makes a new one of class T. In background the
  // check starts and the dialog stays alive (shown only when an update
  // exists); otherwise it runs modally and is freed afterwards.
  template <class T>
  static void CreateFormEx(QWidget* aOwner, bool aInBackground, const TUpdateCheckSettings& aSettings) {
    FreeFormEx();
    std::unique_ptr<TUpdateForm> form = CreateForm<T>(aSettings, aOwner);
    TUpdateForm* shown = form.get();
    KeptDialog() = std::move(form);
    if (aInBackground) {
      shown->StartBackgroundCheck();
      return;
    }
    shown->RunInteractive();
    FreeFormEx();
  }
  static void FreeFormEx();
  static TUpdateForm* Kept() { return KeptDialog().get(); }

  void StartBackgroundCheck();
  void RunInteractive();

  // Step 4 of the check with an answer already fetched: read, record the
  // check, show it.
  void AnswerReceived(const std::string& aAnswer);
  void ShowStatus(const TText& aText);
  void rvContentJump(int aLinkNumber);
  void StartDownload(const TInstallerInfo& aInstaller);

  TPage CurrentPage() const { return static_cast<TPage>(pcPages->currentIndex()); }
  const TText& StatusText() const { return fStatusText; }
  const std::vector<TText>& URLs() const { return fURLs; }
  const TUpdateInfo& UpdateInfo() const { return fUpdateInfo; }
  bool InBackground() const { return fInBackground; }
  bool Downloading() const { return fDownloadThreadEx != nullptr; }
  bool Checking() const { return fAnswerThread != nullptr; }
  const std::filesystem::path& TempName() const { return fTempName; }

  static const TText& UpdateCheckFailedText();
  static const TText& UpdateFailedText();

  QLabel* imgHeader;
  QStackedWidget* pcPages;
  QLabel* lblCheckStatus;
  QProgressBar* pbCheck;
  TRichView* rvContent;
  QLabel* lblDownloadTitle;
  QLabel* lblDownloadProgress;
  QProgressBar* pbDownload;
  QLabel* lblDownloadF1;
  QLabel* lblDownloadF2;
  QPushButton* btnRestart;
  QPushButton* btnCancel;
  QLabel* lblDebug;
  QLabel* lblDebug2;
  QTimer Timer1;

 public slots:
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* aEvent) override;

 private:
  static std::unique_ptr<TUpdateForm>& KeptDialog();

  void CreateControls();
  void Timer1Timer();
  void CheckFinished(TProgressThreadState aState);
  void RenderStatus();
  void UpdateScrollBar();
  void RegisterURL(int aURLID, const TText& aURL);
  void HandleInstallLink(TTextView aTarget);
  void DownloadProgress(const TText& aText, int32_t aPercent);
  void DownloadFinished(TProgressThreadState aState, const TText& aText);
  void btnCancelClick();
  void btnRestartClick();
  void ShowPage(TPage aPage);
  void Retire(std::unique_ptr<TProgressThreadEx> aWorker);

  TUpdateCheckSettings fSettings;
  TUpdateServiceConfig fConfig;
  std::filesystem::path fTempName;
  bool fInBackground = false;
  TUpdateInfo fUpdateInfo;
  std::vector<TText> fURLs;
  std::optional<TInstallerInfo> fInstallerInfo;
  TUpdateRegistry fRegSettings;
  TText fStatusText;
  std::unique_ptr<TDownloadThreadEx> fDownloadThreadEx;
  std::unique_ptr<TUpdateAnswerThread> fAnswerThread;
  std::vector<std::unique_ptr<TProgressThreadEx>> fEnded;
};

// The dialog the main window opens; it adds nothing.
class TUpdateFormGT : public TUpdateForm {
  Q_OBJECT
 public:
  using TUpdateForm::TUpdateForm;
};

// Set by "Restart Now": the pending installer runs when the program ends.
bool InstallUpdateOnExit();
void SetInstallUpdateOnExit(bool aValue);

// At start: a pending update that still verifies is offered; true when the
// user agreed and its installer was started (the program then ends).
bool OfferPendingUpdateAtStart();
// At exit: with InstallUpdateOnExit set, runs the pending installer.
void InstallPendingUpdateAtExit();

}  // namespace glyphtide
